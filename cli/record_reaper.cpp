#include "cli/record_reaper.h"

#include <pthread.h>

#include <system_error>
#include <utility>

CRecordReaper::CRecordReaper() {
  m_batch.reserve(kBatchSize);
  try {
    m_thread = std::thread(&CRecordReaper::Run, this);
  } catch (const std::system_error&) {
    // No thread: every record is freed where it is dropped.
  }
}

CRecordReaper::~CRecordReaper() {
  if (!m_thread.joinable()) return;
  Hand(std::move(m_batch));
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_ready.notify_one();
  m_thread.join();
}

void CRecordReaper::Drop(std::unique_ptr<FileStatistics> record) {
  if (!m_thread.joinable()) return;  // `record` goes here
  m_batch.push_back(std::move(record));
  if (m_batch.size() < kBatchSize) return;
  Hand(std::exchange(m_batch, Batch()));
  m_batch.reserve(kBatchSize);
}

void CRecordReaper::Hand(Batch batch) {
  if (batch.empty()) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.size() < kMaxQueuedBatches) {
      m_queue.push_back(std::move(batch));
      wake = m_waiting;
    }
  }
  if (wake) m_ready.notify_one();
  // A batch the queue had no room for is freed here, when it goes.
}

void CRecordReaper::Run() {
  pthread_setname_np(pthread_self(), "tallyfox-free");
  std::vector<Batch> work;
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_waiting = true;
    m_ready.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    m_waiting = false;
    if (m_queue.empty() && m_stopping) return;
    work.swap(m_queue);
    lock.unlock();
    work.clear();
    lock.lock();
  }
}
