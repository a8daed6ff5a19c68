// The count job's hooks for the command line: the rule of each delivered
// record, the result of each folder's walk, and a folder entry that names a
// file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "job/count_job.h"
#include "job/progress_state.h"
#include "languages/lang_grammar_registry.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Answers as the progress dialog does and writes down the hooks' calls.
class HookHost : public CountHost {
 public:
  CProgressState dialog;
  std::vector<std::string> log;
  std::vector<FolderWalkResult> walks;
  const CFileTypeRule* pendingRule = nullptr;
  int pauseEvery = 0;  // the worker stalls on every n-th file counted

  bool OnCountStart() override { return true; }
  int ProgressToDialog(const ProgressInfo& info) override {
    if (pauseEvery > 0 && info.index > 0 && info.index % pauseEvery == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    return dialog.OnProgress(info);
  }
  void Searched(int32_t found) override { dialog.OnSearched(0, found); }
  bool QueryCancel() override { return dialog.OnQueryCancel(); }
  void RecordRule(const CFileTypeRule& rule) override {
    EXPECT_EQ(pendingRule, nullptr) << "two rules before one record";
    pendingRule = &rule;
  }
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override {
    log.push_back(std::string(record->name()) + "=" + (pendingRule ? pendingRule->languageName : std::string("?")));
    pendingRule = nullptr;
  }
  void FolderWalked(const FolderWalkResult& walk) override { walks.push_back(walk); }
  void CountFinished(int32_t) override {}
  void CountEnd(int32_t) override {}
};

std::unique_ptr<CFileTypeRule> Rule(int32_t type, const char* name, std::vector<std::string> patterns) {
  auto rule = std::make_unique<CFileTypeRule>();
  rule->languageType = type;
  rule->languageName = name;
  rule->patterns = std::move(patterns);
  return rule;
}

class CountHooks : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<CountJob> MakeJob(const std::vector<std::string>& folders, bool countFilePaths) {
    auto job = std::make_unique<CountJob>();
    for (const std::string& f : folders) job->AddFolder(f);
    job->rules.push_back(Rule(201, "C", {"*.c"}));
    job->rules.push_back(Rule(1201, "Shell", {"*.sh"}));
    job->registry = &m_registry;
    job->countThreads = GetParam();
    job->countFilePaths = countFilePaths;
    return job;
  }

  CLangGrammarRegistry m_registry;
  TempDir m_dir;
};

INSTANTIATE_TEST_SUITE_P(Threads, CountHooks, ::testing::Values(1, 8));

TEST_P(CountHooks, EveryRecordComesWithItsRuleAndEveryFolderWithItsResult) {
  for (int i = 0; i < 20; ++i) {
    m_dir.Write("src/f" + std::to_string(i) + (i % 3 == 0 ? ".sh" : ".c"), "x\n");
  }
  HookHost host;
  CountWorkerProc(MakeJob({m_dir / "missing", m_dir / "src"}, false), host);

  ASSERT_EQ(host.log.size(), 20u);
  for (const std::string& entry : host.log) {
    const bool shell = entry.find(".sh=") != std::string::npos;
    EXPECT_EQ(entry.substr(entry.find('=') + 1), shell ? "Shell" : "C") << entry;
  }
  // Both phases, both folders, in order; the missing one names itself.
  ASSERT_EQ(host.walks.size(), 4u);
  const bool phases[] = {false, false, true, true};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(host.walks[i].countPhase, phases[i]);
    EXPECT_EQ(host.walks[i].folder, m_dir / (i % 2 == 0 ? "missing" : "src"));
  }
  EXPECT_EQ(host.walks[2].result, ENOENT);
  EXPECT_EQ(host.walks[2].failedFolder, m_dir / "missing");
  EXPECT_EQ(host.walks[3].result, 0);
  EXPECT_TRUE(host.walks[3].failedFolder.empty());
}

TEST(CountPool, EveryFileArrivesThroughManySleepsAndWakes) {
  // Now and then the worker stalls long enough for the counting threads to
  // fall asleep, and the next files must wake them again. More files than
  // the window holds, so the worker submits between its stalls.
  TempDir dir;
  for (int f = 0; f < 150; ++f) {
    for (int i = 0; i < (f % 7) + 1; ++i) {
      dir.Write("t/d" + std::to_string(f) + "/f" + std::to_string(i) + ".c", std::string(static_cast<std::size_t>(i * 50), '\n'));
    }
  }
  CLangGrammarRegistry registry;
  for (const int threads : {2, 3, 8}) {
    for (int round = 0; round < 3; ++round) {
      auto job = std::make_unique<CountJob>();
      job->AddFolder(dir / "t");
      job->rules.push_back(Rule(201, "C", {"*.c"}));
      job->registry = &registry;
      job->countThreads = threads;
      HookHost host;
      host.pauseEvery = 7 + round;
      CountWorkerProc(std::move(job), host);
      EXPECT_EQ(host.log.size(), 594u) << threads;
    }
  }
}

TEST_P(CountHooks, UnreadableSubfolderIsNamed) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root reads every folder";
  m_dir.Write("src/a.c", "x\n");
  m_dir.Write("src/locked/b.c", "x\n");
  ASSERT_EQ(::chmod((m_dir / "src/locked").c_str(), 0), 0);
  HookHost host;
  CountWorkerProc(MakeJob({m_dir / "src"}, false), host);
  ASSERT_EQ(host.walks.size(), 2u);
  EXPECT_EQ(host.walks[1].result, EACCES);
  EXPECT_EQ(host.walks[1].failedFolder, m_dir / "src/locked");
}

TEST_P(CountHooks, AFileAmongTheFoldersIsCountedAloneOnlyWhenAsked) {
  const std::string file = m_dir.Write("one/tool.sh", "echo\n");
  const std::string other = m_dir.Write("one/readme.txt", "text\n");

  HookHost counted;
  CountWorkerProc(MakeJob({file, other, m_dir / "one"}, true), counted);
  // The file alone, the unmatched file not at all, then the folder.
  EXPECT_EQ(counted.log, (std::vector<std::string>{"tool.sh=Shell", "tool.sh=Shell"}));
  ASSERT_EQ(counted.walks.size(), 6u);
  EXPECT_EQ(counted.walks[3].result, 0);
  EXPECT_EQ(counted.walks[4].result, 0);

  // The application's walk: a file is no folder.
  HookHost walked;
  CountWorkerProc(MakeJob({file}, false), walked);
  EXPECT_TRUE(walked.log.empty());
  ASSERT_EQ(walked.walks.size(), 2u);
  EXPECT_EQ(walked.walks[1].result, ENOTDIR);
}

}  // namespace
