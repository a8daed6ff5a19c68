#pragma once

#include <QString>
#include <QStringList>

class CResultTable;
class QWidget;
struct SummaryTotals;

// The file types of the save dialog, in the order of their type index
// (1 CSV, 2 Excel 97-2003 workbook, 3 XML, 4 HTML, 5 Excel workbook .xlsx).
const QStringList& ExportFileTypes();
// "csv", "xls", "xml", "html", "xlsx" for 1 to 5; empty otherwise.
QString ExportFileExtension(int typeIndex);

// Rows an .xls sheet holds besides its header row.
constexpr int kMaxXlsRows = 65535;

// Where and as what the last export of the run went: the next save dialog
// opens there.
struct ExportMemory {
  QString folder;
  int type = 1;
};

// The export command on a table and its totals: asks for a file name and a
// type (presetType selected first; 1 to 5, or 0 for the type of the last
// export in `memory`), writes the report of the type chosen when the dialog
// closed and, when it was written, shows the export-done dialog. Failures
// are shown to the user. Before the dialog, .xls for more rows than it holds
// offers .xlsx instead. With `memory`, the dialog opens in the folder of the
// last export, and a written report is remembered there.
void ExportReport(QWidget* parent, const CResultTable& table, const SummaryTotals& totals, int presetType,
                  ExportMemory* memory = nullptr);

// Writes the report of type `typeIndex` (1 to 5) to `path`; false after
// telling the user why (over `parent`).
bool WriteReport(QWidget* parent, const CResultTable& table, const SummaryTotals& totals, int typeIndex,
                 const QString& path);
