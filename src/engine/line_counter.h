#pragma once

#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/file_statistics.h"
#include "engine/line_parts.h"
#include "platform/stdio_ex_file.h"

namespace engine_detail {

inline bool IsTrimmed(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace engine_detail

// Space, tab, carriage return, line feed, vertical tab and form feed removed
// at both ends.
inline std::string_view TrimLine(std::string_view line) {
  using engine_detail::IsTrimmed;
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  std::size_t begin = 0;
  std::size_t end = line.size();
#if defined(__SSE2__)
  // Indentation ends at a position that varies from line to line; finding it
  // sixteen bytes at a time keeps that out of the branch predictor's way.
  bool found = false;
  while (!found && begin + 16 <= end) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + begin));
    const __m128i low = _mm_sub_epi8(v, _mm_set1_epi8('\t'));  // \t..\r become 0..4
    const __m128i white = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                       _mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(4)), low));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(white)) & 0xFFFFu;
    found = other != 0;
    begin += found ? static_cast<std::size_t>(__builtin_ctz(other)) : 16;
  }
  if (!found)
#endif
    while (begin < end && IsTrimmed(s[begin])) ++begin;
  while (end > begin && IsTrimmed(s[end - 1])) --end;
  return line.substr(begin, end - begin);
}

// What the scan of one line has found so far; a line read in parts carries
// it from one part to the next.
struct LineScan {
  bool hasCode = false;
  bool hasComment = false;
  bool inString = false;  // a string opened on this line (counters whose strings end with the line)
};

// ParseLine of a counter whose ParseSpan does the work: the whole line is one
// span. Counter is a final class, so the call is direct.
template <class Counter>
inline void ParseWholeLine(Counter& counter, std::string_view line, ParseState& state, bool& hasCode,
                           bool& hasComment) {
  LineScan scan;
  scan.hasComment = state.m_nMajorState == 2;
  counter.ParseSpan(line, 0, line.size(), state, scan, nullptr);
  hasCode = scan.hasCode;
  hasComment = scan.hasComment;
}

// The record holds no counts: `error` (an errno value) kept the file from
// being read.
void MarkNotCounted(FileStatistics& record, int error);

// Base of every counter: one counter counts one file into one record.
class CLineCounter {
 public:
  CLineCounter(FileStatistics& record, int32_t mode);
  virtual ~CLineCounter();
  CLineCounter(const CLineCounter&) = delete;
  CLineCounter& operator=(const CLineCounter&) = delete;

  // Opens the record's path and counts it with CountLines. A file that
  // cannot be opened or read to its end is marked as not counted (with no
  // counts); both leave a trace line.
  virtual void CountFile();
  // What CountFile does after its first read: `file` is open at its start
  // and `head` holds its first bytes, as ReadHead(kTextCheckBytes) gave them.
  // Closes the file.
  void CountOpened(CStdioExFile& file, std::string_view head);
  // `line` is trimmed and non-empty; sets both flags.
  virtual void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment);
  // Scans line[pos, end) of a trimmed line into `scan`, as ParseLine scans
  // a whole line (which is ParseSpan from 0 to its size): a window of a
  // line too long to hold (see CPartScanner::ScanPart for the contract).
  // This one hands each window to ParseLine as a line of its own, for
  // parsers that only know whole lines; the counters replace it.
  virtual std::size_t ParseSpan(std::string_view line, std::size_t pos, std::size_t end, ParseState& state,
                                LineScan& scan, CLineLookahead* lookahead);
  // How many bytes from a position ParseSpan may look at.
  virtual std::size_t SpanLookahead() const { return 1; }
  virtual void AddLine(int lineClass);
  virtual void AddBlankInBlockComment();
  virtual void AddBlankInString();
  virtual void AddMixed();

  // The reading loop over an open reader (a file or a memory buffer); the
  // standard loop here, replaced by counters that have a loop of their own.
  virtual void CountLines(CStdioExFile& file);

  FileStatistics& Record() { return m_record; }

  // The size of the reader's block in CountFile. Lines longer than it are
  // read in parts; other sizes than the default are for tests.
  void SetReadBlockSize(std::size_t size) { m_blockSize = size; }

  // A file with a NUL byte among this many first bytes is not text (unless
  // it is UTF-16 with a byte order mark).
  static constexpr std::size_t kTextCheckBytes = 8192;
  int32_t Mode() const { return m_mode; }

  // When set, each line's class (the LineClass bits it added to) is
  // appended here as it is counted, for comparing two versions of a file
  // line by line. Off for a plain count.
  void RecordLineClasses(std::vector<uint8_t>* classes) { m_lineClasses = classes; }

 protected:
  // The standard reading loop run on `self`. Counter classes that are final
  // instantiate it for themselves, so that its calls of their operations are
  // direct and inlined rather than virtual: the loop runs once per line.
  template <class Counter>
  static void StandardLoop(Counter& self, CStdioExFile& file);

  // What CountFile does; the trace line of a file that does not open ends
  // with a line feed when asked to.
  void OpenAndCount(bool traceLineEnd);
  // The scanner of a long line for a counter with the standard ParseSpan.
  template <class Counter>
  class SpanParts;
  // A blank line of the standard loop.
  template <class Counter>
  static void TallyBlank(Counter& self, const ParseState& state);

  // After a reading loop: the trace line of a read error, if one ended it.
  void ReportReadError(const CStdioExFile& file) const;

  FileStatistics& m_record;
  int32_t m_mode;
  std::size_t m_blockSize = CStdioExFile::kReadSize;

 private:
  void NoteLineClass(int lineClass);

  std::vector<uint8_t>* m_lineClasses = nullptr;
};

