#include "reports/ui/sort_list_ctrl.h"

#include <QFontMetrics>
#include <vector>

#include "app/app_profile.h"
#include "reports/result_table.h"
#include "reports/ui/result_table_model.h"
#include "reports/ui/sort_header_ctrl.h"

CSortListCtrl::CSortListCtrl(CResultTable& table, QWidget* parent)
    : QTableView(parent), m_table(table), m_model(new CResultTableModel(table, this)), m_header(new CSortHeaderCtrl(this)) {
  setHorizontalHeader(m_header);
  setModel(m_model);
  setShowGrid(true);
  setSortingEnabled(false);  // the table sorts itself on a header click
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setIconSize(QSize(16, 16));
  verticalHeader()->hide();
  // One fixed height for every row keeps a table of many thousand rows quick.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 4, 20));
  verticalHeader()->setMinimumSectionSize(1);

  connect(m_header, &QHeaderView::sectionClicked, this, &CSortListCtrl::OnSectionClicked);
  connect(m_header, &QHeaderView::sectionResized, this, &CSortListCtrl::OnSectionResized);
  connect(m_header, &QHeaderView::sectionMoved, this, &CSortListCtrl::OnSectionMoved);
  ApplyLayoutToHeader();
}

CSortListCtrl::~CSortListCtrl() {
  // The model stops observing the table before the view goes.
  setModel(nullptr);
  delete m_model;
}

CAppProfile& CSortListCtrl::Profile() const { return m_profile ? *m_profile : AppProfile(); }

void CSortListCtrl::SetBuiltInColumnWidths() {
  const QFontMetrics metrics(m_header->font());
  std::vector<int> captionWidths;
  for (int column = 0; column < m_table.GetColumnCount(); ++column)
    captionWidths.push_back(metrics.horizontalAdvance(QString::fromUtf8(m_table.GetColumnCaption(column))));
  m_table.SetBuiltInColumnWidths(captionWidths);
  ApplyLayoutToHeader();
}

void CSortListCtrl::SetLayoutEntry(const QString& entry) { m_table.SetLayoutEntry(entry.toStdString()); }

void CSortListCtrl::RestoreLayout() {
  const CAppProfile& profile = Profile();
  const std::string& entry = m_table.GetLayoutEntry();
  m_table.RestoreColumnWidths(profile.GetProfileString(CResultTable::kWidthsSection, entry));
  m_table.RestoreColumnOrder(profile.GetProfileString(CResultTable::kOrderSection, entry));
  m_table.RestoreSortState(profile.GetProfileString(CResultTable::kSortSection, entry));
  ApplyLayoutToHeader();
}

bool CSortListCtrl::SaveLayout() {
  CAppProfile& profile = Profile();
  const std::string& entry = m_table.GetLayoutEntry();
  bool written = profile.WriteProfileString(CResultTable::kWidthsSection, entry, m_table.FormatColumnWidths());
  written = profile.WriteProfileString(CResultTable::kOrderSection, entry, m_table.FormatColumnOrder()) && written;
  written = profile.WriteProfileString(CResultTable::kSortSection, entry, m_table.FormatSortState()) && written;
  return written;
}

void CSortListCtrl::SortByHeaderClick(int column, bool ctrlHeld) { m_table.SortByHeaderClick(column, ctrlHeld); }

void CSortListCtrl::ApplyLayoutToHeader() {
  const int columns = m_table.GetColumnCount();
  if (m_header->count() != columns) return;
  m_applyingLayout = true;
  for (int column = 0; column < columns; ++column) m_header->resizeSection(column, m_table.GetColumnWidth(column));
  const std::vector<int>& order = m_table.GetColumnOrder();
  for (int visual = 0; visual < columns && static_cast<std::size_t>(visual) < order.size(); ++visual) {
    const int from = m_header->visualIndex(order[static_cast<std::size_t>(visual)]);
    if (from != visual && from >= 0) m_header->moveSection(from, visual);
  }
  m_applyingLayout = false;
}

void CSortListCtrl::OnSectionClicked(int column) {
  SortByHeaderClick(column, m_header->GetClickModifiers().testFlag(Qt::ControlModifier));
}

void CSortListCtrl::OnSectionResized(int column, int, int newSize) {
  if (!m_applyingLayout) m_table.SetColumnWidth(column, newSize);
}

void CSortListCtrl::OnSectionMoved() {
  if (m_applyingLayout) return;
  std::vector<int> order;
  for (int visual = 0; visual < m_header->count(); ++visual) order.push_back(m_header->logicalIndex(visual));
  m_table.SetColumnOrder(order);
}
