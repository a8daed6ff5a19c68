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

#include "platform/utf16.h"

namespace {

// The UTF-8 byte order mark starts a file; it is not text of its first line.
std::size_t SkipByteOrderMark(const char* data, std::size_t size) {
  return size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

}  // namespace

CStdioExFile::CStdioExFile(std::size_t blockSize) : m_block(blockSize < 4 ? 4 : blockSize) {}

CStdioExFile::~CStdioExFile() {
  Close();
  std::free(m_buffer);
  std::free(m_raw);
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
  if (st.st_size > static_cast<off_t>(m_block)) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  m_fd = fd;
  StartReading();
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
  m_longLine = false;
  m_utf16 = 0;
  m_rawBegin = m_rawEnd = 0;
  m_rawEof = false;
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
    const long n = ReadSome(m_buffer + m_end, readSize >= kReadSize ? room : std::min(room, readSize));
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

int CStdioExFile::ReadLineSlow(std::string_view& line) {
  // A long line its reader left is passed over.
  if (m_longLine) EndLongLine();
  // Line feeds are pending only while no error has ended the reading.
  if (m_error) return kNoLine;
  for (;;) {
    if (m_pendingHead < m_pendingCount) {
      TakePendingLine(line);
      return kLine;
    }
    if (m_scan < m_end) {
      ScanAhead();
      if (m_pendingCount > 0) continue;
    }
    // No line feed in a block of bytes: the line is read in parts.
    if (m_parts && m_fd >= 0 && m_end - m_begin >= m_block) {
      m_longLine = true;
      if (!m_sink) {
        line = std::string_view();
        return kLongLine;
      }
      m_sink->CountLongLine(*this);
      if (m_longLine) EndLongLine();
      if (m_error) return kNoLine;
      continue;
    }
    if (m_eof) {
      if (m_begin >= m_end) {
        // A file of nothing but the mark is one empty line, as it shows.
        if (!m_bomOnly) return kNoLine;
        m_bomOnly = false;
        line = std::string_view();
        return kLine;
      }
      std::size_t stop = m_end;
      if (m_data[stop - 1] == '\r') --stop;
      line = std::string_view(m_data + m_begin, stop - m_begin);
      m_begin = m_end;
      return kLine;
    }
    if (m_fd < 0 || !Fill()) return kNoLine;
  }
}

long CStdioExFile::ReadSome(char* out, std::size_t room) {
  if (m_utf16) return DecodeUtf16(out, room);
  return static_cast<long>(::read(m_fd, out, room));
}

bool CStdioExFile::StartUtf16(bool bigEndian) {
  if (m_fd < 0) return false;
  if (::lseek(m_fd, 2, SEEK_SET) != 2) {
    m_error = errno ? errno : EIO;
    return false;
  }
  if (!m_raw) {
    m_raw = static_cast<char*>(std::malloc(m_block));
    if (!m_raw) {
      m_error = ENOMEM;
      return false;
    }
  }
  m_utf16 = bigEndian ? 2 : 1;
  m_rawBegin = m_rawEnd = 0;
  m_rawEof = false;
  StartReading();
  return true;
}

void CStdioExFile::StartReading() {
  m_eof = false;
  m_firstRead = true;
  m_bomOnly = false;
  m_begin = m_end = m_scan = 0;
  m_pendingHead = m_pendingCount = 0;
}

// Fills `out` as far as whole characters fit, so that a first read holds a
// byte order mark whole; a surrogate pair split by a read waits for its
// second half.
long CStdioExFile::DecodeUtf16(char* out, std::size_t room) {
  const bool big = m_utf16 == 2;
  std::size_t produced = 0;
  for (;;) {
    m_rawBegin += DecodeUtf16Units(std::string_view(m_raw + m_rawBegin, m_rawEnd - m_rawBegin), big, m_rawEof, out,
                                   room, produced);
    if (m_rawEof && m_rawBegin < m_rawEnd && m_rawBegin + 2 > m_rawEnd && produced + 4 <= room) {
      produced += PutUtf8(out + produced, 0xFFFD);  // an odd last byte
      m_rawBegin = m_rawEnd;
    }
    if (produced + 4 > room || m_rawEof) return static_cast<long>(produced);
    const std::size_t tail = m_rawEnd - m_rawBegin;
    if (tail > 0) std::memmove(m_raw, m_raw + m_rawBegin, tail);
    m_rawBegin = 0;
    m_rawEnd = tail;
    const ssize_t n = ::read(m_fd, m_raw + m_rawEnd, m_block - m_rawEnd);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (produced > 0) return static_cast<long>(produced);
      return -1;
    }
    if (n == 0) m_rawEof = true;
    m_rawEnd += static_cast<std::size_t>(n);
  }
}

std::size_t CStdioExFile::LongLineEnd() {
  if (m_scan < m_begin) m_scan = m_begin;
  if (m_scan < m_end) {
    const void* feed = std::memchr(m_data + m_scan, '\n', m_end - m_scan);
    if (feed) return static_cast<std::size_t>(static_cast<const char*>(feed) - m_data);
    m_scan = m_end;
  }
  return m_end;
}

std::string_view CStdioExFile::LinePart(bool& ends) {
  const std::size_t stop = LongLineEnd();
  ends = stop < m_end || m_eof || m_error != 0;
  return std::string_view(m_data + m_begin, stop - m_begin);
}

std::size_t CStdioExFile::DropLinePart(std::size_t count) {
  std::size_t dropped = 0;
  for (;;) {
    const std::size_t stop = LongLineEnd();
    const std::size_t take = std::min(count - dropped, stop - m_begin);
    m_begin += take;
    dropped += take;
    if (stop < m_end || m_eof || m_error) return dropped;
    // Room for the next read; the scan position moves with the bytes.
    if (!Fill()) return dropped;
    if (dropped == count) return dropped;
  }
}

void CStdioExFile::EndLongLine() {
  for (;;) {
    const std::size_t stop = LongLineEnd();
    if (stop < m_end) {
      m_begin = stop + 1;
      break;
    }
    m_begin = m_end;
    if (m_eof || m_error || !Fill()) break;
  }
  m_longLine = false;
  m_scan = m_begin;
  m_pendingHead = m_pendingCount = 0;
}

bool CStdioExFile::PeekRun(std::size_t offset, bool (*inRun)(unsigned char), std::size_t& length, int& next) {
  length = 0;
  next = -1;
  if (m_fd < 0 || m_eof) return true;
  off_t at = ::lseek(m_fd, 0, SEEK_CUR);
  if (at < 0) {
    m_error = errno;
    return false;
  }
  const std::size_t unit = m_utf16 ? 2 : 1;
  if (m_utf16) at -= static_cast<off_t>(m_rawEnd - m_rawBegin);
  at += static_cast<off_t>(offset * unit);
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::pread(m_fd, chunk, sizeof chunk, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      m_error = errno;
      return false;
    }
    if (n == 0) return true;
    const auto count = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < count; i += unit) {
      int b = static_cast<unsigned char>(chunk[i]);
      if (m_utf16) {
        // Only ASCII can be in a run or end the line; anything else needs
        // just its first byte as UTF-8.
        if (i + 1 >= count) {
          if (static_cast<std::size_t>(n) == sizeof chunk) break;  // read the unit whole next time
          next = 0xEF;  // an odd last byte is U+FFFD
          return true;
        }
        const uint32_t c = Utf16Unit(chunk + i, m_utf16 == 2);
        char lead[4];
        uint32_t code = c;
        if (IsHighSurrogate(c)) {
          char after[2];
          const off_t there = at + static_cast<off_t>(i) + 2;
          const bool pair = ::pread(m_fd, after, 2, there) == 2 && IsLowSurrogate(Utf16Unit(after, m_utf16 == 2));
          code = pair ? 0x10000 : 0xFFFD;
        } else if (IsLowSurrogate(c)) {
          code = 0xFFFD;
        }
        PutUtf8(lead, code);
        b = static_cast<unsigned char>(lead[0]);
      }
      if (b == '\n') return true;
      if (!inRun(static_cast<unsigned char>(b))) {
        next = b;
        return true;
      }
      ++length;
    }
    at += static_cast<off_t>(count - count % unit);
  }
}
