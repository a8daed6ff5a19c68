#include "filters/ui/filter_tree_model.h"

#include <QIcon>
#include <QString>

#include "platform/ui/shell_icons.h"

namespace {

QString Text(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

CFilterTreeModel::CFilterTreeModel(CFilterTree& tree, QObject* parent) : QAbstractItemModel(parent), m_tree(tree) {
  m_tree.AddObserver(this);
}

CFilterTreeModel::~CFilterTreeModel() { m_tree.RemoveObserver(this); }

CFilterTreeItem* CFilterTreeModel::ItemFromIndex(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return nullptr;
  return static_cast<CFilterTreeItem*>(index.internalPointer());
}

QModelIndex CFilterTreeModel::IndexFromItem(const CFilterTreeItem* item) const {
  if (!item) return QModelIndex();
  const int row = item->Row();
  if (row < 0) return QModelIndex();
  return createIndex(row, 0, const_cast<CFilterTreeItem*>(item));
}

QModelIndex CFilterTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return QModelIndex();
  CFilterTreeItem* item = nullptr;
  if (parent.isValid()) {
    const CFilterTreeItem* parentItem = ItemFromIndex(parent);
    item = parentItem ? parentItem->Child(row) : nullptr;
  } else {
    item = m_tree.TopLevelItem(row);
  }
  return item ? createIndex(row, 0, item) : QModelIndex();
}

QModelIndex CFilterTreeModel::parent(const QModelIndex& child) const {
  const CFilterTreeItem* item = ItemFromIndex(child);
  return item ? IndexFromItem(item->Parent()) : QModelIndex();
}

int CFilterTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return m_tree.TopLevelCount();
  if (parent.column() != 0) return 0;
  const CFilterTreeItem* item = ItemFromIndex(parent);
  return item ? item->ChildCount() : 0;
}

int CFilterTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CFilterTreeModel::data(const QModelIndex& index, int role) const {
  const CFilterTreeItem* item = ItemFromIndex(index);
  if (!item) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return Text(item->Text());
    case Qt::DecorationRole:
      return item->HasFolderIcon() ? GetClosedFolderIcon() : GetShellIcon(item->IconFileName());
    case SelectedIconRole:
      return item->HasFolderIcon() ? GetOpenFolderIcon() : GetShellIcon(item->IconFileName());
    case CheckStateRole:
      return static_cast<int>(item->GetCheckState());
    case KindRole:
      return Text(item->Kind());
    case TypeRole:
      return Text(item->Type());
    case FolderIconRole:
      return item->HasFolderIcon();
    default:
      return QVariant();
  }
}

Qt::ItemFlags CFilterTreeModel::flags(const QModelIndex& index) const {
  if (!ItemFromIndex(index)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CFilterTreeModel::OnItemAboutToBeInserted(CFilterTreeItem* parent, int row) {
  beginInsertRows(IndexFromItem(parent), row, row);
}

void CFilterTreeModel::OnItemInserted(CFilterTreeItem*) { endInsertRows(); }

void CFilterTreeModel::OnItemAboutToBeRemoved(CFilterTreeItem* item) {
  const int row = item->Row();
  beginRemoveRows(IndexFromItem(item->Parent()), row, row);
}

void CFilterTreeModel::OnItemRemoved(CFilterTreeItem*, int) { endRemoveRows(); }

void CFilterTreeModel::OnItemChanged(CFilterTreeItem* item, unsigned changes) {
  const QModelIndex index = IndexFromItem(item);
  if (!index.isValid()) return;
  if (changes & ~unsigned(ITEM_CHANGED_EXPANDED)) emit dataChanged(index, index);
  if (changes & ITEM_CHANGED_EXPANDED) emit ExpansionChanged(index, item->IsExpanded());
}

void CFilterTreeModel::OnAboutToReset() { beginResetModel(); }

void CFilterTreeModel::OnReset() {
  endResetModel();
  emit TreeReset();
}
