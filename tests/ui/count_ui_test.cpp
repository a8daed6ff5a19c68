// The Start command, the Qt host of the count job and the progress dialog.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/source_folders.h"
#include "app/ui/main_dlg.h"
#include "app/ui/main_panel_dlg.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/count_job.h"
#include "job/ui/progress_dlg.h"
#include "job/ui/qt_count_host.h"
#include "job/ui/start_count.h"
#include "languages/lang_grammar_registry.h"
#include "main_window_support.h"
#include "reports/result_table.h"
#include "reports/summary.h"
#include "reports/ui/export_done_dlg.h"
#include "reports/ui/result_list_ctrl.h"
#include "reports/ui/summary_grid.h"
#include "support/modal_driver.h"
#include "support/temp_dir.h"

namespace {

using testing_support::DriveModal;
using testing_support::TempDir;

std::atomic<int64_t> g_now{1000};
int64_t FakeNow() { return g_now.load(); }

QString Text(const QWidget* parent, const char* name) {
  const auto* label = parent->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// Handles events until `done` holds or `timeoutMs` passed; whether it held.
template <class Predicate>
bool WaitUntil(Predicate done, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTest::qSleep(1);
  }
  return true;
}

ProgressInfo Info(const std::string& status, const std::string& path, int32_t index) {
  ProgressInfo info;
  info.status = status;
  info.path = path;
  info.index = index;
  return info;
}

// ---------------------------------------------------------------- dialog

TEST(ProgressDlg, DisablesTheOwnerWindowWhileItExistsAndStaysUsableItself) {
  QWidget window;
  auto* panel = new QWidget(&window);
  window.show();
  {
    CProgressDlg dialog;
    ASSERT_TRUE(dialog.Create(panel));
    dialog.show();
    EXPECT_FALSE(window.isEnabled());
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cancel")->isEnabled());
    EXPECT_EQ(dialog.findChild<QPushButton*>("cancel")->text(), "Cancel");
    EXPECT_EQ(Text(&dialog, "percent"), " 0 %");
    dialog.DestroyWindow();
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(dialog.isVisible());
  }
  // An owner that was disabled already is left disabled.
  window.setEnabled(false);
  {
    CProgressDlg dialog;
    ASSERT_TRUE(dialog.Create(panel));
    EXPECT_FALSE(dialog.DisabledOwner());
  }
  EXPECT_FALSE(window.isEnabled());
  window.setEnabled(true);
  {
    // The destructor enables the owner too.
    CProgressDlg dialog;
    ASSERT_TRUE(dialog.Create(panel));
    EXPECT_FALSE(window.isEnabled());
  }
  EXPECT_TRUE(window.isEnabled());
  CProgressDlg orphan;
  EXPECT_FALSE(orphan.Create(nullptr));
}

TEST(ProgressDlg, ShowsTheSearchThenTheCountEndingOnTheTrueNumbers) {
  QWidget panel;
  CProgressDlg dialog(&panel, &FakeNow);
  ASSERT_TRUE(dialog.Create(&panel));
  dialog.SetCaption("Please Wait...");
  dialog.SetStatusText("Start To Count...");
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Please Wait...");
  EXPECT_EQ(Text(&dialog, "status"), "Start To Count...");

  g_now += 20;
  EXPECT_EQ(dialog.OnCountProgress(Info("Found 3 files", "/src/c.c", 0)), 1);
  EXPECT_EQ(Text(&dialog, "status"), "Found 3 files");
  EXPECT_EQ(Text(&dialog, "path"), "/src/c.c");
  EXPECT_EQ(Text(&dialog, "percent"), "0%");
  // Within 10 ms of a redraw nothing is drawn, but the answer is still "go on".
  EXPECT_EQ(dialog.OnCountProgress(Info("Found 4 files", "/src/d.c", 0)), 1);
  EXPECT_EQ(Text(&dialog, "status"), "Found 3 files");

  auto* bar = dialog.findChild<QProgressBar*>("progress");
  EXPECT_EQ(dialog.OnCountSearched(0, 10), 0);
  EXPECT_EQ(bar->maximum(), 10);
  // The clock stands still: files 1 to 6 are not drawn, 7 to 10 always are.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(dialog.OnCountProgress(Info("", "/src/f" + std::to_string(i), i)), 1);
  EXPECT_EQ(Text(&dialog, "status"), "Found 3 files");
  EXPECT_EQ(bar->value(), 0);
  for (int i = 7; i <= 10; ++i) {
    EXPECT_EQ(dialog.OnCountProgress(Info("", "/src/f" + std::to_string(i), i)), 1);
    EXPECT_EQ(Text(&dialog, "status"), QStringLiteral("Processing - %1 of 10").arg(i));
    EXPECT_EQ(bar->value(), i);
    EXPECT_EQ(Text(&dialog, "path"), QStringLiteral("/src/f%1").arg(i));
  }
  EXPECT_EQ(Text(&dialog, "percent"), "100%");
  // A file beyond the number found stops the job.
  EXPECT_EQ(dialog.OnCountProgress(Info("", "/src/f11", 11)), 0);
}

TEST(ProgressDlg, PercentageOfAFileInTheMiddleOfTheCount) {
  QWidget panel;
  CProgressDlg dialog(&panel, &FakeNow);
  ASSERT_TRUE(dialog.Create(&panel));
  dialog.OnCountSearched(0, 250);
  g_now += 50;
  EXPECT_EQ(dialog.OnCountProgress(Info("", "/src/x", 25)), 1);
  EXPECT_EQ(Text(&dialog, "percent"), "10%");
  EXPECT_EQ(Text(&dialog, "status"), "Processing - 25 of 250");
  EXPECT_EQ(dialog.findChild<QProgressBar*>("progress")->value(), 25);
}

TEST(ProgressDlg, LongPathsLoseTheirMiddleNotTheirFileName) {
  QWidget panel;
  CProgressDlg dialog(&panel, &FakeNow);
  ASSERT_TRUE(dialog.Create(&panel));
  dialog.show();
  const std::string path = "/" + std::string(400, 'd') + "/main.cpp";
  g_now += 50;
  dialog.OnCountProgress(Info("Found 1 files", path, 0));
  const QString shown = Text(&dialog, "path");
  EXPECT_TRUE(shown.endsWith("main.cpp")) << shown.toStdString();
  EXPECT_LT(shown.size(), static_cast<qsizetype>(path.size()));
  EXPECT_EQ(dialog.findChild<QLabel*>("path")->toolTip(), QString::fromStdString(path));
}

TEST(ProgressDlg, CancelButtonEscapeAndCloseBoxStopTheJobButKeepTheDialog) {
  enum Way { Button, Escape, CloseBox };
  for (Way way : {Button, Escape, CloseBox}) {
    QWidget window;
    window.show();
    CProgressDlg dialog(&window, &FakeNow);
    ASSERT_TRUE(dialog.Create(&window));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(dialog.OnQueryCancel());
    switch (way) {
      case Button: QTest::mouseClick(dialog.findChild<QPushButton*>("cancel"), Qt::LeftButton); break;
      case Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
      case CloseBox: EXPECT_FALSE(dialog.close()); break;
    }
    EXPECT_TRUE(dialog.OnQueryCancel()) << way;
    EXPECT_TRUE(dialog.IsCancelled()) << way;
    EXPECT_EQ(dialog.OnCountProgress(Info("Found 1 files", "/a", 0)), 0) << way;
    EXPECT_TRUE(dialog.isVisible()) << way;
    EXPECT_FALSE(window.isEnabled()) << way;
  }
}

TEST(ProgressDlg, CallsFromAnotherThreadReachTheDisplayOnTheWindowThread) {
  QWidget panel;
  CProgressDlg dialog(&panel, &FakeNow);
  ASSERT_TRUE(dialog.Create(&panel));
  std::thread worker([&dialog] {
    dialog.OnCountSearched(0, 4);
    for (int i = 1; i <= 4; ++i) dialog.OnCountProgress(Info("", "/w/" + std::to_string(i), i));
  });
  worker.join();
  // Nothing has been drawn yet: the widgets are changed on their own thread.
  EXPECT_EQ(Text(&dialog, "status"), "");
  EXPECT_TRUE(WaitUntil([&] { return Text(&dialog, "status") == "Processing - 4 of 4"; }));
  EXPECT_EQ(Text(&dialog, "percent"), "100%");
  EXPECT_EQ(dialog.findChild<QProgressBar*>("progress")->value(), 4);
  EXPECT_EQ(Text(&dialog, "path"), "/w/4");
}

// ---------------------------------------------------------------- host

constexpr int32_t kTestLanguage = 10901;
// One code line, one comment line, one blank line and one line with both.
constexpr const char* kSource = "int a;\n// c\n\nint b; // m\n";

void AddTestLanguage(CLangGrammarRegistry& registry) {
  if (registry.FindGrammar(kTestLanguage)) return;
  auto entry = std::make_unique<CLangGrammarEntry>();
  entry->type = kTestLanguage;
  entry->name = "Test C";
  CLangGrammarBuilder builder;
  builder.AddLineComment("//", -1, true);
  builder.AddBlockComment("/*", "*/");
  entry->grammar = builder.TakeGrammar();
  registry.AddGrammar(std::move(entry));
}

// A root with one group of the test language that counts "*.c".
void BuildFilterTree(CFilterTree& tree) {
  CFilterTreeItem* root = tree.InsertItem(nullptr, FILTER_KIND_ROOT, "All", "", CHECK_CHECKED);
  CFilterTreeItem* group =
      tree.InsertItem(root, FILTER_KIND_LANGUAGE, "Test C", std::to_string(kTestLanguage), CHECK_CHECKED);
  tree.InsertItem(group, FILTER_KIND_FILE, "Sources", "*.c", CHECK_CHECKED);
  tree.InsertItem(group, FILTER_KIND_FILE, "Headers", "*.h", CHECK_UNCHECKED);
  tree.RecomputeGroupStates(true);
}

// The walk order as the job itself produces it, without any window.
class ListingHost : public CountHost {
 public:
  std::vector<std::string> paths;
  bool OnCountStart() override { return true; }
  int ProgressToDialog(const ProgressInfo&) override { return 1; }
  void Searched(int32_t) override {}
  bool QueryCancel() override { return false; }
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override { paths.push_back(record->path); }
  void CountFinished(int32_t) override {}
  void CountEnd(int32_t) override {}
};

std::vector<std::string> TablePaths(const CResultTable& table) {
  std::vector<std::string> paths;
  for (int row = 0; row < table.GetRowCount(); ++row) paths.push_back(table.GetRowRecord(row).path);
  return paths;
}

// Stands for the user and for slow moments of a count, from the worker's
// side: it acts at chosen files, then passes each call on unchanged.
class ScriptedHost : public CQtCountHost {
 public:
  using CQtCountHost::CQtCountHost;
  // A test that failed half-way must not leave the worker held for ever.
  ~ScriptedHost() override { release = true; }

