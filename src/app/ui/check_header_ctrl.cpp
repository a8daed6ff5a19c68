#include "app/ui/check_header_ctrl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "app/ui/check_box_painter.h"
#include "platform/trace.h"

CCheckHeaderCtrl::CCheckHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  const QPalette& p = palette();
  m_highlight = p.color(QPalette::Light);
  m_shadow = p.color(QPalette::Dark);
  m_face = p.color(QPalette::Button);
  m_text = p.color(QPalette::ButtonText);
  m_window = p.color(QPalette::Base);
  setSectionsClickable(true);
  setSectionsMovable(false);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int CCheckHeaderCtrl::GetItemState(int column) const {
  if (!model() || column < 0 || column >= count()) return 0;
  return model()->headerData(column, Qt::Horizontal, STATE_ROLE).toInt();
}

void CCheckHeaderCtrl::SetItemState(int column, int state) {
  if (!model() || column < 0 || column >= count()) return;
  model()->setHeaderData(column, Qt::Horizontal, state, STATE_ROLE);
  viewport()->update();
}

void CCheckHeaderCtrl::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  const QRect whole = viewport()->rect();
  painter.fillRect(area, m_face);
  painter.setFont(font());
  painter.setPen(m_text);

  for (int visual = 0; visual < count(); ++visual) {
    const int column = logicalIndex(visual);
    if (column < 0 || isSectionHidden(column)) continue;
    const int width = sectionSize(column);
    const QRect item(sectionViewportPosition(column), whole.y(), width, whole.height());
    if (!item.adjusted(-1, 0, 1, 0).intersects(area)) continue;

    QString text = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    text.truncate(MAX_TEXT_LENGTH);
    const int state = GetItemState(column);
    const QVariant alignment = model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    const Qt::Alignment horizontal =
        (alignment.isValid() ? Qt::Alignment(alignment.toInt()) : defaultAlignment()) & Qt::AlignHorizontal_Mask;

    QRect textRect = item.adjusted(check_box::MARGIN, 0, -check_box::MARGIN, 0);
    if (state != 0) {
      const QRect box = check_box::BoxRect(item, text.isEmpty());
      check_box::DrawBox(painter, box, state == 2, m_window);
      textRect.setLeft(box.x() + box.width() + check_box::MARGIN);
    }
    if (!text.isEmpty() && textRect.width() > 0) {
      const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
      painter.drawText(textRect, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    }

    // Divider at the item's right end.
    const int x = item.x() + item.width() - 1;
    const int dividerHeight = item.height() - 4;
    if (dividerHeight > 0) {
      painter.fillRect(QRect(x, item.y() + 2, 1, dividerHeight), m_shadow);
      painter.fillRect(QRect(x + 1, item.y() + 2, 1, dividerHeight), m_highlight);
    }
  }

  painter.fillRect(QRect(whole.x(), whole.y(), whole.width(), 1), m_highlight);
  painter.fillRect(QRect(whole.x(), whole.y(), 1, whole.height()), m_highlight);
  painter.fillRect(QRect(whole.x(), whole.y() + whole.height() - 1, whole.width(), 1), m_shadow);
}

void CCheckHeaderCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) brindle::Trace("OnLButtonDown: %d, %d\n", point.x(), point.y());
  QHeaderView::mousePressEvent(event);
}

void CCheckHeaderCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  QHeaderView::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                    event->button(), event->buttons(), event->modifiers());
  mousePressEvent(&press);
}
