#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "reports/result_table.h"

// The result table as a Qt item model, kept in step with the CResultTable it
// shows through the table's observer (the table has room for one).
class CResultTableModel : public QAbstractTableModel, private CResultTableObserver {
  Q_OBJECT

 public:
  // Header data: the arrow a column shows (a SortArrow as int).
  static constexpr int SortArrowRole = Qt::UserRole + 1;

  explicit CResultTableModel(CResultTable& table, QObject* parent = nullptr);
  ~CResultTableModel() override;

  CResultTable& Table() const { return m_table; }

  // Shows only the rows whose file name or path contains `text`, letter case
  // ignored; an empty text shows every row again.
  void SetFilter(const QString& text);
  const QString& Filter() const { return m_filter; }
  bool IsFiltered() const { return !m_filter.isEmpty(); }
  // The table's row shown in a model row, and back (-1 when not shown).
  int TableRow(int modelRow) const;
  int ModelRow(int tableRow) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // Rows were added to the table or it was emptied, whether the filter
  // shows them or not.
  void TableRowsChanged();

 private:
  void RowsAboutToBeAppended(int first, int last) override;
  void RowsAppended(int first, int last) override;
  void RowsAboutToBeCleared() override;
  void RowsCleared() override;
  void RowsAboutToBeReordered() override;
  void RowsReordered(const std::vector<int>& previousPositions) override;
  void HeaderArrowsChanged() override;

  bool Matches(int tableRow) const;
  void RebuildVisible();

  CResultTable& m_table;
  QString m_filter;
  std::string m_asciiFilter;  // folded, when the filter is plain ASCII
  bool m_asciiOnly = false;
  std::vector<int> m_visible;  // table rows shown, while filtered
};
