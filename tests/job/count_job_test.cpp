#include "job/count_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "job/progress_state.h"
#include "languages/lang_grammar_registry.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

std::atomic<int64_t> g_fakeNow{1000};
int64_t FakeNow() { return g_fakeNow.load(); }

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

std::string ProgressEntry(const std::string& status, const std::string& path, int index) {
  return Printf("progress|%s|%s|%d", status.c_str(), path.c_str(), index);
}

// Stands for the owner window and the progress dialog: answers with the
// dialog's own logic and writes down every call. QueryCancel is counted
// apart because how often it comes depends on time.
class RecordingHost : public CountHost {
 public:
  CProgressState dialog;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<FileStatistics>> records;
  int queries = 0;
  std::set<std::thread::id> callerThreads;

  bool startAnswer = true;
  int cancelAtFound = -1;       // the user cancels as "Found N files" arrives
  int cancelAfterRecords = -1;  // the user cancels once N records arrived
  bool queryAnswer = false;     // QueryCancel answer when not from the dialog
  bool queryFromDialog = true;
  int sleepAtFoundMs = 0;  // the first found file takes this long to show
  std::function<void()> onSearched;

  bool OnCountStart() override {
    Note();
    log.push_back("start");
    dialog.SetCaption("Please Wait...");
    dialog.SetStatus("Start To Count...");
    return startAnswer;
  }
  int ProgressToDialog(const ProgressInfo& info) override {
    Note();
    EXPECT_TRUE(info.caption.empty());
    log.push_back(ProgressEntry(info.status, info.path, info.index));
    if (info.index == 0 && !info.path.empty()) {
      ++m_found;
      if (m_found == cancelAtFound) dialog.Cancel();
      if (m_found == 1 && sleepAtFoundMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(sleepAtFoundMs));
    }
    return dialog.OnProgress(info);
  }
  void Searched(int32_t found) override {
    Note();
    log.push_back(Printf("searched|%d", found));
    dialog.OnSearched(0, found);
    if (onSearched) onSearched();
  }
  bool QueryCancel() override {
    Note();
    ++queries;
    return queryFromDialog ? dialog.OnQueryCancel() : queryAnswer;
  }
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override {
    Note();
    EXPECT_TRUE(record != nullptr);
    if (!record) return;
    log.push_back("record|" + record->path);
    records.push_back(std::move(record));
    if (static_cast<int>(records.size()) == cancelAfterRecords) dialog.Cancel();
  }
  void CountFinished(int32_t fileCount) override {
    Note();
    log.push_back(Printf("finished|%d", fileCount));
  }
  void CountEnd(int32_t lastResult) override {
    Note();
    log.push_back(Printf("end|%d", lastResult));
  }

  // Paths of the search phase's found-file messages, in walk order.
  std::vector<std::string> FoundPaths() const {
    std::vector<std::string> paths;
    for (const std::string& entry : log) {
      const std::string prefix = "progress|Found ";
      if (entry.rfind(prefix, 0) != 0) continue;
      const std::size_t a = entry.find('|', prefix.size());
      const std::size_t b = entry.rfind('|');
      if (b > a + 1) paths.push_back(entry.substr(a + 1, b - a - 1));
    }
    return paths;
  }
  std::vector<std::string> RecordPaths() const {
    std::vector<std::string> paths;
    for (const auto& r : records) paths.push_back(r->path);
    return paths;
  }

 private:
  void Note() { callerThreads.insert(std::this_thread::get_id()); }
  int m_found = 0;
};

std::unique_ptr<CFileTypeRule> CRule() {
  auto rule = std::make_unique<CFileTypeRule>();
  rule->languageType = 201;
  rule->languageName = "C/C++";
  rule->patterns = {"*.c", "*.h"};
  return rule;
}

