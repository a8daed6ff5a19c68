// Commands whose windows are not part of the application yet. Each says so
// instead of doing nothing; a command leaves this file when its real
// definition arrives.
#include <QMessageBox>
#include <QString>

#include "app/ui/commands.h"
#include "app/ui/main_panel_dlg.h"
#include "platform/product_info.h"

namespace {

void NotAvailable(QWidget* parent, const char* command) {
  QMessageBox::information(parent, QString::fromUtf8(product::kName),
                           QStringLiteral("The command \"%1\" is not available yet.").arg(QString::fromUtf8(command)));
}

}  // namespace

void StartCount(CMainPanelDlg& panel) { NotAvailable(&panel, "Start to Count"); }
void ExportResults(CMainPanelDlg& panel, int /*presetType*/) { NotAvailable(&panel, "Export"); }
