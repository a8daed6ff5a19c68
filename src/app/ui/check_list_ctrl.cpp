#include "app/ui/check_list_ctrl.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/ui/check_box_painter.h"
#include "app/ui/check_header_ctrl.h"
#include "platform/trace.h"

namespace {

constexpr int kRowItemType = QTreeWidgetItem::UserType + 0x434c;

class CheckRowItem : public QTreeWidgetItem {
 public:
  explicit CheckRowItem(int columns) : QTreeWidgetItem(kRowItemType) {
    data.states.assign(static_cast<size_t>(std::max(columns, 0)), 0);
  }
  CheckRowData data;
};

// Rows are at least high enough for a whole box with a pixel or two around it.
class CheckListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max({size.height(), option.fontMetrics.height() + 4, check_box::BOX_SIZE + 4}));
    return size;
  }
};

Qt::Alignment HorizontalAlignment(const QVariant& value) {
  if (!value.isValid()) return Qt::AlignLeft;
  const Qt::Alignment alignment = Qt::Alignment(value.toInt()) & Qt::AlignHorizontal_Mask;
  if (alignment & Qt::AlignHCenter) return Qt::AlignHCenter;
  if (alignment & Qt::AlignRight) return Qt::AlignRight;
  return Qt::AlignLeft;
}

void DrawTextLine(QPainter& painter, const QRect& rect, const QString& text, Qt::Alignment horizontal) {
  if (rect.width() <= 0 || text.isEmpty()) return;
  const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
  painter.drawText(rect, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

}  // namespace

CCheckListCtrl::CCheckListCtrl(QWidget* parent) : QTreeWidget(parent), m_header(new CCheckHeaderCtrl(this)) {
  setHeader(m_header);
  m_header->setStretchLastSection(false);
  setColumnCount(0);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setIndentation(0);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);  // also makes the header unclickable
  m_header->setSectionsClickable(true);
  setItemDelegate(new CheckListDelegate(this));

  const QPalette& p = palette();
  m_buttonFace = p.color(QPalette::Button);
  m_highlight = p.color(QPalette::Highlight);
  m_highlightText = p.color(QPalette::HighlightedText);
  m_window = p.color(QPalette::Base);
  m_windowText = p.color(QPalette::Text);

  connect(m_header, &QHeaderView::sectionClicked, this, &CCheckListCtrl::OnColumnClick);
}

CCheckListCtrl::~CCheckListCtrl() { DeleteAllRows(); }

int CCheckListCtrl::InsertColumn(int column, const QString& heading, Qt::Alignment format, int width) {
  const int count = columnCount();
  column = std::clamp(column, 0, count);
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) widths.push_back(m_header->sectionSize(i));
  widths.insert(widths.begin() + column, width >= 0 ? width : m_header->defaultSectionSize());

  setColumnCount(count + 1);
  // Columns after the new one move up by one, in the header and in the rows.
  QTreeWidgetItem* head = headerItem();
  for (int i = count; i > column; --i) {
    for (int role : {int(Qt::DisplayRole), int(Qt::TextAlignmentRole), CCheckHeaderCtrl::STATE_ROLE})
      head->setData(i, role, head->data(i - 1, role));
  }
  head->setData(column, Qt::DisplayRole, heading);
  head->setData(column, Qt::TextAlignmentRole, int(HorizontalAlignment(int(format)) | Qt::AlignVCenter));
  head->setData(column, CCheckHeaderCtrl::STATE_ROLE, 0);

  for (int row = 0; row < topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    for (int i = count; i > column; --i) item->setText(i, item->text(i - 1));
    item->setText(column, QString());
    if (CheckRowData* rowData = RowData(row); rowData && static_cast<size_t>(column) <= rowData->states.size())
      rowData->states.insert(rowData->states.begin() + column, 0);
  }
  for (int i = 0; i <= count; ++i) m_header->resizeSection(i, widths[static_cast<size_t>(i)]);
  return column;
}

int CCheckListCtrl::InsertRow(int index, const QString& text) {
  if (index < 0) return -1;
  index = std::min(index, topLevelItemCount());
  auto* item = new CheckRowItem(columnCount());
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setText(0, text);
  insertTopLevelItem(index, item);
  const int row = indexOfTopLevelItem(item);
  if (row < 0) delete item;
  return row;
}

