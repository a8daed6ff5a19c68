#include "app/ui/main_panel_dlg.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QResizeEvent>
#include <QStringList>
#include <QTimer>
#include <cmath>
#include <future>

#include "app/app_profile.h"
#include "app/ui/main_app.h"
#include "app/ui/src_dir_list_ctrl.h"
#include "filters/ui/filter_tree_ctrl.h"
#include "job/ui/qt_count_host.h"
#include "job/ui/start_count.h"
#include "platform/ui/pixel_art.h"
#include "platform/ui/splitter_control.h"
#include "reports/ui/language_chart.h"
#include "reports/ui/language_list_ctrl.h"
#include "reports/ui/result_list_ctrl.h"
#include "reports/ui/result_table_model.h"
#include "reports/ui/summary_grid.h"

namespace {

// The summary grid inside the "Summary" box, in dialog units: the row label
// column, then six value columns; a caption row and two value rows.
constexpr int kGridLabelX = 208;
constexpr int kGridLabelWidth = 30;
constexpr int kGridFirstColumnX = 244;
constexpr int kGridColumnStep = 60;
constexpr int kGridCellWidth = 56;
constexpr int kGridCaptionY = 293;
constexpr int kGridCaptionHeight = 10;
constexpr int kGridCountY = 307;
constexpr int kGridPercentY = 324;
constexpr int kGridCellHeight = 13;

QGroupBox* MakeGroupBox(const QString& title, const QRect& rect, int id, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QStringLiteral("box%1").arg(id));
  box->setGeometry(rect);
  return box;
}

}  // namespace

CMainPanelDlg::CMainPanelDlg(const CDialogUnits& units, QWidget* parent) : QWidget(parent), m_layout(this) {
  setObjectName(QStringLiteral("CMainPanelDlg"));
  OnInitDialog(units);
}

CMainPanelDlg::~CMainPanelDlg() {
  // Helpers that work on the models (a running count) go first, while the
  // models still exist.
  // The timer of the Languages tab stays: a helper's last row may still
  // refresh the tab as it goes.
  const QObjectList helpers = children();
  for (QObject* child : helpers)
    if (!child->isWidgetType() && child != m_languagesTimer) delete child;
  SaveState();
  // The windows go before the models they show.
  delete m_tree;
  delete m_srcDirList;
  delete m_resultList;
  m_tree = nullptr;
  m_srcDirList = nullptr;
  m_resultList = nullptr;
  m_resultTable.ClearRows();
}

void CMainPanelDlg::SaveState() {
  if (m_resultTabs)
    AppProfile().WriteProfileString(kTabSection, kTabEntry, std::to_string(m_resultTabs->currentIndex()));
  if (m_srcDirList) m_srcDirList->SaveSourceFolders();
  if (m_resultList) m_resultList->SaveLayout();
  if (m_tree) m_tree->SaveFilterTree();
}

