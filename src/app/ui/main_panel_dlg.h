#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <future>
#include <memory>
#include <vector>

#include "app/source_folders.h"
#include "app/ui/dialog_units.h"
#include "app/ui/layout_manager.h"
#include "filters/filter_tree.h"
#include "reports/result_table.h"
#include "reports/ui/export_command.h"
#include "reports/summary.h"

class CFilterTreeCtrl;
class CLanguageChart;
class CLanguageListCtrl;
class CResultListCtrl;
class CSplitterControl;
class CSrcDirListCtrl;
class CSummaryGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QSplitter;
class QTimer;

// Control identifiers of the panel's template.
enum MainPanelControl : int {
  IDC_SOURCE_BOX = 1003,
  IDC_SOURCE_LIST = 1008,
  IDC_RESULT_LIST = 1009,
  IDC_RESULT_BOX = 1010,
  IDC_SUMMARY_BOX = 1013,
  IDC_FILTER_TREE = 1042,
  IDC_VSPLITTER = 1043,
  IDC_HSPLITTER = 1044,
};

// The panel under the main window's toolbar: the filter tree on the left, the
// source folders, the result table and the summary on the right, divided by
// two splitter bars. It owns the models the windows show, and it is what a
// count and an export work on.
class CMainPanelDlg : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTemplateWidth = 623;  // dialog units
  static constexpr int kTemplateHeight = 356;
  // How far the vertical bar may go right of the tree's left edge, and the
  // band of the panel's height the horizontal bar stays in (pixels).
  static constexpr int kVSplitterReach = 320;
  static constexpr int kHSplitterMin = 150;
  static constexpr int kHSplitterMax = 380;
  // Base units of the template's font, in which the limits above are given.
  static constexpr double kTemplateBaseX = 6.0;
  static constexpr double kTemplateBaseY = 13.0;
  // Where the open result tab is kept between runs (0 Files, 1 Languages).
  static constexpr const char* kTabSection = "MainDlg";
  static constexpr const char* kTabEntry = "ResultTab";

  // Lays the controls out as the template does in `units`, loads the filter
  // tree, then the source folders, then the result table's layout.
  explicit CMainPanelDlg(const CDialogUnits& units, QWidget* parent = nullptr);
  // Writes the source folders, the result table's layout and the filter
  // tree, then releases the rows.
  ~CMainPanelDlg() override;

  // --- What a count and an export use ---------------------------------------
  CResultTable& ResultTable() { return m_resultTable; }
  CSummary& Summary() { return m_summary; }
  const SummaryTotals& Totals() const { return m_summary.Totals(); }
  CSourceFolderList& SourceFolders() { return m_sourceFolders; }
  CFilterTree& FilterTree() { return m_filterTree; }
  // Empties the result table (releasing its records) and the summary.
  void ClearResults();
  // Shows the summary's twelve value texts in the grid.
  void ShowSummary();
  // Says in the summary's note how many files and folders the last count
  // could not read (its totals leave them out); nothing when none.
  void ShowNotRead(int64_t files, int64_t folders, bool openFilesLimit = false);
  // The files the last count skipped because they are not text.
  void ShowSkipped(int64_t files);

  // --- The windows ------------------------------------------------------------
  CFilterTreeCtrl* FilterTreeCtrl() const { return m_tree; }
  CSrcDirListCtrl* SrcDirList() const { return m_srcDirList; }
  CResultListCtrl* ResultList() const { return m_resultList; }
  // The "Files" and "Languages" tabs in the "Result" box, where the template
  // has the result table.
  QTabWidget* ResultArea() const { return m_resultTabs; }
  QLineEdit* FilterField() const { return m_filterEdit; }
  CLanguageListCtrl* LanguageList() const { return m_languageList; }
  CLanguageChart* LanguageChart() const { return m_languageChart; }
  // The line under the summary grid: how many rows the filter shows, and the
  // source folders that were not found.
  QLabel* SummaryNote() const { return m_summaryNote; }
  // Names the ticked source folders that do not exist in the summary note;
  // returns how many there are.
  int NoteMissingFolders();
  // Where the last export of the run went.
  ExportMemory& LastExport() { return m_lastExport; }
  // The Languages tab and the chart anew from the result table's rows.
  void RefreshLanguages();
  // While a count runs, rows come every few milliseconds; the Languages tab
  // follows them at most this often (repainting its table and chart for every
  // batch would keep the window busy for nothing), and at once when the
  // summary is shown or the count ends.
  static constexpr int kLanguagesIntervalMs = 100;
  // Refreshes the Languages tab now when a refresh is waiting.
  void FlushLanguages();
  CSummaryGrid& SummaryGrid() const { return *m_summaryGrid; }
  CSplitterControl* VSplitter() const { return m_vSplitter; }
  CSplitterControl* HSplitter() const { return m_hSplitter; }
  QGroupBox* SourceBox() const { return m_sourceBox; }
  QGroupBox* ResultBox() const { return m_resultBox; }
  QGroupBox* SummaryBox() const { return m_summaryBox; }
  CLayoutManager& GetLayout() { return m_layout; }
  // The controls whose Enter and Escape the application drops: the panel's
  // direct children that are not windows, and the views inside its tabs.
  bool IsKeyFilteredControl(const QWidget* widget) const;
  // The splitter limits in pixels of the windows' font: the template's
  // pixels scaled by the dialog unit, so that the first layout lies inside.
  int VSplitterReach() const;
  int HSplitterMin() const;
  int HSplitterMax() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnInitDialog(const CDialogUnits& units);
  void LayOutSummaryGrid(const CDialogUnits& units);
  void UpdateSplitterRanges();
  void OnVSplitterMoved(int delta);
  void OnHSplitterMoved(int delta);
  void SaveState();
  void UpdateSummaryNote();
  void OnTableRowsChanged();
  void FitLanguagesSplit();

  // The models come first: the windows that show them go before them.
  CFilterTree m_filterTree;
  CSourceFolderList m_sourceFolders;
  CResultTable m_resultTable{true};
  CSummary m_summary;

  CFilterTreeCtrl* m_tree = nullptr;
  CSplitterControl* m_vSplitter = nullptr;
  QGroupBox* m_sourceBox = nullptr;
  CSrcDirListCtrl* m_srcDirList = nullptr;
  CSplitterControl* m_hSplitter = nullptr;
  QGroupBox* m_resultBox = nullptr;
  CResultListCtrl* m_resultList = nullptr;
  QTabWidget* m_resultTabs = nullptr;
  QLineEdit* m_filterEdit = nullptr;
  CLanguageListCtrl* m_languageList = nullptr;
  CLanguageChart* m_languageChart = nullptr;
  QSplitter* m_languagesPage = nullptr;
  bool m_languagesSplitByUser = false;
  // The chart keeps at least this much of the Languages tab's width.
  static constexpr int kLanguagesChartMinWidth = 240;
  QTimer* m_languagesTimer = nullptr;
  QElapsedTimer m_languagesShown;
  QLabel* m_summaryNote = nullptr;
  QString m_missingNote;
  ExportMemory m_lastExport;
  // Rows this many and more are freed on a helper thread when cleared.
  static constexpr std::size_t kFreeAsideRows = 4096;
  std::future<void> m_freeing;
  QString m_notReadNote;
  QString m_skippedNote;
  QGroupBox* m_summaryBox = nullptr;
  std::unique_ptr<CSummaryGrid> m_summaryGrid;
  CLayoutManager m_layout;
  CDialogUnits m_units{kTemplateBaseX, kTemplateBaseY};
};
