#pragma once

#include <QString>
#include <QStringList>

class CResultTable;
class QWidget;
struct SummaryTotals;

// The four file types of the save dialog, in the order of their type index
// (1 CSV, 2 Excel workbook, 3 XML, 4 HTML).
const QStringList& ExportFileTypes();
// "csv", "xls", "xml", "html" for 1 to 4; empty otherwise.
QString ExportFileExtension(int typeIndex);

// The export command on a table and its totals: asks for a file name and a
// type (presetType selected first; 1 to 4), writes the report of the type
// chosen when the dialog closed and, when it was written, shows the
// export-done dialog. Failures are shown to the user.
void ExportReport(QWidget* parent, const CResultTable& table, const SummaryTotals& totals, int presetType);

// Writes the report of type `typeIndex` (1 to 4) to `path`; false after
// telling the user why (over `parent`).
bool WriteReport(QWidget* parent, const CResultTable& table, const SummaryTotals& totals, int typeIndex,
                 const QString& path);
