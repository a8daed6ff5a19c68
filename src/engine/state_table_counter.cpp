#include "engine/state_table_counter.h"

#include <algorithm>
#include <cstring>

#include "engine/byte_scan.h"
#include "engine/line_parts.h"
#include "platform/stdio_ex_file.h"
#include "platform/trace.h"

namespace {

// A line comment, a pending slash and a character literal end with the line;
// block comments and strings carry over.
constexpr int32_t kEndOfLine[10] = {0, 0, 0, 3, 3, 3, 6, 6, 0, 0};

constexpr FixedByteSet<'/', '"', '\''> kCodeStops;
constexpr FixedByteSet<'\\', '"'> kStringStops;

}  // namespace

CStateTableCounter::CStateTableCounter(FileStatistics& record)
    : CLineCounter(record, StatisticsMode::Default) {
  constexpr int16_t any = -1;
  const auto set = [this](int state, std::initializer_list<Column> columns) {
    // Every state ends with an any-byte column; it fills the spare slots.
    const Column* first = columns.begin();
    const std::size_t count = columns.size();
    for (std::size_t i = 0; i < 4; ++i) m_table[state][i] = first[i < count ? i : count - 1];
  };
  set(0, {{'/', 1, kA}, {'"', 6, kA}, {'\'', 8, kA}, {any, 0, kA}});
  set(1, {{'/', 2, kB}, {'*', 3, kB}, {any, 0, kB}});
  set(2, {{any, 2, kC}});
  set(3, {{'*', 4, kC}, {any, 3, kC}});
  set(4, {{'/', 0, kD}, {'\\', 5, kC}, {'*', 4, kC}, {any, 3, kC}});
  set(5, {{any, 3, kC}});
  set(6, {{'\\', 7, kE}, {'"', 0, kE}, {any, 6, kE}});
  set(7, {{any, 6, kE}});
  set(8, {{'\\', 9, kE}, {'\'', 0, kE}, {any, 8, kE}});
  set(9, {{any, 8, kE}});
  // Byte classes and, per state and class, the first column that holds it.
  static constexpr unsigned char kNamed[kClasses] = {'a', '/', '*', '"', '\'', '\\'};
  std::memset(m_byteClass, 0, sizeof m_byteClass);
  for (int c = 1; c < kClasses; ++c) m_byteClass[kNamed[c]] = static_cast<uint8_t>(c);
  for (int state = 0; state < kStates; ++state) {
    for (int c = 0; c < kClasses; ++c) {
      uint8_t i = 0;
      while (m_table[state][i].byte >= 0 && m_table[state][i].byte != kNamed[c]) ++i;
      m_step[state][c] = m_table[state][i];
    }
  }
  m_nBlankMode = 1;
  ResetState();
}

void CStateTableCounter::ResetState() {
  m_nTableState = 0;
  m_nCodeSeen = 0;
  m_nCommentSeen = 0;
  m_bCodePending = false;
}

void CStateTableCounter::AddBlankInBlockComment() {
  if (m_nBlankMode == 1) {
    AddLine(LineClass::Comment);
  } else if (m_nBlankMode == 0) {
    AddLine(LineClass::Blank);
  } else {
    brindle::Trace("Unknown mode : %d\n", m_nBlankMode);
  }
}

inline void CStateTableCounter::TallyComment() {
  if (m_nCodeSeen > 0) {
    AddMixed();
  } else {
    AddLine(LineClass::Comment);
  }
}

inline void CStateTableCounter::TallyCode() {
  if (m_nCommentSeen > 0) {
    AddMixed();
  } else {
    AddLine(LineClass::Code);
  }
}

// Tests in order of frequency rather than a switch: the action changes from
// byte to byte, and a jump through a table is the harder one to predict.
inline void CStateTableCounter::RunAction(Action action, unsigned char b, bool last) {
  if (action == kA) {
    if (b != '/' && !IsLineBlank(b)) m_bCodePending = true;
    if (last) TallyCode();
  } else if (action == kE) {
    if (last) TallyCode();
  } else if (action == kC) {
    if (last) TallyComment();
  } else if (action == kB) {
    const bool opens = b == '/' || b == '*';
    if (opens) {
      if (m_bCodePending) {
        ++m_nCodeSeen;
        m_bCodePending = false;
      }
      ++m_nCommentSeen;
    } else {
      m_bCodePending = true;  // the slash was a division or the like
    }
    if (last) {
      if (m_nCodeSeen > 0 && m_nCommentSeen > 0) {
        AddMixed();
      } else if (opens) {
        AddLine(LineClass::Comment);
      } else {
        AddLine(LineClass::Code);
      }
    }
  } else {                                        // kD: the slash that closes a block comment
    if (m_nCommentSeen == 0) m_nCommentSeen = 1;  // the line began inside the comment
    m_bCodePending = false;
    if (last) TallyComment();
  }
}

