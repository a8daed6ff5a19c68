// The count in the application against the command-line counter on one tree:
// wall time from the click on Start to the summary on screen, how live the
// window stays while counting, how soon Cancel takes effect, and how the
// result table scrolls and sorts with many rows.
//
//   bench_ui_count TREE [--runs N] [--cli PATH] [--rows N] [--files-tab]
//
// The counts run with the Languages tab open (its table and chart follow
// the rows as they come) unless --files-tab is given; the table is filled to
// a million rows for the scrolling, sorting and memory figures.
//
// Run it on a real display (xvfb-run); bench/ui/run-count-bench.sh does.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMetaEnum>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/source_folders.h"
#include "app/ui/main_app.h"
#include "app/ui/main_dlg.h"
#include "app/ui/main_panel_dlg.h"
#include "job/ui/progress_dlg.h"
#include "job/ui/qt_count_host.h"
#include "job/ui/start_count.h"
#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"
#include "reports/ui/result_list_ctrl.h"
#include "reports/ui/summary_grid.h"

namespace {

// A late tick of the bench's timer and the longest events the window
// thread delivered since the tick before it.
struct Stall {
  double ms = 0;
  QString what;
};

// Times every event the window thread delivers while recording, so that a
// late tick can be put down to the events that made it late (or to none:
// the thread was not given the processor).
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!m_recording || m_depth > 1) return QApplication::notify(receiver, event);
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = ThreadCpuMs();
    // The receiver may be deleted by its event: describe it first.
    QString what = Describe(receiver, event);
    ++m_depth;
    const bool handled = QApplication::notify(receiver, event);
    --m_depth;
    const double ms = clock.nsecsElapsed() / 1e6;
    what = QStringLiteral("(cpu %1) ").arg(ThreadCpuMs() - cpuStart, 4, 'f', 1) + what;
    if (m_depth == 1) {
      // Inside a longer event (the widgets painted by an update request).
      if (ms >= 0.3) m_inner.push_back({ms, what});
      return handled;
    }
    m_sinceTickMs += ms;
    if (ms >= 0.5) {
      std::sort(m_inner.begin(), m_inner.end(), [](const Stall& a, const Stall& b) { return a.ms > b.ms; });
      QString inside;
      for (std::size_t i = 0; i < std::min<std::size_t>(m_inner.size(), 4); ++i)
        inside += QStringLiteral("\n                      %1  %2").arg(m_inner[i].ms, 6, 'f', 1).arg(m_inner[i].what);
      m_events.push_back({ms, what + inside});
    }
    m_inner.clear();
    return handled;
  }

  void StartRecording() {
    m_sinceStart.start();
    m_events.clear();
    m_sinceTickMs = 0;
    m_cpuAtTick = ThreadCpuMs();
    m_recording = true;
  }
  void StopRecording() { m_recording = false; }

  // A tick of the bench's timer, `lateMs` after it was due.
  void Tick(double lateMs) {
    if (!m_recording) return;
    // The processor time the window thread used since the tick before: its
    // own work, without the time it waited for a processor.
    const double cpu = ThreadCpuMs();
    m_maxWorkMs = std::max(m_maxWorkMs, cpu - m_cpuAtTick);
    m_cpuAtTick = cpu;
    constexpr std::size_t kKept = 8;
    if (m_worst.size() < kKept || lateMs > m_worst.back().ms) {
      std::sort(m_events.begin(), m_events.end(), [](const Stall& a, const Stall& b) { return a.ms > b.ms; });
      QString what = QStringLiteral("   at %1 ms of the count (%2 ms in events since the tick before)")
                         .arg(m_sinceStart.elapsed())
                         .arg(m_sinceTickMs, 0, 'f', 1);
      for (std::size_t i = 0; i < std::min<std::size_t>(m_events.size(), 3); ++i)
        what += QStringLiteral("\n            %1  %2").arg(m_events[i].ms, 6, 'f', 1).arg(m_events[i].what);
      m_worst.push_back({lateMs, what});
      std::sort(m_worst.begin(), m_worst.end(), [](const Stall& a, const Stall& b) { return a.ms > b.ms; });
      if (m_worst.size() > kKept) m_worst.pop_back();
    }
    m_events.clear();
    m_sinceTickMs = 0;
  }
  // The latest ticks so far, latest first.
  const std::vector<Stall>& Worst() const { return m_worst; }
  // The most processor time the window thread used between two ticks.
  double MaxWorkMs() const { return m_maxWorkMs; }

 private:
  static double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  }

  static QString Describe(QObject* receiver, QEvent* event) {
    QString name = QString::fromLatin1(receiver->metaObject()->className());
    if (!receiver->objectName().isEmpty()) name += QLatin1Char('/') + receiver->objectName();
    if (receiver->parent() && !receiver->isWidgetType())
      name += QStringLiteral(" of ") + QString::fromLatin1(receiver->parent()->metaObject()->className());
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    return QStringLiteral("%1 to %2").arg(type ? QString::fromLatin1(type) : QString::number(event->type()), name);
  }

  bool m_recording = false;
  int m_depth = 0;
  QElapsedTimer m_sinceStart;
  double m_sinceTickMs = 0;
  double m_cpuAtTick = 0;
  double m_maxWorkMs = 0;
  std::vector<Stall> m_events;
  std::vector<Stall> m_inner;
  std::vector<Stall> m_worst;
};