class CountJobTest : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<CountJob> MakeJob(const std::vector<std::string>& folders) {
    auto job = std::make_unique<CountJob>();
    for (const std::string& f : folders) job->AddFolder(f);
    job->rules.push_back(CRule());
    job->includeSubfolders = 1;
    job->registry = &m_registry;
    job->statisticsMode = StatisticsMode::Default;
    job->countThreads = GetParam();
    return job;
  }

  // On a real worker thread, as the application runs it.
  void Run(std::unique_ptr<CountJob> job, RecordingHost& host) {
    std::thread worker = StartCountWorker(std::move(job), host);
    ASSERT_TRUE(worker.joinable());
    worker.join();
    ASSERT_EQ(host.callerThreads.size(), 1u);
    EXPECT_NE(*host.callerThreads.begin(), std::this_thread::get_id());
  }

  // The calls a whole count makes when nothing stops it.
  static std::vector<std::string> ExpectedCompleteLog(const std::vector<std::string>& walk, int endResult) {
    std::vector<std::string> expected{"start", ProgressEntry("Found 0 files", "", 0)};
    for (std::size_t i = 0; i < walk.size(); ++i) {
      expected.push_back(ProgressEntry(Printf("Found %zu files", i + 1), walk[i], 0));
    }
    expected.push_back(Printf("searched|%zu", walk.size()));
    for (std::size_t i = 0; i < walk.size(); ++i) {
      expected.push_back(ProgressEntry("", walk[i], static_cast<int>(i + 1)));
      expected.push_back("record|" + walk[i]);
    }
    expected.push_back("finished|0");
    expected.push_back(Printf("end|%d", endResult));
    return expected;
  }

  CLangGrammarRegistry m_registry;
  TempDir m_dir;
};

INSTANTIATE_TEST_SUITE_P(Threads, CountJobTest, ::testing::Values(1, 8),
                         [](const ::testing::TestParamInfo<int>& param) { return Printf("x%d", param.param); });

TEST_P(CountJobTest, CallsComeInOrderForASmallTree) {
  m_dir.Write("src/main.c", "int main() {\n  return 0;\n}\n");
  m_dir.Write("src/util.h", "// util\n\nint f();\n");
  m_dir.Write("src/readme.txt", "not a source\n");
  m_dir.Write("src/sub/deep.c", "int x;\n");
  m_dir.Write("src/.hidden/skip.c", "int y;\n");

  brindle::ScopedTraceCapture trace;
  RecordingHost host;
  Run(MakeJob({m_dir / "src/"}), host);

  const std::vector<std::string> walk = host.FoundPaths();
  EXPECT_EQ(std::set<std::string>(walk.begin(), walk.end()),
            (std::set<std::string>{m_dir / "src/main.c", m_dir / "src/util.h", m_dir / "src/sub/deep.c"}));
  ASSERT_EQ(walk.size(), 3u);
  EXPECT_EQ(host.log, ExpectedCompleteLog(walk, 0));

  std::map<std::string, const FileStatistics*> byPath;
  for (const auto& r : host.records) byPath[r->path] = r.get();
  ASSERT_EQ(byPath.count(m_dir / "src/main.c"), 1u);
  const FileStatistics& main = *byPath[m_dir / "src/main.c"];
  EXPECT_EQ(main.name(), "main.c");
  EXPECT_EQ(main.folder(), m_dir / "src/");
  EXPECT_EQ(main.totalLines, 3);
  EXPECT_EQ(main.codeLines, 3);
  const FileStatistics& util = *byPath[m_dir / "src/util.h"];
  EXPECT_EQ(util.totalLines, 3);
  EXPECT_EQ(util.commentLines, 1);
  EXPECT_EQ(util.blankLines, 1);
  EXPECT_EQ(util.codeLines, 1);

  // The dialog ends on the true final numbers.
  EXPECT_EQ(host.dialog.Display().status, "Processing - 3 of 3");
  EXPECT_EQ(host.dialog.Display().percent, "100%");

  const std::string folder = m_dir / "src";
  EXPECT_TRUE(trace.Contains("[SEARCH]: dir=" + folder + ", count=3"));
  EXPECT_TRUE(trace.Contains("[COUNT]: dir=" + folder + ", count=3"));
  EXPECT_TRUE(trace.Contains("Cost "));
  EXPECT_TRUE(trace.Contains(" for [SEARCH]"));
  EXPECT_TRUE(trace.Contains(" for [COUNT]"));
}

TEST_P(CountJobTest, NothingFoundSendsNoCountProgress) {
  m_dir.Write("src/readme.txt", "text\n");
  RecordingHost host;
  Run(MakeJob({m_dir / "src"}), host);
  EXPECT_EQ(host.log, ExpectedCompleteLog({}, 0));
}

