#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// Window templates are laid out in dialog units: a quarter of the font's
// average character width across, an eighth of its height down. This turns
// them into pixels for the font the windows are shown in.
class CDialogUnits {
 public:
  // Base units of `font`: the average width of the 52 Latin letters and the
  // height of a line.
  explicit CDialogUnits(const QFont& font);
  // Pixels per 4 horizontal and per 8 vertical units.
  CDialogUnits(double baseX, double baseY) : m_baseX(baseX), m_baseY(baseY) {}

  double BaseX() const { return m_baseX; }
  double BaseY() const { return m_baseY; }

  int X(int units) const;
  int Y(int units) const;
  QSize Size(int width, int height) const { return QSize(X(width), Y(height)); }
  // The rectangle from (x, y) to (x + width, y + height), each corner
  // converted on its own, so that neighbouring controls stay flush.
  QRect Rect(int x, int y, int width, int height) const;

  // The same units scaled down just enough that `size` units (plus `extra`
  // pixels) fit into `available` pixels. Unchanged when they fit already.
  CDialogUnits FittedTo(QSize size, QSize extra, QSize available) const;

 private:
  double m_baseX;
  double m_baseY;
};
