#include "job/dir_read_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/trace.h"

void DirListing::Read(const std::string& path) {
  entries.clear();
  error = 0;
  if (!records) capacity = 0;  // moved from
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return;
  }
  // The records are kept as they come, so that no name is copied: the
  // folder is read in large steps straight into a buffer that only grows.
  constexpr std::size_t kStep = 32768;
  std::size_t used = 0;
  for (;;) {
    if (capacity - used < kStep / 2) {
      const std::size_t grown = std::max(kStep, capacity * 2);
      std::unique_ptr<char[]> bigger(new char[grown]);
      if (used > 0) std::memcpy(bigger.get(), records.get(), used);
      records = std::move(bigger);
      capacity = grown;
    }
    const ssize_t n = ::getdents64(fd, records.get() + used, capacity - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error = errno;
      break;
    }
    for (std::size_t at = used; at < used + static_cast<std::size_t>(n);) {
      unsigned short length = 0;
      std::memcpy(&length, records.get() + at + offsetof(struct dirent64, d_reclen), sizeof length);
      if (length == 0) break;
      const unsigned char type = static_cast<unsigned char>(records[at + offsetof(struct dirent64, d_type)]);
      entries.emplace_back(static_cast<uint32_t>(at + offsetof(struct dirent64, d_name)), type);
      at += length;
    }
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

CDirReadAhead::CDirReadAhead(int threads) : m_slots(kWindow) {
  for (int i = 0; i < threads; ++i) {
    try {
      m_threads.emplace_back(&CDirReadAhead::Run, this);
    } catch (const std::system_error& e) {
      brindle::Trace("Folder reading thread %d not started: %s", i, e.what());
      break;
    }
  }
}

CDirReadAhead::~CDirReadAhead() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_work.notify_all();
  for (std::thread& t : m_threads) t.join();
}

bool CDirReadAhead::Request(const std::string& path) {
  if (m_threads.empty()) return false;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_requested - m_taken == kWindow) return false;
    Slot& slot = m_slots[m_requested % kWindow];
    slot.path.assign(path);
    slot.ready = false;
    ++m_requested;
    wake = m_idleReaders > 0;
  }
  if (wake) m_work.notify_one();
  return true;
}

DirListing CDirReadAhead::TakeOldest() {
  std::unique_lock<std::mutex> lock(m_mutex);
  Slot& slot = m_slots[m_taken % kWindow];
  if (!slot.ready) {
    m_walkWaiting = true;
    m_done.wait(lock, [&slot] { return slot.ready; });
    m_walkWaiting = false;
  }
  DirListing listing = std::move(slot.listing);
  slot.ready = false;
  ++m_taken;
  return listing;
}

void CDirReadAhead::Run() {
  pthread_setname_np(pthread_self(), "tallyfox-dirs");
  DirListing listing;
  std::string path;
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    ++m_idleReaders;
    m_work.wait(lock, [this] { return m_stopping || m_started < m_requested; });
    --m_idleReaders;
    if (m_stopping) return;
    const uint64_t ticket = m_started++;
    path = m_slots[ticket % kWindow].path;
    lock.unlock();
    listing.Read(path);
    lock.lock();
    Slot& slot = m_slots[ticket % kWindow];
    slot.listing = std::move(listing);
    slot.ready = true;
    if (m_walkWaiting) m_done.notify_one();
  }
}