  int cancelAtFound = -1;          // the user cancels as "Found N files" arrives
  int cancelAfterRecords = -1;     // ... once N records have been delivered
  int holdAtIndex = -1;            // the worker waits at file N of the count phase
  std::atomic<bool> release{false};
  bool holdUntilCancelled = false;  // ... until the user has cancelled instead
  std::atomic<bool> holding{false};
  std::atomic<bool> finishing{false};
  std::atomic<bool> finishGo{true};  // false: the end of the count phase waits for it
  int found = 0;
  int delivered = 0;

  int ProgressToDialog(const ProgressInfo& info) override {
    if (info.index == 0 && !info.path.empty() && ++found == cancelAtFound) ProgressDialog()->Cancel();
    if (info.index == holdAtIndex) {
      holding = true;
      while (!release && !(holdUntilCancelled && ProgressDialog()->IsCancelled()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return CQtCountHost::ProgressToDialog(info);
  }
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override {
    CQtCountHost::DeliverRecord(std::move(record));
    if (++delivered == cancelAfterRecords) ProgressDialog()->Cancel();
  }
  void CountFinished(int32_t fileCount) override {
    finishing = true;
    while (!finishGo && !release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CQtCountHost::CountFinished(fileCount);
  }
};

class CountHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddTestLanguage(m_registry);
    BuildFilterTree(m_tree);
    m_panel = new QWidget(&m_window);
    m_window.resize(400, 300);
    m_window.show();
  }

  // `files` source files spread over a few folders, and a file no rule takes.
  void MakeTree(int files) {
    for (int i = 0; i < files; ++i) {
      std::string folder = i % 3 == 0 ? "" : (i % 3 == 1 ? "sub1/" : "sub1/deeper/");
      m_dir.Write("tree/" + folder + "f" + std::to_string(i) + ".c", kSource);
    }
    m_dir.Write("tree/readme.txt", "not counted\n");
    m_dir.Write("tree/old.h", "int h;\n");
  }

  std::unique_ptr<CountJob> Job(int threads) {
    auto job = std::make_unique<CountJob>();
    job->AddFolder(m_dir / "tree");
    BuildFileTypeRules(m_tree, job->rules, m_registry);
    job->registry = &m_registry;
    job->countThreads = threads;
    return job;
  }

  std::vector<std::string> WalkOrder() {
    ListingHost listing;
    CountWorkerProc(Job(1), listing);
    return listing.paths;
  }

  template <class Host = CQtCountHost>
  std::unique_ptr<Host> MakeHost() {
    return std::make_unique<Host>(m_panel, m_table, [this](int32_t fileCount) {
      ++m_finishedCalls;
      m_rowsAtFinish = m_table.GetRowCount();
      m_dialogAtFinish = RunningDialog() != nullptr;
      m_summary.UpdateSummary(m_table, fileCount);
    });
  }

  CProgressDlg* RunningDialog() const { return m_panel->findChild<CProgressDlg*>(); }

  // Waits for the count to end; false when it did not within the time.
  static bool WaitForEnd(CQtCountHost& host, QSignalSpy& ended) {
    if (!host.IsRunning()) return true;
    return ended.wait(10000) || !host.IsRunning();
  }

  TempDir m_dir;
  CLangGrammarRegistry m_registry;
  CFilterTree m_tree;
  QWidget m_window;
  QWidget* m_panel = nullptr;
  CResultTable m_table;
  CSummary m_summary;
  int m_finishedCalls = 0;
  int m_rowsAtFinish = -1;
  bool m_dialogAtFinish = false;
};

TEST_F(CountHostTest, CountsEveryFileIntoTheTableInWalkOrderThenTheSummary) {
  MakeTree(30);
  const std::vector<std::string> expected = WalkOrder();
  ASSERT_EQ(expected.size(), 30u);
  for (int threads : {1, 4}) {
    m_table.ClearRows();
    m_summary.ClearSummary();
    m_finishedCalls = 0;
    auto host = MakeHost();
    QSignalSpy ended(host.get(), &CQtCountHost::countEnded);
    ASSERT_TRUE(host->Start(Job(threads)));
    EXPECT_TRUE(host->IsRunning());
    ASSERT_TRUE(WaitForEnd(*host, ended)) << threads;
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(0).toInt(), 0);

    EXPECT_EQ(TablePaths(m_table), expected) << threads;
    // The summary came once, after the last row and while the dialog was up.
    EXPECT_EQ(m_finishedCalls, 1);
    EXPECT_EQ(m_rowsAtFinish, 30);
    EXPECT_TRUE(m_dialogAtFinish);
    const FileStatistics& first = m_table.GetRowRecord(0);
    EXPECT_EQ(first.totalLines, 4);
    EXPECT_EQ(first.blankLines, 1);
    EXPECT_EQ(first.mixedLines, 1);
    const SummaryTotals& totals = m_summary.Totals();
    EXPECT_EQ(totals.files, 30);
    EXPECT_EQ(totals.lines, 120);
    EXPECT_EQ(totals.code, 30 * first.codeLines);
    EXPECT_EQ(totals.comment, 30 * first.commentLines);
    EXPECT_EQ(totals.blank, 30);
    EXPECT_EQ(totals.mixed, 30);
    EXPECT_EQ(m_summary.GetCountText(CSummary::Number), "30");
    EXPECT_EQ(m_summary.GetPercentText(CSummary::Blank), "25.00%");

    // The job is over: no dialog, the window can be used again.
    EXPECT_FALSE(host->IsRunning());
    EXPECT_EQ(host->ProgressDialog(), nullptr);
    EXPECT_EQ(RunningDialog(), nullptr);
    EXPECT_TRUE(m_window.isEnabled());
  }
}

TEST_F(CountHostTest, TheDialogKeepsTheWindowDisabledAndRowsArriveWhileTheCountRuns) {
  MakeTree(200);
  auto host = MakeHost<ScriptedHost>();
  host->holdAtIndex = 150;
  QSignalSpy ended(host.get(), &CQtCountHost::countEnded);
  ASSERT_TRUE(host->Start(Job(4)));
  ASSERT_TRUE(WaitUntil([&] { return host->holding.load(); }));
  // Held at file 150: the 149 files before it are in the table already.
  ASSERT_TRUE(WaitUntil([&] { return m_table.GetRowCount() == 149; })) << m_table.GetRowCount();
  ASSERT_NE(RunningDialog(), nullptr);
  EXPECT_TRUE(RunningDialog()->isVisible());
  EXPECT_EQ(RunningDialog()->windowTitle(), "Please Wait...");
  EXPECT_FALSE(m_window.isEnabled());
  EXPECT_EQ(m_finishedCalls, 0);
  EXPECT_TRUE(WaitUntil([&] { return RunningDialog()->findChild<QProgressBar*>("progress")->maximum() == 200; }));

  host->release = true;
  ASSERT_TRUE(WaitForEnd(*host, ended));
  EXPECT_EQ(m_table.GetRowCount(), 200);
  EXPECT_EQ(m_summary.Totals().files, 200);
  EXPECT_TRUE(m_window.isEnabled());
}

// Files that fail to open because the limit of open files is reached are
// not read, and the window is told that the limit was the reason; other
// failures do not say so.
TEST_F(CountHostTest, FilesStoppedByTheLimitOfOpenFilesAreSaidToBe) {
  MakeTree(60);
  ASSERT_EQ(::symlink("/proc/self/mem", (m_dir / "tree/memory.c").c_str()), 0);
  for (const bool exhausted : {false, true}) {
    auto host = MakeHost<ScriptedHost>();
    host->holdAtIndex = 20;
    int64_t unread = -1;
    bool limit = !exhausted;
    host->SetNotReadHandler([&](int64_t files, int64_t folders, bool openFilesLimit) {
      unread = files + folders;
      limit = openFilesLimit;
    });
    QSignalSpy ended(host.get(), &CQtCountHost::countEnded);
    ASSERT_TRUE(host->Start(Job(1)));
    ASSERT_TRUE(WaitUntil([&] { return host->holding.load(); }));
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // No descriptor is left for the rest of the count: the few the limit
    // still allows are taken.
    std::vector<int> taken;
    if (exhausted) {
      struct rlimit tight = saved;
      tight.rlim_cur = saved.rlim_cur - static_cast<rlim_t>(FreeDescriptors()) + 8;
      ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
      for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    }
    host->release = true;
    const bool over = WaitForEnd(*host, ended);
    for (const int fd : taken) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(over);
    EXPECT_EQ(limit, exhausted);
    // /proc/self/mem reads with EIO either way; past file 20 the files and
    // folders still to open fail too once no descriptor is left.
    if (exhausted) {
      EXPECT_GT(unread, 1);
      EXPECT_LT(m_table.GetRowCount(), 60);
    } else {
      EXPECT_EQ(unread, 1);
    }
    m_table.ClearRows();
  }
}

// The niceness of each thread of this process with the given name.
std::vector<int> NicenessOfThreads(const std::string& name) {
  std::vector<int> found;
  QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(tid + "/comm"));
    QFile stat(tasks.filePath(tid + "/stat"));
    if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) continue;
    if (comm.readAll().trimmed().toStdString() != name) continue;
    // After the name in parentheses: state, then the fields up to the
    // niceness, the 19th of the line.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 16) found.push_back(fields[16].toInt());
  }
  return found;
}