TEST_P(CountJobTest, CancelWhileCountingKeepsTheRecordsSoFar) {
  for (int i = 0; i < 10; ++i) m_dir.Write(Printf("src/f%02d.c", i), "int a;\n");
  RecordingHost host;
  host.cancelAfterRecords = 5;
  Run(MakeJob({m_dir / "src"}), host);

  const std::vector<std::string> walk = host.FoundPaths();
  ASSERT_EQ(walk.size(), 10u);
  ASSERT_EQ(host.records.size(), 5u);
  EXPECT_EQ(host.RecordPaths(), std::vector<std::string>(walk.begin(), walk.begin() + 5));
  // The sixth file is shown, refused and never delivered.
  ASSERT_GE(host.log.size(), 3u);
  EXPECT_EQ(host.log[host.log.size() - 3], ProgressEntry("", walk[5], 6));
  EXPECT_EQ(host.log[host.log.size() - 2], "finished|0");
  EXPECT_EQ(host.log.back(), "end|-1");
}

TEST_P(CountJobTest, FileBeyondTheNumberFoundEndsTheJobAsCancelled) {
  for (int i = 0; i < 3; ++i) m_dir.Write(Printf("src/f%d.c", i), "int a;\n");
  RecordingHost host;
  host.onSearched = [this] { m_dir.Write("src/late.c", "int late;\n"); };
  Run(MakeJob({m_dir / "src"}), host);

  EXPECT_EQ(host.records.size(), 3u);
  int countProgress = 0;
  for (const std::string& entry : host.log) {
    if (entry.rfind("progress||", 0) == 0) ++countProgress;
  }
  EXPECT_EQ(countProgress, 4);  // the fourth is answered 0
  EXPECT_EQ(host.log[host.log.size() - 2], "finished|0");
  EXPECT_EQ(host.log.back(), "end|-1");
}

TEST_P(CountJobTest, MissingFolderIsPassedOverAndTheLastResultIsReported) {
  m_dir.Write("good/a.c", "int a;\n");
  m_dir.Write("good/b.c", "int b;\n");
  const std::string good = m_dir / "good";
  const std::string missing = m_dir / "missing";
  struct Case {
    std::vector<std::string> folders;
    int endResult;
  } cases[] = {{{missing, good}, 0}, {{good, missing}, ENOENT}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.folders.front());
    brindle::ScopedTraceCapture trace;
    RecordingHost host;
    Run(MakeJob(c.folders), host);
    const std::vector<std::string> walk = host.FoundPaths();
    EXPECT_EQ(std::set<std::string>(walk.begin(), walk.end()), (std::set<std::string>{good + "/a.c", good + "/b.c"}));
    EXPECT_EQ(host.log, ExpectedCompleteLog(walk, c.endResult));
    EXPECT_TRUE(trace.Contains("[SEARCH]: dir=" + missing + ", count=0"));
    EXPECT_TRUE(trace.Contains("[COUNT]: dir=" + good + ", count=2"));
  }
}

TEST_P(CountJobTest, UnreadableSubfolderEndsOnlyItsOwnSourceFolder) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root reads every folder";
  m_dir.Write("one/a.c", "int a;\n");
  m_dir.Write("one/locked/b.c", "int b;\n");
  m_dir.Write("two/c.c", "int c;\n");
  ASSERT_EQ(::chmod((m_dir / "one/locked").c_str(), 0), 0);

  struct Case {
    std::vector<std::string> folders;
    std::vector<std::string> counted;
    int endResult;
  } cases[] = {
      {{m_dir / "one", m_dir / "two"}, {m_dir / "one/a.c", m_dir / "two/c.c"}, 0},
      {{m_dir / "one"}, {m_dir / "one/a.c"}, EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folders.size());
    RecordingHost host;
    Run(MakeJob(c.folders), host);
    EXPECT_EQ(host.FoundPaths(), c.counted);
    EXPECT_EQ(host.log, ExpectedCompleteLog(c.counted, c.endResult));
  }
  ::chmod((m_dir / "one/locked").c_str(), 0700);
}

// Search-phase stops do not depend on the number of counting threads.
class CountJobSearchTest : public CountJobTest {};
INSTANTIATE_TEST_SUITE_P(Threads, CountJobSearchTest, ::testing::Values(1));

TEST_P(CountJobSearchTest, CancelWhileSearchingEndsWithoutResults) {
  for (int i = 0; i < 5; ++i) m_dir.Write(Printf("src/f%d.c", i), "int a;\n");
  RecordingHost host;
  host.cancelAtFound = 2;
  // The synchronous entry, as the command-line counter calls it.
  EXPECT_EQ(CountWorkerProc(MakeJob({m_dir / "src"}), host), -1);

  const std::vector<std::string> walk = host.FoundPaths();
  ASSERT_EQ(walk.size(), 2u);
  EXPECT_EQ(host.log, (std::vector<std::string>{"start", ProgressEntry("Found 0 files", "", 0),
                                                ProgressEntry("Found 1 files", walk[0], 0),
                                                ProgressEntry("Found 2 files", walk[1], 0), "end|0"}));
  EXPECT_TRUE(host.records.empty());
}

