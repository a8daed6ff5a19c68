#include "job/count_job.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>
#include <system_error>
#include <utility>

#include "engine/counter_factory.h"
#include "engine/line_counter.h"
#include "languages/lang_grammar_registry.h"
#include "platform/stdio_ex_file.h"
#include "platform/trace.h"

namespace {

constexpr int64_t CANCEL_POLL_INTERVAL_MS = 30;
// Files in flight per counting thread: enough to keep every thread busy
// while the worker waits for the oldest (a generated header of megabytes,
// or a revision's blob at the end of a long delta chain, takes as long as
// thousands of ordinary files), small enough to bound memory (a slot holds
// a path and, once counted, its record: about 1 MB for 15 threads).
constexpr std::size_t FILES_IN_FLIGHT_PER_THREAD = 256;

int AskProgress(CountHost* progress, const ProgressInfo& info) {
  return progress ? progress->ProgressToDialog(info) : 0;
}

// The revision trees of a job's folders, opened once for both phases.
struct RevisionTrees {
  std::vector<std::unique_ptr<CGitRevisionTree>> trees;
  std::vector<std::string> errors;
  std::vector<bool> opened;
  // The first tree's blobs are counted ahead during the search on this many
  // threads (none: not at all), as the count will count them.
  int aheadThreads = 0;
  const CLangGrammarRegistry* registry = nullptr;
  int32_t mode = 0;
};

// One folder of the job; with countFilePaths a folder that names a regular
// file is that file alone (visited when a rule accepts its name). A folder
// of a Git revision is walked in the repository's objects.
int WalkJobFolder(const CountJob& job, const CFileTypeMatcher& matcher, std::size_t index, FileVisitor& visitor,
                  CancelPoll& poll, std::string& failedFolder, std::string& message, CWalkFilter* filter,
                  RevisionTrees& revisions) {
  const std::string& folder = job.folders[index];
  failedFolder.clear();
  message.clear();
  if (const std::string& revision = job.RevisionOf(index); !revision.empty()) {
    if (revisions.trees.size() <= index) {
      revisions.trees.resize(job.folders.size());
      revisions.errors.resize(job.folders.size());
      revisions.opened.resize(job.folders.size());
    }
    if (!revisions.opened[index]) {
      revisions.opened[index] = true;
      revisions.trees[index] = CGitRevisionTree::Open(folder, revision, revisions.errors[index]);
      if (revisions.trees[index] && revisions.aheadThreads > 0) {
        revisions.trees[index]->CountAhead(*revisions.registry, revisions.mode, revisions.aheadThreads);
        revisions.aheadThreads = 0;
      }
    }
    int result = EIO;
    if (revisions.trees[index]) {
      result = revisions.trees[index]->Walk(folder, job.rules, job.includeSubfolders != 0, visitor, poll, filter,
                                            message, &matcher);
    } else {
      message = revisions.errors[index];
    }
    if (result > 0) {
      failedFolder = folder;
      brindle::Trace("Git revision %s of %s: %s\n", revision.c_str(), folder.c_str(), message.c_str());
    }
    return result;
  }
  struct stat st;
  if (job.countFilePaths && ::stat(folder.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    const std::size_t slash = folder.rfind('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    std::string scratch;
    const NameMatch match = matcher.Match(name, scratch);
    if (!match.rule && !match.byHead) return 0;
    if (filter && !filter->TakeSingleFile(folder)) return 0;
    if (poll.ShouldStop()) return -1;
    // As in a folder: a file its head decides is read where it is counted.
    const int result = match.byHead ? visitor.VisitPending(folder, match.head) : visitor.Visit(folder, *match.rule);
    return result < 0 ? result : 0;
  }
  return EnumDirectoryIt(folder, job.rules, job.includeSubfolders != 0, visitor, poll, &failedFolder,
                         job.includeSubfolders != 0 ? job.readAheadThreads : 0, filter, &matcher);
}

// The record of a file whose count ran out of memory.
std::unique_ptr<FileStatistics> OutOfMemoryRecord(const std::string& path, const CFileTypeRule& rule) {
  brindle::Trace("Out of memory counting %s", path.c_str());
  auto record = std::make_unique<FileStatistics>();
  record->SetPath(path);
  record->languageType = rule.languageType;
  record->SetLanguage(rule.languageName);
  MarkNotCounted(*record, ENOMEM);
  return record;
}

// What CountByHead made of a file.
struct HeadOutcome {
  const CFileTypeRule* rule = nullptr;  // null: no record, the file has no rule
  bool found = true;                    // false: the search left it out too (not executable)
};

// Counts a file whose head decides its rule, from one open: the head the
// counter reads first decides, and the count goes on from it. The outcome's
// rule is set as soon as it is known; it stays null, and no record comes
// back, for a file that has no rule (its head names none, or it is left out
// or cannot be read and its name chose no rule either).
std::unique_ptr<FileStatistics> CountByHead(const std::string& path, const HeadQuery& query,
                                            const CLangGrammarRegistry& registry, int32_t mode,
                                            HeadOutcome& outcome) {
  static_assert(CFileTypeMatcher::kHeadBytes == CLineCounter::kTextCheckBytes,
                "the head that decides is the counter's first read");
  outcome = HeadOutcome();
  const CFileTypeRule*& rule = outcome.rule;
  CStdioExFile file;
  std::string_view head;
  switch (OpenHead(path, query, file, head)) {
    case HeadOpen::Skipped:
      outcome.found = false;
      return nullptr;
    case HeadOpen::Failed:
      // A file its name chose is named as unreadable, as any other.
      rule = query.Fallback();
      return rule ? CountOneFile(path, *rule, registry, mode) : nullptr;
    case HeadOpen::Read:
      break;
  }
  rule = query.matcher->DecideByHead(query, head);
  if (!rule) return nullptr;
  return CountOneOpenFile(path, *rule, file, head, registry, mode);
}

// Walks one folder of a phase. Memory that runs out outside a file's count
// (the walk, the host's lists) ends the folder with ENOMEM, as a folder that
// cannot be read, rather than the process.
int WalkPhaseFolder(const CountJob& job, const CFileTypeMatcher& matcher, std::size_t index, FileVisitor& visitor,
                    CancelPoll& poll, std::string& failedFolder, std::string& message, CWalkFilter* filter,
                    RevisionTrees& revisions) {
  try {
    return WalkJobFolder(job, matcher, index, visitor, poll, failedFolder, message, filter, revisions);
  } catch (const std::bad_alloc&) {
    brindle::Trace("Out of memory walking %s", job.folders[index].c_str());
    failedFolder = job.folders[index];
    return ENOMEM;
  }
}

void ReportFolder(CountHost& host, bool countPhase, const std::string& folder, int result,
                  const std::string& failedFolder, const std::string& message) {
  FolderWalkResult walk;
  walk.countPhase = countPhase;
  walk.folder = folder;
  walk.result = result;
  if (result > 0) {
    walk.failedFolder = failedFolder;
    walk.message = message;
  }
  host.FolderWalked(walk);
}

}  // namespace

int64_t FreeDescriptors() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return INT32_MAX;
  int64_t open = 0;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(fds)) open += entry->d_name[0] != '.';
    ::closedir(fds);
    --open;  // the listing's own
  } else {
    const int64_t highest = std::min<int64_t>(static_cast<int64_t>(limit.rlim_cur), 1 << 16);
    for (int fd = 0; fd < highest; ++fd) open += ::fcntl(fd, F_GETFD) != -1;
  }
  return static_cast<int64_t>(limit.rlim_cur) - open;
}