TEST_F(CountHostTest, TheCountsThreadsRunNicerThanTheWindowThread) {
  errno = 0;
  const int window = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  ASSERT_EQ(errno, 0);
  if (window >= 19) GTEST_SKIP() << "the window thread is as nice as a thread can be";
  MakeTree(200);
  auto host = MakeHost<ScriptedHost>();
  host->holdAtIndex = 100;
  QSignalSpy ended(host.get(), &CQtCountHost::countEnded);
  ASSERT_TRUE(host->Start(Job(4)));
  ASSERT_TRUE(WaitUntil([&] { return host->holding.load(); }));
  const std::vector<int> counting = NicenessOfThreads("tallyfox-count");
  host->release = true;
  ASSERT_TRUE(WaitForEnd(*host, ended));
  ASSERT_FALSE(counting.empty()) << "no counting thread seen";
  for (int nice : counting) EXPECT_EQ(nice, std::min(window + CQtCountHost::kWorkerNiceness, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), window) << "the window thread keeps its own";
  EXPECT_EQ(m_table.GetRowCount(), 200);
}

TEST_F(CountHostTest, CancelWhileSearchingLeavesTableAndSummaryEmpty) {
  MakeTree(20);
  auto host = MakeHost<ScriptedHost>();
  host->cancelAtFound = 3;
  QSignalSpy ended(host.get(), &CQtCountHost::countEnded);
  ASSERT_TRUE(host->Start(Job(4)));
  ASSERT_TRUE(WaitForEnd(*host, ended));
  EXPECT_EQ(host->found, 3);
  EXPECT_EQ(m_table.GetRowCount(), 0);
  EXPECT_EQ(m_finishedCalls, 0);
  EXPECT_EQ(m_summary.GetCountText(CSummary::Number), "");
  EXPECT_EQ(RunningDialog(), nullptr);
  EXPECT_TRUE(m_window.isEnabled());
}

