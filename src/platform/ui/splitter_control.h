#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QRubberBand;

// A thin bar that the user drags to divide a window. A vertical bar stands
// upright and is dragged left and right; a horizontal bar lies flat and is
// dragged up and down. While it is dragged a line shows where it will go;
// when the button is released the bar moves itself there and reports the
// signed distance (positive to the right or downwards).
class CSplitterControl : public QWidget {
  Q_OBJECT

 public:
  static constexpr int SPS_VERTICAL = 1;
  static constexpr int SPS_HORIZONTAL = 2;

  // Flags of ChangeWidth and ChangeHeight: which edge stays.
  static constexpr int CW_KEEP_LEFT = 1;    // the right edge moves by d
  static constexpr int CW_KEEP_RIGHT = 2;   // the left edge moves by -d
  static constexpr int CH_KEEP_TOP = 3;     // the bottom edge moves by d
  static constexpr int CH_KEEP_BOTTOM = 4;  // the top edge moves by -d

  explicit CSplitterControl(QWidget* parent = nullptr);

  // Places the bar in `parent` at `rect` (parent coordinates) and shows it.
  // `style` is SPS_VERTICAL or SPS_HORIZONTAL. False without a parent or
  // with another style.
  bool Create(int style, const QRect& rect, QWidget* parent, int id);
  int GetId() const { return m_id; }
  bool IsVertical() const { return m_vertical; }

  // The image painted in the middle of the bar, at its own size.
  void SetBitmap(const QPixmap& bitmap);
  const QPixmap& GetBitmap() const { return m_bitmap; }

  // Where the bar's left edge (vertical bar) or top edge (horizontal bar)
  // may go, in parent coordinates; a drag beyond stops at the limit. Until a
  // range is set the bar stays within its parent.
  void SetRange(int minimum, int maximum);
  int GetMinimum() const { return m_minimum; }
  int GetMaximum() const { return m_maximum; }

  // Helpers for the windows beside a bar, in parent coordinates. Each grows
  // the window by d: ChangeWidth with CW_KEEP_LEFT moves its right edge by d,
  // with CW_KEEP_RIGHT its left edge by -d; ChangeHeight with CH_KEEP_TOP
  // moves its bottom edge by d, with CH_KEEP_BOTTOM its top edge by -d.
  // ChangePos moves the window by (-dx, dy). Sizes never go below 0.
  static void ChangeWidth(QWidget* window, int d, int flag = CW_KEEP_LEFT);
  static void ChangeHeight(QWidget* window, int d, int flag = CH_KEEP_TOP);
  static void ChangePos(QWidget* window, int dx, int dy);

 signals:
  // After a drag: the bar has moved by `delta`.
  void SplitterMoved(int id, int delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The leading edge the bar would have with the mouse at this point of the
  // bar's own coordinates, kept within the range.
  int TrackedEdge(const QPoint& localPoint) const;
  int Edge() const;
  QRect RectAt(int edge) const;
  void ShowTracker(int edge);
  void EndDrag();

  int m_id = 0;
  bool m_vertical = true;
  QPixmap m_bitmap;
  bool m_hasRange = false;
  int m_minimum = 0;
  int m_maximum = 0;
  bool m_dragging = false;
  int m_grabOffset = 0;  // press point along the axis, from the leading edge
  QPointer<QRubberBand> m_tracker;
};
