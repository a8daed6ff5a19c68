#include "platform/ui/gradient.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "platform/ui/desktop_palette.h"

namespace brindle {

namespace {

int Mix(int a, int b, int64_t step, int64_t last) { return static_cast<int>(a + (b - a) * step / last); }

}  // namespace

void DrawGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to, int direction,
                  int steps) {
  if (rect.isEmpty()) return;
  const bool vertical = direction == GRADIENT_VERTICAL;
  const int64_t length = vertical ? rect.height() : rect.width();
  const int64_t bands = std::clamp<int64_t>(steps, 1, length);
  if (bands < 2) {
    painter.fillRect(rect, DesktopColor(from));
    return;
  }
  // The windows' gradients are given for a light desktop.
  const QColor a = DesktopColor(from).toRgb();
  const QColor b = DesktopColor(to).toRgb();
  for (int64_t i = 0; i < bands; ++i) {
    const int start = static_cast<int>(length * i / bands);
    const int end = static_cast<int>(length * (i + 1) / bands);
    const QColor colour(Mix(a.red(), b.red(), i, bands - 1), Mix(a.green(), b.green(), i, bands - 1),
                        Mix(a.blue(), b.blue(), i, bands - 1), Mix(a.alpha(), b.alpha(), i, bands - 1));
    const QRect band = vertical ? QRect(rect.x(), rect.y() + start, rect.width(), end - start)
                                : QRect(rect.x() + start, rect.y(), end - start, rect.height());
    painter.fillRect(band, colour);
  }
}

}  // namespace brindle
