#pragma once

#include <QAbstractItemModel>

#include "filters/filter_tree.h"

// The filter tree as a Qt item model, one column, kept in step with the
// CFilterTree it shows through the tree's observer. Items are addressed by
// their CFilterTreeItem; the model holds no state of its own.
class CFilterTreeModel : public QAbstractItemModel, private CFilterTreeObserver {
  Q_OBJECT

 public:
  enum Role : int {
    CheckStateRole = Qt::UserRole + 1,  // int, CHECK_NONE .. CHECK_CHECKED
    KindRole,                           // QString: "root", "language", "file"
    TypeRole,                           // QString: the type text
    FolderIconRole,                     // bool: shows a folder (open while selected)
    SelectedIconRole,                   // QIcon shown while the item is selected
  };

  explicit CFilterTreeModel(CFilterTree& tree, QObject* parent = nullptr);
  ~CFilterTreeModel() override;

  CFilterTree& Tree() const { return m_tree; }
  CFilterTreeItem* ItemFromIndex(const QModelIndex& index) const;
  QModelIndex IndexFromItem(const CFilterTreeItem* item) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The tree opened or closed an item (not a view: the view mirrors it).
  void ExpansionChanged(const QModelIndex& index, bool expanded);
  // The tree was loaded or cleared; every expansion is to be taken again.
  void TreeReset();

 private:
  void OnItemAboutToBeInserted(CFilterTreeItem* parent, int row) override;
  void OnItemInserted(CFilterTreeItem* item) override;
  void OnItemAboutToBeRemoved(CFilterTreeItem* item) override;
  void OnItemRemoved(CFilterTreeItem* parent, int row) override;
  void OnItemChanged(CFilterTreeItem* item, unsigned changes) override;
  void OnAboutToReset() override;
  void OnReset() override;

  CFilterTree& m_tree;
};
