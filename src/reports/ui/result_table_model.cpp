#include "reports/ui/result_table_model.h"

#include <QFile>
#include <QIcon>
#include <QString>

#include "platform/ui/shell_icons.h"

namespace {

QString Decoded(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QVariant Alignment(ColumnAlignment alignment) {
  const Qt::Alignment horizontal = alignment == ColumnAlignment::Right ? Qt::AlignRight : Qt::AlignLeft;
  return QVariant::fromValue(int(horizontal | Qt::AlignVCenter));
}

}  // namespace

CResultTableModel::CResultTableModel(CResultTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {
  m_table.SetObserver(this);
}

CResultTableModel::~CResultTableModel() { m_table.SetObserver(nullptr); }

int CResultTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_table.GetRowCount();
}

int CResultTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_table.GetColumnCount();
}

QVariant CResultTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_table.GetRowCount() || index.column() >= m_table.GetColumnCount())
    return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return Decoded(m_table.GetCellText(index.row(), index.column()));
    case Qt::TextAlignmentRole:
      return Alignment(m_table.GetColumnAlignment(index.column()));
    case Qt::DecorationRole:
      // The icon of a file of that name; the file itself is not looked at.
      if (index.column() == 0) return GetShellIcon(m_table.GetRowRecord(index.row()).path);
      return QVariant();
    default:
      return QVariant();
  }
}

QVariant CResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_table.GetColumnCount()) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromUtf8(m_table.GetColumnCaption(section));
    case Qt::TextAlignmentRole:
      return Alignment(m_table.GetColumnAlignment(section));
    case SortArrowRole:
      return static_cast<int>(m_table.GetHeaderArrow(section));
    default:
      return QVariant();
  }
}

Qt::ItemFlags CResultTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CResultTableModel::RowsAboutToBeAppended(int first, int last) { beginInsertRows(QModelIndex(), first, last); }

void CResultTableModel::RowsAppended(int, int) { endInsertRows(); }

void CResultTableModel::RowsAboutToBeCleared() { beginResetModel(); }

void CResultTableModel::RowsCleared() { endResetModel(); }

void CResultTableModel::RowsAboutToBeReordered() {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CResultTableModel::RowsReordered(const std::vector<int>& previousPositions) {
  // Selections and the current row follow their rows to their new places.
  std::vector<int> newPosition(previousPositions.size(), -1);
  for (std::size_t now = 0; now < previousPositions.size(); ++now) {
    const int before = previousPositions[now];
    if (before >= 0 && static_cast<std::size_t>(before) < newPosition.size())
      newPosition[static_cast<std::size_t>(before)] = static_cast<int>(now);
  }
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from) {
    const int row = index.row();
    const int moved =
        (row >= 0 && static_cast<std::size_t>(row) < newPosition.size()) ? newPosition[static_cast<std::size_t>(row)] : -1;
    to.append(moved >= 0 ? createIndex(moved, index.column()) : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CResultTableModel::HeaderArrowsChanged() {
  const int columns = m_table.GetColumnCount();
  if (columns > 0) emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}
