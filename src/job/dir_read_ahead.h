#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A folder's entries as readdir gave them, in its order, and how the
// reading ended: 0, or the errno of opendir or readdir (the entries read
// before a readdir error are kept).
struct DirListing {
  // The records as the kernel gave them; each name in them ends with '\0'.
  std::unique_ptr<char[]> records;
  std::size_t capacity = 0;  // of records (stale once they are moved away)
  std::vector<std::pair<uint32_t, unsigned char>> entries;  // offset of the name in records, d_type
  int error = 0;

  void Read(const std::string& path);
  const char* NameAt(std::size_t i) const { return records.get() + entries[i].first; }
};

// Reads folders ahead of a walk on threads of its own, so that the walking
// thread, which every file waits on, does not wait for the file system. The
// walk asks for folders in the order it will take them and takes each
// listing in that order; only a window of folders is read ahead, so memory
// stays bounded. What the walk sees is what reading each folder when it
// comes to it would give.
class CDirReadAhead {
 public:
  explicit CDirReadAhead(int threads);
  ~CDirReadAhead();
  CDirReadAhead(const CDirReadAhead&) = delete;
  CDirReadAhead& operator=(const CDirReadAhead&) = delete;

  // False when the window is full (or there are no reading threads): the
  // folder is then read when it is taken.
  bool Request(const std::string& path);
  // The listing of the oldest folder asked for and not taken yet, waiting
  // for it when it is not read yet. Only after a Request that returned true.
  DirListing TakeOldest();

  static constexpr std::size_t kWindow = 256;

 private:
  struct Slot {
    std::string path;
    DirListing listing;
    bool ready = false;
  };
  void Run();

  std::mutex m_mutex;
  std::condition_variable m_work;   // reading threads wait for folders
  std::condition_variable m_done;   // the walk waits for its listing
  std::vector<Slot> m_slots;
  uint64_t m_requested = 0;  // tickets handed out
  uint64_t m_started = 0;    // tickets a reading thread took up
  uint64_t m_taken = 0;      // listings the walk took
  bool m_stopping = false;
  bool m_walkWaiting = false;
  int m_idleReaders = 0;
  std::vector<std::thread> m_threads;
};