void CountJob::AddFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  folders.push_back(std::move(folder));
  if (!revisions.empty()) revisions.resize(folders.size());
}

void CountJob::AddRevisionFolder(std::string folder, std::string revision) {
  AddFolder(std::move(folder));
  revisions.resize(folders.size());
  revisions.back() = std::move(revision);
}

const std::string& CountJob::RevisionOf(std::size_t index) const {
  static const std::string none;
  return index < revisions.size() ? revisions[index] : none;
}

// ---------------------------------------------------------------- search

SearchFileVisitor::SearchFileVisitor(CountHost* progress) : m_progress(progress) {}

int SearchFileVisitor::Visit(const std::string& path, const CFileTypeRule& /*rule*/) { return Found(path); }

int SearchFileVisitor::VisitPending(const std::string& path, const HeadQuery& query) {
  // Its head is not read here but where it is counted: the count phase
  // passes over a file it names no rule for. So the number found is at most
  // that many too high, and never too low.
  if (!PassesExecutableCheck(path, query)) return m_nCount;
  return Found(path);
}

int SearchFileVisitor::VisitPendingContent(const std::string& path, const HeadQuery& /*query*/,
                                           const BlobRef& /*blob*/) {
  // As a file on disk: found here, its head read only where it is counted.
  return Found(path);
}

