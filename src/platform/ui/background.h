#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

// The painter of the light backgrounds behind lists and editor panels.
class CBkDraw {
 public:
  static CBkDraw& GetInstance();

  // A one-pixel frame just inside `rect`.
  void DrawFrame(QPainter& painter, const QRect& rect) const;
  // Fills `rect` with the background: a vertical run from the light
  // background colour down to a pale blue.
  void DrawBackground(QPainter& painter, const QRect& rect) const;

  static inline const QColor TOP_COLOR{251, 252, 249};
  static inline const QColor BOTTOM_COLOR{229, 244, 248};
  static inline const QColor FRAME_COLOR{127, 157, 185};
  static constexpr int STEPS = 64;

 private:
  CBkDraw() = default;
};

// A child window behind a list: it frames the list (made one pixel larger
// than the list on each side) and paints the background around it. It sits
// at the bottom of its siblings.
class CBkWnd : public QWidget {
  Q_OBJECT

 public:
  explicit CBkWnd(QWidget* parent = nullptr);

  // Places the window in `parent` at `rect` (parent coordinates), puts it
  // below its siblings and shows it. False without a parent.
  bool Create(const QRect& rect, QWidget* parent, int id);
  int GetId() const { return m_id; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_id = 0;
};
