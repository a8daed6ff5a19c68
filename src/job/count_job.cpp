#include "job/count_job.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/counter_factory.h"
#include "languages/lang_grammar_registry.h"
#include "platform/trace.h"

namespace {

constexpr int64_t CANCEL_POLL_INTERVAL_MS = 30;
// Files in flight per counting thread: enough to keep every thread busy
// while the worker waits for the oldest, small enough to bound memory.
constexpr std::size_t FILES_IN_FLIGHT_PER_THREAD = 4;

int AskProgress(CountHost* progress, const ProgressInfo& info) {
  return progress ? progress->ProgressToDialog(info) : 0;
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
  char status[48];
  std::snprintf(status, sizeof status, "Found %d files", m_nCount);
  m_info.status.assign(status);
  m_info.path.assign(path);
  m_info.index = 0;
  if (AskProgress(m_progress, m_info) == 0) return -1;
  return m_nCount;
}

// ---------------------------------------------------------------- count

// Counting threads over a ring of slots. Only the worker submits and takes
// slots, in walk order; a counting thread takes the oldest slot nobody has
// started, counts it outside the lock and marks it done. A slot is reused
// only after the worker took its result, so nobody writes a slot another
// thread is reading.
struct CountFileVisitor::Pool {
  struct Slot {
    std::string path;
    const CFileTypeRule* rule = nullptr;
    std::unique_ptr<FileStatistics> result;
    std::exception_ptr error;
    bool done = false;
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
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
    }
    m_workReady.notify_all();
    for (std::thread& t : m_threads) t.join();
  }

  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Worker side. m_submitted and m_delivered are written only by the worker
  // (under the lock, for the counting threads), so it reads them freely.
  bool Full() const { return m_submitted - m_delivered == m_slots.size(); }
  bool Empty() const { return m_submitted == m_delivered; }
  const std::string& OldestPath() const { return m_slots[m_delivered % m_slots.size()].path; }

  void Submit(const std::string& path, const CFileTypeRule& rule) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      Slot& slot = m_slots[m_submitted % m_slots.size()];
      slot.path.assign(path);
      slot.rule = &rule;
      slot.done = false;
      ++m_submitted;
    }
    m_workReady.notify_one();
  }

  std::unique_ptr<FileStatistics> TakeOldest() {
    Slot& slot = m_slots[m_delivered % m_slots.size()];
    std::unique_ptr<FileStatistics> result;
    std::exception_ptr error;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_slotDone.wait(lock, [&slot] { return slot.done; });
      result = std::move(slot.result);
      error = std::exchange(slot.error, nullptr);
      slot.done = false;
      ++m_delivered;
    }
    // Same as counting on the worker: a failure surfaces on the worker.
    if (error) std::rethrow_exception(error);
    return result;
  }

  int ThreadCount() const { return static_cast<int>(m_threads.size()); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_workReady.wait(lock, [this] { return m_stopping || m_started < m_submitted; });
      // Files not started yet when the job stops are never counted.
      if (m_stopping) return;
      Slot& slot = m_slots[m_started % m_slots.size()];
      ++m_started;
      lock.unlock();

      std::unique_ptr<FileStatistics> result;
      std::exception_ptr error;
      try {
        result = CountOneFile(slot.path, *slot.rule, m_registry, m_statisticsMode);
      } catch (...) {
        error = std::current_exception();
      }

      lock.lock();
      slot.result = std::move(result);
      slot.error = error;
      slot.done = true;
      m_slotDone.notify_one();
    }
  }

  const CLangGrammarRegistry& m_registry;
  const int32_t m_statisticsMode;
  std::vector<Slot> m_slots;
  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_workReady;  // counting threads wait for work
  std::condition_variable m_slotDone;   // the worker waits for the oldest slot
  uint64_t m_submitted = 0;
  uint64_t m_started = 0;
  uint64_t m_delivered = 0;
  bool m_stopping = false;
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
    m_owner.DeliverRecord(CountOneFile(path, rule, m_registry, m_statisticsMode));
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
  m_owner.DeliverRecord(m_pool->TakeOldest());
  return m_nCount;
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
  {
    SearchFileVisitor search(progress);
    for (const std::string& folder : job->folders) {
      const int before = search.GetCount();
      result = EnumDirectoryIt(folder, job->rules, job->includeSubfolders != 0, search, poll);
      brindle::Trace("[SEARCH]: dir=%s, count=%d", folder.c_str(), search.GetCount() - before);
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
    poll.Restart();
    phase.Reset();
    for (const std::string& folder : job->folders) {
      const int before = count.GetCount();
      result = EnumDirectoryIt(folder, job->rules, job->includeSubfolders != 0, count, poll);
      // Files of this folder still in flight are delivered before its trace
      // line, also after a read error; after a stop they are dropped.
      if (result >= 0) {
        const int flushed = count.Flush();
        if (flushed < 0) result = flushed;
      }
      brindle::Trace("[COUNT]: dir=%s, count=%d", folder.c_str(), count.GetCount() - before);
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
