#include "reports/ui/result_table_model.h"

#include <QFile>
#include <QIcon>
#include <QString>
#include <algorithm>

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
  if (parent.isValid()) return 0;
  return IsFiltered() ? static_cast<int>(m_visible.size()) : m_table.GetRowCount();
}

int CResultTableModel::TableRow(int modelRow) const {
  if (modelRow < 0) return -1;
  if (!IsFiltered()) return modelRow < m_table.GetRowCount() ? modelRow : -1;
  return static_cast<std::size_t>(modelRow) < m_visible.size() ? m_visible[static_cast<std::size_t>(modelRow)] : -1;
}

int CResultTableModel::ModelRow(int tableRow) const {
  if (!IsFiltered()) return tableRow >= 0 && tableRow < m_table.GetRowCount() ? tableRow : -1;
  const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), tableRow);
  return it != m_visible.end() && *it == tableRow ? static_cast<int>(it - m_visible.begin()) : -1;
}

bool CResultTableModel::Matches(int tableRow) const {
  const FileStatistics& record = m_table.GetRowRecord(tableRow);
  // The path holds the name; plain ASCII text is looked for byte by byte,
  // which keeps a filter over a million rows quick.
  if (m_asciiOnly) {
    const std::string& path = record.path;
    const std::string& needle = m_asciiFilter;
    if (needle.size() > path.size()) return false;
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::search(path.begin(), path.end(), needle.begin(), needle.end(),
                       [&](char a, char b) { return fold(a) == b; }) != path.end();
  }
  return Decoded(record.path).contains(m_filter, Qt::CaseInsensitive);
}

void CResultTableModel::RebuildVisible() {
  m_visible.clear();
  if (!IsFiltered()) return;
  for (int row = 0; row < m_table.GetRowCount(); ++row)
    if (Matches(row)) m_visible.push_back(row);
}

void CResultTableModel::SetFilter(const QString& text) {
  if (text == m_filter) return;
  beginResetModel();
  m_filter = text;
  m_asciiOnly = true;
  m_asciiFilter.clear();
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) {
      m_asciiOnly = false;
      break;
    }
    m_asciiFilter += static_cast<char>(c.toLower().unicode());
  }
  RebuildVisible();
  endResetModel();
}

int CResultTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_table.GetColumnCount();
}

QVariant CResultTableModel::data(const QModelIndex& index, int role) const {
  const int row = index.isValid() ? TableRow(index.row()) : -1;
  if (row < 0 || index.column() >= m_table.GetColumnCount()) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return Decoded(m_table.GetCellText(row, index.column()));
    case Qt::ToolTipRole:
      // The Path column is shortened in the middle; its tooltip is whole.
      if (index.column() == 7) return Decoded(m_table.GetRowRecord(row).path);
      return QVariant();
    case Qt::TextAlignmentRole:
      return Alignment(m_table.GetColumnAlignment(index.column()));
    case Qt::DecorationRole:
      // The icon of a file of that name; the file itself is not looked at.
      if (index.column() == 0) return GetShellIcon(m_table.GetRowRecord(row).path);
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

void CResultTableModel::RowsAboutToBeAppended(int first, int last) {
  if (!IsFiltered()) beginInsertRows(QModelIndex(), first, last);
}

void CResultTableModel::RowsAppended(int first, int last) {
  if (!IsFiltered()) {
    endInsertRows();
    emit TableRowsChanged();
    return;
  }
  // Which new rows match is known only now; the model adds them in one go.
  std::vector<int> matching;
  for (int row = first; row <= last; ++row)
    if (Matches(row)) matching.push_back(row);
  if (matching.empty()) {
    emit TableRowsChanged();
    return;
  }
  const int at = static_cast<int>(m_visible.size());
  beginInsertRows(QModelIndex(), at, at + static_cast<int>(matching.size()) - 1);
  m_visible.insert(m_visible.end(), matching.begin(), matching.end());
  endInsertRows();
  emit TableRowsChanged();
}

void CResultTableModel::RowsAboutToBeCleared() { beginResetModel(); }

void CResultTableModel::RowsCleared() {
  m_visible.clear();
  endResetModel();
  emit TableRowsChanged();
}

void CResultTableModel::RowsAboutToBeReordered() {
  if (IsFiltered())
    beginResetModel();
  else
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CResultTableModel::RowsReordered(const std::vector<int>& previousPositions) {
  if (IsFiltered()) {
    RebuildVisible();
    endResetModel();
    return;
  }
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