int CCheckListCtrl::AppendRows(int count,
                               const std::function<void(int i, QTreeWidgetItem& item, CheckRowData& data)>& fill) {
  const int first = topLevelItemCount();
  QList<QTreeWidgetItem*> items;
  items.reserve(std::max(count, 0));
  for (int i = 0; i < count; ++i) {
    auto* item = new CheckRowItem(columnCount());
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    fill(i, *item, item->data);
    items.append(item);
  }
  insertTopLevelItems(first, items);
  viewport()->update();
  return first;
}

bool CCheckListCtrl::DeleteRow(int row) {
  if (row < 0 || row >= topLevelItemCount()) return false;
  delete takeTopLevelItem(row);
  return true;
}

void CCheckListCtrl::DeleteAllRows() { clear(); }

QString CCheckListCtrl::GetItemText(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return QString();
  return item->text(column);
}

bool CCheckListCtrl::SetItemText(int row, int column, const QString& text) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return false;
  item->setText(column, text);
  return true;
}

CheckRowData* CCheckListCtrl::RowData(int row) const {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || item->type() != kRowItemType) return nullptr;
  return &static_cast<CheckRowItem*>(item)->data;
}

int32_t CCheckListCtrl::GetItemData(int row) const {
  const CheckRowData* rowData = RowData(row);
  return rowData ? rowData->itemData : 0;
}

bool CCheckListCtrl::SetItemData(int row, int32_t value) {
  CheckRowData* rowData = RowData(row);
  if (!rowData) return false;
  rowData->itemData = value;
  return true;
}

std::vector<int> CCheckListCtrl::GetSelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < topLevelItemCount(); ++row)
    if (topLevelItem(row)->isSelected()) rows.push_back(row);
  return rows;
}

void CCheckListCtrl::InvalidateCell(int row, int column, bool now) {
  const QRect rect = GetCellRect(row, column).adjusted(-2, -2, 2, 2);
  if (now)
    viewport()->repaint(rect);
  else
    viewport()->update(rect);
}

void CCheckListCtrl::SetCellState(int row, int column, int state, bool redraw) {
  CheckRowData* rowData = RowData(row);
  if (!rowData || column < 0 || static_cast<size_t>(column) >= rowData->states.size()) return;
  rowData->states[static_cast<size_t>(column)] = state;
  InvalidateCell(row, column, redraw);
}

int CCheckListCtrl::GetCellState(int row, int column) const {
  const CheckRowData* rowData = RowData(row);
  if (!rowData || column < 0 || static_cast<size_t>(column) >= rowData->states.size()) return 0;
  return rowData->states[static_cast<size_t>(column)];
}

int CCheckListCtrl::CountTickedInColumn(int column) const {
  int ticked = 0;
  for (int row = 0; row < topLevelItemCount(); ++row)
    if (GetCellState(row, column) == 2) ++ticked;
  return ticked;
}

int CCheckListCtrl::GetHeaderState(int column) const { return m_header->GetItemState(column); }

void CCheckListCtrl::SetHeaderState(int column, int state) { m_header->SetItemState(column, state); }

void CCheckListCtrl::UpdateHeaderStates() {
  const int rows = topLevelItemCount();
  for (int column = 0; column < columnCount(); ++column) {
    if (GetHeaderState(column) != 0) SetHeaderState(column, CountTickedInColumn(column) == rows ? 2 : 1);
  }
  m_header->viewport()->update();
  viewport()->update();
}

QRect CCheckListCtrl::GetCellRect(int row, int column) const {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return QRect();
  QRect rect = visualRect(indexFromItem(item, column));
  if (column == 0 && rect.isValid()) {
    for (int next = 1; next < columnCount(); ++next) {
      if (!isColumnHidden(next) && columnWidth(next) > 0) {
        rect.setRight(columnViewportPosition(next) - 1);
        break;
      }
    }
  }
  return rect;
}

bool CCheckListCtrl::IsPtInSubItemCheckBox(int row, int column, const QPoint& point) const {
  const QRect box = check_box::BoxRect(GetCellRect(row, column), GetItemText(row, column).isEmpty());
  const bool inside = box.contains(point);
  brindle::Trace("IsPtInSubItemCheckBox: %d\n", inside ? 1 : 0);
  return inside;
}