TEST_F(CountHostTest, CancelWhileCountingKeepsTheRowsSoFarAndTheirTotals) {
  MakeTree(10);
  for (int threads : {1, 4}) {
    m_table.ClearRows();
    m_summary.ClearSummary();
    auto host = MakeHost<ScriptedHost>();
    host->cancelAfterRecords = 5;
    QSignalSpy ended(host.get(), &CQtCountHost::countEnded);
    ASSERT_TRUE(host->Start(Job(threads)));
    ASSERT_TRUE(WaitForEnd(*host, ended));
    EXPECT_EQ(m_table.GetRowCount(), 5) << threads;
    EXPECT_LT(ended.at(0).at(0).toInt(), 0);
    EXPECT_EQ(m_summary.Totals().files, 5);
    EXPECT_EQ(m_summary.Totals().lines, 20);
    EXPECT_EQ(m_summary.GetCountText(CSummary::Lines), "20");
    EXPECT_TRUE(m_window.isEnabled());
  }
}

TEST_F(CountHostTest, ClickingCancelStopsTheCountAtTheNextFile) {
  MakeTree(10);
  auto host = MakeHost<ScriptedHost>();
  host->holdAtIndex = 3;
  host->holdUntilCancelled = true;
  QSignalSpy ended(host.get(), &CQtCountHost::countEnded);
  ASSERT_TRUE(host->Start(Job(1)));
  ASSERT_TRUE(WaitUntil([&] { return host->holding.load(); }));
  CProgressDlg* dialog = RunningDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
  ASSERT_TRUE(WaitForEnd(*host, ended));
  EXPECT_EQ(m_table.GetRowCount(), 2);
  EXPECT_EQ(m_summary.Totals().files, 2);
}

