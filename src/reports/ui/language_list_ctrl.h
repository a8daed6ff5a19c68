#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "reports/language_table.h"

class CLanguageTally;
class CSortHeaderCtrl;

// The per-language table as an item model; Refresh() takes the tally anew.
class CLanguageTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit CLanguageTableModel(QObject* parent = nullptr);

  CLanguageTable& Table() { return m_table; }
  const CLanguageTable& Table() const { return m_table; }
  void Refresh(const CLanguageTally& tally);
  void SortByHeaderClick(int column, bool ctrlHeld);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  CLanguageTable m_table;
};

// The "Languages" tab's table: one row per language and the Total row, sorted
// by header clicks like the file table, Ctrl+C copies the selected rows.
class CLanguageListCtrl : public QTableView {
  Q_OBJECT

 public:
  explicit CLanguageListCtrl(QWidget* parent = nullptr);

  CLanguageTableModel* LanguageModel() const { return m_model; }
  CSortHeaderCtrl* SortHeader() const { return m_header; }
  void Refresh(const CLanguageTally& tally);
  // Wide enough for every column, so that the page beside the chart gives
  // the table its columns whole when there is room.
  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CLanguageTableModel* m_model;
  CSortHeaderCtrl* m_header;
};
