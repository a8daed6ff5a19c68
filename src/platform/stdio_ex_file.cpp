#include "platform/stdio_ex_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The UTF-8 byte order mark starts a file; it is not text of its first line.
std::size_t SkipByteOrderMark(const char* data, std::size_t size) {
  return size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

}  // namespace

CStdioExFile::CStdioExFile() = default;

CStdioExFile::~CStdioExFile() {
  Close();
  std::free(m_buffer);
}

bool CStdioExFile::Open(const std::string& path) {
  Close();
  m_error = 0;
  // Non-blocking open so that a named pipe cannot stall us; only regular
  // files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    m_error = errno;
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    m_error = errno;
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    m_error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  // O_NONBLOCK has no effect on reading a regular file, so it can stay.
  // Read-ahead advice only pays off for files larger than one read.
  if (st.st_size > static_cast<off_t>(kReadSize)) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  m_fd = fd;
  m_eof = false;
  m_firstRead = true;
  m_bomOnly = false;
  m_begin = m_end = m_scan = 0;
  m_pendingHead = m_pendingCount = 0;
  m_data = m_buffer;
  return true;
}

void CStdioExFile::OpenMemory(std::string_view data) {
  Close();
  m_error = 0;
  m_memory = true;
  m_eof = true;
  m_data = data.data();
  m_begin = m_scan = SkipByteOrderMark(m_data, data.size());
  m_end = data.size();
  m_bomOnly = m_begin == 3 && m_end == 3;
  m_pendingHead = m_pendingCount = 0;
}

void CStdioExFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_memory = false;
  m_bomOnly = false;
  m_eof = true;
  m_begin = m_end = m_scan = 0;
  m_pendingHead = m_pendingCount = 0;
  m_data = m_buffer;
}

std::string CStdioExFile::ErrorText() const { return m_error ? std::strerror(m_error) : std::string(); }

bool CStdioExFile::ReadHead(std::string_view& head, std::size_t maxBytes) {
  head = {};
  if (m_memory) {
    head = std::string_view(m_data + m_begin, std::min(maxBytes, m_end - m_begin));
    return true;
  }
  if (m_fd < 0 || !Fill(maxBytes)) return false;
  head = std::string_view(m_buffer + m_begin, m_end - m_begin);
  return true;
}

bool CStdioExFile::Fill(std::size_t readSize) {
  // Keep the unread tail, move it to the front, and make room for one more
  // large read.
  if (m_begin > 0) {
    const std::size_t tail = m_end - m_begin;
    if (tail > 0) std::memmove(m_buffer, m_buffer + m_begin, tail);
    m_scan -= m_begin;
    m_end = tail;
    m_begin = 0;
  }
  if (m_capacity - m_end < readSize) {
    std::size_t capacity = m_capacity ? m_capacity : readSize;
    while (capacity - m_end < readSize) capacity *= 2;
    char* grown = static_cast<char*>(std::realloc(m_buffer, capacity));
    if (!grown) {
      m_error = ENOMEM;
      return false;
    }
    m_buffer = grown;
    m_capacity = capacity;
  }
  m_data = m_buffer;
  for (;;) {
    const std::size_t room = m_capacity - m_end;
    const ssize_t n = ::read(m_fd, m_buffer + m_end, readSize == kReadSize ? room : std::min(room, readSize));
    if (n > 0) {
      m_end += static_cast<std::size_t>(n);
      if (m_firstRead) {
        // A first read of a regular file is short only at its end.
        m_firstRead = false;
        m_begin = m_scan = SkipByteOrderMark(m_buffer, m_end);
        m_bomOnly = m_begin == 3 && m_end == 3;
      } else {
        m_bomOnly = false;
      }
      return true;
    }
    if (n == 0) {
      m_eof = true;
      return true;
    }
    if (errno == EINTR) continue;
    m_error = errno;
    return false;
  }
}

void CStdioExFile::ScanAhead() {
  const char* data = m_data;
  std::size_t p = m_scan;
  const std::size_t end = m_end;
  int n = 0;
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  // A block of sixteen bytes adds at most sixteen entries.
  while (p + 16 <= end && n <= kPendingMax - 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feed)));
    // Sixteen bytes of source hold none, one or two line feeds about
    // equally often: store two without asking (past the count they are
    // overwritten), so that only a third needs a branch.
    for (int i = 0; i < 2; ++i) {
      m_pending[n] = p + static_cast<std::size_t>(__builtin_ctz(mask | 0x10000u));
      n += mask != 0;
      mask &= mask - 1;
    }
    while (mask) {
      m_pending[n++] = p + static_cast<std::size_t>(__builtin_ctz(mask));
      mask &= mask - 1;
    }
    p += 16;
  }
#endif
  if (n == 0) {
    for (; p < end; ++p) {
      if (data[p] == '\n') {
        m_pending[n++] = p++;
        break;
      }
    }
  }
  m_scan = p;
  m_pendingHead = 0;
  m_pendingCount = n;
}

bool CStdioExFile::ReadLineSlow(std::string_view& line) {
  // Line feeds are pending only while no error has ended the reading.
  if (m_error) return false;
  for (;;) {
    if (m_pendingHead < m_pendingCount) {
      TakePendingLine(line);
      return true;
    }
    if (m_scan < m_end) {
      ScanAhead();
      if (m_pendingCount > 0) continue;
    }
    if (m_eof) {
      if (m_begin >= m_end) {
        // A file of nothing but the mark is one empty line, as it shows.
        if (!m_bomOnly) return false;
        m_bomOnly = false;
        line = std::string_view();
        return true;
      }
      std::size_t stop = m_end;
      if (m_data[stop - 1] == '\r') --stop;
      line = std::string_view(m_data + m_begin, stop - m_begin);
      m_begin = m_end;
      return true;
    }
    if (m_fd < 0 || !Fill()) return false;
  }
}
