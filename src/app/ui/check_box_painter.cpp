#include "app/ui/check_box_painter.h"

#include <QPainter>
#include <algorithm>

namespace check_box {

QRect BoxRect(const QRect& item, bool textEmpty) {
  const int left = item.x() + MARGIN;
  const int width = item.width() - 2 * MARGIN;
  const int height = item.height();
  const int size = std::max(0, std::min(BOX_SIZE, height));
  const int top = item.y() + (height - size) / 2;
  const int boxLeft = textEmpty ? left + width / 2 - 7 : left;
  return QRect(boxLeft, top, size, size);
}

void DrawBox(QPainter& painter, const QRect& box, bool ticked, const QColor& inside) {
  if (box.isEmpty()) return;
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.fillRect(box, BORDER_COLOR);
  painter.fillRect(box.adjusted(1, 1, -1, -1), inside);
  if (ticked) {
    // Offsets of the strokes' first pixels from the box's top-left corner.
    static constexpr int kStrokes[7][2] = {{9, 3}, {8, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 6}, {3, 5}};
    for (const auto& stroke : kStrokes)
      painter.fillRect(QRect(box.x() + stroke[0], box.y() + stroke[1], 1, 3), TICK_COLOR);
  }
  painter.restore();
}

}  // namespace check_box
