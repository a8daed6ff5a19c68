#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <vector>

class CCheckHeaderCtrl;

// What the control keeps for each row, owned by the row.
struct CheckRowData {
  // One tick state per column, as many as there were columns when the row
  // was inserted: 0 no box, 1 unticked, 2 ticked; other values are drawn
  // unticked and count as not ticked.
  std::vector<int32_t> states;
  // The caller's own value for the row.
  int32_t itemData = 0;
};

// A report-style list in which any cell, and any header item, can carry a
// tick box. It paints every cell and header item itself. A click on a cell's
// box toggles it and keeps the header box in step; a click on a header item
// with a box toggles every box of its column. Only mouse clicks toggle boxes.
//
// Create all columns before inserting rows: a row has one state per column
// that existed when it was inserted. Add rows through InsertRow only: items
// added through the QTreeWidget interface carry no states.
class CCheckListCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CCheckListCtrl(QWidget* parent = nullptr);
  ~CCheckListCtrl() override;

  // Columns. `format` is the horizontal alignment of the header text and of
  // cell texts without a box. Returns the new column's index.
  int InsertColumn(int column, const QString& heading, Qt::Alignment format = Qt::AlignLeft, int width = 100);
  int GetColumnCount() const { return columnCount(); }
  int GetItemCount() const { return topLevelItemCount(); }
  CCheckHeaderCtrl* GetHeaderCtrl() const { return m_header; }

  // Inserts a row with the column-0 text and all states 0; an index beyond
  // the end appends. Returns the row's index, or -1 for a negative index.
  int InsertRow(int index, const QString& text);
  // Appends `count` rows in one insertion: `fill` gives row i its texts,
  // data and states before the view sees it, so that thousands of rows cost
  // one layout instead of one each. Returns the index of the first new row.
  int AppendRows(int count, const std::function<void(int i, QTreeWidgetItem& item, CheckRowData& data)>& fill);
  bool DeleteRow(int row);
  void DeleteAllRows();

  QString GetItemText(int row, int column) const;
  bool SetItemText(int row, int column, const QString& text);
  int32_t GetItemData(int row) const;
  bool SetItemData(int row, int32_t data);
  // Rows in ascending order.
  std::vector<int> GetSelectedRows() const;

  // Stores the state and invalidates the cell (grown by 2 pixels); with
  // `redraw` the cell is repainted at once. Cells beyond the row's states
  // are ignored.
  void SetCellState(int row, int column, int state, bool redraw);
  // 0 for a cell that does not exist.
  int GetCellState(int row, int column) const;
  int CountTickedInColumn(int column) const;

  int GetHeaderState(int column) const;
  void SetHeaderState(int column, int state);
  // Every column whose header state is not 0 gets 2 when all rows are ticked
  // in it, else 1; then header and list are repainted.
  void UpdateHeaderStates();

  // The cell's bounds in viewport coordinates; column 0 ends where the first
  // following column (by index) with a width greater than 0 begins.
  QRect GetCellRect(int row, int column) const;
  bool IsPtInSubItemCheckBox(int row, int column, const QPoint& point) const;

  // Whether a selected row is highlighted in every cell or in column 0 only.
  void SetFullRowSelect(bool fullRow);
  bool GetFullRowSelect() const { return m_fullRowSelect; }
  // Whether selected rows stay marked (in button face) while the list does
  // not have the focus.
  void SetShowSelectionAlways(bool always);
  bool GetShowSelectionAlways() const { return m_showSelectionAlways; }

 signals:
  // The user toggled the box of this cell with a click; sent after the
  // cell's and the header's states have changed. Not sent for header clicks
  // nor for changes made through the operations above.
  void WM_CHECK_LIST_CTRL_CHECKBOX_CLICKED(int row, int column);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
  void mousePressEvent(QMouseEvent* event) override;
  // Only the first click of a double click toggles a box.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void OnClick(const QPoint& point);
  void OnColumnClick(int column);
  void PaintCell(QPainter& painter, int row, int column, const QRect& cell, bool selected) const;
  CheckRowData* RowData(int row) const;
  void InvalidateCell(int row, int column, bool now);

  CCheckHeaderCtrl* m_header;
  bool m_fullRowSelect = true;
  bool m_showSelectionAlways = true;
  QColor m_buttonFace;
  QColor m_highlight;
  QColor m_highlightText;
  QColor m_window;
  QColor m_windowText;
};