int SearchFileVisitor::Found(const std::string& path) {
  ++m_nCount;
  // "Found %d files", without printf's cost for every file found.
  char number[16];
  const auto end = std::to_chars(number, number + sizeof number, m_nCount).ptr;
  m_info.status.assign("Found ");
  m_info.status.append(number, end);
  m_info.status.append(" files");
  m_info.path.assign(path);
  m_info.index = 0;
  if (AskProgress(m_progress, m_info) == 0) return -1;
  return m_nCount;
}

// ---------------------------------------------------------------- count

// What the folder's failure says of a blob that could not be read.
static std::string UnreadableText(const std::string& path, const std::string& why) {
  return path + " cannot be read (a damaged repository?)" + (why.empty() ? "" : ": " + why);
}

// Counting threads over a ring of slots. Only the worker fills slots and
// takes results, in walk order; a counting thread claims the oldest slot
// nobody has started, counts it and marks it done. A slot is filled again
// only after the worker took its result, so nobody writes a slot another
// thread is reading.
//
// The worker walks the folders for every counting thread, so whatever it
// pays per file bounds the whole count. It takes no lock: the ring's
// counters are atomics. Waking a sleeping thread costs the waker a system
// call, so a counting thread without work spins a while (tens of
// microseconds, about what a file takes to count) before it sleeps, the
// worker wakes one sleeper only when no thread is awake without work and no
// wake is on its way, and a woken thread wakes the next one when more files
// wait than the idle threads can take. The worker spins a little on the
// oldest slot before it sleeps on it in turn.
struct CountFileVisitor::Pool {
  struct Slot {
    std::string path;
    const CFileTypeRule* rule = nullptr;
    bool byHead = false;
    HeadQuery head;
    HeadOutcome outcome;  // of a file whose head decides: set by its counting thread
    bool hasBlob = false;
    BlobRef blob;
    const FileStatistics* cached = nullptr;  // counts of the same blob, met before
    bool readable = true;
    std::string why;  // when not readable
    std::unique_ptr<FileStatistics> result;
    std::exception_ptr error;
    std::atomic<int> done{0};
  };

  Pool(const CLangGrammarRegistry& registry, int32_t statisticsMode, int32_t threadCount)
      : m_registry(registry), m_statisticsMode(statisticsMode),
        m_slots(static_cast<std::size_t>(threadCount) * FILES_IN_FLIGHT_PER_THREAD) {
    for (int32_t i = 0; i < threadCount; ++i) {
      try {
        m_threads.emplace_back(&Pool::Run, this);
      } catch (const std::system_error& e) {
        brindle::Trace("Count thread %d not started: %s", static_cast<int>(i), e.what());
        break;
      }
    }
  }

  ~Pool() {
    m_stopping.store(true);
    m_wakeups.fetch_add(1);
    m_wakeups.notify_all();
    for (std::thread& t : m_threads) t.join();
  }

  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Worker side: m_filled and m_delivered belong to the worker alone.
  bool Full() const { return m_filled - m_delivered == m_slots.size(); }
  bool Empty() const { return m_filled == m_delivered; }
  const std::string& OldestPath() const { return m_slots[m_delivered % m_slots.size()].path; }
  // Known before the oldest is done unless its head decides it.
  const CFileTypeRule* OldestRule() const { return m_slots[m_delivered % m_slots.size()].rule; }
  bool OldestByHead() const { return m_slots[m_delivered % m_slots.size()].byHead; }
  // Of the oldest slot, valid until TakeOldest: its blob when it was
  // counted from one that was not met before, and whether it could be read.
  const BlobRef* OldestNewBlob() const {
    const Slot& slot = m_slots[m_delivered % m_slots.size()];
    return slot.hasBlob && !slot.cached ? &slot.blob : nullptr;
  }
  // Of the oldest slot, valid until TakeOldest: what decides its rule.
  const HeadQuery& OldestHead() const { return m_slots[m_delivered % m_slots.size()].head; }

  // `rule` is null for a file whose head decides, as `head` says.
  void Submit(const std::string& path, const CFileTypeRule* rule, const HeadQuery* head, const BlobRef* blob,
              const FileStatistics* cached) {
    Slot& slot = m_slots[m_filled % m_slots.size()];
    slot.path.assign(path);
    slot.rule = rule;
    slot.byHead = head != nullptr;
    if (head) slot.head = *head;
    slot.hasBlob = blob != nullptr;
    if (blob) slot.blob = *blob;
    slot.cached = cached;
    slot.readable = true;
    ++m_filled;
    m_submitted.store(m_filled);
    if (m_sleeping.load() > 0 && m_awakeIdle.load() == 0 && !m_waking.exchange(true)) WakeOne();
  }

