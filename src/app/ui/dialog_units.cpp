#include "app/ui/dialog_units.h"

#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <cmath>

CDialogUnits::CDialogUnits(const QFont& font) {
  const QFontMetricsF metrics(font);
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(letters)));
  m_baseX = std::max(1, (width / 26 + 1) / 2);
  m_baseY = std::max(1.0, std::ceil(metrics.height()));
}

int CDialogUnits::X(int units) const { return static_cast<int>(std::lround(units * m_baseX / 4.0)); }

int CDialogUnits::Y(int units) const { return static_cast<int>(std::lround(units * m_baseY / 8.0)); }

QRect CDialogUnits::Rect(int x, int y, int width, int height) const {
  const int left = X(x);
  const int top = Y(y);
  return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}

CDialogUnits CDialogUnits::FittedTo(QSize size, QSize extra, QSize available) const {
  double scale = 1.0;
  const double width = size.width() * m_baseX / 4.0;
  const double height = size.height() * m_baseY / 8.0;
  if (width > 0 && width + extra.width() > available.width())
    scale = std::min(scale, std::max(0.0, double(available.width() - extra.width())) / width);
  if (height > 0 && height + extra.height() > available.height())
    scale = std::min(scale, std::max(0.0, double(available.height() - extra.height())) / height);
  scale = std::max(scale, 0.5);  // a tiny screen gets a window larger than it, not an unusable one
  return CDialogUnits(m_baseX * scale, m_baseY * scale);
}