TEST_F(CountHostTest, CancelAndWaitEndsTheCountBeforeReturning) {
  MakeTree(10);
  auto host = MakeHost<ScriptedHost>();
  host->holdAtIndex = 4;
  host->holdUntilCancelled = true;
  ASSERT_TRUE(host->Start(Job(1)));
  ASSERT_TRUE(WaitUntil([&] { return host->holding.load(); }));
  host->CancelAndWait();
  EXPECT_FALSE(host->IsRunning());
  EXPECT_EQ(m_table.GetRowCount(), 3);
  EXPECT_EQ(m_finishedCalls, 1);
  EXPECT_EQ(RunningDialog(), nullptr);
  EXPECT_TRUE(m_window.isEnabled());
  // Nothing runs any more: a second wait returns at once.
  host->CancelAndWait();
}

TEST_F(CountHostTest, ClosingTheWindowWhileCountingEndsTheCountFirst) {
  MakeTree(10);
  auto host = MakeHost<ScriptedHost>();
  host->holdAtIndex = 4;
  host->holdUntilCancelled = true;
  ASSERT_TRUE(host->Start(Job(1)));
  ASSERT_TRUE(WaitUntil([&] { return host->holding.load(); }));
  EXPECT_TRUE(m_window.close());
  // By the time the window is gone the count is over and its rows are in.
  EXPECT_FALSE(host->IsRunning());
  EXPECT_FALSE(m_window.isVisible());
  EXPECT_EQ(m_table.GetRowCount(), 3);
  EXPECT_EQ(m_finishedCalls, 1);
  EXPECT_EQ(RunningDialog(), nullptr);
}