  std::unique_ptr<FileStatistics> TakeOldest(bool* readable = nullptr, std::string* why = nullptr) {
    Slot& slot = m_slots[m_delivered % m_slots.size()];
    for (int round = 0; round < SPIN_ROUNDS && slot.done.load(std::memory_order_acquire) == 0; ++round) CpuRelax();
    if (slot.done.load() == 0) {
      m_workerWaiting.store(true);
      while (slot.done.load() == 0) slot.done.wait(0);
      m_workerWaiting.store(false);
    }
    std::unique_ptr<FileStatistics> result = std::move(slot.result);
    if (readable) *readable = slot.readable;
    if (slot.byHead) m_lastOutcome = slot.outcome;
    if (why) why->swap(slot.why);
    std::exception_ptr error = std::exchange(slot.error, nullptr);
    slot.done.store(0, std::memory_order_relaxed);
    ++m_delivered;
    // Same as counting on the worker: a failure surfaces on the worker.
    if (error) std::rethrow_exception(error);
    return result;
  }

  int ThreadCount() const { return static_cast<int>(m_threads.size()); }
  // Of the file whose head decides that TakeOldest took last (also when it
  // threw): its rule and whether the search found it.
  const HeadOutcome& LastOutcome() const { return m_lastOutcome; }

 private:
  // Rounds a thread without work spins before it sleeps.
  static constexpr int SPIN_ROUNDS = 2000;
  static constexpr int YIELD_EVERY = 64;
  static constexpr std::size_t CACHE_LINE = 64;

  void WakeOne() {
    m_wakeups.fetch_add(1);
    m_wakeups.notify_one();
  }

  static void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
  }

  // The oldest slot nobody has started; false when the pool stops (files
  // not started by then are never counted).
  bool Claim(uint64_t& index) {
    bool idle = false;  // counted in m_awakeIdle
    int rounds = 0;
    for (;;) {
      if (m_stopping.load(std::memory_order_acquire)) {
        if (idle) m_awakeIdle.fetch_sub(1);
        return false;
      }
      uint64_t started = m_started.load(std::memory_order_relaxed);
      if (started < m_submitted.load(std::memory_order_acquire)) {
        if (m_started.compare_exchange_weak(started, started + 1, std::memory_order_acq_rel,
                                            std::memory_order_relaxed)) {
          if (idle) m_awakeIdle.fetch_sub(1);
          index = started;
          // Pass the wake on while files wait that nobody awake will take.
          if (m_sleeping.load() > 0 && m_submitted.load() - (started + 1) > m_awakeIdle.load() &&
              !m_waking.exchange(true)) {
            WakeOne();
          }
          return true;
        }
        continue;
      }
      if (!idle) {
        idle = true;
        m_awakeIdle.fetch_add(1);
      }
      if (++rounds < SPIN_ROUNDS) {
        // Now and then the processor goes to whoever else is waiting for
        // it: on a busy machine that may be the worker itself.
        if (rounds % YIELD_EVERY == 0) {
          std::this_thread::yield();
        } else {
          CpuRelax();
        }
        continue;
      }
      // Going to sleep. The worker reads m_sleeping, m_awakeIdle and
      // m_waking after it published a file, and this thread looks for work
      // again after changing them, so either it sees the file or the worker
      // wakes it. m_waking is cleared on the way in and out: a wake that
      // found nobody asleep must not keep the next ones from being sent.
      const int wakeups = m_wakeups.load();
      m_sleeping.fetch_add(1);
      m_awakeIdle.fetch_sub(1);
      m_waking.store(false);
      idle = false;
      if (!m_stopping.load() && m_started.load() >= m_submitted.load()) m_wakeups.wait(wakeups);
      m_sleeping.fetch_sub(1);
      m_waking.store(false);
      rounds = 0;
    }
  }

  void Run() {
    // Named, so that top and perf tell the counting threads from the worker.
    pthread_setname_np(pthread_self(), "tallyfox-count");
    uint64_t index = 0;
    while (Claim(index)) {
      Slot& slot = m_slots[index % m_slots.size()];
      try {
        if (slot.byHead && slot.hasBlob) {
          slot.outcome = HeadOutcome();
          slot.result = CountOneBlobByHead(slot.path, slot.blob, slot.head, m_registry, m_statisticsMode,
                                           slot.outcome.rule, &slot.readable, &slot.why);
        } else if (slot.byHead) {
          slot.result = CountByHead(slot.path, slot.head, m_registry, m_statisticsMode, slot.outcome);
        } else if (slot.cached) {
          slot.result = std::make_unique<FileStatistics>(*slot.cached);
          slot.result->SetPath(slot.path);
        } else if (slot.hasBlob) {
          slot.result = CountOneBlob(slot.path, slot.blob, *slot.rule, m_registry, m_statisticsMode, &slot.readable,
                                     &slot.why);
        } else {
          slot.result = CountOneFile(slot.path, *slot.rule, m_registry, m_statisticsMode);
        }
      } catch (...) {
        slot.error = std::current_exception();
      }
      slot.done.store(1);
      if (m_workerWaiting.load()) slot.done.notify_one();
    }
  }

  const CLangGrammarRegistry& m_registry;
  const int32_t m_statisticsMode;
  std::vector<Slot> m_slots;
  std::vector<std::thread> m_threads;
  // Each on a cache line of its own: the worker writes the first, the
  // counting threads fight over the second, and neither should slow the other.
  alignas(CACHE_LINE) std::atomic<uint64_t> m_submitted{0};  // m_filled, published to the counting threads
  alignas(CACHE_LINE) std::atomic<uint64_t> m_started{0};    // slots claimed by counting threads
  alignas(CACHE_LINE) std::atomic<uint64_t> m_awakeIdle{0};  // threads without work that are still spinning
  std::atomic<uint64_t> m_sleeping{0};
  std::atomic<int> m_wakeups{0};      // what sleeping threads wait on
  std::atomic<bool> m_waking{false};  // a wake was sent that no thread has taken up yet
  std::atomic<bool> m_workerWaiting{false};
  std::atomic<bool> m_stopping{false};
  alignas(CACHE_LINE) uint64_t m_filled = 0;  // slots the worker has filled
  uint64_t m_delivered = 0;                   // results the worker has taken
  HeadOutcome m_lastOutcome;
};

