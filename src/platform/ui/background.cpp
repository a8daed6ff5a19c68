#include "platform/ui/background.h"

#include <QPainter>

#include "platform/ui/desktop_palette.h"
#include "platform/ui/gradient.h"

CBkDraw& CBkDraw::GetInstance() {
  static CBkDraw instance;
  return instance;
}

void CBkDraw::DrawFrame(QPainter& painter, const QRect& rect) const {
  if (rect.isEmpty()) return;
  const int w = rect.width();
  const int h = rect.height();
  painter.fillRect(QRect(rect.x(), rect.y(), w, 1), brindle::DesktopColor(FRAME_COLOR));
  painter.fillRect(QRect(rect.x(), rect.y() + h - 1, w, 1), brindle::DesktopColor(FRAME_COLOR));
  painter.fillRect(QRect(rect.x(), rect.y(), 1, h), brindle::DesktopColor(FRAME_COLOR));
  painter.fillRect(QRect(rect.x() + w - 1, rect.y(), 1, h), brindle::DesktopColor(FRAME_COLOR));
}

void CBkDraw::DrawBackground(QPainter& painter, const QRect& rect) const {
  brindle::DrawGradient(painter, rect, TOP_COLOR, BOTTOM_COLOR, brindle::GRADIENT_VERTICAL, STEPS);
}

CBkWnd::CBkWnd(QWidget* parent) : QWidget(parent) {}

bool CBkWnd::Create(const QRect& rect, QWidget* parent, int id) {
  if (!parent) return false;
  if (parentWidget() != parent) setParent(parent);
  m_id = id;
  setGeometry(rect);
  lower();
  show();
  return true;
}

void CBkWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const CBkDraw& draw = CBkDraw::GetInstance();
  draw.DrawBackground(painter, rect());
  draw.DrawFrame(painter, rect());
}