void CMainPanelDlg::OnInitDialog(const CDialogUnits& units) {
  m_units = units;
  resize(units.Size(kTemplateWidth, kTemplateHeight));
  // Everything on the panel sits on the one background colour.
  QPalette background = palette();
  background.setBrush(QPalette::Window, BackgroundBrush());
  setPalette(background);
  setAutoFillBackground(true);

  // The controls in the template's order, which is also their stacking order.
  m_tree = new CFilterTreeCtrl(m_filterTree, this);
  m_tree->setGeometry(units.Rect(1, 0, 196, 356));
  const QRect vBar = units.Rect(197, 0, 3, 356);
  m_sourceBox = MakeGroupBox(QStringLiteral("Source Directories"), units.Rect(201, 4, 410, 111), IDC_SOURCE_BOX, this);
  m_srcDirList = new CSrcDirListCtrl(m_sourceFolders, this);
  m_srcDirList->setGeometry(units.Rect(208, 15, 394, 95));
  const QRect hBar = units.Rect(201, 120, 423, 3);
  m_resultBox = MakeGroupBox(QStringLiteral("Result"), units.Rect(201, 128, 410, 148), IDC_RESULT_BOX, this);
  // The template's result table becomes two tabs: the files (with a filter
  // field over them) and the languages with their chart.
  m_resultTabs = new QTabWidget(this);
  m_resultTabs->setObjectName(QStringLiteral("resultTabs"));
  m_resultTabs->setGeometry(units.Rect(208, 139, 394, 132));
  m_resultTabs->setDocumentMode(true);
  auto* filesPage = new QWidget;
  auto* filesLayout = new QVBoxLayout(filesPage);
  filesLayout->setContentsMargins(0, 2, 0, 0);
  filesLayout->setSpacing(2);
  m_filterEdit = new QLineEdit(filesPage);
  m_filterEdit->setObjectName(QStringLiteral("resultFilter"));
  m_filterEdit->setPlaceholderText(QStringLiteral("Filter by name or path"));
  m_filterEdit->setClearButtonEnabled(true);
  m_resultList = new CResultListCtrl(m_resultTable, filesPage);
  filesLayout->addWidget(m_filterEdit);
  filesLayout->addWidget(m_resultList, 1);
  m_resultTabs->addTab(filesPage, QStringLiteral("Files"));
  auto* languages = new QSplitter(Qt::Horizontal);
  languages->setObjectName(QStringLiteral("languagesPage"));
  languages->setChildrenCollapsible(false);
  m_languageList = new CLanguageListCtrl(languages);
  m_languageChart = new CLanguageChart(languages);
  languages->addWidget(m_languageList);
  languages->addWidget(m_languageChart);
  languages->setStretchFactor(0, 0);
  languages->setStretchFactor(1, 1);
  m_languagesPage = languages;
  // Once the user has set the split, it is theirs.
  connect(languages, &QSplitter::splitterMoved, this, [this] { m_languagesSplitByUser = true; });
  connect(m_resultTabs, &QTabWidget::currentChanged, this, &CMainPanelDlg::FitLanguagesSplit);
  m_resultTabs->addTab(languages, QStringLiteral("Languages"));
  // The tab of the last run; the Files tab when none is stored.
  if (AppProfile().GetProfileString(kTabSection, kTabEntry) == "1") m_resultTabs->setCurrentIndex(1);
  m_summaryBox = MakeGroupBox(QStringLiteral("Summary"), units.Rect(201, 280, 410, 68), IDC_SUMMARY_BOX, this);
  m_summaryGrid = std::make_unique<CSummaryGrid>(this);
  LayOutSummaryGrid(units);
  m_summaryNote = new QLabel(this);
  m_summaryNote->setObjectName(QStringLiteral("summaryNote"));
  m_summaryNote->setGeometry(units.Rect(208, 338, 394, 9));
  m_summaryNote->setTextFormat(Qt::PlainText);

  // 1. The splitter bars where the template keeps their places.
  m_vSplitter = new CSplitterControl(this);
  m_vSplitter->Create(CSplitterControl::SPS_VERTICAL, vBar, this, IDC_VSPLITTER);
  const qreal ratio = devicePixelRatioF();
  m_vSplitter->SetBitmap(PixelArtPixmap(QIcon(QStringLiteral(":/icons/splitter_vertical.svg")), QSize(4, 38), ratio));
  m_hSplitter = new CSplitterControl(this);
  m_hSplitter->Create(CSplitterControl::SPS_HORIZONTAL, hBar, this, IDC_HSPLITTER);
  m_hSplitter->SetBitmap(PixelArtPixmap(QIcon(QStringLiteral(":/icons/splitter_horizontal.svg")), QSize(38, 4), ratio));
  UpdateSplitterRanges();
  connect(m_vSplitter, &CSplitterControl::SplitterMoved, this, [this](int, int delta) { OnVSplitterMoved(delta); });
  connect(m_hSplitter, &CSplitterControl::SplitterMoved, this, [this](int, int delta) { OnHSplitterMoved(delta); });

  // 2. The tree's state images, then the filter tree itself.
  m_tree->SetStateImages({QIcon(), QIcon(QStringLiteral(":/icons/check_unchecked.svg")),
                          QIcon(QStringLiteral(":/icons/check_partial.svg")),
                          QIcon(QStringLiteral(":/icons/check_checked.svg"))});
  m_tree->LoadFilterTree();

  // 3. The anchors.
  m_layout.Init();
  m_layout.Anchor(m_vSplitter, TOP_LEFT, BOTTOM_LEFT);
  m_layout.Anchor(m_tree, TOP_LEFT, BOTTOM_LEFT);
  m_layout.Anchor(m_hSplitter, TOP_LEFT, TOP_RIGHT);
  m_layout.Anchor(m_sourceBox, TOP_LEFT, TOP_RIGHT);
  m_layout.Anchor(m_srcDirList, TOP_LEFT, TOP_RIGHT);
  m_layout.Anchor(m_resultBox, TOP_LEFT, BOTTOM_RIGHT);
  m_layout.Anchor(m_resultTabs, TOP_LEFT, BOTTOM_RIGHT);
  m_layout.Anchor(m_summaryBox, BOTTOM_LEFT, BOTTOM_RIGHT);
  for (QLabel* text : m_summaryGrid->Texts()) m_layout.Anchor(text, BOTTOM_LEFT, BOTTOM_LEFT);
  m_layout.Anchor(m_summaryNote, BOTTOM_LEFT, BOTTOM_RIGHT);
  m_layout.HideSizeGrip();

  // 4. The source folders, 5. the result table with its stored layout.
  m_srcDirList->SetUp();
  m_srcDirList->LoadSourceFolders();
  m_resultList->SetUp();

  // The languages follow the rows as they come, from the same records.
  CResultTableModel* files = m_resultList->TableModel();
  m_languagesTimer = new QTimer(this);
  m_languagesTimer->setSingleShot(true);
  connect(m_languagesTimer, &QTimer::timeout, this, &CMainPanelDlg::RefreshLanguages);
  connect(files, &CResultTableModel::TableRowsChanged, this, &CMainPanelDlg::OnTableRowsChanged);
  connect(files, &CResultTableModel::TableRowsChanged, this, &CMainPanelDlg::UpdateSummaryNote);
  connect(m_filterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_resultList->TableModel()->SetFilter(text);
    UpdateSummaryNote();
  });
}

