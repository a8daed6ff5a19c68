#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Line reader over a file or a memory buffer. Lines end at a line feed; a
// carriage return right before it is dropped; a last line without a line end
// is a line like any other; every other byte (NUL included) is ordinary. A
// UTF-8 byte order mark at the very start is not part of the first line (a
// file of the mark alone is one empty line).
// Lines are handed out as views into the reader's buffer, valid until the
// next call: no allocation per line. The buffer grows only to hold the
// longest line, so memory is bounded by it.
class CStdioExFile {
 public:
  CStdioExFile();
  ~CStdioExFile();
  CStdioExFile(const CStdioExFile&) = delete;
  CStdioExFile& operator=(const CStdioExFile&) = delete;

  // Opens a regular file for reading. On failure Error() holds the errno
  // value (EINVAL for something that is not a regular file, such as a pipe
  // or a device, which could block or never end).
  bool Open(const std::string& path);
  // Reads lines from `data`, which must outlive the reader. Never fails.
  void OpenMemory(std::string_view data);
  void Close();
  bool IsOpen() const { return m_fd >= 0 || m_memory; }

  // Stores the next line in `line` and returns true; false at the end of
  // the file or on a read error (then Error() is non-zero).
  bool ReadLine(std::string_view& line) {
    // Most lines end at a line feed found already: no call for them.
    if (m_pendingHead < m_pendingCount) [[likely]] {
      TakePendingLine(line);
      return true;
    }
    return ReadLineSlow(line);
  }

  // The first bytes of a file just opened (after a byte order mark), from
  // one read of at most maxBytes, for a look at its first line without
  // reading it all. False on a read error.
  bool ReadHead(std::string_view& head, std::size_t maxBytes);

  int Error() const { return m_error; }
  // Text of Error(), as the system describes it.
  std::string ErrorText() const;

  static constexpr std::size_t kReadSize = 1 << 20;

 private:
  bool Fill(std::size_t readSize = kReadSize);
  bool ReadLineSlow(std::string_view& line);
  void TakePendingLine(std::string_view& line) {
    const std::size_t nl = m_pending[m_pendingHead++];
    std::size_t stop = nl;
    if (stop > m_begin && m_data[stop - 1] == '\r') --stop;
    line = std::string_view(m_data + m_begin, stop - m_begin);
    m_begin = nl + 1;
  }
  // Finds the next line feeds from m_scan in one pass, sixteen bytes at a
  // time, so that short lines do not pay for a search call each.
  void ScanAhead();

  int m_fd = -1;
  bool m_memory = false;
  bool m_eof = false;
  bool m_firstRead = false;  // the byte order mark is looked for in it
  bool m_bomOnly = false;    // the file held the mark and nothing else so far
  int m_error = 0;
  char* m_buffer = nullptr;
  std::size_t m_capacity = 0;
  std::size_t m_begin = 0;  // first byte not handed out yet
  std::size_t m_end = 0;    // end of the valid bytes
  std::size_t m_scan = 0;   // bytes before this offset have been scanned
  static constexpr int kPendingMax = 256;
  std::size_t m_pending[kPendingMax];  // line feeds found by ScanAhead, in order
  int m_pendingHead = 0;
  int m_pendingCount = 0;
  const char* m_data = nullptr;  // the bytes, in m_buffer or in memory
};
