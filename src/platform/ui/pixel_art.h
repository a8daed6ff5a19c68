#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRect>

class QPainter;

// Pictures drawn on a pixel grid, such as check boxes and grips: at a whole
// device pixel ratio they are drawn as they are; between whole ratios (1.5,
// say) each of their pixels becomes a block of whole device pixels instead
// of being smeared over two, so that they stay as sharp as at 1 or 2.

// The icon at `size` (its own pixels) for a device of `devicePixelRatio`.
QPixmap PixelArtPixmap(const QIcon& icon, const QSize& size, qreal devicePixelRatio,
                       QIcon::Mode mode = QIcon::Normal);
// Paints the icon into `rect`, its corners on whole device pixels.
void PaintPixelArt(QPainter& painter, const QRect& rect, const QIcon& icon, QIcon::Mode mode = QIcon::Normal);