TEST_F(CountHostTest, DestroyingTheHostWhileTheWorkerWaitsForTheWindowAbandonsTheCount) {
  MakeTree(10);
  auto host = MakeHost<ScriptedHost>();
  host->finishGo = false;
  ASSERT_TRUE(host->Start(Job(2)));
  ASSERT_TRUE(WaitUntil([&] { return host->finishing.load(); }));
  // From here on the window thread handles no events: the worker's call to
  // it stays unanswered when the host goes.
  host->finishGo = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  host.reset();
  EXPECT_EQ(m_finishedCalls, 0);
  EXPECT_EQ(RunningDialog(), nullptr);
  EXPECT_TRUE(m_window.isEnabled());
  // Nothing is left in the queue that could reach a deleted host.
  QCoreApplication::processEvents();
  QTest::qWait(30);
  EXPECT_EQ(m_finishedCalls, 0);
}

// ---------------------------------------------------------------- Start

class StartCountTest : public CountHostTest {
 protected:
  void SetUp() override {
    CountHostTest::SetUp();
    AddTestLanguage(CLangGrammarRegistry::GetInstance());
  }

  CountWindow Window() {
    CountWindow window;
    window.panel = m_panel;
    window.folders = &m_folders;
    window.filterTree = &m_tree;
    window.table = &m_table;
    window.clearResults = [this] {
      ++m_clears;
      m_table.ClearRows();
      m_summary.ClearSummary();
    };
    window.countFinished = [this](int32_t fileCount) { m_summary.UpdateSummary(m_table, fileCount); };
    return window;
  }

  CSourceFolderList m_folders;
  COptions m_options;
  int m_clears = 0;
};

// Nearly out of descriptors, a count would take the window system's last
// ones: it is refused with the reason, and the results stay.
TEST_F(StartCountTest, TooFewDescriptorsLeftSaysSoAndKeepsThePreviousResults) {
  auto previous = std::make_unique<FileStatistics>();
  previous->SetPath("/old/result.c");
  m_table.AddRow(std::move(previous));
  m_folders.AddSourceFolder(m_dir.path(), CSourceFolderList::kChecked, m_options);
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit tight = saved;
  tight.rlim_cur = saved.rlim_cur - static_cast<rlim_t>(FreeDescriptors()) + 4;
  QString text;
  DriveModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  CQtCountHost* host = StartCountIn(Window());
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(host, nullptr);
  EXPECT_TRUE(text.startsWith("Too few file descriptors are left to count (")) << text.toStdString();
  EXPECT_TRUE(text.contains("ulimit -n")) << text.toStdString();
  EXPECT_EQ(m_clears, 0);
  EXPECT_EQ(m_table.GetRowCount(), 1);
}

