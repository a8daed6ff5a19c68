#include "engine/builtin_counters.h"

#include <cstring>

#include "engine/byte_scan.h"
#include "engine/line_parts.h"
#include "platform/stdio_ex_file.h"
#include "platform/trace.h"

namespace {

constexpr FixedByteSet<'\'', '"'> kApostropheCodeStops;
constexpr FixedByteSet<'\\', '"'> kQuotedStops;
constexpr FixedByteSet<'/', '\'', '"', '\\'> kSlashCodeStops;

inline const unsigned char* Bytes(std::string_view line) {
  return reinterpret_cast<const unsigned char*>(line.data());
}

// The byte after `pos`, or 0 when `pos` is the last one.
inline unsigned char NextByte(const unsigned char* s, std::size_t pos, std::size_t n) {
  return pos + 1 < n ? s[pos + 1] : 0;
}

// Position of the next "*/" that starts in [pos, end), or `end`; the bytes
// up to `n` may be looked at.
inline std::size_t FindCommentClose(const unsigned char* s, std::size_t pos, std::size_t end, std::size_t n) {
  while (pos < end) {
    const void* star = std::memchr(s + pos, '*', end - pos);
    if (!star) return end;
    pos = static_cast<std::size_t>(static_cast<const unsigned char*>(star) - s);
    if (pos + 1 < n && s[pos + 1] == '/') return pos;
    ++pos;
  }
  return end;
}

constexpr std::size_t kDone = CPartScanner::kDone;

void TraceBadState(int32_t majorState) {
  brindle::Trace("Fatal Error! This should not happen. state.m_nMajorState = %d\n", majorState);
}

}  // namespace

// ---- CApostropheCommentCounter

CApostropheCommentCounter::CApostropheCommentCounter(FileStatistics& record, int32_t mode)
    : CLineCounter(record, mode) {}

// The parsers work on local copies of the flags and the state and store them
// once at the end: a store through a reference could alias the line's bytes
// and would make the compiler reload them after every flag it sets.

void CApostropheCommentCounter::ParseLine(std::string_view line, ParseState& state, bool& hasCode,
                                          bool& hasComment) {
  ParseWholeLine(*this, line, state, hasCode, hasComment);
}

std::size_t CApostropheCommentCounter::ParseSpan(std::string_view line, std::size_t from, std::size_t end,
                                                 ParseState& state, LineScan& scan, CLineLookahead*) {
  const unsigned char* s = Bytes(line);
  int32_t major = state.m_nMajorState;
  bool code = scan.hasCode;
  bool comment = scan.hasComment;
  bool opened = false;
  // The position lives in the lambda, so that it can stay in a register.
  const std::size_t stop = [&] {
    std::size_t pos = from;
    while (pos < end) {
      if (major == 0) {
        pos = SkipCode(s, pos, end, kApostropheCodeStops, code);
        if (pos >= end) return pos;
        if (s[pos] == '\'') {
          comment = true;
          return kDone;
        }
        code = true;  // the opening double quote
        major = 1;
        opened = true;
        ++pos;
      } else if (major == 1) {
        pos = SkipCode(s, pos, end, kQuotedStops, code);
        if (pos >= end) return pos;
        code = true;
        if (s[pos] == '\\') {
          pos += 2;
        } else {
          major = 0;
          ++pos;
        }
      } else {
        TraceBadState(major);
        ++pos;
      }
    }
    return pos;
  }();
  scan.hasCode = code;
  scan.hasComment = comment;
  state.m_nMajorState = major;
  if (opened) state.m_nTokenIndex = 0;
  return stop;
}

[[gnu::flatten]] void CApostropheCommentCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

// ---- CSlashCommentCounter

CSlashCommentCounter::CSlashCommentCounter(FileStatistics& record, int32_t mode)
    : CLineCounter(record, mode) {}

void CSlashCommentCounter::ParseLine(std::string_view line, ParseState& state, bool& hasCode,
                                     bool& hasComment) {
  ParseWholeLine(*this, line, state, hasCode, hasComment);
}