struct Options {
  QString tree;
  QString cli;
  int runs = 5;
  int rows = 1000000;
  bool languagesTab = true;
};

// The resident memory of this process in MB (VmRSS), or -1.
double ResidentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
  }
  return -1;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// What the window did while one count ran.
struct CountRun {
  double wallMs = 0;         // click on Start to the summary painted
  double maxTickLateMs = 0;  // worst lateness of a 10 ms timer: how long the window was busy
  double maxShownGapMs = 0;  // longest time the progress texts stood still in the count phase
  int rows = 0;
  QString files;  // the summary's Number and Lines cells
  QString lines;
};

class Bench {
 public:
  Bench(CMainDlg& dlg, const QString& tree) : m_dlg(dlg), m_panel(*dlg.GetPanel()) {
    m_panel.SourceFolders().RemoveAll();
    m_panel.SourceFolders().AddSourceFolder(tree.toStdString(), CSourceFolderList::kChecked);
  }

  // One count through the Start command; `cancelAfterMs` >= 0 clicks Cancel
  // then and returns the time from the click to the end of the count.
  CountRun Count(int cancelAfterMs = -1, double* cancelMs = nullptr) {
    CountRun run;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QElapsedTimer sinceShown;
    QString shown;
    bool counting = false;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const double late = sinceTick.nsecsElapsed() / 1e6 - 10;
      run.maxTickLateMs = std::max(run.maxTickLateMs, late);
      static_cast<TimedApplication*>(QCoreApplication::instance())->Tick(late);
      sinceTick.restart();
      CProgressDlg* dialog = m_panel.findChild<CProgressDlg*>();
      if (!dialog) return;
      const QString now = dialog->findChild<QLabel*>("status")->text();
      if (!now.startsWith("Processing")) return;
      if (counting) run.maxShownGapMs = std::max(run.maxShownGapMs, sinceShown.nsecsElapsed() / 1e6);
      if (now != shown || !counting) sinceShown.restart();
      shown = now;
      counting = true;
    });

    QEventLoop loop;
    QElapsedTimer sinceCancel;
    clock.start();
    sinceTick.start();
    ticker.start();
    m_dlg.FindAction(ID_FILE_START_COUNT)->trigger();
    CQtCountHost* host = RunningCount(&m_panel);
    if (!host) return run;
    QObject::connect(host, &CQtCountHost::countEnded, &loop, &QEventLoop::quit);
    if (cancelAfterMs >= 0) {
      QTimer::singleShot(cancelAfterMs, &loop, [&] {
        CProgressDlg* dialog = m_panel.findChild<CProgressDlg*>();
        if (!dialog) return;
        sinceCancel.start();
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancel"), Qt::LeftButton);
      });
    }
    if (RunningCount(&m_panel)) loop.exec();
    if (cancelMs) *cancelMs = sinceCancel.isValid() ? sinceCancel.nsecsElapsed() / 1e6 : -1;
    // The summary on the screen: painted and handed to the display.
    m_panel.SummaryBox()->repaint();
    for (QLabel* text : m_panel.SummaryGrid().Texts()) text->repaint();
    run.wallMs = clock.nsecsElapsed() / 1e6;
    ticker.stop();
    run.rows = m_panel.ResultTable().GetRowCount();
    run.files = m_panel.SummaryGrid().CountCell(0)->text();
    run.lines = m_panel.SummaryGrid().CountCell(1)->text();
    return run;
  }

  // Fills the table up to `rows` with copies of the counted rows.
  void FillTable(int rows) {
    CResultTable& table = m_panel.ResultTable();
    const int counted = table.GetRowCount();
    if (counted == 0) return;
    std::vector<std::unique_ptr<FileStatistics>> more;
    for (int i = counted; i < rows; ++i) {
      auto record = std::make_unique<FileStatistics>(table.GetRowRecord(i % counted));
      record->SetPath(std::string(record->folder()).append(std::to_string(i)).append("_").append(record->name()));
      more.push_back(std::move(record));
    }
    table.AddRows(std::move(more));
  }

  // Page after page down the table, each painted at once; times per page.
  std::vector<double> Scroll(int pages) {
    CResultListCtrl* view = m_panel.ResultList();
    QScrollBar* bar = view->verticalScrollBar();
    std::vector<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < pages; ++i) {
      clock.start();
      bar->setValue((bar->maximum() / pages) * i);
      view->viewport()->repaint();
      times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
  }

  // A click on a column's header item until the sorted rows are painted.
  double SortByClick(int column) {
    CResultListCtrl* view = m_panel.ResultList();
    QHeaderView* header = view->horizontalHeader();
    const int visual = header->visualIndex(column);
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    if (visual < 0) return -1;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    view->viewport()->repaint();
    header->viewport()->repaint();
    return clock.nsecsElapsed() / 1e6;
  }

  CMainPanelDlg& Panel() { return m_panel; }

 private:
  CMainDlg& m_dlg;
  CMainPanelDlg& m_panel;
};

