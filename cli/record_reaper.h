#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/file_statistics.h"

// Frees the records the command line no longer needs on a thread of its
// own. They were allocated on the counting threads, and freeing another
// thread's memory takes the allocator's locks: on the worker, whose pace
// every file waits on, that is a sizeable part of a large count. Records go
// in batches; when the thread falls far behind, the caller frees them
// itself, so memory stays bounded.
class CRecordReaper {
 public:
  CRecordReaper();
  // Frees whatever is left, then ends the thread.
  ~CRecordReaper();
  CRecordReaper(const CRecordReaper&) = delete;
  CRecordReaper& operator=(const CRecordReaper&) = delete;

  void Drop(std::unique_ptr<FileStatistics> record);

 private:
  using Batch = std::vector<std::unique_ptr<FileStatistics>>;
  static constexpr std::size_t kBatchSize = 256;
  static constexpr std::size_t kMaxQueuedBatches = 64;

  void Hand(Batch batch);
  void Run();

  Batch m_batch;
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::vector<Batch> m_queue;
  bool m_stopping = false;
  bool m_waiting = false;
  std::thread m_thread;
};
