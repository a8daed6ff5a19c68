#include "reports/ui/sort_header_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <algorithm>

#include "reports/result_table.h"
#include "reports/ui/result_table_model.h"

namespace {

// Lets the style lay out each header item with room for its arrow, and
// draws our arrows in that room instead of the style's own.
class SortArrowStyle : public QProxyStyle {
 public:
  explicit SortArrowStyle(const CSortHeaderCtrl* header) : m_header(header) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorHeaderArrow || widget != m_header) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (!header || header->sortIndicator == QStyleOptionHeader::None) return;
    // SortDown is the style's name for the ascending arrow's position.
    const QIcon& icon =
        header->sortIndicator == QStyleOptionHeader::SortDown ? m_header->GetUpArrow() : m_header->GetDownArrow();
    const int size = CSortHeaderCtrl::kArrowSize;
    const QRect area = option->rect;
    const QRect arrow(area.x() + (area.width() - size) / 2, area.y() + (area.height() - size) / 2, size, size);
    icon.paint(painter, arrow);
  }

  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
    if (widget == m_header && (element == SE_HeaderArrow || element == SE_HeaderLabel)) {
      const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
      if (header && header->sortIndicator != QStyleOptionHeader::None) {
        // The arrow stands at the right end of the item, the caption keeps the rest.
        const int margin = proxy()->pixelMetric(PM_HeaderMargin, option, widget);
        const QRect r = option->rect;
        const int arrowWidth = CSortHeaderCtrl::kArrowSize + margin;
        if (element == SE_HeaderArrow) return QRect(r.right() - arrowWidth - margin + 1, r.y(), arrowWidth, r.height());
        return QRect(r.x() + margin, r.y(), std::max(0, r.width() - arrowWidth - 3 * margin), r.height());
      }
    }
    return QProxyStyle::subElementRect(element, option, widget);
  }

 private:
  const CSortHeaderCtrl* m_header;
};

}  // namespace

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent),
      m_up(QStringLiteral(":/icons/sort_up.svg")),
      m_down(QStringLiteral(":/icons/sort_down.svg")) {
  setObjectName(QStringLiteral("sortHeader"));
  auto* arrowStyle = new SortArrowStyle(this);
  arrowStyle->setParent(this);
  setStyle(arrowStyle);
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  setStretchLastSection(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CSortHeaderCtrl::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  option->sortIndicator = QStyleOptionHeader::None;
  if (!model()) return;
  switch (static_cast<SortArrow>(model()->headerData(logicalIndex, orientation(), CResultTableModel::SortArrowRole).toInt())) {
    case SortArrow::Up:
      option->sortIndicator = QStyleOptionHeader::SortDown;
      break;
    case SortArrow::Down:
      option->sortIndicator = QStyleOptionHeader::SortUp;
      break;
    case SortArrow::None:
      break;
  }
}

void CSortHeaderCtrl::mousePressEvent(QMouseEvent* event) {
  m_clickModifiers = event->modifiers();
  QHeaderView::mousePressEvent(event);
}

void CSortHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // The click is reported while the release is handled.
  m_clickModifiers = event->modifiers();
  QHeaderView::mouseReleaseEvent(event);
}
