#pragma once

#include <QHeaderView>
#include <QIcon>

// The result table's header: every column that is a sort key shows an arrow
// (up ascending, down descending) after its caption, as the model's
// SortArrowRole says. It remembers the keyboard modifiers of the last click,
// which decide between a plain and a Ctrl click.
class CSortHeaderCtrl : public QHeaderView {
  Q_OBJECT

 public:
  static constexpr int kArrowSize = 9;

  explicit CSortHeaderCtrl(QWidget* parent = nullptr);

  Qt::KeyboardModifiers GetClickModifiers() const { return m_clickModifiers; }
  const QIcon& GetUpArrow() const { return m_up; }
  const QIcon& GetDownArrow() const { return m_down; }

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QIcon m_up;
  QIcon m_down;
  Qt::KeyboardModifiers m_clickModifiers;
};