TEST_P(CountJobSearchTest, CancelSeenByThePollStopsTheWalk) {
  for (int i = 0; i < 20; ++i) m_dir.Write(Printf("src/f%02d.c", i), "int a;\n");
  m_dir.Write("src/sub/g.c", "int g;\n");
  RecordingHost host;
  host.queryFromDialog = false;
  host.queryAnswer = true;
  host.sleepAtFoundMs = 40;  // so that the poll's 30 ms have passed at the next entry
  Run(MakeJob({m_dir / "src"}), host);

  EXPECT_GE(host.queries, 1);
  EXPECT_LE(host.FoundPaths().size(), 1u);
  EXPECT_EQ(host.log.back(), "end|0");
  EXPECT_TRUE(host.records.empty());
  for (const std::string& entry : host.log) EXPECT_EQ(entry.rfind("searched", 0), std::string::npos);
}

TEST_P(CountJobSearchTest, WithoutAProgressDisplayTheJobStopsAtTheFirstFile) {
  m_dir.Write("src/a.c", "int a;\n");
  m_dir.Write("src/b.c", "int b;\n");
  RecordingHost host;
  host.startAnswer = false;
  Run(MakeJob({m_dir / "src"}), host);
  EXPECT_EQ(host.log, (std::vector<std::string>{"start", "end|0"}));
  EXPECT_EQ(host.queries, 0);
}

TEST(CountJob, AddFolderDropsTrailingSlashes) {
  CountJob job;
  job.AddFolder("/home/user/src/");
  job.AddFolder("/home/user/lib//");
  job.AddFolder("relative");
  job.AddFolder("///");  // the root stays a folder
  EXPECT_EQ(job.folders, (std::vector<std::string>{"/home/user/src", "/home/user/lib", "relative", "/"}));
}

// A few hundred files, counted by one thread and by eight: the host sees
// exactly the same calls and numbers, also when the count is cancelled.
TEST(CountJobParallel, SameResultsForOneAndEightThreads) {
  TempDir dir;
  for (int i = 0; i < 320; ++i) {
    std::string content;
    for (int line = 0; line < i % 37; ++line) {
      switch ((i + line) % 5) {
        case 0: content += "int v = 1;\n"; break;
        case 1: content += "// note\n"; break;
        case 2: content += "\n"; break;
        case 3: content += "/* a\n b */ int w;\n"; break;
        default: content += "x = \"s // t\"; // c\n"; break;
      }
    }
    dir.Write(Printf("tree/d%d/e%d/f%03d.%s", i % 4, i % 3, i, i % 7 == 0 ? "txt" : "c"), content);
  }

  struct Outcome {
    std::vector<std::string> log;
    std::vector<std::string> numbers;
  };
  CLangGrammarRegistry registry;
  auto run = [&](int threads, int cancelAfter) {
    auto job = std::make_unique<CountJob>();
    job->AddFolder(dir / "tree");
    job->rules.push_back(CRule());
    job->registry = &registry;
    job->countThreads = threads;
    RecordingHost host;
    host.cancelAfterRecords = cancelAfter;
    std::thread worker = StartCountWorker(std::move(job), host);
    worker.join();
    Outcome out{host.log, {}};
    for (const auto& r : host.records) {
      out.numbers.push_back(Printf("%s %d %d %d %d %d", r->path.c_str(), r->totalLines, r->codeLines, r->commentLines,
                                   r->blankLines, r->mixedLines));
    }
    return out;
  };

  for (int cancelAfter : {-1, 100}) {
    SCOPED_TRACE(cancelAfter);
    const Outcome one = run(1, cancelAfter);
    const Outcome eight = run(8, cancelAfter);
    EXPECT_EQ(one.numbers.size(), cancelAfter < 0 ? 320u - 46u : 100u);
    EXPECT_EQ(eight.log, one.log);
    EXPECT_EQ(eight.numbers, one.numbers);
  }
}

