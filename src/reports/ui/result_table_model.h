#pragma once

#include <QAbstractTableModel>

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

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void RowsAboutToBeAppended(int first, int last) override;
  void RowsAppended(int first, int last) override;
  void RowsAboutToBeCleared() override;
  void RowsCleared() override;
  void RowsAboutToBeReordered() override;
  void RowsReordered(const std::vector<int>& previousPositions) override;
  void HeaderArrowsChanged() override;

  CResultTable& m_table;
};
