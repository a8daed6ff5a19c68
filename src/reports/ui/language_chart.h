#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "reports/language_totals.h"

class QMenu;
class QPainter;

// The chart beside the Languages table: one bar per language (the twelve
// with the most code and one for the rest), each stacked from its code,
// comment, mixed and blank lines, in colours taken from the palette. The
// numbers of a bar show on hover; the context menu saves the chart as PNG
// or SVG.
class CLanguageChart : public QWidget {
  Q_OBJECT

 public:
  enum class Format { Png, Svg };

  explicit CLanguageChart(QWidget* parent = nullptr);

  // Takes the bars from the tally's languages.
  void Refresh(const CLanguageTally& tally);
  void SetBars(std::vector<LanguageTotals> bars);
  const std::vector<LanguageTotals>& Bars() const { return m_bars; }

  // The bar under a point of the widget, or -1.
  int BarAt(const QPoint& point) const;
  // The tooltip of a bar: its name and its four counts.
  QString BarToolTip(int bar) const;
  // The colours of code, comment, mixed and blank in the present palette.
  std::vector<QColor> SegmentColors() const;

  // Writes the chart, at the widget's size, to `path`; the file appears
  // whole or not at all. False with `error` set when it could not.
  bool SaveChart(const QString& path, Format format, QString* error = nullptr) const;
  // Asks for a file (PNG or SVG, by the chosen type) and saves the chart.
  void SaveChartAs();

  QMenu* CreateContextMenu();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Geometry {
    int legendHeight;
    int labelWidth;
    int rowHeight;
    int barLeft;
    int barWidth;
  };
  Geometry Measure(const QSize& size) const;
  void Paint(QPainter& painter, const QSize& size) const;

  std::vector<LanguageTotals> m_bars;
};
