#pragma once

#include <QColor>
#include <QHeaderView>

// The header of a CCheckListCtrl: paints its items itself (a tick box when
// the item's state is not 0, then the text) with flat colours. The state of
// an item is kept in the model's header data under STATE_ROLE: 0 no box,
// 1 unticked, 2 ticked; other values are drawn unticked.
class CCheckHeaderCtrl : public QHeaderView {
  Q_OBJECT

 public:
  static constexpr int STATE_ROLE = Qt::UserRole + 0x4843;
  // Header texts longer than this are cut before painting.
  static constexpr int MAX_TEXT_LENGTH = 80;

  explicit CCheckHeaderCtrl(QWidget* parent = nullptr);

  int GetItemState(int column) const;
  void SetItemState(int column, int state);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The usual double-click handling, then one more press: two quick clicks
  // on an item are two clicks.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QColor m_highlight;  // button highlight
  QColor m_shadow;     // button shadow
  QColor m_face;       // button face
  QColor m_text;       // button text
  QColor m_window;     // inside of the boxes
};