inline int32_t CStateTableCounter::StepInState(std::string_view line, std::size_t pos, int32_t state) {
  const auto b = static_cast<unsigned char>(line[pos]);
  const bool last = pos + 1 == line.size();
  const Column& column = m_step[state][m_byteClass[b]];
  RunAction(column.action, b, last);
  int32_t next = column.next;
  if (last) next = kEndOfLine[next];
  // A character literal holds one byte, or a backslash and one byte, before
  // its closing apostrophe; anything longer falls back to code.
  if ((state == 8 || state == 9) && next == 8 && !last && line[pos + 1] != '\'') next = 0;
  if (next < 0 || next >= kStates) brindle::Trace("Fatal Error: result = %d\n", next);
  return next;
}

int32_t CStateTableCounter::Step(std::string_view line, std::size_t pos, int32_t state) {
  if (state < 0 || state >= kStates || pos >= line.size()) {
    brindle::Trace("Fatal Error: result = %d\n", state);
    return 0;
  }
  return StepInState(line, pos, state);
}

std::size_t CStateTableCounter::CountLine(std::string_view line, std::size_t pos, std::size_t end, bool last) {
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  int32_t state = m_nTableState;
  // Runs of bytes that leave the state as it is, and whose actions only
  // matter at the last byte, are passed over in one go; every other byte
  // goes through Step. Before the last window of a line end stays two bytes
  // short of its size, so no byte there is the line's last.
  while (pos < end) {
    switch (state) {
      case 0: {
        const std::size_t stop = kCodeStops.FindFirst(s, pos, end);
        if (!m_bCodePending) {
          for (std::size_t i = pos; i < stop; ++i) {
            if (!IsLineBlank(s[i])) {
              m_bCodePending = true;
              break;
            }
          }
        }
        if (stop >= end) {
          if (last) TallyCode();
          pos = end;
          continue;
        }
        pos = stop;
        if (s[pos] == '"') {  // opens a string: code
          m_bCodePending = true;
          state = 6;
          if (++pos == n) TallyCode();
          continue;
        }
        break;
      }
      case 2:
        if (last) {
          TallyComment();
          state = kEndOfLine[2];
        }
        pos = end;
        continue;
      case 3: {
        const void* star = std::memchr(s + pos, '*', end - pos);
        if (!star) {
          if (last) TallyComment();
          pos = end;
          continue;
        }
        pos = static_cast<std::size_t>(static_cast<const unsigned char*>(star) - s);
        if (pos + 1 < n) {
          const unsigned char after = s[pos + 1];
          if (after == '/') {  // closes the comment
            if (m_nCommentSeen == 0) m_nCommentSeen = 1;
            m_bCodePending = false;
            state = 0;
            pos += 2;
            if (pos == n) TallyComment();
            continue;
          }
          if (after != '*' && after != '\\') {  // a lone star: still inside
            pos += 2;
            if (pos == n) TallyComment();
            continue;
          }
        }
        break;
      }
      case 6: {
        const std::size_t stop = kStringStops.FindFirst(s, pos, end);
        if (stop >= end) {
          if (last) TallyCode();
          pos = end;
          continue;
        }
        // A closing quote, or a backslash with the byte it escapes.
        state = s[stop] == '"' ? 0 : 6;
        pos = std::min(stop + (state == 0 ? 1 : 2), n);
        if (pos == n) TallyCode();
        continue;
      }
      default:
        break;
    }
    state = StepInState(line, pos, state);
    ++pos;
  }
  m_nTableState = state;
  return pos;
}

inline void CStateTableCounter::StartLine(bool stringSpansLines) {
  m_nCodeSeen = 0;
  m_nCommentSeen = 0;
  m_bCodePending = false;
  AddLine(0);
  if (m_nTableState == 6 && !stringSpansLines) m_nTableState = 0;
}

inline void CStateTableCounter::TallyBlank() {
  if (m_nTableState == 3) {
    AddBlankInBlockComment();
  } else {
    AddLine(LineClass::Blank);
  }
}

[[gnu::flatten]] void CStateTableCounter::CountLines(CStdioExFile& file) {
  m_nTableState = 0;
  const bool stringSpansLines = (m_mode & StatisticsMode::StringSpansLines) != 0;
  LongLineHandler longLines(file, [this, stringSpansLines](CStdioExFile& parts) {
    StartLine(stringSpansLines);
    struct Scanner final : CPartScanner {
      CStateTableCounter& self;
      explicit Scanner(CStateTableCounter& counter) : self(counter) {}
      std::size_t ScanPart(std::string_view window, std::size_t pos, std::size_t end, bool last,
                           CLineLookahead*) override {
        return self.CountLine(window, pos, end, last);
      }
    } scanner(*this);
    // A step looks at the byte after its own; and the byte after that tells
    // whether that one is the line's last.
    if (!ScanLongLine(parts, 3, scanner)) TallyBlank();
  });
  std::string_view line;
  while (file.ReadLine(line)) {
    StartLine(stringSpansLines);
    line = TrimLine(line);
    if (line.empty()) {
      TallyBlank();
      continue;
    }
    CountLine(line, 0, line.size(), true);
  }
  ReportReadError(file);
}

void CStateTableCounter::CountFile() {
  m_nTableState = 0;
  OpenAndCount(true);
}
