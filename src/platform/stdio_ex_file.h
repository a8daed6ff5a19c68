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
// longest line, unless long lines are read in parts (SetLongLineParts): then
// it stays within two blocks whatever the file holds.
class CStdioExFile {
 public:
  // `blockSize` is the size of one read; other sizes than the default are
  // for tests that need lines longer than a block without large files.
  explicit CStdioExFile(std::size_t blockSize = kReadSize);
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
  bool ReadLine(std::string_view& line) { return NextLine(line) != kNoLine; }
  // As ReadLine, telling a long line (see SetLongLineParts) apart.
  enum : int { kNoLine = 0, kLine = 1, kLongLine = 2 };
  int NextLine(std::string_view& line) {
    // Most lines end at a line feed found already: no call for them.
    if (m_pendingHead < m_pendingCount) [[likely]] {
      TakePendingLine(line);
      return kLine;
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

  // From now on the rest of the file is UTF-16 (little- or big-endian) after
  // its two-byte mark: it is read from just after the mark and handed out
  // as UTF-8, a block at a time. A lone surrogate or an odd last byte reads
  // as U+FFFD. Only for a file just opened; false on a seek error.
  bool StartUtf16(bool bigEndian);

  // With parts on, a line of a file that holds at least a block of bytes is
  // not held whole: NextLine returns kLongLine with InLongLine() set and an
  // empty `line`, and the line is then read with LinePart, DropLinePart and
  // PeekRun until EndLongLine (or the next NextLine). Lines held in memory
  // are always whole.
  void SetLongLineParts(bool on) { m_parts = on; }
  // With parts on and a sink, the sink is handed each long line where it is
  // found, and NextLine and ReadLine go on with the next line: a reading
  // loop then needs no check of its own for them.
  class CLongLineSink {
   public:
    virtual void CountLongLine(CStdioExFile& file) = 0;

   protected:
    ~CLongLineSink() = default;
  };
  void SetLongLineSink(CLongLineSink* sink) { m_sink = sink; }
  bool InLongLine() const { return m_longLine; }
  // The bytes of the long line held now, from the first one not dropped to
  // the line's end or to the end of what has been read; `ends` tells whether
  // the line ends after them. Its line feed is not part of it (a carriage
  // return before it is).
  std::string_view LinePart(bool& ends);
  // Drops `count` bytes from the start of the rest of the line, reading as
  // far as needed, then reads on once unless the line's end is held. Returns
  // the bytes dropped: fewer only when the line ends first or on a read
  // error (then Error() is non-zero).
  std::size_t DropLinePart(std::size_t count);
  // Looks past LinePart() without reading it: passes over `offset` bytes
  // after it (they must be ASCII), then counts the bytes of the line for
  // which `inRun` holds; `next` gets the byte after them, or -1 where the
  // line ends. False on a read error.
  bool PeekRun(std::size_t offset, bool (*inRun)(unsigned char), std::size_t& length, int& next);
  // Passes over the rest of the long line; ReadLine goes on after it.
  void EndLongLine();

  std::size_t BlockSize() const { return m_block; }

  static constexpr std::size_t kReadSize = 1 << 20;

 private:
  // Nothing read yet, from the start of the file or of its decoded text.
  void StartReading();
  bool Fill() { return Fill(m_block); }
  bool Fill(std::size_t readSize);
  // One read into `out`: from the file, or decoded from UTF-16.
  long ReadSome(char* out, std::size_t room);
  long DecodeUtf16(char* out, std::size_t room);
  // Where the held part of the long line ends (its line feed or m_end).
  std::size_t LongLineEnd();
  int ReadLineSlow(std::string_view& line);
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

  std::size_t m_block;
  int m_fd = -1;
  bool m_memory = false;
  bool m_parts = false;
  CLongLineSink* m_sink = nullptr;
  bool m_longLine = false;
  int m_utf16 = 0;  // 0: bytes as they are; 1: UTF-16LE; 2: UTF-16BE
  // The undecoded UTF-16 bytes, [m_rawBegin, m_rawEnd) of m_raw.
  char* m_raw = nullptr;
  std::size_t m_rawBegin = 0;
  std::size_t m_rawEnd = 0;
  bool m_rawEof = false;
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
