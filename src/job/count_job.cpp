#include "job/count_job.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

#include "engine/counter_factory.h"
#include "languages/lang_grammar_registry.h"
#include "platform/trace.h"

namespace {

constexpr int64_t CANCEL_POLL_INTERVAL_MS = 30;
// Files in flight per counting thread: enough to keep every thread busy
// while the worker waits for the oldest, small enough to bound memory.
constexpr std::size_t FILES_IN_FLIGHT_PER_THREAD = 64;

int AskProgress(CountHost* progress, const ProgressInfo& info) {
  return progress ? progress->ProgressToDialog(info) : 0;
}

// One folder of the job; with countFilePaths a folder that names a regular
// file is that file alone (visited when a rule accepts its name).
int WalkJobFolder(const CountJob& job, const std::string& folder, FileVisitor& visitor, CancelPoll& poll,
                  std::string& failedFolder, CWalkFilter* filter) {
  failedFolder.clear();
  struct stat st;
  if (job.countFilePaths && ::stat(folder.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    const std::size_t slash = folder.rfind('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    const CFileTypeRule* rule = FindFileTypeRuleOfFile(job.rules, folder, name);
    if (!rule) return 0;
    if (filter && !filter->TakeSingleFile(folder)) return 0;
    if (poll.ShouldStop()) return -1;
    const int result = visitor.Visit(folder, *rule);
    return result < 0 ? result : 0;
  }
  return EnumDirectoryIt(folder, job.rules, job.includeSubfolders != 0, visitor, poll, &failedFolder,
                         job.includeSubfolders != 0 ? job.readAheadThreads : 0, filter);
}

void ReportFolder(CountHost& host, bool countPhase, const std::string& folder, int result,
                  const std::string& failedFolder) {
  FolderWalkResult walk;
  walk.countPhase = countPhase;
  walk.folder = folder;
  walk.result = result;
  if (result > 0) walk.failedFolder = failedFolder;
  host.FolderWalked(walk);
}

}  // namespace

void CountJob::AddFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  folders.push_back(std::move(folder));
}

// ---------------------------------------------------------------- search

SearchFileVisitor::SearchFileVisitor(CountHost* progress) : m_progress(progress) {}

int SearchFileVisitor::Visit(const std::string& path, const CFileTypeRule& /*rule*/) {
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
  const CFileTypeRule& OldestRule() const { return *m_slots[m_delivered % m_slots.size()].rule; }

  void Submit(const std::string& path, const CFileTypeRule& rule) {
    Slot& slot = m_slots[m_filled % m_slots.size()];
    slot.path.assign(path);
    slot.rule = &rule;
    ++m_filled;
    m_submitted.store(m_filled);
    if (m_sleeping.load() > 0 && m_awakeIdle.load() == 0 && !m_waking.exchange(true)) WakeOne();
  }

  std::unique_ptr<FileStatistics> TakeOldest() {
    Slot& slot = m_slots[m_delivered % m_slots.size()];
    for (int round = 0; round < SPIN_ROUNDS && slot.done.load(std::memory_order_acquire) == 0; ++round) CpuRelax();
    if (slot.done.load() == 0) {
      m_workerWaiting.store(true);
      while (slot.done.load() == 0) slot.done.wait(0);
      m_workerWaiting.store(false);
    }
    std::unique_ptr<FileStatistics> result = std::move(slot.result);
    std::exception_ptr error = std::exchange(slot.error, nullptr);
    slot.done.store(0, std::memory_order_relaxed);
    ++m_delivered;
    // Same as counting on the worker: a failure surfaces on the worker.
    if (error) std::rethrow_exception(error);
    return result;
  }

  int ThreadCount() const { return static_cast<int>(m_threads.size()); }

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
        slot.result = CountOneFile(slot.path, *slot.rule, m_registry, m_statisticsMode);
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
};

CountFileVisitor::CountFileVisitor(CountHost& owner, CountHost* progress, const CLangGrammarRegistry& registry,
                                   int32_t statisticsMode, int32_t countThreads)
    : m_owner(owner), m_progress(progress), m_registry(registry), m_statisticsMode(statisticsMode) {
  countThreads = std::min(countThreads, COUNT_THREADS_MAX);
  if (countThreads > 1) {
    m_pool = std::make_unique<Pool>(registry, statisticsMode, countThreads);
    if (m_pool->ThreadCount() == 0) m_pool.reset();
  }
}

CountFileVisitor::~CountFileVisitor() = default;

int CountFileVisitor::PoolThreads() const { return m_pool ? m_pool->ThreadCount() : 0; }

int CountFileVisitor::Visit(const std::string& path, const CFileTypeRule& rule) {
  if (m_stopped) return -1;
  if (!m_pool) {
    ++m_nCount;
    m_info.path.assign(path);
    m_info.index = m_nCount;
    if (AskProgress(m_progress, m_info) == 0) {
      m_stopped = true;
      return -1;
    }
    Deliver(CountOneFile(path, rule, m_registry, m_statisticsMode), rule);
    return m_nCount;
  }
  if (m_pool->Full() && DeliverOldest() < 0) return -1;
  m_pool->Submit(path, rule);
  return m_nCount;
}

int CountFileVisitor::DeliverOldest() {
  ++m_nCount;
  m_info.path.assign(m_pool->OldestPath());
  m_info.index = m_nCount;
  if (AskProgress(m_progress, m_info) == 0) {
    m_stopped = true;
    return -1;
  }
  const CFileTypeRule& rule = m_pool->OldestRule();
  Deliver(m_pool->TakeOldest(), rule);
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

  ProgressCancelPoll poll(progress);
  Stopwatch phase(0);
  int result = 0;
  int32_t found = 0;
  std::string failedFolder;
  std::unique_ptr<CWalkFilter> filter;
  if (job->walk.Active()) filter = std::make_unique<CWalkFilter>(job->walk);
  {
    if (filter) filter->StartPhase();
    SearchFileVisitor search(progress);
    for (const std::string& folder : job->folders) {
      const int before = search.GetCount();
      result = WalkJobFolder(*job, folder, search, poll, failedFolder, filter.get());
      brindle::Trace("[SEARCH]: dir=%s, count=%d", folder.c_str(), search.GetCount() - before);
      ReportFolder(host, false, folder, result, failedFolder);
      if (result < 0) break;
    }
    phase.Stamp();
    brindle::Trace("Cost %d for [SEARCH]", static_cast<int>(phase.Elapsed()));
    found = search.GetCount();
  }

  if (result < 0) {
    host.CountEnd(0);
    job.reset();
    return -1;
  }

  if (progress) progress->Searched(found);

  const CLangGrammarRegistry& registry = job->registry ? *job->registry : CLangGrammarRegistry::GetInstance();
  // No more threads than files: the window holds a few files per thread.
  const int32_t threads = std::clamp(std::min(job->countThreads, found), 1, COUNT_THREADS_MAX);
  {
    CountFileVisitor count(host, progress, registry, job->statisticsMode, threads);
    if (filter) filter->StartPhase();
    poll.Restart();
    phase.Reset();
    for (const std::string& folder : job->folders) {
      const int before = count.GetCount();
      result = WalkJobFolder(*job, folder, count, poll, failedFolder, filter.get());
      // Files of this folder still in flight are delivered before its trace
      // line, also after a read error; after a stop they are dropped.
      if (result >= 0) {
        const int flushed = count.Flush();
        if (flushed < 0) result = flushed;
      }
      brindle::Trace("[COUNT]: dir=%s, count=%d", folder.c_str(), count.GetCount() - before);
      ReportFolder(host, true, folder, result, failedFolder);
      if (result < 0) break;
    }
    phase.Stamp();
    brindle::Trace("Cost %d for [COUNT]", static_cast<int>(phase.Elapsed()));
  }

  host.CountFinished(0);
  host.CountEnd(result);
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