TEST_F(StartCountTest, WithoutATickedFolderSaysSoAndKeepsThePreviousResults) {
  auto previous = std::make_unique<FileStatistics>();
  previous->SetPath("/old/result.c");
  m_table.AddRow(std::move(previous));
  for (bool withRow : {false, true}) {
    if (withRow) m_folders.AddSourceFolder(m_dir.path(), CSourceFolderList::kUnchecked, m_options);
    QString text;
    QString title;
    DriveModal<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      title = box->windowTitle();
      EXPECT_NE(box->button(QMessageBox::Ok), nullptr);
      box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(StartCountIn(Window()), nullptr);
    EXPECT_EQ(text, "Please select at least one directory.");
    EXPECT_EQ(title, "Tallyfox");
    EXPECT_EQ(m_clears, 0);
    EXPECT_EQ(m_table.GetRowCount(), 1);
    EXPECT_EQ(RunningCount(m_panel), nullptr);
  }
}

TEST_F(StartCountTest, CountsTheTickedFoldersInOrderAndSkipsAMissingOne) {
  MakeTree(6);
  m_dir.Write("other/x1.c", kSource);
  m_dir.Write("other/x2.c", kSource);
  m_dir.Write("unticked/no.c", kSource);
  m_folders.AddSourceFolder(m_dir / "missing", CSourceFolderList::kChecked, m_options);
  m_folders.AddSourceFolder(m_dir / "unticked", CSourceFolderList::kUnchecked, m_options);
  m_folders.AddSourceFolder(m_dir / "other//", CSourceFolderList::kChecked, m_options);
  m_folders.AddSourceFolder(m_dir / "tree", CSourceFolderList::kChecked, m_options);
  m_summary.UpdateSummary(m_table, 0);  // a previous count's summary

  CQtCountHost* host = StartCountIn(Window());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(m_clears, 1);
  EXPECT_EQ(RunningCount(m_panel), host);
  // A second start while it runs is refused.
  EXPECT_EQ(StartCountIn(Window()), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return RunningCount(m_panel) == nullptr; }));

  const std::vector<std::string> paths = TablePaths(m_table);
  ASSERT_EQ(paths.size(), 8u);
  // The folders in list order: "other" (its trailing slashes gone), then "tree".
  for (int i = 0; i < 2; ++i) EXPECT_EQ(paths[i].rfind(m_dir / "other/x", 0), 0u) << paths[i];
  for (int i = 2; i < 8; ++i) EXPECT_EQ(paths[i].rfind(m_dir / "tree/", 0), 0u) << paths[i];
  EXPECT_EQ(m_summary.Totals().files, 8);
  EXPECT_EQ(m_summary.GetCountText(CSummary::Lines), "32");
  EXPECT_EQ(m_summary.GetPercentText(CSummary::Mixed), "25.00%");
  EXPECT_TRUE(m_window.isEnabled());
  // The finished host goes away by itself.
  EXPECT_TRUE(WaitUntil([&] { return m_panel->findChild<CQtCountHost*>() == nullptr; }));
}

TEST_F(StartCountTest, CancelCountAndWaitLeavesNothingRunning) {
  MakeTree(300);
  m_folders.AddSourceFolder(m_dir / "tree", CSourceFolderList::kChecked, m_options);
  ASSERT_NE(StartCountIn(Window()), nullptr);
  CancelCountAndWait(m_panel);
  EXPECT_EQ(RunningCount(m_panel), nullptr);
  EXPECT_EQ(m_panel->findChild<CProgressDlg*>(), nullptr);
  EXPECT_TRUE(m_window.isEnabled());
  EXPECT_LE(m_table.GetRowCount(), 300);
  // Already nothing to wait for.
  CancelCountAndWait(m_panel);
}

// ---------------------------------------------------------------- the main window

// The commands as the main window runs them, on its own panel.
class MainWindowCountTest : public main_window_test::AppFolderTest {
 protected:
  void SetUp() override {
    AppFolderTest::SetUp();
    AddTestLanguage(CLangGrammarRegistry::GetInstance());
    dlg = OpenMainWindow();
    panel = dlg->GetPanel();
    panel->FilterTree().Clear();
    BuildFilterTree(panel->FilterTree());
    for (int i = 0; i < 5; ++i) sources.Write("src/f" + std::to_string(i) + ".c", kSource);
    sources.Write("src/sub/g.c", "int g;\n");
    panel->SourceFolders().AddSourceFolder(sources / "src", CSourceFolderList::kChecked);
  }
  void TearDown() override {
    dlg.reset();
    AppFolderTest::TearDown();
  }

  QString Cell(bool percent, int column) const {
    QLabel* cell = percent ? panel->SummaryGrid().PercentCell(column) : panel->SummaryGrid().CountCell(column);
    return cell ? cell->text() : QStringLiteral("<none>");
  }

  TempDir sources;
  std::unique_ptr<CMainDlg> dlg;
  CMainPanelDlg* panel = nullptr;
};

