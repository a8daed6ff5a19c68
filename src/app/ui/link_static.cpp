#include "app/ui/link_static.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include "platform/product_info.h"
#include "platform/ui/desktop_palette.h"
#include "platform/ui/open_url.h"

CLinkStatic::CLinkStatic(QWidget* parent) : QLabel(parent) { Init(); }

CLinkStatic::CLinkStatic(const QString& text, QWidget* parent) : QLabel(text, parent) { Init(); }

void CLinkStatic::Init() {
  QFont underlined = font();
  underlined.setUnderline(m_underline);
  setFont(underlined);
  setCursor(Qt::PointingHandCursor);
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(false);
  m_hoverColor = palette().color(QPalette::Active, QPalette::Highlight);
  if (m_address.isEmpty()) m_address = text();
  setToolTip(m_address);
}

void CLinkStatic::SetAddress(const QString& address) {
  m_address = address;
  if (text().isEmpty()) setText(address);
  if (m_adjustToFit) FitToText();
  setToolTip(m_address);
}

void CLinkStatic::FitToText() {
  const QFontMetrics metrics(font());
  const QSize textSize = metrics.size(Qt::TextSingleLine, text());
  const QMargins margins = contentsMargins();
  const int width = textSize.width() + margins.left() + margins.right();
  const int height = textSize.height() + margins.top() + margins.bottom();
  const QRect old = geometry();
  QRect fitted(old.topLeft(), QSize(width, height));

  const Qt::Alignment align = alignment();
  if (align & Qt::AlignRight)
    fitted.moveRight(old.right());
  else if (align & Qt::AlignHCenter)
    fitted.moveLeft(old.left() + (old.width() - width) / 2);
  if (align & Qt::AlignVCenter) fitted.moveTop(old.top() + (old.height() - height) / 2);
  setGeometry(fitted);
  setFixedSize(fitted.size());
}

QColor CLinkStatic::CurrentColor() const {
  if (m_overControl) return m_hoverColor;
  // The link colours are for a light background; a dark desktop has its own.
  if (brindle::IsDarkDesktop())
    return palette().color(m_visited ? QPalette::LinkVisited : QPalette::Link);
  return m_visited ? m_visitedColor : m_linkColor;
}

void CLinkStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(CurrentColor());
  painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

void CLinkStatic::enterEvent(QEnterEvent* event) {
  m_overControl = true;
  update();
  QLabel::enterEvent(event);
}

void CLinkStatic::leaveEvent(QEvent* event) {
  m_overControl = false;
  update();
  QLabel::leaveEvent(event);
}

void CLinkStatic::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_pressed = true;
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_pressed) {
    m_pressed = false;
    event->accept();
    if (rect().contains(event->position().toPoint())) Open();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

void CLinkStatic::Open() {
  const int result = OpenUrl(m_address);
  if (result > 32) {
    m_visited = true;
    update();
    emit Opened();
    return;
  }
  QApplication::beep();
  QMessageBox::warning(this, QString::fromUtf8(product::kName), ErrorMessage(result), QMessageBox::Ok);
}

QString CLinkStatic::ErrorMessage(int result) {
  QString reason;
  switch (result) {
    case 0:
      reason = QStringLiteral("The operating system is out\nof memory or resources.");
      break;
    case 2:
      reason = QStringLiteral("The specified file was not found.");
      break;
    case 3:
      reason = QStringLiteral("The specified path was not found.");
      break;
    case 5:
      reason = QStringLiteral("The operating system denied\naccess to the specified file.");
      break;
    case 8:
      reason = QStringLiteral("There was not enough memory to complete the operation.");
      break;
    case 11:
      reason = QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
      break;
    case 26:
      reason = QStringLiteral("A sharing violation occurred. ");
      break;
    case 27:
      reason = QStringLiteral("The filename association is\nincomplete or invalid.");
      break;
    case 28:
      reason = QStringLiteral("The DDE transaction could not\nbe completed because the request timed out.");
      break;
    case 29:
      reason = QStringLiteral("The DDE transaction failed.");
      break;
    case 30:
      reason = QStringLiteral(
          "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.");
      break;
    case 31:
      reason = QStringLiteral("There is no application associated\nwith the given filename extension.");
      break;
    case 32:
      reason = QStringLiteral("The specified dynamic-link library was not found.");
      break;
    default:
      reason = QStringLiteral("Unknown Error (%1) occurred.").arg(result);
      break;
  }
  return QStringLiteral("Unable to open hyperlink:\n\n") + reason;
}