std::size_t CSlashCommentCounter::ParseSpan(std::string_view line, std::size_t from, std::size_t end,
                                            ParseState& state, LineScan& scan, CLineLookahead*) {
  const unsigned char* s = Bytes(line);
  const std::size_t n = line.size();
  const std::size_t last = n - 1;
  int32_t major = state.m_nMajorState;
  bool code = scan.hasCode;
  bool comment = scan.hasComment;
  bool opened = false;
  const std::size_t stop = [&] {
    std::size_t pos = from;
    while (pos < end) {
      switch (major) {
        case 0: {
          pos = SkipCode(s, pos, end, kSlashCodeStops, code);
          if (pos >= end) return pos;
          const unsigned char b = s[pos];
          if (b == '/') {
            const unsigned char next = NextByte(s, pos, n);
            if (next == '/') {
              comment = true;
              return kDone;
            }
            if (next == '*') {
              comment = true;
              major = 2;
              opened = true;
              pos += 2;
            } else {
              code = true;
              ++pos;
            }
          } else if (b == '\'') {
            // 'c' or '\c' is a literal; any other apostrophe is an ordinary byte.
            code = true;
            std::size_t q = pos + 1;
            if (q >= last) return kDone;
            if (s[q] == '\\') {
              ++q;
              if (q >= last) return kDone;
            }
            pos = s[q + 1] == '\'' ? q + 2 : pos + 1;
          } else if (b == '"') {
            code = true;
            major = 1;
            opened = true;
            ++pos;
          } else {  // backslash: it and the byte after it
            code = true;
            pos += 2;
          }
          break;
        }
        case 1:
          pos = SkipCode(s, pos, end, kQuotedStops, code);
          if (pos >= end) return pos;
          code = true;
          if (s[pos] == '\\') {
            pos += 2;
          } else {
            major = 0;
            ++pos;
          }
          break;
        case 2:
          pos = FindCommentClose(s, pos, end, n);
          if (pos >= end) return pos;
          major = 0;
          pos += 2;
          break;
        default:
          TraceBadState(major);
          ++pos;
          break;
      }
    }
    return pos;
  }();
  scan.hasCode = code;
  scan.hasComment = comment;
  state.m_nMajorState = major;
  if (opened) state.m_nTokenIndex = -1;
  return stop;
}

[[gnu::flatten]] void CSlashCommentCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

// ---- CLeadingTokenCounter

CLeadingTokenCounter::CLeadingTokenCounter(FileStatistics& record, int32_t mode, std::string token)
    : CLineCounter(record, mode), m_token(std::move(token)) {}

void CLeadingTokenCounter::ParseLine(std::string_view line, ParseState&, bool& hasCode, bool& hasComment) {
  hasComment = line.size() >= m_token.size() && line.compare(0, m_token.size(), m_token) == 0;
  hasCode = !hasComment;
}

// The line's first bytes decide, and they are in its first window.
std::size_t CLeadingTokenCounter::ParseSpan(std::string_view line, std::size_t, std::size_t, ParseState& state,
                                            LineScan& scan, CLineLookahead*) {
  ParseLine(line, state, scan.hasCode, scan.hasComment);
  return kDone;
}

[[gnu::flatten]] void CLeadingTokenCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

// ---- CBlockFlagCounter

CBlockFlagCounter::CBlockFlagCounter(FileStatistics& record)
    : CLineCounter(record, StatisticsMode::Default) {}

void CBlockFlagCounter::CountFile() {
  OpenAndCount(true);
}

inline void CBlockFlagCounter::TallyBlank() {
  if (m_bInBlockComment) {
    AddBlankInBlockComment();
  } else {
    AddLine(LineClass::Blank);
  }
}

inline void CBlockFlagCounter::Tally(bool hasCode, bool hasComment) {
  if (hasCode && hasComment) {
    AddMixed();
  } else if (hasComment) {
    AddLine(LineClass::Comment);
  } else if (hasCode) {
    AddLine(LineClass::Code);
  } else {
    AddLine(LineClass::Blank);
  }
}

