#include "platform/ui/pixel_art.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <cmath>

namespace {

bool IsWhole(qreal ratio) { return std::abs(ratio - std::round(ratio)) < 0.01; }

// The icon in its own pixels, blown up to `target` device pixels by
// repeating them.
QImage Blocks(const QIcon& icon, const QSize& size, const QSize& target, QIcon::Mode mode) {
  const QImage native = icon.pixmap(size, 1.0, mode).toImage();
  return native.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

QPixmap PixelArtPixmap(const QIcon& icon, const QSize& size, qreal devicePixelRatio, QIcon::Mode mode) {
  if (size.isEmpty() || devicePixelRatio <= 0) return QPixmap();
  if (IsWhole(devicePixelRatio)) return icon.pixmap(size, devicePixelRatio, mode);
  const QSize target(qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio));
  QPixmap pixmap = QPixmap::fromImage(Blocks(icon, size, target, mode));
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

void PaintPixelArt(QPainter& painter, const QRect& rect, const QIcon& icon, QIcon::Mode mode) {
  if (rect.isEmpty() || icon.isNull()) return;
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Rotated or sheared painters, and whole ratios, need no help.
  if (IsWhole(ratio) || painter.deviceTransform().type() > QTransform::TxScale) {
    icon.paint(&painter, rect, Qt::AlignCenter, mode);
    return;
  }
  // A pixmap of the device's own pixels lands on them one to one; where the
  // place lies between two, the nearest is taken rather than a blend.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawPixmap(rect.topLeft(), PixelArtPixmap(icon, rect.size(), ratio, mode));
  painter.restore();
}
