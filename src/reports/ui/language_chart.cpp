#include "reports/ui/language_chart.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int kMargin = 6;
constexpr const char* kSegmentNames[4] = {"Code", "Comment", "Mixed", "Blank"};

QColor Blend(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                          static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                          static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t));
}

int64_t Segment(const LanguageTotals& bar, int segment) {
  switch (segment) {
    case 0: return bar.code;
    case 1: return bar.comment;
    case 2: return bar.mixed;
    default: return bar.blank;
  }
}

int64_t Length(const LanguageTotals& bar) { return bar.code + bar.comment + bar.mixed + bar.blank; }

}  // namespace

CLanguageChart::CLanguageChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("languageChart"));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CLanguageChart::Refresh(const CLanguageTally& tally) { SetBars(ChartLanguages(tally.Languages())); }

void CLanguageChart::SetBars(std::vector<LanguageTotals> bars) {
  m_bars = std::move(bars);
  update();
}

std::vector<QColor> CLanguageChart::SegmentColors() const {
  const QPalette& p = palette();
  const QColor accent = p.color(QPalette::Highlight);
  const QColor base = p.color(QPalette::Base);
  const QColor text = p.color(QPalette::Text);
  return {accent, Blend(accent, base, 0.55), Blend(accent, text, 0.45), Blend(base, text, 0.25)};
}

CLanguageChart::Geometry CLanguageChart::Measure(const QSize& size) const {
  const QFontMetrics metrics(font());
  Geometry g{};
  g.legendHeight = metrics.height() + 2 * kMargin;
  g.rowHeight = metrics.height() + 6;
  int label = 0;
  for (const LanguageTotals& bar : m_bars)
    label = std::max(label, metrics.horizontalAdvance(QString::fromUtf8(bar.name)));
  g.labelWidth = std::min(label, size.width() / 3);
  g.barLeft = kMargin + g.labelWidth + kMargin;
  g.barWidth = std::max(1, size.width() - g.barLeft - kMargin);
  return g;
}

int CLanguageChart::BarAt(const QPoint& point) const {
  const Geometry g = Measure(size());
  if (point.y() < g.legendHeight || point.x() < 0 || point.x() >= width()) return -1;
  const int bar = (point.y() - g.legendHeight) / g.rowHeight;
  return bar < static_cast<int>(m_bars.size()) ? bar : -1;
}

QString CLanguageChart::BarToolTip(int bar) const {
  if (bar < 0 || bar >= static_cast<int>(m_bars.size())) return QString();
  const LanguageTotals& t = m_bars[static_cast<std::size_t>(bar)];
  const QLocale locale = QLocale::c();
  QString text = QString::fromUtf8(t.name) + QStringLiteral(": %1 files").arg(locale.toString(qlonglong(t.files)));
  for (int segment = 0; segment < 4; ++segment)
    text += QStringLiteral("\n%1: %2").arg(QLatin1String(kSegmentNames[segment]),
                                           locale.toString(qlonglong(Segment(t, segment))));
  return text;
}

