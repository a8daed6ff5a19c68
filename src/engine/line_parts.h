#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class CStdioExFile;

// A line longer than the reader's block is scanned in windows, so that no
// line is ever held whole. A parser scans a window up to a given end and may
// look a fixed number of bytes further, which the next window holds again;
// the window ends where the trimmed line does only in the last window. The
// byte before the place where the next window's scan goes on is kept too,
// so position 0 of a window is the line's first byte only in the first.

// What a window cannot answer by itself: how long a run of '=' is that
// reaches past its end (long brackets may hold any number of them).
class CLineLookahead {
 public:
  // The run of '=' that starts at window position `at` and reaches the
  // window's end: its whole `length` from `at`, and the byte of the trimmed
  // line after it in `next` (-1 where the line ends). False on a read error.
  virtual bool RunOfEquals(std::size_t at, std::size_t& length, int& next) = 0;

 protected:
  ~CLineLookahead() = default;
};

class CPartScanner {
 public:
  // Scans window[pos, end), looking at most at the counter's lookahead bytes
  // past a position it decides at (all inside the window). `last`: the
  // window ends with the trimmed line, and end is its size; `lookahead` is
  // null then. Returns where the scan goes on, which may lie past the window
  // (the bytes in between belong to a token), or kDone when nothing later on
  // the line can change the result.
  virtual std::size_t ScanPart(std::string_view window, std::size_t pos, std::size_t end, bool last,
                               CLineLookahead* lookahead) = 0;
  static constexpr std::size_t kDone = SIZE_MAX;

 protected:
  ~CPartScanner() = default;
};

// Scans the long line at which `file` stopped (InLongLine), white space at
// both ends removed, and leaves the reader after it. A step of `scanner`
// may look `lookahead` bytes ahead from where it starts. False when nothing
// is left after trimming: a blank line.
bool ScanLongLine(CStdioExFile& file, std::size_t lookahead, CPartScanner& scanner);
