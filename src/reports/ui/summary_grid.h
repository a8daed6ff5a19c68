#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <vector>

class CSummary;
class QWidget;

// The summary grid: a caption row ("Total:", "Number" ... "Blank") and a
// count row ("#:") and a percentage row ("%:") of six value cells each. The
// texts are plain labels of the window that holds the grid, so that its
// layout can move each one; the grid only knows which is which.
class CSummaryGrid {
 public:
  // Control identifiers of the texts, by column (Number, Lines, Code,
  // Comment, Mixed, Blank).
  static constexpr int kCaptionRowLabelId = 1014;
  static constexpr int kCountRowLabelId = 1017;
  static constexpr int kPercentRowLabelId = 1034;
  static constexpr int kCaptionIds[6] = {1015, 1016, 1026, 1027, 1028, 1029};

  // Creates the 21 texts as children of `parent`, without placing them.
  explicit CSummaryGrid(QWidget* parent);

  // Every text, row by row: the caption row (label first), then the count
  // row, then the percentage row.
  const std::vector<QPointer<QLabel>>& Texts() const { return m_texts; }
  // The text with this control identifier, or null.
  QLabel* Text(int id) const;
  QLabel* CountCell(int column) const;
  QLabel* PercentCell(int column) const;

  // Shows the summary's count and percentage texts in the twelve cells.
  void ShowSummary(const CSummary& summary);

 private:
  QLabel* Add(QWidget* parent, int id, const QString& text, Qt::Alignment alignment, bool valueCell);

  std::vector<QPointer<QLabel>> m_texts;
  std::vector<int> m_ids;
};