void CMainPanelDlg::RefreshLanguages() {
  m_languagesTimer->stop();
  m_languageList->Refresh(m_resultTable.Languages());
  m_languageChart->Refresh(m_resultTable.Languages());
  m_languagesShown.start();
  FitLanguagesSplit();
}

void CMainPanelDlg::FitLanguagesSplit() {
  // The table gets what its columns need (they widen as the numbers grow)
  // as far as the chart can spare it, and the chart the rest.
  if (m_languagesSplitByUser || !m_languagesPage->isVisible()) return;
  const QList<int> sizes = m_languagesPage->sizes();
  if (sizes.size() != 2) return;
  const int total = sizes[0] + sizes[1];
  const int table = std::max(0, std::min(m_languageList->sizeHint().width(), total - kLanguagesChartMinWidth));
  if (table != sizes[0]) m_languagesPage->setSizes({table, total - table});
}

void CMainPanelDlg::FlushLanguages() {
  if (m_languagesTimer->isActive()) RefreshLanguages();
}

void CMainPanelDlg::OnTableRowsChanged() {
  if (!RunningCount(this) || m_resultTable.GetRowCount() == 0) {
    RefreshLanguages();
    return;
  }
  if (m_languagesTimer->isActive()) return;
  const qint64 since = m_languagesShown.isValid() ? m_languagesShown.elapsed() : kLanguagesIntervalMs;
  if (since >= kLanguagesIntervalMs) {
    RefreshLanguages();
  } else {
    m_languagesTimer->start(static_cast<int>(kLanguagesIntervalMs - since));
  }
}

void CMainPanelDlg::UpdateSummaryNote() {
  QStringList parts;
  const CResultTableModel* files = m_resultList->TableModel();
  if (files->IsFiltered())
    parts << QStringLiteral("Showing %1 of %2 files.").arg(files->rowCount()).arg(m_resultTable.GetRowCount());
  if (!m_notReadNote.isEmpty()) parts << m_notReadNote;
  if (!m_skippedNote.isEmpty()) parts << m_skippedNote;
  if (!m_missingNote.isEmpty()) parts << m_missingNote;
  const QString text = parts.join(QStringLiteral("  "));
  m_summaryNote->setText(text);
  m_summaryNote->setToolTip(text);
}

int CMainPanelDlg::NoteMissingFolders() {
  QStringList missing;
  for (int row = 0; row < m_sourceFolders.Count(); ++row) {
    const CSourceFolderList::Row& folder = m_sourceFolders.At(row);
    if (folder.state != CSourceFolderList::kChecked) continue;
    const QString path = QFile::decodeName(QByteArray::fromStdString(folder.path));
    std::string onDisk, revision;
    const bool isRevision = SplitRevisionRow(folder.path, onDisk, revision);
    if (!QFileInfo(isRevision ? QFile::decodeName(QByteArray::fromStdString(onDisk)) : path).isDir()) missing << path;
  }
  m_missingNote = missing.isEmpty() ? QString()
                                    : QStringLiteral("Not found, not counted: %1").arg(missing.join(QStringLiteral(", ")));
  if (m_srcDirList) m_srcDirList->RefreshMissing();
  UpdateSummaryNote();
  return static_cast<int>(missing.size());
}

void CMainPanelDlg::LayOutSummaryGrid(const CDialogUnits& units) {
  const auto& texts = m_summaryGrid->Texts();
  const int rowTops[3] = {kGridCaptionY, kGridCountY, kGridPercentY};
  const int rowHeights[3] = {kGridCaptionHeight, kGridCellHeight, kGridCellHeight};
  // Seven texts per row: the row label, then the six columns.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int row = static_cast<int>(i / 7);
    const int column = static_cast<int>(i % 7);
    const int x = column == 0 ? kGridLabelX : kGridFirstColumnX + (column - 1) * kGridColumnStep;
    const int width = column == 0 ? kGridLabelWidth : kGridCellWidth;
    texts[i]->setGeometry(units.Rect(x, rowTops[row], width, rowHeights[row]));
  }
}

