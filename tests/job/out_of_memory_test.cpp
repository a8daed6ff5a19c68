// Running out of memory during a count: the file it happened in is reported
// as not counted and the count goes on; memory that runs out outside a file
// ends that folder with ENOMEM. Never an abort.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "job/count_job.h"
#include "languages/lang_grammar_registry.h"
#include "support/temp_dir.h"

namespace {

// While set, every allocation made on a counting thread fails as a full
// memory would make it fail.
std::atomic<bool> g_failOnCountThreads{false};

bool OnCountThread() {
  char name[16] = {};
  return pthread_getname_np(pthread_self(), name, sizeof name) == 0 && std::strcmp(name, "tallyfox-count") == 0;
}

}  // namespace

// The replacement pairs malloc with free; the compiler cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  if (g_failOnCountThreads.load(std::memory_order_relaxed) && OnCountThread()) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

class Host : public CountHost {
 public:
  bool OnCountStart() override { return true; }
  int ProgressToDialog(const ProgressInfo&) override { return 1; }
  void Searched(int32_t) override {}
  bool QueryCancel() override { return false; }
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override {
    if (throwOnDeliver > 0 && --throwOnDeliver == 0) throw std::bad_alloc();
    counted.push_back(record->path);
  }
  void FileNotCounted(std::unique_ptr<FileStatistics> record, const CFileTypeRule& rule) override {
    notCounted.push_back(record->path + "|" + std::to_string(record->notCountedReason) + "|" + rule.languageName);
  }
  void FolderWalked(const FolderWalkResult& walk) override {
    if (walk.countPhase) walks.push_back(walk.folder + "|" + std::to_string(walk.result));
  }
  void CountFinished(int32_t) override {}
  void CountEnd(int32_t lastResult) override { ended = lastResult; }

  int throwOnDeliver = 0;  // the Nth delivery fails for want of memory
  std::vector<std::string> counted, notCounted, walks;
  int ended = -100;
};

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a/1.c", "a/2.c", "a/3.c", "b/4.c"}) dir.Write(name, "int x;\n");
  }
  std::unique_ptr<CountJob> Job(int threads) {
    auto job = std::make_unique<CountJob>();
    job->AddFolder(dir / "a");
    job->AddFolder(dir / "b");
    auto rule = std::make_unique<CFileTypeRule>();
    rule->languageType = 201;
    rule->languageName = "C";
    rule->patterns = {"*.c"};
    job->rules.push_back(std::move(rule));
    job->registry = &registry;
    job->countThreads = threads;
    return job;
  }
  testing_support::TempDir dir;
  CLangGrammarRegistry registry;
};

TEST_F(OutOfMemory, FilesWhoseCountRanOutAreNamedAndTheCountGoesOn) {
  Host host;
  g_failOnCountThreads = true;
  const int result = CountWorkerProc(Job(4), host);
  g_failOnCountThreads = false;
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(host.counted.empty());
  const std::string enomem = "|" + std::to_string(ENOMEM) + "|C";
  EXPECT_EQ(host.notCounted, (std::vector<std::string>{dir / "a/1.c" + enomem, dir / "a/2.c" + enomem,
                                                       dir / "a/3.c" + enomem, dir / "b/4.c" + enomem}));
  EXPECT_EQ(host.walks, (std::vector<std::string>{dir / "a|0", dir / "b|0"}));
  EXPECT_EQ(host.ended, 0);
}

// The host's own lists run out: that folder ends as one that could not be
// read, and the next folder is still counted.
TEST_F(OutOfMemory, MemoryThatRunsOutOutsideACountEndsOnlyItsFolder) {
  for (const int threads : {1, 4}) {
    Host host;
    host.throwOnDeliver = 2;
    EXPECT_EQ(CountWorkerProc(Job(threads), host), 0) << threads;
    ASSERT_EQ(host.walks.size(), 2u) << threads;
    EXPECT_EQ(host.walks[0], dir / "a|" + std::to_string(ENOMEM)) << threads;
    EXPECT_EQ(host.walks[1], dir / "b|0") << threads;
    EXPECT_EQ(host.counted.front(), dir / "a/1.c") << threads;
    EXPECT_EQ(host.counted.back(), dir / "b/4.c") << threads;
    EXPECT_EQ(host.ended, 0) << threads;
  }
}

}  // namespace
