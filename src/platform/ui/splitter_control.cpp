#include "platform/ui/splitter_control.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <algorithm>

CSplitterControl::CSplitterControl(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitHCursor); }

bool CSplitterControl::Create(int style, const QRect& rect, QWidget* parent, int id) {
  if (!parent || (style != SPS_VERTICAL && style != SPS_HORIZONTAL)) return false;
  if (parentWidget() != parent) setParent(parent);
  m_id = id;
  m_vertical = style == SPS_VERTICAL;
  setCursor(m_vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
  setGeometry(rect);
  show();
  return true;
}

void CSplitterControl::SetBitmap(const QPixmap& bitmap) {
  m_bitmap = bitmap;
  update();
}

void CSplitterControl::SetRange(int minimum, int maximum) {
  m_hasRange = true;
  m_minimum = std::min(minimum, maximum);
  m_maximum = std::max(minimum, maximum);
}

int CSplitterControl::Edge() const { return m_vertical ? x() : y(); }

QRect CSplitterControl::RectAt(int edge) const {
  QRect rect = geometry();
  if (m_vertical)
    rect.moveLeft(edge);
  else
    rect.moveTop(edge);
  return rect;
}

int CSplitterControl::TrackedEdge(const QPoint& localPoint) const {
  const QPoint inParent = mapToParent(localPoint);
  const int wanted = (m_vertical ? inParent.x() : inParent.y()) - m_grabOffset;
  int low = m_minimum;
  int high = m_maximum;
  if (!m_hasRange) {
    low = 0;
    const QWidget* parent = parentWidget();
    const int extent = parent ? (m_vertical ? parent->width() - width() : parent->height() - height()) : wanted;
    high = std::max(0, extent);
  }
  return std::clamp(wanted, low, high);
}

void CSplitterControl::ShowTracker(int edge) {
  if (!parentWidget()) return;
  if (!m_tracker) m_tracker = new QRubberBand(QRubberBand::Line, parentWidget());
  m_tracker->setGeometry(RectAt(edge));
  m_tracker->raise();
  m_tracker->show();
}

void CSplitterControl::EndDrag() {
  m_dragging = false;
  if (m_tracker) m_tracker->hide();
}

void CSplitterControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  m_grabOffset = m_vertical ? point.x() : point.y();
  m_dragging = true;
  ShowTracker(Edge());
}

void CSplitterControl::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  ShowTracker(TrackedEdge(event->position().toPoint()));
}

void CSplitterControl::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_dragging || event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const int start = Edge();
  const int end = TrackedEdge(event->position().toPoint());
  EndDrag();
  if (end != start) move(RectAt(end).topLeft());
  emit SplitterMoved(m_id, end - start);
}

void CSplitterControl::paintEvent(QPaintEvent*) {
  if (m_bitmap.isNull()) return;
  QPainter painter(this);
  const QSize size = m_bitmap.deviceIndependentSize().toSize();
  const QPoint topLeft((width() - size.width()) / 2, (height() - size.height()) / 2);
  painter.drawPixmap(QRect(topLeft, size), m_bitmap);
}

void CSplitterControl::ChangeWidth(QWidget* window, int d, int flag) {
  if (!window) return;
  QRect rect = window->geometry();
  if (flag == CW_KEEP_LEFT)
    rect.setWidth(std::max(0, rect.width() + d));
  else if (flag == CW_KEEP_RIGHT)
    rect.setLeft(std::min(rect.left() - d, rect.x() + rect.width()));
  else
    return;
  window->setGeometry(rect);
}

void CSplitterControl::ChangeHeight(QWidget* window, int d, int flag) {
  if (!window) return;
  QRect rect = window->geometry();
  if (flag == CH_KEEP_TOP)
    rect.setHeight(std::max(0, rect.height() + d));
  else if (flag == CH_KEEP_BOTTOM)
    rect.setTop(std::min(rect.top() - d, rect.y() + rect.height()));
  else
    return;
  window->setGeometry(rect);
}

void CSplitterControl::ChangePos(QWidget* window, int dx, int dy) {
  if (!window) return;
  window->move(window->pos() + QPoint(-dx, dy));
}