// The command-line counter on the tree with the application's settings.
double RunCli(const Options& options, const QString& data, QString* lastLine) {
  QProcess cli;
  cli.setProgram(options.cli);
  cli.setArguments({"-q", "--grammar", data + "/lang_grammar.xml", "--filters", data + "/filter_tree.xml",
                    "--mode", QString::number(GetOptions().StatisticsMode), "--subfolders", options.tree});
  QElapsedTimer clock;
  clock.start();
  cli.start();
  cli.waitForFinished(-1);
  const double ms = clock.nsecsElapsed() / 1e6;
  if (lastLine) {
    const QStringList out = QString::fromLocal8Bit(cli.readAllStandardOutput()).trimmed().split('\n');
    *lastLine = out.isEmpty() ? QString() : out.last().simplified();
  }
  return ms;
}

bool ParseOptions(const QStringList& args, Options& options) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    auto next = [&](QString& value) {
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    QString value;
    if (arg == "--runs" && next(value)) {
      options.runs = std::max(1, value.toInt());
    } else if (arg == "--rows" && next(value)) {
      options.rows = std::max(0, value.toInt());
    } else if (arg == "--files-tab") {
      options.languagesTab = false;
    } else if (arg == "--cli" && next(value)) {
      options.cli = value;
    } else if (!arg.startsWith("--") && options.tree.isEmpty()) {
      options.tree = QDir(arg).absolutePath();
    } else {
      return false;
    }
  }
  return !options.tree.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
  TimedApplication application(argc, argv);
  Options options;
  if (!ParseOptions(QApplication::arguments(), options)) {
    std::fprintf(stderr, "usage: bench_ui_count TREE [--runs N] [--cli PATH] [--rows N] [--files-tab]\n");
    return 2;
  }
  const QString bin = QApplication::applicationDirPath();
  if (options.cli.isEmpty()) options.cli = bin + "/tallyfox-cli";
  const QString shipped = bin + "/../dat/default";
  if (!QFile::exists(shipped + "/lang_grammar.xml") || !QFile::exists(options.cli)) {
    std::fprintf(stderr, "bench_ui_count: needs %s and the shipped data in %s\n", qPrintable(options.cli),
                 qPrintable(shipped));
    return 2;
  }

  // An application folder of its own: the shipped data, an empty user folder.
  QTemporaryDir appFolder;
  QDir(appFolder.path()).mkpath("dat/default");
  QDir(appFolder.path()).mkpath("dat/user");
  for (const QString& name : QDir(shipped).entryList(QDir::Files))
    QFile::copy(shipped + "/" + name, appFolder.path() + "/dat/default/" + name);
  SetAppFolder(appFolder.path().toStdString());
  const QString data = appFolder.path() + "/dat/default";
  CMainApp app;
  app.InitWithAppFolder();

  CMainDlg dlg;
  dlg.resize(1200, 760);
  dlg.show();
  if (!QTest::qWaitForWindowExposed(&dlg)) {
    std::fprintf(stderr, "bench_ui_count: the main window did not appear\n");
    return 1;
  }
  Bench bench(dlg, options.tree);
  dlg.GetPanel()->ResultArea()->setCurrentIndex(options.languagesTab ? 1 : 0);

  // A warm cache for both, and the check that they count the same.
  QString cliTotal;
  RunCli(options, data, &cliTotal);
  const CountRun first = bench.Count();
  std::printf("tree: %s\n", qPrintable(options.tree));
  std::printf("application: %d files, %s lines; command line total: %s\n", first.rows, qPrintable(first.lines),
              qPrintable(cliTotal));
  if (first.rows == 0) {
    std::fprintf(stderr, "bench_ui_count: nothing was counted\n");
    return 1;
  }
  const bool same = cliTotal.contains(QRegularExpression("\\b" + first.files + "\\b")) &&
                    cliTotal.contains(QRegularExpression("\\b" + first.lines + "\\b"));

  std::vector<double> appMs, cliMs, lateMs, gapMs;
  for (int i = 0; i < options.runs; ++i) {
    cliMs.push_back(RunCli(options, data, nullptr));
    application.StartRecording();
    const CountRun run = bench.Count();
    application.StopRecording();
    appMs.push_back(run.wallMs);
    lateMs.push_back(run.maxTickLateMs);
    gapMs.push_back(run.maxShownGapMs);
  }
  const double appMedian = Median(appMs);
  const double cliMedian = Median(cliMs);

  std::vector<double> cancelSearch, cancelCount;
  for (int i = 0; i < options.runs; ++i) {
    double ms = -1;
    bench.Count(5, &ms);
    if (ms >= 0) cancelSearch.push_back(ms);
    bench.Count(static_cast<int>(appMedian / 2), &ms);
    if (ms >= 0) cancelCount.push_back(ms);
  }

  // The table with many rows: a full count, then copies up to the number asked.
  bench.Count();
  const double countedMb = ResidentMb();
  bench.FillTable(options.rows);
  QCoreApplication::processEvents();
  const double filledMb = ResidentMb();
  const int tableRows = bench.Panel().ResultTable().GetRowCount();
  dlg.GetPanel()->ResultArea()->setCurrentIndex(0);
  const std::vector<double> pages = bench.Scroll(200);
  std::vector<double> sorts;
  const int sortColumns[] = {2, 0, 7, 3, 2};  // Lines, File Name, Path, Code, Lines again
  for (int column : sortColumns) sorts.push_back(bench.SortByClick(column));

  std::printf("\n%-52s %10s\n", "", "ms");
  std::printf("%-52s %10.0f\n", "tallyfox-cli, median", cliMedian);
  std::printf("%-52s %10.0f\n", "application, Start to summary on screen, median", appMedian);
  std::printf("%-52s %10s\n", "tab open while counting", options.languagesTab ? "Languages" : "Files");
  std::printf("%-52s %10.2f   (at most 1.15: %s)\n", "ratio application / command line", appMedian / cliMedian,
              appMedian <= 1.15 * cliMedian ? "ok" : "MISSED");
  std::printf("%-52s %10.1f   (at most 20: %s)\n", "window busy at most (10 ms timer late by)", Max(lateMs),
              Max(lateMs) <= 20 ? "ok" : "MISSED");
  std::printf("%-52s %10.1f   (processor time between two ticks)\n", "window thread's own work at most", application.MaxWorkMs());
  std::printf("%-52s %10.1f\n", "progress texts stood still at most", Max(gapMs));
  std::printf("%-52s %10.1f   (at most 100: %s)\n", "Cancel while searching, click to end, worst", Max(cancelSearch),
              Max(cancelSearch) <= 100 ? "ok" : "MISSED");
  std::printf("%-52s %10.1f   (at most 100: %s)\n", "Cancel while counting, click to end, worst", Max(cancelCount),
              Max(cancelCount) <= 100 ? "ok" : "MISSED");
  std::printf("%-52s %10.2f   (%d rows, 200 pages)\n", "scrolling, one page painted, median", Median(pages),
              tableRows);
  std::printf("%-52s %10.2f\n", "scrolling, one page painted, worst", Max(pages));
  std::printf("%-52s %10.0f   (at most 500: %s)\n", "sort by header click, worst", Max(sorts),
              Max(sorts) <= 500 ? "ok" : "MISSED");
  for (std::size_t i = 0; i < sorts.size(); ++i)
    std::printf("  %-50s %10.0f\n", qPrintable(QStringLiteral("by column %1").arg(sortColumns[i])), sorts[i]);
  std::printf("%-52s %10.0f   (after the count of %d files)\n", "resident memory, MB", countedMb, first.rows);
  std::printf("%-52s %10.0f   (%d rows; at most 400: %s)\n", "resident memory with the filled table, MB", filledMb,
              tableRows, filledMb > 0 && filledMb < 400 ? "ok" : "MISSED");
  std::printf("%-52s %10s\n", "same totals as the command line", same ? "yes" : "NO");
  std::printf("\nthe latest ticks while counting (ms late), each with the longest events before it:\n");
  for (const Stall& stall : application.Worst()) std::printf("  %8.1f%s\n", stall.ms, qPrintable(stall.what));
  return same ? 0 : 1;
}
