#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace brindle {

// Directions of a colour run.
constexpr int GRADIENT_VERTICAL = 0;    // `from` at the top, `to` at the bottom
constexpr int GRADIENT_HORIZONTAL = 1;  // `from` at the left, `to` at the right

// Paints the whole rectangle with a run of colours from `from` to `to`.
// `direction` is GRADIENT_VERTICAL or GRADIENT_HORIZONTAL (any other value
// is horizontal). `steps` is the number of bands of even colour: the first
// band is `from`, the last `to`, those between evenly interpolated. There are
// never more bands than pixels along the run; fewer than 2 steps fill the
// rectangle with `from`.
void DrawGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to, int direction,
                  int steps);

}  // namespace brindle