namespace engine_detail {

// Counts are 32-bit; a file of more than INT32_MAX lines stops at the limit
// instead of wrapping to negative numbers. No branch: the class of a line is
// hard to predict, and a mispredicted jump costs more than the add.
inline void AddBit(int32_t& count, int bit) { count += bit & static_cast<int>(count != INT32_MAX); }

}  // namespace engine_detail

inline void CLineCounter::AddLine(int lineClass) {
  using engine_detail::AddBit;
  if (m_lineClasses) [[unlikely]]
    NoteLineClass(lineClass);
  if (lineClass == 0) {
    AddBit(m_record.totalLines, 1);
    return;
  }
  // A line adds one to the total before its class, and at most one to each
  // count, so no count exceeds the total: below the limit none can reach it.
  if (m_record.totalLines != INT32_MAX) [[likely]] {
    m_record.codeLines += lineClass & 1;
    m_record.commentLines += (lineClass >> 1) & 1;
    m_record.blankLines += (lineClass >> 2) & 1;
    m_record.mixedLines += (lineClass >> 3) & 1;
    return;
  }
  AddBit(m_record.codeLines, lineClass & 1);
  AddBit(m_record.commentLines, (lineClass >> 1) & 1);
  AddBit(m_record.blankLines, (lineClass >> 2) & 1);
  AddBit(m_record.mixedLines, (lineClass >> 3) & 1);
}

inline void CLineCounter::AddBlankInBlockComment() {
  AddLine((m_mode & StatisticsMode::BlankInBlockCommentAsComment) ? LineClass::Comment : LineClass::Blank);
}

inline void CLineCounter::AddBlankInString() {
  AddLine((m_mode & StatisticsMode::BlankInStringAsBlank) ? LineClass::Blank : LineClass::Code);
}

inline void CLineCounter::AddMixed() {
  int lineClass = LineClass::Mixed;
  if (m_mode & StatisticsMode::MixedAsCode) lineClass |= LineClass::Code;
  if (m_mode & StatisticsMode::MixedAsComment) lineClass |= LineClass::Comment;
  AddLine(lineClass);
}

template <class Counter>
class CLineCounter::SpanParts final : public CPartScanner {
 public:
  SpanParts(Counter& counter, ParseState& state, LineScan& scan)
      : m_counter(counter), m_state(state), m_scan(scan) {}
  std::size_t ScanPart(std::string_view window, std::size_t pos, std::size_t end, bool,
                       CLineLookahead* lookahead) override {
    return m_counter.ParseSpan(window, pos, end, m_state, m_scan, lookahead);
  }

 private:
  Counter& m_counter;
  ParseState& m_state;
  LineScan& m_scan;
};

// Hands each long line of `file` to `count` while it lives, so that a
// reading loop only ever sees lines held whole.
template <class Count>
class LongLineHandler final : public CStdioExFile::CLongLineSink {
 public:
  LongLineHandler(CStdioExFile& file, Count count) : m_file(file), m_count(std::move(count)) {
    file.SetLongLineSink(this);
  }
  ~LongLineHandler() { m_file.SetLongLineSink(nullptr); }
  LongLineHandler(const LongLineHandler&) = delete;
  LongLineHandler& operator=(const LongLineHandler&) = delete;
  void CountLongLine(CStdioExFile& file) override { m_count(file); }

 private:
  CStdioExFile& m_file;
  Count m_count;
};

template <class Counter>
inline void CLineCounter::TallyBlank(Counter& self, const ParseState& state) {
  if (state.m_nMajorState == 2) {
    self.AddBlankInBlockComment();
  } else if (state.m_nMajorState == 1) {
    self.AddBlankInString();
  } else {
    self.AddLine(LineClass::Blank);
  }
}

template <class Counter>
void CLineCounter::StandardLoop(Counter& self, CStdioExFile& file) {
  ParseState state;
  const bool stringSpansLines = (self.Mode() & StatisticsMode::StringSpansLines) != 0;
  // A long line as the loop below counts one it holds whole.
  LongLineHandler longLines(file, [&](CStdioExFile& parts) {
    self.AddLine(0);
    if (state.m_nMajorState == 1 && !stringSpansLines) state.m_nMajorState = 0;
    LineScan scan;
    scan.hasComment = state.m_nMajorState == 2;
    SpanParts<Counter> scanner(self, state, scan);
    if (!ScanLongLine(parts, self.SpanLookahead(), scanner)) {
      TallyBlank(self, state);
    } else if (scan.hasCode && scan.hasComment) {
      self.AddMixed();
    } else if (scan.hasCode || scan.hasComment) {
      self.AddLine(scan.hasCode ? LineClass::Code : LineClass::Comment);
    }
  });
  std::string_view line;
  while (file.ReadLine(line)) {
    self.AddLine(0);
    if (state.m_nMajorState == 1 && !stringSpansLines) state.m_nMajorState = 0;
    line = TrimLine(line);
    if (line.empty()) {
      TallyBlank(self, state);
      continue;
    }
    bool hasCode = false;
    bool hasComment = false;
    self.ParseLine(line, state, hasCode, hasComment);
    if (hasCode && hasComment) {
      self.AddMixed();
    } else if (hasCode || hasComment) {
      self.AddLine(hasCode ? LineClass::Code : LineClass::Comment);
    }
  }
  self.ReportReadError(file);
}
