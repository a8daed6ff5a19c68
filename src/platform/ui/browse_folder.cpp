#include "platform/ui/browse_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace brindle {

QString BrowseStartFolder(const QString& buffer) {
  if (buffer.isEmpty()) return QDir::homePath();
  QString folder = QDir::cleanPath(QDir(buffer).absolutePath());
  while (!QFileInfo(folder).isDir()) {
    const QString parent = QFileInfo(folder).path();
    if (parent == folder || parent.isEmpty()) return QDir::homePath();
    folder = parent;
  }
  return folder;
}

bool BrowseFolder(QWidget* owner, QString& buffer, const QString& title) {
  QString chosen = QFileDialog::getExistingDirectory(owner, title, BrowseStartFolder(buffer),
                                                     QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return false;
  while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) chosen.chop(1);
  buffer = chosen;
  return true;
}

}  // namespace brindle