CountFileVisitor::CountFileVisitor(CountHost& owner, CountHost* progress, const CLangGrammarRegistry& registry,
                                   int32_t statisticsMode, int32_t countThreads, int32_t found)
    : m_owner(owner), m_progress(progress), m_registry(registry), m_statisticsMode(statisticsMode), m_found(found) {
  countThreads = std::min(countThreads, COUNT_THREADS_MAX);
  if (countThreads > 1) {
    m_pool = std::make_unique<Pool>(registry, statisticsMode, countThreads);
    if (m_pool->ThreadCount() == 0) m_pool.reset();
  }
}

CountFileVisitor::~CountFileVisitor() = default;

int CountFileVisitor::PoolThreads() const { return m_pool ? m_pool->ThreadCount() : 0; }

std::unique_ptr<FileStatistics> CountFileVisitor::CountNow(const std::string& path, const CFileTypeRule& rule,
                                                           const BlobRef* blob) {
  if (!blob) return CountOneFile(path, rule, m_registry, m_statisticsMode);
  const BlobKey key = KeyOf(*blob, rule.languageType);
  if (const auto it = m_blobCounts.find(key); it != m_blobCounts.end()) {
    auto record = std::make_unique<FileStatistics>(it->second);
    record->SetPath(path);
    return record;
  }
  bool readable = true;
  std::string why;
  std::unique_ptr<FileStatistics> record =
      CountOneBlob(path, *blob, rule, m_registry, m_statisticsMode, &readable, &why);
  if (readable) {
    RememberBlob(key, *record);
  } else {
    m_unreadable.push_back(UnreadableText(path, why));
  }
  return record;
}

CountFileVisitor::BlobKey CountFileVisitor::KeyOf(const BlobRef& blob, int32_t language) {
  BlobKey key;
  blob.oid.copy(key.oid.data(), key.oid.size());
  key.language = language;
  return key;
}

std::size_t CountFileVisitor::BlobKeyHash::operator()(const BlobKey& key) const noexcept {
  // An object name is a hash already: its first digits spread well enough.
  uint64_t head = 0;
  std::memcpy(&head, key.oid.data(), sizeof head);
  return static_cast<std::size_t>(head ^ (static_cast<uint64_t>(key.language) * 0x9e3779b97f4a7c15u));
}

void CountFileVisitor::RememberBlob(const BlobKey& key, FileStatistics& record) {
  // Kept without the path: each use sets its own.
  std::string path = std::move(record.path);
  record.path.clear();
  m_blobCounts.emplace(key, record);
  record.path = std::move(path);
}

bool CountFileVisitor::AskAt(const std::string& path) {
  m_info.path.assign(path);
  m_info.index = m_position;
  if (AskProgress(m_progress, m_info) == 0) {
    m_stopped = true;
    return false;
  }
  return true;
}

