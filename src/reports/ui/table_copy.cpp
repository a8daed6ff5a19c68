#include "reports/ui/table_copy.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace {

QString Cell(QString text) {
  for (QChar& c : text)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
  return text;
}

}  // namespace

QString SelectedRowsAsTsv(const QTableView& view) {
  const QAbstractItemModel* model = view.model();
  const QItemSelectionModel* selection = view.selectionModel();
  if (!model || !selection) return QString();
  std::vector<int> rows;
  for (const QModelIndex& index : selection->selectedRows()) rows.push_back(index.row());
  if (rows.empty()) return QString();
  std::sort(rows.begin(), rows.end());

  const QHeaderView* header = view.horizontalHeader();
  std::vector<int> columns;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!view.isColumnHidden(logical)) columns.push_back(logical);
  }
  QString out;
  auto line = [&](auto cellText) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) out += QLatin1Char('\t');
      out += Cell(cellText(columns[i]));
    }
    out += QLatin1Char('\n');
  };
  line([&](int column) { return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); });
  for (const int row : rows) {
    if (view.isRowHidden(row)) continue;
    line([&](int column) { return model->index(row, column).data(Qt::DisplayRole).toString(); });
  }
  return out;
}

bool CopySelectedRows(const QTableView& view) {
  const QString text = SelectedRowsAsTsv(view);
  if (text.isEmpty()) return false;
  QApplication::clipboard()->setText(text);
  return true;
}
