#include "reports/ui/result_list_ctrl.h"

#include <QKeyEvent>
#include <QKeySequence>

#include "reports/ui/result_table_model.h"
#include "reports/ui/table_copy.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "platform/trace.h"
#include "platform/ui/desktop.h"
#include "reports/result_table.h"

namespace {

QString Decoded(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace

CResultListCtrl::CResultListCtrl(CResultTable& table, QWidget* parent) : CSortListCtrl(table, parent) {
  setObjectName(QStringLiteral("resultList"));
  // Long folders keep their ends readable; the tooltip has them whole.
  setTextElideMode(Qt::ElideMiddle);
}

void CResultListCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopySelectedRows(*this);
    event->accept();
    return;
  }
  CSortListCtrl::keyPressEvent(event);
}

void CResultListCtrl::SetUp() {
  SetBuiltInColumnWidths();
  SetLayoutEntry(QString::fromUtf8(CResultTable::kResultTableEntry));
  RestoreLayout();
}

int CResultListCtrl::AddRow(std::unique_ptr<FileStatistics> record) { return Table().AddRow(std::move(record)); }

void CResultListCtrl::ClearRows() { Table().ClearRows(); }

int CResultListCtrl::GetRowCount() const { return Table().GetRowCount(); }

std::vector<int> CResultListCtrl::GetSelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) {
    const int row = TableModel()->TableRow(index.row());
    if (row >= 0) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CResultListCtrl::OpenRow(int row) {
  if (row < 0 || row >= Table().GetRowCount()) return;
  const std::string& path = Table().GetRowRecord(row).path;
  if (!desktop::OpenFile(Decoded(path))) brindle::Trace("Failed to open file %s\n", path.c_str());
}

void CResultListCtrl::OpenRowFolder(int row) {
  if (row < 0 || row >= Table().GetRowCount()) return;
  desktop::ShowInFolder(Decoded(Table().GetRowRecord(row).path));
}

QMenu* CResultListCtrl::CreateContextMenu() {
  const bool one = GetSelectedRows().size() == 1;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("resultListMenu"));
  auto add = [&](int id, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setEnabled(one);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  };
  add(ID_OPEN, QStringLiteral("Open"));
  add(ID_OPEN_FOLDER, QStringLiteral("Open Folder"));
  return menu;
}

void CResultListCtrl::OnCommand(int id) {
  const std::vector<int> rows = GetSelectedRows();
  if (rows.empty()) return;
  if (id == ID_OPEN) OpenRow(rows.front());
  if (id == ID_OPEN_FOLDER) OpenRowFolder(rows.front());
}

void CResultListCtrl::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

void CResultListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // Anywhere in the list: the first selected row, if any.
  if (event->button() == Qt::LeftButton) {
    const std::vector<int> rows = GetSelectedRows();
    if (!rows.empty()) OpenRow(rows.front());
  }
  event->accept();
}
