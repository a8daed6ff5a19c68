#include "engine/builtin_counters.h"

#include <cstring>

#include "engine/byte_scan.h"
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

// Position of the next "*/" that starts at or after `pos`, or `n`.
inline std::size_t FindCommentClose(const unsigned char* s, std::size_t pos, std::size_t n) {
  while (pos < n) {
    const void* star = std::memchr(s + pos, '*', n - pos);
    if (!star) return n;
    pos = static_cast<std::size_t>(static_cast<const unsigned char*>(star) - s);
    if (pos + 1 < n && s[pos + 1] == '/') return pos;
    ++pos;
  }
  return n;
}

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
  const unsigned char* s = Bytes(line);
  const std::size_t n = line.size();
  int32_t major = state.m_nMajorState;
  bool code = false;
  bool comment = major == 2;
  bool opened = false;
  [&] {
    std::size_t pos = 0;
    while (pos < n) {
      if (major == 0) {
        pos = SkipCode(s, pos, n, kApostropheCodeStops, code);
        if (pos >= n) return;
        if (s[pos] == '\'') {
          comment = true;
          return;
        }
        code = true;  // the opening double quote
        major = 1;
        opened = true;
        ++pos;
      } else if (major == 1) {
        pos = SkipCode(s, pos, n, kQuotedStops, code);
        if (pos >= n) return;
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
  }();
  hasCode = code;
  hasComment = comment;
  state.m_nMajorState = major;
  if (opened) state.m_nTokenIndex = 0;
}

[[gnu::flatten]] void CApostropheCommentCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

// ---- CSlashCommentCounter

CSlashCommentCounter::CSlashCommentCounter(FileStatistics& record, int32_t mode)
    : CLineCounter(record, mode) {}

void CSlashCommentCounter::ParseLine(std::string_view line, ParseState& state, bool& hasCode,
                                     bool& hasComment) {
  const unsigned char* s = Bytes(line);
  const std::size_t n = line.size();
  const std::size_t last = n - 1;
  int32_t major = state.m_nMajorState;
  bool code = false;
  bool comment = major == 2;
  bool opened = false;
  [&] {
    std::size_t pos = 0;
    while (pos < n) {
      switch (major) {
        case 0: {
          pos = SkipCode(s, pos, n, kSlashCodeStops, code);
          if (pos >= n) return;
          const unsigned char b = s[pos];
          if (b == '/') {
            const unsigned char next = NextByte(s, pos, n);
            if (next == '/') {
              comment = true;
              return;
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
            if (q >= last) return;
            if (s[q] == '\\') {
              ++q;
              if (q >= last) return;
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
          pos = SkipCode(s, pos, n, kQuotedStops, code);
          if (pos >= n) return;
          code = true;
          if (s[pos] == '\\') {
            pos += 2;
          } else {
            major = 0;
            ++pos;
          }
          break;
        case 2:
          pos = FindCommentClose(s, pos, n);
          if (pos >= n) return;
          major = 0;
          pos += 2;
          break;
        default:
          TraceBadState(major);
          ++pos;
          break;
      }
    }
  }();
  hasCode = code;
  hasComment = comment;
  state.m_nMajorState = major;
  if (opened) state.m_nTokenIndex = -1;
}

[[gnu::flatten]] void CSlashCommentCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

// ---- CLeadingTokenCounter

CLeadingTokenCounter::CLeadingTokenCounter(FileStatistics& record, int32_t mode, std::string token)
    : CLineCounter(record, mode), m_token(std::move(token)) {}

void CLeadingTokenCounter::ParseLine(std::string_view line, ParseState&, bool& hasCode, bool& hasComment) {
  hasComment = line.size() >= m_token.size() && line.compare(0, m_token.size(), m_token) == 0;
  hasCode = !hasComment;
}

[[gnu::flatten]] void CLeadingTokenCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

// ---- CBlockFlagCounter

CBlockFlagCounter::CBlockFlagCounter(FileStatistics& record)
    : CLineCounter(record, StatisticsMode::Default) {}

void CBlockFlagCounter::CountFile() {
  OpenAndCount(true);
}

[[gnu::flatten]] void CBlockFlagCounter::CountLines(CStdioExFile& file) {
  m_bInBlockComment = false;
  std::string_view line;
  while (file.ReadLine(line)) {
    AddLine(0);
    line = TrimLine(line);
    if (line.empty()) {
      if (m_bInBlockComment) {
        AddBlankInBlockComment();
      } else {
        AddLine(LineClass::Blank);
      }
      continue;
    }
    bool hasCode = false;
    bool hasComment = false;
    ParseLineBlockFlag(line, m_bInBlockComment, hasCode, hasComment);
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
  ReportReadError(file);
}

void CBlockFlagCounter::ParseLineBlockFlag(std::string_view line, bool& inBlockComment, bool& hasCode,
                                           bool& hasComment) {
  const unsigned char* s = Bytes(line);
  const std::size_t n = line.size();
  const std::size_t last = n - 1;
  bool inBlock = inBlockComment;
  bool comment = inBlock;
  bool code = false;
  bool inString = false;  // strings never span lines here
  [&] {
    std::size_t pos = 0;
    while (pos < n) {
      if (inBlock) {
        // Only "*/" matters inside a block comment.
        pos = FindCommentClose(s, pos, n);
        if (pos >= n) return;
        inBlock = false;
        pos += 2;
      } else if (inString) {
        // "/*", "*/" and apostrophes are ordinary code inside a string.
        pos = SkipCode(s, pos, n, kQuotedStops, code);
        if (pos >= n) return;
        code = true;
        if (s[pos] == '\\') {
          pos += 2;
        } else {
          inString = false;
          ++pos;
        }
      } else {
        // "*/" outside a comment is ordinary code.
        pos = SkipCode(s, pos, n, kSlashCodeStops, code);
        if (pos >= n) return;
        const unsigned char b = s[pos];
        if (b == '/') {
          const unsigned char next = NextByte(s, pos, n);
          if (next == '/') {
            comment = true;
            return;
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
          if (q >= last) return;
          if (s[q] == '\\') ++q;
          if (q >= last) return;
          ++q;
          if (q >= last) return;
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
  }();
  inBlockComment = inBlock;
  hasCode = code;
  hasComment = comment;
}
