#include "job/ui/start_count.h"

#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <thread>

#include "app/options.h"
#include "app/ui/commands.h"
#include "app/ui/main_dlg.h"
#include "app/ui/main_panel_dlg.h"
#include "app/source_folders.h"
#include "filters/file_type_rules.h"
#include "job/count_job.h"
#include "job/git_revision.h"
#include "job/ui/qt_count_host.h"
#include "languages/lang_grammar_registry.h"
#include "platform/open_files_limit.h"
#include "platform/product_info.h"

namespace {

// Descriptors a count leaves to the window system, which opens them as it
// goes (a drawing thread's wakeup descriptor, fonts, icons): a quarter of
// the limit of open files, within these bounds. Beyond the reserve a count
// needs a folder and a file open at least.
constexpr int64_t kWindowDescriptorsMin = 4;
constexpr int64_t kWindowDescriptorsMax = 24;
constexpr int64_t kCountDescriptorsMin = 2;

int32_t WindowDescriptorReserve() {
  return static_cast<int32_t>(std::clamp<int64_t>(OpenFilesLimit() / 4, kWindowDescriptorsMin,
                                                  kWindowDescriptorsMax));
}

}  // namespace

CQtCountHost* RunningCount(const QWidget* panel) {
  if (!panel) return nullptr;
  for (CQtCountHost* host : panel->findChildren<CQtCountHost*>(QString(), Qt::FindDirectChildrenOnly))
    if (host->IsRunning()) return host;
  return nullptr;
}

void CancelCountAndWait(const QWidget* panel) {
  while (CQtCountHost* host = RunningCount(panel)) host->CancelAndWait();
}

CQtCountHost* StartCountIn(const CountWindow& window) {
  if (!window.panel || !window.folders || !window.filterTree || !window.table) return nullptr;
  // The progress dialog keeps the window disabled, so this only guards
  // against a second start by a path that is not the user's.
  if (RunningCount(window.panel)) return nullptr;

  if (window.folders->CountChecked() == 0) {
    QMessageBox::warning(window.panel, QString::fromUtf8(product::kName),
                         QStringLiteral("Please select at least one directory."));
    return nullptr;
  }
  // With the descriptors the window system keeps for itself nearly gone, a
  // count would take its last ones (a new thread's wakeup pipe, a font)
  // and stop the application; the user is told what to change instead.
  const int32_t reserve = WindowDescriptorReserve();
  if (const int64_t left = FreeDescriptors(); left < reserve + kCountDescriptorsMin) {
    QMessageBox::warning(window.panel, QString::fromUtf8(product::kName),
                         QStringLiteral("Too few file descriptors are left to count (%1 of the limit of open "
                                        "files). Raise the limit (ulimit -n) and start Tallyfox again.")
                             .arg(std::max<int64_t>(left, 0)));
    return nullptr;
  }
  if (window.clearResults) window.clearResults();

  const COptions& options = GetOptions();
  auto job = std::make_unique<CountJob>();
  QStringList revisionProblems;
  for (const std::string& row : window.folders->CheckedFolders()) {
    std::string folder, revision;
    if (!SplitRevisionRow(row, folder, revision)) {
      job->AddFolder(row);
      continue;
    }
    // A revision that cannot be counted is said now and left out; the
    // rest is counted.
    std::string error;
    if (!CGitRevisionTree::Open(folder, revision, error)) {
      revisionProblems << QString::fromStdString(error);
      continue;
    }
    job->AddRevisionFolder(folder, revision);
  }
  if (!revisionProblems.isEmpty()) {
    QMessageBox::warning(window.panel, QString::fromUtf8(product::kName),
                         QStringLiteral("Not counted:\n%1").arg(revisionProblems.join(QLatin1Char('\n'))));
  }
  CLangGrammarRegistry& registry = CLangGrammarRegistry::GetInstance();
  BuildFileTypeRules(*window.filterTree, job->rules, registry);
  if (options.ChooseLanguageByContent == 0) DropContentChecks(job->rules);
  job->registry = &registry;
  job->includeSubfolders = options.SearchIncludeSubFolders;
  job->statisticsMode = options.StatisticsMode;
  ApplyWalkOptions(options, job->walk);
  job->countThreads = static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u,
                                                       static_cast<unsigned>(COUNT_THREADS_MAX)));
  // The window system opens descriptors as it goes (fonts, dialogs, wakeup
  // pipes of new threads); a count must never take its last ones.
  job->descriptorReserve = reserve;

  auto* host = new CQtCountHost(window.panel, *window.table, window.countFinished, window.panel);
  QObject::connect(host, &CQtCountHost::countEnded, host, &QObject::deleteLater);
  host->SetNotReadHandler(window.notRead);
  host->SetSkippedHandler(window.skipped);
  if (!host->Start(std::move(job))) {
    delete host;
    QMessageBox::warning(window.panel, QString::fromUtf8(product::kName),
                         QStringLiteral("The count could not be started."));
    return nullptr;
  }
  return host;
}

void StartCount(CMainPanelDlg& panel) {
  CountWindow window;
  window.panel = &panel;
  window.folders = &panel.SourceFolders();
  window.filterTree = &panel.FilterTree();
  window.table = &panel.ResultTable();
  window.clearResults = [&panel] {
    panel.ClearResults();
    // Ticked folders that are gone would count 0 without a word.
    panel.NoteMissingFolders();
  };
  window.countFinished = [&panel](int32_t fileCount) {
    panel.Summary().UpdateSummary(panel.ResultTable(), fileCount);
    panel.ShowSummary();
  };
  window.notRead = [&panel](int64_t files, int64_t folders, bool openFilesLimit) {
    panel.ShowNotRead(files, folders, openFilesLimit);
  };
  window.skipped = [&panel](int64_t files) { panel.ShowSkipped(files); };
  CQtCountHost* host = StartCountIn(window);
  // However the main window ends its run, the count ends before it.
  // Rows that came after the summary (none do) still reach the Languages tab.
  if (host) QObject::connect(host, &CQtCountHost::countEnded, &panel, &CMainPanelDlg::FlushLanguages);
  if (auto* main = qobject_cast<CMainDlg*>(panel.window()); host && main)
    QObject::connect(main, &CMainDlg::Closing, host, &CQtCountHost::CancelAndWait);
}
