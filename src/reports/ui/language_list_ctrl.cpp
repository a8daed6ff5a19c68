#include "reports/ui/language_list_ctrl.h"

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollBar>
#include <algorithm>

#include "reports/ui/result_table_model.h"
#include "reports/ui/sort_header_ctrl.h"
#include "reports/ui/table_copy.h"

CLanguageTableModel::CLanguageTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CLanguageTableModel::Refresh(const CLanguageTally& tally) {
  const int before = m_table.GetRowCount();
  m_table.Refresh(tally);
  const int after = m_table.GetRowCount();
  // Only the row count and the numbers change while a count runs: a reset
  // would lose the selection every few milliseconds.
  if (after > before) {
    beginInsertRows(QModelIndex(), before, after - 1);
    endInsertRows();
  } else if (after < before) {
    beginRemoveRows(QModelIndex(), after, before - 1);
    endRemoveRows();
  }
  if (after > 0) emit dataChanged(index(0, 0), index(after - 1, columnCount() - 1));
}

void CLanguageTableModel::SortByHeaderClick(int column, bool ctrlHeld) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  m_table.SortByHeaderClick(column, ctrlHeld);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int CLanguageTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_table.GetRowCount();
}

int CLanguageTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_table.GetColumnCount();
}

QVariant CLanguageTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_table.GetRowCount()) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromUtf8(m_table.GetCellText(index.row(), index.column()));
    case Qt::TextAlignmentRole:
      return int((m_table.GetColumnKind(index.column()) == ColumnKind::Number ? Qt::AlignRight : Qt::AlignLeft) |
                 Qt::AlignVCenter);
    case Qt::FontRole:
      if (m_table.IsTotalRow(index.row())) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return QVariant();
    default:
      return QVariant();
  }
}

QVariant CLanguageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_table.GetColumnCount()) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromUtf8(m_table.GetColumnCaption(section));
    case Qt::TextAlignmentRole:
      return int((m_table.GetColumnKind(section) == ColumnKind::Number ? Qt::AlignRight : Qt::AlignLeft) |
                 Qt::AlignVCenter);
    case CResultTableModel::SortArrowRole:
      return static_cast<int>(m_table.GetHeaderArrow(section));
    default:
      return QVariant();
  }
}

Qt::ItemFlags CLanguageTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

CLanguageListCtrl::CLanguageListCtrl(QWidget* parent)
    : QTableView(parent), m_model(new CLanguageTableModel(this)), m_header(new CSortHeaderCtrl(this)) {
  setObjectName(QStringLiteral("languageList"));
  setHorizontalHeader(m_header);
  setModel(m_model);
  setShowGrid(true);
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 4, 20));
  const QFontMetrics metrics(m_header->font());
  const auto& columns = CLanguageTable::Columns();
  for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
    const ResultColumn& c = columns[static_cast<std::size_t>(column)];
    m_header->resizeSection(column, CResultTable::BuiltInColumnWidth(
                                        metrics.horizontalAdvance(QString::fromUtf8(c.caption)), c.extraWidth));
  }
  connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
    m_model->SortByHeaderClick(column, m_header->GetClickModifiers().testFlag(Qt::ControlModifier));
  });
}

void CLanguageListCtrl::Refresh(const CLanguageTally& tally) {
  m_model->Refresh(tally);
  // Numbers grow while a count runs: a column only ever widens to show them
  // whole (a few dozen rows, so measuring them is cheap).
  for (int column = 0; column < m_model->columnCount(); ++column) {
    const int needed = std::max(sizeHintForColumn(column), m_header->sectionSizeHint(column));
    if (needed > m_header->sectionSize(column)) m_header->resizeSection(column, needed);
  }
}

QSize CLanguageListCtrl::sizeHint() const {
  QSize hint = QTableView::sizeHint();
  hint.setWidth(m_header->length() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
  return hint;
}

void CLanguageListCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopySelectedRows(*this);
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}
