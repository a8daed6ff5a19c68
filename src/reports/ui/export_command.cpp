#include "reports/ui/export_command.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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
#include "reports/xlsx_exporter.h"
#include "reports/xml_exporter.h"

const QStringList& ExportFileTypes() {
  static const QStringList types = {
      QStringLiteral("Comma Separated Values (*.csv)"),
      QStringLiteral("Excel Workbook (*.xls)"),
      QStringLiteral("XML Data (*.xml)"),
      QStringLiteral("HTML files (*.html)"),
      QStringLiteral("Excel Workbook (*.xlsx)"),
  };
  return types;
}

QString ExportFileExtension(int typeIndex) {
  switch (typeIndex) {
    case 1: return QStringLiteral("csv");
    case 2: return QStringLiteral("xls");
    case 3: return QStringLiteral("xml");
    case 4: return QStringLiteral("html");
    case 5: return QStringLiteral("xlsx");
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
    case 5: return std::make_unique<CXlsxExporter>(table, totals, messages);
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

void ExportReport(QWidget* parent, const CResultTable& table, const SummaryTotals& totals, int presetType,
                  ExportMemory* memory) {
  const QStringList& types = ExportFileTypes();
  if (presetType == 0 && memory) presetType = memory->type;
  if (presetType < 1 || presetType > types.size()) presetType = 1;

  // Said before a name is chosen: an .xls sheet cannot hold these rows.
  if (presetType == 2 && table.GetRowCount() > kMaxXlsRows) {
    const QMessageBox::StandardButton answer = QMessageBox::question(
        parent, QString::fromUtf8(product::kName),
        QStringLiteral("The result table has %L1 rows, but an Excel 97-2003 workbook (.xls) holds at most "
                       "65,535 of them.\n\nExport them as an Excel Workbook (.xlsx) instead?")
            .arg(table.GetRowCount()),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;
    presetType = 5;
  }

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
  if (memory && !memory->folder.isEmpty() && QFileInfo(memory->folder).isDir()) dialog.setDirectory(memory->folder);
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
  if (memory) {
    memory->folder = QFileInfo(path).absolutePath();
    memory->type = typeIndex;
  }
  CExportDoneDlg done(path, parent);
  done.exec();
}

void ExportResults(CMainPanelDlg& panel, int presetType) {
  ExportReport(panel.window(), panel.ResultTable(), panel.Totals(), presetType, &panel.LastExport());
}