bool CountFileVisitor::AskNext(const std::string& path) {
  ++m_nCount;
  ++m_position;
  return AskAt(path);
}

bool CountFileVisitor::PassOver(const std::string& path, bool found) {
  if (!found || ++m_position <= m_found) return true;
  return AskAt(path);
}

int CountFileVisitor::Submit(const std::string& path, const CFileTypeRule* rule, const HeadQuery* head,
                             const BlobRef* blob) {
  if (m_stopped) return -1;
  if (!m_pool) {
    std::unique_ptr<FileStatistics> record;
    if (head) {
      // Its message waits for the head to say whether it is counted at all.
      HeadOutcome outcome;
      bool readable = true;
      std::string why;
      try {
        if (blob) {
          record = CountPendingBlob(path, *head, *blob, outcome.rule, readable, why);
        } else {
          record = CountByHead(path, *head, m_registry, m_statisticsMode, outcome);
        }
      } catch (const std::bad_alloc&) {
        if (outcome.rule) record = OutOfMemoryRecord(path, *outcome.rule);
        readable = true;
        blob = nullptr;  // nothing to remember for the blob
      }
      rule = outcome.rule;
      if (!rule) return PassOver(path, outcome.found) ? m_nCount : -1;
      if (!AskNext(path)) return -1;
      if (blob) RememberDecidedBlob(*blob, *head, *rule, *record, readable, why);
    } else {
      if (!AskNext(path)) return -1;
      try {
        record = CountNow(path, *rule, blob);
      } catch (const std::bad_alloc&) {
        record = OutOfMemoryRecord(path, *rule);
      }
    }
    Deliver(std::move(record), *rule);
    return m_nCount;
  }
  if (m_pool->Full() && DeliverOldest() < 0) return -1;
  if (head && blob) {
    // A blob met before under a name with the same choice has its rule.
    const auto known = m_blobRules.find(RuleKeyOf(*blob, *head));
    if (known != m_blobRules.end()) {
      rule = known->second;
      head = nullptr;
    }
  }
  const FileStatistics* cached = nullptr;
  if (blob && !head) {
    cached = blob->counted;
    if (!cached) {
      const auto it = m_blobCounts.find(KeyOf(*blob, rule->languageType));
      if (it != m_blobCounts.end()) cached = &it->second;
    }
  }
  m_pool->Submit(path, rule, head, blob, cached);
  return m_nCount;
}

int CountFileVisitor::Visit(const std::string& path, const CFileTypeRule& rule) {
  return Submit(path, &rule, nullptr, nullptr);
}

int CountFileVisitor::VisitContent(const std::string& path, const CFileTypeRule& rule, const BlobRef& blob) {
  return Submit(path, &rule, nullptr, &blob);
}

int CountFileVisitor::VisitPending(const std::string& path, const HeadQuery& query) {
  return Submit(path, nullptr, &query, nullptr);
}

int CountFileVisitor::VisitPendingContent(const std::string& path, const HeadQuery& query, const BlobRef& blob) {
  return Submit(path, nullptr, &query, &blob);
}

std::unique_ptr<FileStatistics> CountFileVisitor::CountPendingBlob(const std::string& path, const HeadQuery& query,
                                                                   const BlobRef& blob, const CFileTypeRule*& rule,
                                                                   bool& readable, std::string& why) {
  // Known: its rule decides whether the count it had is the one to reuse.
  if (const auto known = m_blobRules.find(RuleKeyOf(blob, query)); known != m_blobRules.end()) {
    rule = known->second;
    return CountNow(path, *rule, &blob);
  }
  return CountOneBlobByHead(path, blob, query, m_registry, m_statisticsMode, rule, &readable, &why);
}

void CountFileVisitor::RememberDecidedBlob(const BlobRef& blob, const HeadQuery& query, const CFileTypeRule& rule,
                                           FileStatistics& record, bool readable, const std::string& why) {
  const auto [known, added] = m_blobRules.try_emplace(RuleKeyOf(blob, query), &rule);
  if (!added) return;  // counted through CountNow, which remembered it
  if (!readable) {
    m_unreadable.push_back(UnreadableText(record.path, why));
    return;
  }
  const BlobKey key = KeyOf(blob, rule.languageType);
  if (m_blobCounts.find(key) == m_blobCounts.end()) RememberBlob(key, record);
}

CountFileVisitor::BlobRuleKey CountFileVisitor::RuleKeyOf(const BlobRef& blob, const HeadQuery& query) {
  BlobRuleKey key;
  blob.oid.copy(key.oid.data(), key.oid.size());
  key.choice = query.content;
  return key;
}