[[gnu::flatten]] void CBlockFlagCounter::CountLines(CStdioExFile& file) {
  m_bInBlockComment = false;
  // As a line held whole: the block-comment flag only changes once the line
  // is known not to be blank.
  LongLineHandler longLines(file, [this](CStdioExFile& parts) {
    AddLine(0);
    struct Scanner final : CPartScanner {
      CBlockFlagCounter& self;
      LineScan scan;
      explicit Scanner(CBlockFlagCounter& counter) : self(counter) { scan.hasComment = counter.m_bInBlockComment; }
      std::size_t ScanPart(std::string_view window, std::size_t pos, std::size_t end, bool,
                           CLineLookahead*) override {
        return self.ParseSpanBlockFlag(window, pos, end, self.m_bInBlockComment, scan);
      }
    } scanner(*this);
    if (ScanLongLine(parts, 5, scanner)) {
      Tally(scanner.scan.hasCode, scanner.scan.hasComment);
    } else {
      TallyBlank();
    }
  });
  std::string_view line;
  while (file.ReadLine(line)) {
    AddLine(0);
    line = TrimLine(line);
    if (line.empty()) {
      TallyBlank();
      continue;
    }
    bool hasCode = false;
    bool hasComment = false;
    ParseLineBlockFlag(line, m_bInBlockComment, hasCode, hasComment);
    Tally(hasCode, hasComment);
  }
  ReportReadError(file);
}

void CBlockFlagCounter::ParseLineBlockFlag(std::string_view line, bool& inBlockComment, bool& hasCode,
                                           bool& hasComment) {
  LineScan scan;
  scan.hasComment = inBlockComment;
  ParseSpanBlockFlag(line, 0, line.size(), inBlockComment, scan);
  hasCode = scan.hasCode;
  hasComment = scan.hasComment;
}

std::size_t CBlockFlagCounter::ParseSpanBlockFlag(std::string_view line, std::size_t from, std::size_t end,
                                                  bool& inBlockComment, LineScan& scan) {
  const unsigned char* s = Bytes(line);
  const std::size_t n = line.size();
  const std::size_t last = n - 1;
  bool inBlock = inBlockComment;
  bool comment = scan.hasComment;
  bool code = scan.hasCode;
  bool inString = scan.inString;  // strings never span lines here
  const std::size_t stop = [&] {
    std::size_t pos = from;
    while (pos < end) {
      if (inBlock) {
        // Only "*/" matters inside a block comment.
        pos = FindCommentClose(s, pos, end, n);
        if (pos >= end) return pos;
        inBlock = false;
        pos += 2;
      } else if (inString) {
        // "/*", "*/" and apostrophes are ordinary code inside a string.
        pos = SkipCode(s, pos, end, kQuotedStops, code);
        if (pos >= end) return pos;
        code = true;
        if (s[pos] == '\\') {
          pos += 2;
        } else {
          inString = false;
          ++pos;
        }
      } else {
        // "*/" outside a comment is ordinary code.
        pos = SkipCode(s, pos, end, kSlashCodeStops, code);
        if (pos >= end) return pos;
        const unsigned char b = s[pos];
        if (b == '/') {
          const unsigned char next = NextByte(s, pos, n);
          if (next == '/') {
            comment = true;
            return kDone;
          }
          if (next == '*') {
            inBlock = true;
            comment = true;
            pos += 2;
          } else {
            code = true;
            ++pos;
          }
        } else if (b == '\'') {
          code = true;
          std::size_t q = pos + 1;
          if (q >= last) return kDone;
          if (s[q] == '\\') ++q;
          if (q >= last) return kDone;
          ++q;
          if (q >= last) return kDone;
          pos = s[q] == '\'' ? q + 1 : pos + 1;
        } else if (b == '"') {
          inString = true;
          code = true;
          ++pos;
        } else {  // backslash
          code = true;
          pos += 2;
        }
      }
    }
    return pos;
  }();
  inBlockComment = inBlock;
  scan.hasCode = code;
  scan.hasComment = comment;
  scan.inString = inString;
  return stop;
}