void CLanguageChart::Paint(QPainter& painter, const QSize& size) const {
  const QPalette& p = palette();
  painter.fillRect(QRect(QPoint(0, 0), size), p.color(QPalette::Base));
  const Geometry g = Measure(size);
  const std::vector<QColor> colors = SegmentColors();
  const QFontMetrics metrics(font());
  painter.setFont(font());

  // The legend across the top.
  int x = kMargin;
  const int box = metrics.height() - 4;
  for (int segment = 0; segment < 4; ++segment) {
    painter.fillRect(QRect(x, kMargin + 2, box, box), colors[static_cast<std::size_t>(segment)]);
    x += box + 4;
    painter.setPen(p.color(QPalette::Text));
    const QString name = QString::fromLatin1(kSegmentNames[segment]);
    painter.drawText(QRect(x, kMargin, metrics.horizontalAdvance(name) + 2, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, name);
    x += metrics.horizontalAdvance(name) + 3 * kMargin;
  }

  int64_t longest = 0;
  for (const LanguageTotals& bar : m_bars) longest = std::max(longest, Length(bar));
  for (std::size_t i = 0; i < m_bars.size(); ++i) {
    const LanguageTotals& bar = m_bars[i];
    const int top = g.legendHeight + static_cast<int>(i) * g.rowHeight;
    if (top > size.height()) break;
    painter.setPen(p.color(QPalette::Text));
    const QString name = metrics.elidedText(QString::fromUtf8(bar.name), Qt::ElideMiddle, g.labelWidth);
    painter.drawText(QRect(kMargin, top, g.labelWidth, g.rowHeight), Qt::AlignRight | Qt::AlignVCenter, name);
    if (longest <= 0) continue;
    // Each segment ends where the running sum ends, so the pieces always add
    // up to the bar however they round.
    int64_t sum = 0;
    int left = g.barLeft;
    for (int segment = 0; segment < 4; ++segment) {
      sum += Segment(bar, segment);
      const int right = g.barLeft + static_cast<int>(static_cast<double>(sum) * g.barWidth / static_cast<double>(longest));
      if (right > left)
        painter.fillRect(QRect(left, top + 2, right - left, g.rowHeight - 4), colors[static_cast<std::size_t>(segment)]);
      left = std::max(left, right);
    }
  }
}

void CLanguageChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter, size());
}

bool CLanguageChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = BarToolTip(BarAt(help->pos()));
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void CLanguageChart::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) update();
  QWidget::changeEvent(event);
}

bool CLanguageChart::SaveChart(const QString& path, Format format, QString* error) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const QSize chartSize = size().isEmpty() ? sizeHint() : size();
  bool written = true;
  if (format == Format::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(chartSize);
    svg.setViewBox(QRect(QPoint(0, 0), chartSize));
    svg.setTitle(QStringLiteral("Languages"));
    QPainter painter;
    written = painter.begin(&svg);
    if (written) {
      Paint(painter, chartSize);
      written = painter.end();
    }
  } else {
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
    QImage image(chartSize * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    Paint(painter, chartSize);
    painter.end();
    written = image.save(&file, "PNG");
  }
  if (!written) {
    if (error) *error = QStringLiteral("The chart could not be drawn into the file.");
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

void CLanguageChart::SaveChartAs() {
  const QString png = QStringLiteral("PNG Image (*.png)");
  const QString svg = QStringLiteral("SVG Image (*.svg)");
  QString chosen = png;
  QFileDialog dialog(this, QStringLiteral("Save Chart As"), QString(), png + QStringLiteral(";;") + svg);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectNameFilter(png);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString path = dialog.selectedFiles().front();
  if (path.isEmpty()) return;
  chosen = dialog.selectedNameFilter();
  const Format format = chosen == svg ? Format::Svg : Format::Png;
  const QString suffix = format == Format::Svg ? QStringLiteral("svg") : QStringLiteral("png");
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
  QString error;
  if (!SaveChart(path, format, &error))
    QMessageBox::warning(this, QStringLiteral("Save Chart As"),
                         QStringLiteral("The chart could not be saved to %1: %2").arg(path, error));
}

QMenu* CLanguageChart::CreateContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("languageChartMenu"));
  QAction* save = menu->addAction(QStringLiteral("Save Chart As..."));
  save->setEnabled(!m_bars.empty());
  connect(save, &QAction::triggered, this, &CLanguageChart::SaveChartAs);
  return menu;
}

void CLanguageChart::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

QSize CLanguageChart::sizeHint() const {
  const QFontMetrics metrics(font());
  return QSize(metrics.averageCharWidth() * 50, (metrics.height() + 6) * 14 + metrics.height() + 2 * kMargin);
}

QSize CLanguageChart::minimumSizeHint() const { return QSize(120, 80); }