std::size_t CountFileVisitor::BlobRuleKeyHash::operator()(const BlobRuleKey& key) const noexcept {
  uint64_t head = 0;
  std::memcpy(&head, key.oid.data(), sizeof head);
  return static_cast<std::size_t>(head ^ std::hash<const void*>()(key.choice.first));
}

int CountFileVisitor::DeliverOldest() {
  std::unique_ptr<FileStatistics> record;
  bool readable = true;
  if (m_pool->OldestByHead()) {
    // Whether it has a message at all is known only once it is counted.
    // The slot is filled again only after this returns.
    const std::string& path = m_pool->OldestPath();
    std::optional<BlobRef> blob;
    if (const BlobRef* ref = m_pool->OldestNewBlob()) blob = *ref;
    const HeadQuery query = m_pool->OldestHead();
    std::string why;
    try {
      record = m_pool->TakeOldest(&readable, &why);
    } catch (const std::bad_alloc&) {
      if (const CFileTypeRule* rule = m_pool->LastOutcome().rule) record = OutOfMemoryRecord(path, *rule);
      blob.reset();  // nothing to remember for the blob
    }
    const CFileTypeRule* rule = m_pool->LastOutcome().rule;
    if (!rule) return PassOver(path, m_pool->LastOutcome().found) ? m_nCount : -1;
    if (!AskNext(path)) return -1;
    if (blob) RememberDecidedBlob(*blob, query, *rule, *record, readable, why);
    Deliver(std::move(record), *rule);
    return m_nCount;
  }
  if (!AskNext(m_pool->OldestPath())) return -1;
  const CFileTypeRule& rule = *m_pool->OldestRule();
  std::optional<BlobKey> newBlob;
  if (const BlobRef* blob = m_pool->OldestNewBlob()) newBlob = KeyOf(*blob, rule.languageType);
  std::string why;
  try {
    record = m_pool->TakeOldest(&readable, &why);
  } catch (const std::bad_alloc&) {
    // The counting thread's memory is given back by now; the worker says
    // which file it was.
    record = OutOfMemoryRecord(m_info.path, rule);
    newBlob.reset();  // nothing to remember for the blob
  }
  if (newBlob) {
    if (readable) {
      RememberBlob(*newBlob, *record);
    } else {
      m_unreadable.push_back(UnreadableText(record->path, why));
    }
  }
  Deliver(std::move(record), rule);
  return m_nCount;
}

void CountFileVisitor::Deliver(std::unique_ptr<FileStatistics> record, const CFileTypeRule& rule) {
  if (record && record->notCounted != NotCounted::No) {
    m_owner.FileNotCounted(std::move(record), rule);
    return;
  }
  m_owner.RecordRule(rule);
  m_owner.DeliverRecord(std::move(record));
}

int CountFileVisitor::Flush() {
  if (m_stopped) return -1;
  while (m_pool && !m_pool->Empty()) {
    if (DeliverOldest() < 0) return -1;
  }
  return m_nCount;
}

// ---------------------------------------------------------------- poll

ProgressCancelPoll::ProgressCancelPoll(CountHost* progress, Stopwatch::NowFn now)
    : m_progress(progress), m_stopwatch(CANCEL_POLL_INTERVAL_MS, now) {}

bool ProgressCancelPoll::ShouldStop() {
  m_stopwatch.Stamp();
  if (!m_stopwatch.Expired()) return false;
  if (m_progress && m_progress->QueryCancel()) return true;
  m_stopwatch.Restart();
  return false;
}

void ProgressCancelPoll::Restart() { m_stopwatch.Reset(); }

// ---------------------------------------------------------------- worker

