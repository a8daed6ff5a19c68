// A limit of open files that leaves room for a few descriptors only: the
// count uses fewer threads instead of failing to open files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "job/count_job.h"
#include "languages/lang_grammar_registry.h"
#include "support/temp_dir.h"

namespace {

class Host : public CountHost {
 public:
  bool OnCountStart() override { return true; }
  int ProgressToDialog(const ProgressInfo&) override { return 1; }
  void Searched(int32_t) override {}
  bool QueryCancel() override { return false; }
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override { counted.push_back(record->totalLines); }
  void FileNotCounted(std::unique_ptr<FileStatistics> record, const CFileTypeRule&) override {
    notCounted.push_back(record->path);
  }
  void CountFinished(int32_t) override {}
  void CountEnd(int32_t lastResult) override { ended = lastResult; }
  std::vector<int> counted;
  std::vector<std::string> notCounted;
  int ended = -100;
};

// Restores the limit however the test ends.
class ScopedFileLimit {
 public:
  explicit ScopedFileLimit(rlim_t soft) {
    ::getrlimit(RLIMIT_NOFILE, &m_saved);
    struct rlimit tight = m_saved;
    tight.rlim_cur = soft;
    m_set = ::setrlimit(RLIMIT_NOFILE, &tight) == 0;
  }
  ~ScopedFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
  bool Set() const { return m_set; }

 private:
  struct rlimit m_saved {};
  bool m_set = false;
};

TEST(DescriptorLimit, EveryFileIsCountedWithTheDescriptorsThatAreLeft) {
  testing_support::TempDir dir;
  for (int i = 0; i < 300; ++i) dir.Write("d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".c", "int x;\n");
  CLangGrammarRegistry registry;
  for (const int32_t reserve : {0, 3}) {
    const int64_t free = FreeDescriptors();
    ASSERT_GT(free, 0);
    auto job = std::make_unique<CountJob>();
    job->AddFolder(dir.path());
    auto rule = std::make_unique<CFileTypeRule>();
    rule->languageType = 201;
    rule->patterns = {"*.c"};
    job->rules.push_back(std::move(rule));
    job->registry = &registry;
    job->countThreads = 16;
    job->readAheadThreads = 4;
    job->descriptorReserve = reserve;
    Host host;
    {
      // Room for the walk, the reserve and two more.
      struct rlimit now;
      ::getrlimit(RLIMIT_NOFILE, &now);
      ScopedFileLimit limit(now.rlim_cur - static_cast<rlim_t>(free) + 6 + static_cast<rlim_t>(reserve));
      ASSERT_TRUE(limit.Set());
      ASSERT_EQ(FreeDescriptors(), 6 + reserve);
      EXPECT_EQ(CountWorkerProc(std::move(job), host), 0);
    }
    EXPECT_EQ(host.notCounted, std::vector<std::string>()) << reserve;
    EXPECT_EQ(host.counted, std::vector<int>(300, 1)) << reserve;
    EXPECT_EQ(host.ended, 0) << reserve;
  }
}

}  // namespace