void CCheckListCtrl::SetFullRowSelect(bool fullRow) {
  m_fullRowSelect = fullRow;
  viewport()->update();
}

void CCheckListCtrl::SetShowSelectionAlways(bool always) {
  m_showSelectionAlways = always;
  viewport()->update();
}

void CCheckListCtrl::mousePressEvent(QMouseEvent* event) {
  // The view selects first; the box is looked at afterwards.
  QTreeWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) OnClick(event->position().toPoint());
}

void CCheckListCtrl::mouseDoubleClickEvent(QMouseEvent* event) { QTreeWidget::mouseDoubleClickEvent(event); }

void CCheckListCtrl::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  viewport()->update();
}

void CCheckListCtrl::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  viewport()->update();
}

void CCheckListCtrl::OnClick(const QPoint& point) {
  const QModelIndex index = indexAt(point);
  if (!index.isValid() || index.parent().isValid()) return;
  const int row = index.row();
  int column = -1;
  for (int c = 0; c < columnCount(); ++c) {
    if (GetCellRect(row, c).contains(point)) {
      column = c;
      break;
    }
  }
  if (column < 0) return;
  const int state = GetCellState(row, column);
  if (state == 0 || !IsPtInSubItemCheckBox(row, column, point)) return;

  SetCellState(row, column, state == 2 ? 1 : 2, true);
  if (GetHeaderState(column) != 0) {
    SetHeaderState(column, CountTickedInColumn(column) == topLevelItemCount() ? 2 : 1);
    m_header->viewport()->update();
  }
  emit WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED(row, column);
}

void CCheckListCtrl::OnColumnClick(int column) {
  brindle::Trace("OnColumnClick %d\n", column);
  const int headerState = GetHeaderState(column);
  if (headerState == 0) return;
  const int newState = headerState == 2 ? 1 : 2;
  SetHeaderState(column, newState);
  m_header->viewport()->update();
  for (int row = 0; row < topLevelItemCount(); ++row) {
    if (GetCellState(row, column) != 0) SetCellState(row, column, newState, false);
  }
  viewport()->update();
}

void CCheckListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid() || index.parent().isValid()) return;
  const int row = index.row();
  const QTreeWidgetItem* item = topLevelItem(row);
  if (!item) return;
  const bool selected = item->isSelected();
  for (int visual = 0; visual < m_header->count(); ++visual) {
    const int column = m_header->logicalIndex(visual);
    if (column < 0 || m_header->isSectionHidden(column)) continue;
    QRect cell = GetCellRect(row, column);
    if (cell.isEmpty()) continue;
    cell.setTop(option.rect.top());
    cell.setHeight(option.rect.height());
    PaintCell(*painter, row, column, cell, selected);
  }
}

void CCheckListCtrl::PaintCell(QPainter& painter, int row, int column, const QRect& cell, bool selected) const {
  QColor background = m_window;
  QColor text = m_windowText;
  if (selected && (m_fullRowSelect || column == 0)) {
    if (hasFocus()) {
      background = m_highlight;
      text = m_highlightText;
    } else if (m_showSelectionAlways) {
      background = m_buttonFace;
      text = m_windowText;
    }
  }

  painter.save();
  painter.setClipRect(cell, Qt::IntersectClip);
  painter.fillRect(cell, background);
  painter.setPen(text);
  painter.setFont(font());

  const QString label = GetItemText(row, column);
  const int state = GetCellState(row, column);
  if (state != 0) {
    const QRect box = check_box::BoxRect(cell, label.isEmpty());
    check_box::DrawBox(painter, box, state == 2, m_window);
    if (!label.isEmpty()) {
      const int left = box.x() + box.width() + check_box::MARGIN;
      const int right = cell.x() + cell.width() - check_box::MARGIN;
      DrawTextLine(painter, QRect(left, cell.y(), right - left, cell.height()), label, Qt::AlignLeft);
    }
  } else if (!label.isEmpty()) {
    const Qt::Alignment alignment = HorizontalAlignment(headerItem()->data(column, Qt::TextAlignmentRole));
    DrawTextLine(painter, cell.adjusted(check_box::MARGIN, 0, -check_box::MARGIN, 0), label, alignment);
  }
  painter.restore();
}