// A refused file stops the visitor at once, also with files counted ahead.
TEST(CountJobParallel, VisitorDropsFilesCountedAhead) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) paths.push_back(dir.Write(Printf("f%02d.c", i), "int a;\n"));
  CLangGrammarRegistry registry;
  const auto rule = CRule();
  RecordingHost host;
  host.dialog.OnSearched(0, 7);  // the eighth file is beyond range
  int stoppedAt = -1;
  {
    CountFileVisitor visitor(host, &host, registry, StatisticsMode::Default, 8);
    EXPECT_EQ(visitor.PoolThreads(), 8);
    for (std::size_t i = 0; i < paths.size() && stoppedAt < 0; ++i) {
      if (visitor.Visit(paths[i], *rule) < 0) stoppedAt = static_cast<int>(i);
    }
    if (stoppedAt < 0 && visitor.Flush() < 0) stoppedAt = static_cast<int>(paths.size());
    EXPECT_EQ(visitor.GetCount(), 8);
    EXPECT_EQ(visitor.Visit(paths[0], *rule), -1);
    EXPECT_EQ(visitor.Flush(), -1);
  }
  EXPECT_GE(stoppedAt, 7);
  EXPECT_EQ(host.RecordPaths(), std::vector<std::string>(paths.begin(), paths.begin() + 7));
}

TEST(ProgressCancelPoll, AsksAtMostEvery30Milliseconds) {
  RecordingHost host;
  host.queryFromDialog = false;
  g_fakeNow = 5000;
  ProgressCancelPoll poll(&host, &FakeNow);

  struct Step {
    int64_t now;
    bool answer;  // what the dialog would say if asked
    bool stop;
    int queries;
  } steps[] = {
      {5000, true, false, 0}, {5029, true, false, 0},  // too early to ask
      {5030, false, false, 1},                          // asked: not cancelled, interval starts anew
      {5059, true, false, 1}, {5060, true, true, 2},    // asked: cancelled
      {5061, true, true, 3},                            // a cancelled answer does not restart
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now);
    g_fakeNow = s.now;
    host.queryAnswer = s.answer;
    EXPECT_EQ(poll.ShouldStop(), s.stop);
    EXPECT_EQ(host.queries, s.queries);
  }
  poll.Restart();
  g_fakeNow = 5080;
  EXPECT_FALSE(poll.ShouldStop());
  EXPECT_EQ(host.queries, 3);

  ProgressCancelPoll noDisplay(nullptr, &FakeNow);
  g_fakeNow = 9000;
  EXPECT_FALSE(noDisplay.ShouldStop());
}

TEST(Stopwatch, Operations) {
  g_fakeNow = 100;
  Stopwatch sw(10, &FakeNow);
  EXPECT_EQ(sw.Elapsed(), 0);
  EXPECT_FALSE(sw.Expired());
  g_fakeNow = 109;
  EXPECT_EQ(sw.Elapsed(), 0);  // only a stamp moves the last time
  sw.Stamp();
  EXPECT_EQ(sw.Elapsed(), 9);
  EXPECT_FALSE(sw.Expired());
  g_fakeNow = 110;
  sw.Stamp();
  EXPECT_TRUE(sw.Expired());
  g_fakeNow = 115;
  sw.Restart();  // start after the last stamp: never negative
  EXPECT_EQ(sw.Elapsed(), 0);
  g_fakeNow = 140;
  sw.Stamp();
  EXPECT_EQ(sw.Elapsed(), 25);
  sw.Reset();
  EXPECT_EQ(sw.Elapsed(), 0);

  Stopwatch real(0);
  real.Stamp();
  EXPECT_GE(real.Elapsed(), 0);
  EXPECT_TRUE(real.Expired());
}

// The dialog's answers and redraws while the clock stands still, so only
// the end-of-range rule can redraw.
TEST(ProgressState, TenFilesAlwaysDrawTheLastFour) {
  g_fakeNow = 0;
  CProgressState state(&FakeNow);
  state.OnSearched(0, 10);
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    ProgressInfo info;
    info.path = Printf("/src/f%d.c", i);
    info.index = i;
    EXPECT_EQ(state.OnProgress(info), 1);
    EXPECT_EQ(state.LastRedrawn(), i >= 7);
  }
  EXPECT_EQ(state.Display().status, "Processing - 10 of 10");
  EXPECT_EQ(state.Display().percent, "100%");
  EXPECT_EQ(state.Display().path, "/src/f10.c");
  EXPECT_EQ(state.Position(), 10);

  ProgressInfo beyond;
  beyond.index = 11;
  EXPECT_EQ(state.OnProgress(beyond), 0);
}

