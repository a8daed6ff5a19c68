#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// The tick boxes that the check-box list and its header draw themselves.
namespace check_box {

constexpr int BOX_SIZE = 13;
// Gap left and right inside a cell or header item, and between box and text.
constexpr int MARGIN = 6;

inline const QColor BORDER_COLOR{51, 102, 153};
inline const QColor TICK_COLOR{51, 153, 51};

// The box within a cell or header item: 13 x 13 (or as high as the item
// when it is lower), vertically centred in the item less its margins, at the
// left, or in the middle when the item has no text.
QRect BoxRect(const QRect& item, bool textEmpty);

// Fills the box with `inside`, frames it in the border colour and, when
// ticked, draws the tick as seven 3-pixel strokes.
void DrawBox(QPainter& painter, const QRect& box, bool ticked, const QColor& inside);

}  // namespace check_box
