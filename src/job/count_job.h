#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/file_statistics.h"
#include "filters/file_type_rules.h"
#include "job/count_host.h"
#include "job/dir_enum.h"
#include "job/git_revision.h"
#include "job/stopwatch.h"
#include "job/walk_filter.h"

class CLangGrammarRegistry;

// Everything one count needs, collected on the user-interface thread and
// owned by the worker from the moment it starts.
struct CountJob {
  std::vector<std::string> folders;  // in order, without trailing '/'
  CFileTypeRuleList rules;
  int32_t includeSubfolders = 1;
  // Read-only for the whole job; null means the process-wide registry.
  const CLangGrammarRegistry* registry = nullptr;
  int32_t statisticsMode = StatisticsMode::Default;
  // Threads that count files in the count phase; 1 counts on the worker.
  int32_t countThreads = 1;
  // A folder entry that names a regular file is counted alone when a rule
  // accepts its name (the command-line counter). Off, such an entry is
  // walked as a folder and ends with ENOTDIR, as the application expects.
  bool countFilePaths = false;
  // Subfolders are read ahead of the walk on this many threads (the
  // command-line counter); 0 reads each folder when the walk comes to it.
  int32_t readAheadThreads = 0;
  // File descriptors the count leaves free for the rest of the process (the
  // window system); counting and read-ahead threads are fewer when the limit
  // of open files leaves too few for them.
  int32_t descriptorReserve = 0;
  // Ignore rules, excluded folders, each file once; all off by default.
  WalkSettings walk;
  // Beside folders: the Git revision each folder is counted at, "" for the
  // files on disk (empty when no folder has one).
  std::vector<std::string> revisions;

  // Appends a folder with its trailing '/' removed ("/" stays "/").
  void AddFolder(std::string folder);
  // The same for a folder of a Git revision.
  void AddRevisionFolder(std::string folder, std::string revision);
  const std::string& RevisionOf(std::size_t index) const;
};

// Descriptors this process may still open: its limit of open files less
// those open now.
int64_t FreeDescriptors();

// More counting threads than this are clamped.
constexpr int32_t COUNT_THREADS_MAX = 64;

// Search phase: counts matched files and shows how many were found.
class SearchFileVisitor : public FileVisitor {
 public:
  explicit SearchFileVisitor(CountHost* progress);
  int Visit(const std::string& path, const CFileTypeRule& rule) override;
  // Counted as found without reading it.
  int VisitPending(const std::string& path, const HeadQuery& query) override;
  int VisitPendingContent(const std::string& path, const HeadQuery& query, const BlobRef& blob) override;
  int GetCount() const override { return m_nCount; }

 private:
  int Found(const std::string& path);

  CountHost* m_progress;  // null: no progress display
  int32_t m_nCount = 0;
  ProgressInfo m_info;  // reused, so a visit allocates nothing once warm
};

// Count phase: shows each file, counts it and hands the record to the owner.
// With more than one counting thread, files are counted ahead on a pool in a
// small window and delivered strictly in walk order; a file's progress
// message is still sent before its record, and files counted ahead are
// dropped unseen when the job stops. A file whose head decides its rule is
// decided where it is counted, from the counter's own first read; one that
// turns out to have no rule is passed over without a message or a record,
// though the progress index (the file's place among those the search
// found) counts it.
class CountFileVisitor : public FileVisitor {
 public:
  // `found` is the number the search phase found: a file passed over past
  // it still sends its message, so that the display stops the count there
  // as it stops it at any file the search did not find.
  CountFileVisitor(CountHost& owner, CountHost* progress, const CLangGrammarRegistry& registry,
                   int32_t statisticsMode, int32_t countThreads = 1, int32_t found = INT32_MAX);
  ~CountFileVisitor() override;
  CountFileVisitor(const CountFileVisitor&) = delete;
  CountFileVisitor& operator=(const CountFileVisitor&) = delete;

  int Visit(const std::string& path, const CFileTypeRule& rule) override;
  // Counted from the blob; a blob met before (with the same language) is
  // not counted again.
  int VisitContent(const std::string& path, const CFileTypeRule& rule, const BlobRef& blob) override;
  int VisitPending(const std::string& path, const HeadQuery& query) override;
  // Decided and counted where it is counted; a blob met before under a name
  // with the same choice is not read again.
  int VisitPendingContent(const std::string& path, const HeadQuery& query, const BlobRef& blob) override;
  // Blobs that could not be read (counted as empty).
  // Each blob that could not be read: its path and why.
  const std::vector<std::string>& UnreadableBlobs() const { return m_unreadable; }
  // Files whose progress message has been sent.
  int GetCount() const override { return m_nCount; }