// The count's index steps over files that turned out to have no rule; one
// past the range is still refused, though the position never reached it.
TEST(ProgressState, AnIndexPastTheRangeStopsAfterASkip) {
  g_fakeNow = 0;
  const struct {
    std::vector<int32_t> indices;
    int answerOfLast;
  } cases[] = {
      {{1, 2, 3, 7}, 1},       // a step inside the range
      {{1, 2, 3, 11}, 0},      // a step past it
      {{1, 2, 3, 9, 10}, 1},   // the last files, after a step
      {{1, 2, 9, 10, 11}, 0},  // one more than the range
  };
  for (const auto& c : cases) {
    CProgressState state(&FakeNow);
    state.OnSearched(0, 10);
    for (std::size_t i = 0; i < c.indices.size(); ++i) {
      ProgressInfo info;
      info.index = c.indices[i];
      EXPECT_EQ(state.OnProgress(info), i + 1 < c.indices.size() ? 1 : c.answerOfLast)
          << testing::PrintToString(c.indices) << " at " << info.index;
    }
  }
}

TEST(ProgressState, TwoHundredFiftyFilesShowTenPercentAtFile25) {
  g_fakeNow = 0;
  CProgressState state(&FakeNow);
  state.OnSearched(0, 250);
  state.TakeChanges();
  ProgressInfo info;
  for (int i = 1; i < 25; ++i) {
    info.index = i;
    ASSERT_EQ(state.OnProgress(info), 1);
    ASSERT_FALSE(state.LastRedrawn());
  }
  EXPECT_EQ(state.Display().percent, " 0 %");
  g_fakeNow = 10;  // the display interval has passed
  info.index = 25;
  info.path = "/src/f25.c";
  EXPECT_EQ(state.OnProgress(info), 1);
  EXPECT_TRUE(state.LastRedrawn());
  EXPECT_EQ(state.Display().percent, "10%");
  EXPECT_EQ(state.Display().status, "Processing - 25 of 250");
  EXPECT_EQ(state.TakeChanges(), CProgressState::StatusChanged | CProgressState::PositionChanged |
                                     CProgressState::PercentChanged | CProgressState::PathChanged);
  // The interval starts anew with the redraw.
  g_fakeNow = 19;
  info.index = 26;
  state.OnProgress(info);
  EXPECT_FALSE(state.LastRedrawn());
}

TEST(ProgressState, SearchPhaseAndCancel) {
  g_fakeNow = 0;
  CProgressState state(&FakeNow);
  state.SetCaption("Please Wait...");
  state.SetStatus("Start To Count...");
  state.TakeChanges();

  ProgressInfo found;
  found.status = "Found 3 files";
  found.path = "/src/c.c";
  g_fakeNow = 10;
  EXPECT_EQ(state.OnProgress(found), 1);
  EXPECT_TRUE(state.LastRedrawn());
  EXPECT_EQ(state.Display().caption, "Please Wait...");
  EXPECT_EQ(state.Display().status, "Found 3 files");
  EXPECT_EQ(state.Display().percent, "0%");
  EXPECT_EQ(state.Position(), 0);
  EXPECT_EQ(state.TakeChanges() & CProgressState::CaptionChanged, 0u);

  found.caption = "Other";
  g_fakeNow = 20;
  state.OnProgress(found);
  EXPECT_EQ(state.Display().caption, "Other");

  EXPECT_FALSE(state.OnQueryCancel());
  state.Cancel();
  EXPECT_TRUE(state.OnQueryCancel());
  EXPECT_EQ(state.OnProgress(found), 0);
}

TEST(ProgressState, EmptyRangeStopsAtTheFirstFile) {
  CProgressState state;
  state.OnSearched(0, 0);
  ProgressInfo info;
  info.index = 1;
  EXPECT_EQ(state.OnProgress(info), 0);
  EXPECT_EQ(CProgressState::FormatPercent(1, 0, 0), "0%");
}

TEST(ProgressState, PercentRule) {
  struct Case {
    int32_t index, lower, upper;
    const char* text;
  } cases[] = {
      {0, 0, 100, "0%"},     {25, 0, 250, "10%"},          {10, 0, 10, "100%"},
      {15, 0, 10, "50%"},    {1, 0, 3, "33%"},             {6, 5, 15, "10%"},
      {2000000000, 0, 2000000000, "100%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CProgressState::FormatPercent(c.index, c.lower, c.upper), c.text) << c.index << " of " << c.upper;
  }
}

}  // namespace
