#include "reports/ui/summary_grid.h"

#include <QWidget>

#include "reports/summary.h"

CSummaryGrid::CSummaryGrid(QWidget* parent) {
  const auto& columns = SummaryGridColumns();
  Add(parent, kCaptionRowLabelId, QString::fromUtf8(kSummaryCaptionRowLabel), Qt::AlignRight, false);
  for (std::size_t c = 0; c < columns.size(); ++c)
    Add(parent, kCaptionIds[c], QString::fromUtf8(columns[c].caption), Qt::AlignLeft, false);
  Add(parent, kCountRowLabelId, QString::fromUtf8(kSummaryCountRowLabel), Qt::AlignRight, false);
  for (const SummaryGridColumn& column : columns) Add(parent, column.countCellId, QString(), Qt::AlignLeft, true);
  Add(parent, kPercentRowLabelId, QString::fromUtf8(kSummaryPercentRowLabel), Qt::AlignRight, false);
  for (const SummaryGridColumn& column : columns)
    Add(parent, column.percentCellId, QString(), Qt::AlignLeft, true);
}

QLabel* CSummaryGrid::Add(QWidget* parent, int id, const QString& text, Qt::Alignment alignment,
                          bool valueCell) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("summary%1").arg(id));
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setTextFormat(Qt::PlainText);
  if (valueCell) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setIndent(3);
  }
  m_texts.emplace_back(label);
  m_ids.push_back(id);
  return label;
}

QLabel* CSummaryGrid::Text(int id) const {
  for (std::size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) return m_texts[i];
  return nullptr;
}

QLabel* CSummaryGrid::CountCell(int column) const {
  const auto& columns = SummaryGridColumns();
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return nullptr;
  return Text(columns[static_cast<std::size_t>(column)].countCellId);
}

QLabel* CSummaryGrid::PercentCell(int column) const {
  const auto& columns = SummaryGridColumns();
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return nullptr;
  return Text(columns[static_cast<std::size_t>(column)].percentCellId);
}

void CSummaryGrid::ShowSummary(const CSummary& summary) {
  for (int column = 0; column < CSummary::ColumnCount; ++column) {
    if (QLabel* cell = CountCell(column)) cell->setText(QString::fromStdString(summary.GetCountText(column)));
    if (QLabel* cell = PercentCell(column)) cell->setText(QString::fromStdString(summary.GetPercentText(column)));
  }
}