  // Delivers every file still in flight, in order. Returns -1 when a
  // progress answer stopped the job (the rest are dropped), else the count.
  int Flush();
  // Counting threads actually running (0: counting on the caller's thread).
  int PoolThreads() const;

 private:
  struct Pool;

  int DeliverOldest();
  void Deliver(std::unique_ptr<FileStatistics> record, const CFileTypeRule& rule);
  int Submit(const std::string& path, const CFileTypeRule* rule, const HeadQuery* head, const BlobRef* blob);
  // The progress message of the file at m_position; false when its answer
  // stopped the job. AskNext moves on to the next file first.
  bool AskAt(const std::string& path);
  bool AskNext(const std::string& path);
  // A file passed over without a record; false when the job stops there.
  bool PassOver(const std::string& path, bool found);
  std::unique_ptr<FileStatistics> CountNow(const std::string& path, const CFileTypeRule& rule, const BlobRef* blob);

  CountHost& m_owner;
  CountHost* m_progress;
  const CLangGrammarRegistry& m_registry;
  int32_t m_statisticsMode;
  int32_t m_nCount = 0;
  int32_t m_position = 0;  // files passed, with those passed over
  int32_t m_found;
  bool m_stopped = false;  // a progress answer stopped the job
  ProgressInfo m_info;
  std::unique_ptr<Pool> m_pool;
  // Counts of the blobs met so far (without a path), by object name and
  // language: keys and values that need no memory of their own, as a large
  // revision meets tens of thousands.
  struct BlobKey {
    std::array<char, 64> oid{};
    int32_t language = 0;
    bool operator==(const BlobKey&) const = default;
  };
  struct BlobKeyHash {
    std::size_t operator()(const BlobKey& key) const noexcept;
  };
  static BlobKey KeyOf(const BlobRef& blob, int32_t language);
  void RememberBlob(const BlobKey& key, FileStatistics& record);
  std::unordered_map<BlobKey, FileStatistics, BlobKeyHash> m_blobCounts;
  // The rules the heads of blobs chose, by object name and what the name
  // left to choose from: the same blob under another name may get another.
  struct BlobRuleKey {
    std::array<char, 64> oid{};
    ContentCandidates choice;
    bool operator==(const BlobRuleKey&) const = default;
  };
  struct BlobRuleKeyHash {
    std::size_t operator()(const BlobRuleKey& key) const noexcept;
  };
  static BlobRuleKey RuleKeyOf(const BlobRef& blob, const HeadQuery& query);
  std::unique_ptr<FileStatistics> CountPendingBlob(const std::string& path, const HeadQuery& query,
                                                   const BlobRef& blob, const CFileTypeRule*& rule, bool& readable,
                                                   std::string& why);
  // After a blob's head chose its rule: the rule and, once, its counts.
  void RememberDecidedBlob(const BlobRef& blob, const HeadQuery& query, const CFileTypeRule& rule,
                           FileStatistics& record, bool readable, const std::string& why);
  std::unordered_map<BlobRuleKey, const CFileTypeRule*, BlobRuleKeyHash> m_blobRules;
  std::vector<std::string> m_unreadable;
};

// Asks the progress display whether the user cancelled, at most every 30 ms.
class ProgressCancelPoll : public CancelPoll {
 public:
  explicit ProgressCancelPoll(CountHost* progress, Stopwatch::NowFn now = &Stopwatch::SteadyNowMs);
  bool ShouldStop() override;
  void Restart() override;

 private:
  CountHost* m_progress;
  Stopwatch m_stopwatch;
};

// The worker: walks every folder twice (search, then count) and talks to the
// host only through its calls. Returns 0, or -1 when cancelled while
// searching. The job is destroyed before it returns.
int CountWorkerProc(std::unique_ptr<CountJob> job, CountHost& host);

// Starts CountWorkerProc on a new thread and returns it; the owner joins it
// after CountEnd has returned (never inside a host call, which the worker is
// waiting on), and the host must outlive it. When no thread can be made, the job is
// dropped (with a trace line) and the returned thread is not joinable.
std::thread StartCountWorker(std::unique_ptr<CountJob> job, CountHost& host);