TEST_F(MainWindowCountTest, StartShowsTheRowsAndTheSummaryAndClearEmptiesBoth) {
  dlg->FindAction(ID_FILE_START_COUNT)->trigger();
  ASSERT_TRUE(WaitUntil([&] { return RunningCount(panel) == nullptr; }));
  EXPECT_EQ(panel->ResultTable().GetRowCount(), 6);
  EXPECT_TRUE(dlg->isEnabled());
  const QString counts[] = {"6", "21", "11", "10", "5", "5"};
  const QString percents[] = {"100%", "100%", "52.38%", "47.62%", "23.81%", "23.81%"};
  for (int column = 0; column < CSummary::ColumnCount; ++column) {
    EXPECT_EQ(Cell(false, column), counts[column]) << column;
    EXPECT_EQ(Cell(true, column), percents[column]) << column;
  }
  EXPECT_EQ(panel->ResultList()->model()->rowCount(), 6);

  dlg->FindAction(ID_FILE_CLEAR_RESULT)->trigger();
  EXPECT_EQ(panel->ResultTable().GetRowCount(), 0);
  for (int column = 0; column < CSummary::ColumnCount; ++column) {
    EXPECT_EQ(Cell(false, column), "") << column;
    EXPECT_EQ(Cell(true, column), "") << column;
  }
  EXPECT_EQ(panel->SummaryGrid().Text(CSummaryGrid::kCaptionIds[0])->text(), "Number");
}

// Files and folders the count could not read leave the totals, and the
// summary's title says how many, until the results are cleared.
TEST_F(MainWindowCountTest, TheSummarySaysHowManyFilesAndFoldersCouldNotBeRead) {
  // This process's memory reads with EIO, also for root; a locked folder
  // stops only other users.
  ASSERT_EQ(::symlink("/proc/self/mem", (sources / "src/memory.c").c_str()), 0);
  ASSERT_EQ(::symlink("/proc/self/mem", (sources / "src/sub/memory.c").c_str()), 0);
  const bool root = testing_support::RunningAsRoot();
  const std::string locked = sources.MakeDir("locked");
  sources.Write("locked/l.c", kSource);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  panel->SourceFolders().AddSourceFolder(locked, CSourceFolderList::kChecked);
  ASSERT_EQ(panel->SummaryNote()->text(), "");
  dlg->FindAction(ID_FILE_START_COUNT)->trigger();
  ASSERT_TRUE(WaitUntil([&] { return RunningCount(panel) == nullptr; }));
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(panel->ResultTable().GetRowCount(), root ? 7 : 6);
  EXPECT_EQ(Cell(false, 0), root ? "7" : "6");
  const QString expected = root ? "Incomplete: 2 files could not be read, not counted."
                                : "Incomplete: 2 files and 1 folder could not be read, not counted.";
  EXPECT_EQ(panel->SummaryNote()->text(), expected);

  dlg->FindAction(ID_FILE_CLEAR_RESULT)->trigger();
  EXPECT_EQ(panel->SummaryNote()->text(), "");
  // When the limit of open files stopped them, the note says what to change.
  panel->ShowNotRead(3, 0, true);
  EXPECT_EQ(panel->SummaryNote()->text(),
            "Incomplete: 3 files could not be read, not counted. The limit of open files is too low (ulimit -n).");
}

TEST_F(MainWindowCountTest, ExportCommandsWriteTheCountedRows) {
  dlg->FindAction(ID_FILE_START_COUNT)->trigger();
  ASSERT_TRUE(WaitUntil([&] { return RunningCount(panel) == nullptr; }));
  QString preset;
  DriveModal<QFileDialog>([&](QFileDialog* save) {
    preset = save->selectedNameFilter();
    save->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(sources / "report"));
    QPushButton* button = save->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save);
    QTimer::singleShot(0, button, &QPushButton::click);
  });
  DriveModal<CExportDoneDlg>([](CExportDoneDlg* done) { QTimer::singleShot(0, done, &QDialog::reject); });
  dlg->FindAction(ID_REPORT_EXPORT_XML)->trigger();
  EXPECT_EQ(preset, "XML Data (*.xml)");
  const std::string xml = testing_support::ReadFile(sources / "report.xml");
  EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
  EXPECT_NE(xml.find("f4.c"), std::string::npos);
  EXPECT_NE(xml.find("g.c"), std::string::npos);
}

TEST_F(MainWindowCountTest, ClosingTheMainWindowDuringACountEndsItFirst) {
  for (int i = 0; i < 400; ++i) sources.Write("src/many/m" + std::to_string(i) + ".c", kSource);
  dlg->FindAction(ID_FILE_START_COUNT)->trigger();
  ASSERT_NE(RunningCount(panel), nullptr);
  dlg->reject();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(RunningCount(panel), nullptr);
  EXPECT_EQ(panel->findChild<CProgressDlg*>(), nullptr);
  EXPECT_LE(panel->ResultTable().GetRowCount(), 406);
  dlg.reset();  // writes the run's state with no count left behind
}

}  // namespace
