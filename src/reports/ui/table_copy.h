#pragma once

#include <QString>

class QTableView;

// The selected rows of a table as the clipboard gets them on Ctrl+C: a
// header line with the captions, then one line per selected row in display
// order, cells in the order the columns are shown, separated by tabs.
// Tabs and line breaks inside a cell become spaces.
QString SelectedRowsAsTsv(const QTableView& view);
// Puts SelectedRowsAsTsv on the clipboard; false when nothing is selected.
bool CopySelectedRows(const QTableView& view);
