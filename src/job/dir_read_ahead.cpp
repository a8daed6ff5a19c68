#include "job/dir_read_ahead.h"

#include <dirent.h>
#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/trace.h"

void DirListing::Read(const std::string& path) {
  names.clear();
  entries.clear();
  error = 0;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) {
    error = errno;
    return;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      error = errno;
      break;
    }
    entries.emplace_back(static_cast<uint32_t>(names.size()), entry->d_type);
    names.append(entry->d_name, std::strlen(entry->d_name) + 1);
  }
  ::closedir(dir);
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