int CountWorkerProc(std::unique_ptr<CountJob> job, CountHost& host) {
  // A missing job is an empty one, so the host still sees a whole count.
  if (!job) job = std::make_unique<CountJob>();

  CountHost* progress = host.OnCountStart() ? &host : nullptr;
  {
    ProgressInfo first;
    first.status = "Found 0 files";
    AskProgress(progress, first);
  }

  // A counting thread holds one file open and a read-ahead thread one
  // folder; the walk itself a few (its folder, a file's first lines, the
  // ignore rules). Threads the limit leaves no descriptor for are not made,
  // rather than have their files fail to open.
  constexpr int64_t kWalkDescriptors = 4;
  const int64_t spare = FreeDescriptors() - job->descriptorReserve - kWalkDescriptors;
  if (job->readAheadThreads > 0 && spare < 2 * job->readAheadThreads + 1) {
    job->readAheadThreads = static_cast<int32_t>(std::max<int64_t>(0, (spare - 1) / 2));
  }
  const int64_t countBudget = std::max<int64_t>(1, spare - job->readAheadThreads);
  if (job->countThreads > countBudget) {
    brindle::Trace("Open files limit: %d counting threads instead of %d", static_cast<int>(countBudget),
                   static_cast<int>(job->countThreads));
    job->countThreads = static_cast<int32_t>(countBudget);
  }

  ProgressCancelPoll poll(progress);
  Stopwatch phase(0);
  int result = 0;
  int32_t found = 0;
  std::string failedFolder;
  std::string message;
  std::unique_ptr<CWalkFilter> filter;
  if (job->walk.Active()) filter = std::make_unique<CWalkFilter>(job->walk);
  const CLangGrammarRegistry& registry = job->registry ? *job->registry : CLangGrammarRegistry::GetInstance();
  RevisionTrees revisionTrees;
  // The walk of the search is the only one that runs: the other threads the
  // count may use count a revision's blobs meanwhile.
  revisionTrees.aheadThreads = std::clamp(job->countThreads, 1, COUNT_THREADS_MAX) - 1;
  revisionTrees.registry = &registry;
  revisionTrees.mode = job->statisticsMode;
  // Indexed once for both phases; the files whose head decides point to it
  // until they are counted.
  const CFileTypeMatcher matcher(job->rules);
  {
    if (filter) filter->StartPhase();
    SearchFileVisitor search(progress);
    for (std::size_t i = 0; i < job->folders.size(); ++i) {
      const std::string& folder = job->folders[i];
      const int before = search.GetCount();
      result = WalkPhaseFolder(*job, matcher, i, search, poll, failedFolder, message, filter.get(), revisionTrees);
      brindle::Trace("[SEARCH]: dir=%s, count=%d", folder.c_str(), search.GetCount() - before);
      ReportFolder(host, false, folder, result, failedFolder, message);
      if (result < 0) break;
    }
    phase.Stamp();
    brindle::Trace("Cost %d for [SEARCH]", static_cast<int>(phase.Elapsed()));
    found = search.GetCount();
  }

  if (result < 0) {
    host.CountEnd(0);
    revisionTrees.trees.clear();  // their threads may still count with the job's rules
    job.reset();
    return -1;
  }

  if (progress) progress->Searched(found);

  // No more threads than files: the window holds a few files per thread.
  const int32_t threads = std::clamp(std::min(job->countThreads, found), 1, COUNT_THREADS_MAX);
  {
    CountFileVisitor count(host, progress, registry, job->statisticsMode, threads, found);
    if (filter) filter->StartPhase();
    poll.Restart();
    phase.Reset();
    for (std::size_t i = 0; i < job->folders.size(); ++i) {
      const std::string& folder = job->folders[i];
      const int before = count.GetCount();
      const std::size_t unreadableBefore = count.UnreadableBlobs().size();
      result = WalkPhaseFolder(*job, matcher, i, count, poll, failedFolder, message, filter.get(), revisionTrees);
      // Files of this folder still in flight are delivered before its trace
      // line, also after a read error; after a stop they are dropped.
      if (result >= 0) {
        try {
          const int flushed = count.Flush();
          if (flushed < 0) result = flushed;
        } catch (const std::bad_alloc&) {
          failedFolder = folder;
          result = ENOMEM;
        }
      }
      brindle::Trace("[COUNT]: dir=%s, count=%d", folder.c_str(), count.GetCount() - before);
      if (result == 0 && count.UnreadableBlobs().size() > unreadableBefore) {
        // A blob that cannot be read is a damaged repository: the folder
        // fails, naming the first such file.
        result = EIO;
        failedFolder = folder;
        message = "the contents of " + count.UnreadableBlobs()[unreadableBefore];
      }
      ReportFolder(host, true, folder, result, failedFolder, message);
      if (result < 0) break;
    }
    phase.Stamp();
    brindle::Trace("Cost %d for [COUNT]", static_cast<int>(phase.Elapsed()));
  }

  host.CountFinished(0);
  host.CountEnd(result);
  revisionTrees.trees.clear();
  job.reset();
  return 0;
}

std::thread StartCountWorker(std::unique_ptr<CountJob> job, CountHost& host) {
  try {
    return std::thread([owned = std::move(job), &host]() mutable { CountWorkerProc(std::move(owned), host); });
  } catch (const std::system_error& e) {
    brindle::Trace("Count worker not started: %s", e.what());
    return std::thread();
  }
}
