#include "reports/ui/export_command.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <memory>

#include "app/ui/commands.h"
#include "app/ui/main_panel_dlg.h"
#include "platform/product_info.h"
#include "reports/csv_exporter.h"
#include "reports/excel_exporter.h"
#include "reports/html_exporter.h"
#include "reports/ui/export_done_dlg.h"
#include "reports/ui/message_box_sink.h"
#include "reports/xml_exporter.h"

const QStringList& ExportFileTypes() {
  static const QStringList types = {
      QStringLiteral("Comma Separated Values (*.csv)"),
      QStringLiteral("Excel Workbook (*.xls)"),
      QStringLiteral("XML Data (*.xml)"),
      QStringLiteral("HTML files (*.html)"),
  };
  return types;
}

QString ExportFileExtension(int typeIndex) {
  switch (typeIndex) {
    case 1: return QStringLiteral("csv");
    case 2: return QStringLiteral("xls");
    case 3: return QStringLiteral("xml");
    case 4: return QStringLiteral("html");
    default: return QString();
  }
}

namespace {

std::unique_ptr<CReportExporter> MakeWriter(int typeIndex, const CResultTable& table, const SummaryTotals& totals,
                                            ReportMessageSink& messages) {
  switch (typeIndex) {
    case 1: return std::make_unique<CCsvExporter>(table, totals, messages);
    case 2: return std::make_unique<CExcelExporter>(table, totals, messages);
    case 3: return std::make_unique<CXmlExporter>(table, totals, messages);
    case 4: return std::make_unique<CHtmlExporter>(table, totals, messages);
    default: return nullptr;
  }
}

}  // namespace

bool WriteReport(QWidget* parent, const CResultTable& table, const SummaryTotals& totals, int typeIndex,
                 const QString& path) {
  CMessageBoxSink messages(parent);
  std::unique_ptr<CReportExporter> writer = MakeWriter(typeIndex, table, totals, messages);
  if (!writer) {
    QMessageBox::critical(parent, QString::fromUtf8(product::kName), QStringLiteral("Unsupported file format"));
    return false;
  }
  return writer->Export(QFile::encodeName(path).toStdString());
}

void ExportReport(QWidget* parent, const CResultTable& table, const SummaryTotals& totals, int presetType) {
  const QStringList& types = ExportFileTypes();
  if (presetType < 1 || presetType > types.size()) presetType = 1;

  // Qt's own dialog on every desktop: it asks before replacing a file with
  // the extension it adds, which a desktop dialog that only sees the typed
  // name cannot do.
  QFileDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("exportFileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(types);
  dialog.selectNameFilter(types[presetType - 1]);
  // A name typed without an extension gets the one of the type selected.
  dialog.setDefaultSuffix(ExportFileExtension(presetType));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &types](const QString& filter) {
    dialog.setDefaultSuffix(ExportFileExtension(static_cast<int>(types.indexOf(filter)) + 1));
  });
  if (dialog.exec() != QDialog::Accepted) return;

  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return;
  const QString path = files.first();
  // The type selected decides the report, whatever the typed extension says.
  const int typeIndex = static_cast<int>(types.indexOf(dialog.selectedNameFilter())) + 1;

  if (!WriteReport(parent, table, totals, typeIndex, path)) return;
  CExportDoneDlg done(path, parent);
  done.exec();
}

void ExportResults(CMainPanelDlg& panel, int presetType) {
  ExportReport(panel.window(), panel.ResultTable(), panel.Totals(), presetType);
}