void CMainPanelDlg::ClearResults() {
  // Freeing a large count's records takes the window tens of milliseconds;
  // a helper thread frees them instead (the one before it has long ended).
  std::vector<std::unique_ptr<FileStatistics>> rows = m_resultTable.TakeRows();
  if (rows.size() >= kFreeAsideRows) {
    m_freeing = std::async(std::launch::async, [doomed = std::move(rows)]() mutable {
      // The count that follows has the window busy enough.
      CQtCountHost::LowerWorkerPriority();
      doomed.clear();
    });
  }
  rows.clear();
  m_summary.ClearSummary();
  ShowSummary();
  m_missingNote.clear();
  m_notReadNote.clear();
  m_skippedNote.clear();
  UpdateSummaryNote();
}

void CMainPanelDlg::ShowSummary() {
  FlushLanguages();
  m_summaryGrid->ShowSummary(m_summary);
}

void CMainPanelDlg::ShowNotRead(int64_t files, int64_t folders, bool openFilesLimit) {
  QStringList parts;
  if (files > 0) parts << (files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(files));
  if (folders > 0) parts << (folders == 1 ? QStringLiteral("1 folder") : QStringLiteral("%1 folders").arg(folders));
  m_notReadNote = parts.isEmpty() ? QString()
                                  : QStringLiteral("Incomplete: %1 could not be read, not counted.")
                                        .arg(parts.join(QStringLiteral(" and ")));
  if (!m_notReadNote.isEmpty() && openFilesLimit) {
    m_notReadNote += QStringLiteral(" The limit of open files is too low (ulimit -n).");
  }
  UpdateSummaryNote();
}

void CMainPanelDlg::ShowSkipped(int64_t files) {
  m_skippedNote = files <= 0    ? QString()
                  : files == 1 ? QStringLiteral("Skipped 1 file that is not text.")
                               : QStringLiteral("Skipped %1 files that are not text.").arg(files);
  UpdateSummaryNote();
}

void CMainPanelDlg::UpdateSplitterRanges() {
  if (m_vSplitter && m_tree) {
    const int left = m_tree->geometry().left();
    m_vSplitter->SetRange(left, left + VSplitterReach());
  }
  if (m_hSplitter) m_hSplitter->SetRange(HSplitterMin(), HSplitterMax());
}

int CMainPanelDlg::VSplitterReach() const {
  return static_cast<int>(std::lround(kVSplitterReach * m_units.BaseX() / kTemplateBaseX));
}

int CMainPanelDlg::HSplitterMin() const {
  return static_cast<int>(std::lround(kHSplitterMin * m_units.BaseY() / kTemplateBaseY));
}

int CMainPanelDlg::HSplitterMax() const {
  return static_cast<int>(std::lround(kHSplitterMax * m_units.BaseY() / kTemplateBaseY));
}

bool CMainPanelDlg::IsKeyFilteredControl(const QWidget* widget) const {
  if (!widget || widget->isWindow()) return false;
  return widget->parentWidget() == this || widget == m_resultList || widget == m_languageList;
}

void CMainPanelDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // After the tabs have taken their new size.
  QTimer::singleShot(0, this, &CMainPanelDlg::FitLanguagesSplit);
  UpdateSplitterRanges();
}

void CMainPanelDlg::OnVSplitterMoved(int delta) {
  CSplitterControl::ChangeWidth(m_tree, delta, CSplitterControl::CW_KEEP_LEFT);
  for (QWidget* control : std::initializer_list<QWidget*>{m_sourceBox, m_srcDirList, m_hSplitter, m_resultBox,
                                                          m_resultTabs, m_summaryBox, m_summaryNote})
    CSplitterControl::ChangeWidth(control, -delta, CSplitterControl::CW_KEEP_RIGHT);
  for (QLabel* text : m_summaryGrid->Texts()) CSplitterControl::ChangePos(text, -delta, 0);
  UpdateSplitterRanges();
  // Later resizing keeps the new division.
  m_layout.RecaptureMargins();
  repaint();
}

void CMainPanelDlg::OnHSplitterMoved(int delta) {
  CSplitterControl::ChangeHeight(m_sourceBox, delta, CSplitterControl::CH_KEEP_TOP);
  CSplitterControl::ChangeHeight(m_srcDirList, delta, CSplitterControl::CH_KEEP_TOP);
  CSplitterControl::ChangeHeight(m_resultBox, -delta, CSplitterControl::CH_KEEP_BOTTOM);
  CSplitterControl::ChangeHeight(m_resultTabs, -delta, CSplitterControl::CH_KEEP_BOTTOM);
  UpdateSplitterRanges();
  m_layout.RecaptureMargins();
  repaint();
}
