#include "reports/ui/message_box_sink.h"

#include <QMessageBox>

#include "platform/product_info.h"

void CMessageBoxSink::ShowWarning(const std::string& message) {
  // The writers' texts carry file names as the file system has them.
  QMessageBox::warning(m_parent, QString::fromUtf8(product::kName), QString::fromLocal8Bit(message));
}
