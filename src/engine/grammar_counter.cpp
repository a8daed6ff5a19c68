#include "engine/grammar_counter.h"

#include <algorithm>
#include <climits>

#include "engine/line_parts.h"
#include "platform/trace.h"

namespace {

void AddFirstByte(ByteSet& set, const std::string& token) {
  if (!token.empty()) set.Add(static_cast<unsigned char>(token[0]));
}

void AddFirstByteAnyCase(ByteSet& set, const std::string& token) {
  if (token.empty()) return;
  const auto b = static_cast<unsigned char>(token[0]);
  set.Add(b);
  if (b >= 'A' && b <= 'Z') set.Add(static_cast<unsigned char>(b + 32));
  if (b >= 'a' && b <= 'z') set.Add(static_cast<unsigned char>(b - 32));
}

bool IsLong(const TokenPair& pair) {
  return pair.longBracket && pair.start.size() >= 2 && pair.end.size() >= 2;
}

int32_t ClampLevel(std::size_t level) { return level > INT32_MAX ? INT32_MAX : static_cast<int32_t>(level); }

// `token` at pos with any number of '=' before its last byte: the length
// matched (0 for no match); `level` gets the number of '='. A run that
// reaches the end of a window is measured by `lookahead`.
std::size_t MatchLongOpen(const std::string& token, std::string_view line, std::size_t pos, int32_t& level,
                          CLineLookahead* lookahead) {
  const std::size_t head = token.size() - 1;
  if (!MatchTokenAt(line, pos, std::string_view(token).substr(0, head))) return 0;
  std::size_t q = pos + head;
  while (q < line.size() && line[q] == '=') ++q;
  if (q >= line.size()) {
    std::size_t run = 0;
    int next = -1;
    if (!lookahead || !lookahead->RunOfEquals(pos + head, run, next)) return 0;
    if (next != static_cast<unsigned char>(token.back())) return 0;
    level = ClampLevel(run);
    return head + run + 1;
  }
  if (line[q] != token.back()) return 0;
  level = ClampLevel(q - pos - head);
  return q + 1 - pos;
}

// `token` at pos with exactly `level` '=' before its last byte: the length
// matched, or 0.
std::size_t MatchLongClose(const std::string& token, int32_t level, std::string_view line, std::size_t pos,
                           CLineLookahead* lookahead) {
  const std::size_t head = token.size() - 1;
  if (level < 0 || !MatchTokenAt(line, pos, std::string_view(token).substr(0, head))) return 0;
  const std::size_t q = pos + head;
  const auto equals = static_cast<std::size_t>(level);
  const auto back = static_cast<unsigned char>(token.back());
  if (line.size() - q < equals + 1) {
    if (!lookahead) return 0;
    for (std::size_t i = q; i < line.size(); ++i) {
      if (line[i] != '=') return 0;
    }
    std::size_t run = 0;
    int next = -1;
    if (!lookahead->RunOfEquals(q, run, next) || run < equals) return 0;
    const int after = run > equals ? '=' : next;
    return after == back ? head + equals + 1 : 0;
  }
  for (std::size_t i = 0; i < equals; ++i) {
    if (line[q + i] != '=') return 0;
  }
  return static_cast<unsigned char>(line[q + equals]) == back ? head + equals + 1 : 0;
}

void Longest(std::size_t& longest, const std::string& token) { longest = std::max(longest, token.size()); }

}  // namespace

CGrammarCounter::CGrammarCounter(const CLangGrammar& grammar, FileStatistics& record, int32_t mode)
    : CLineCounter(record, mode), m_grammar(grammar) {
  for (int i = 0; i < grammar.LineCommentCount(); ++i) {
    const LineCommentToken& token = grammar.LineCommentAt(i);
    if (token.caseSensitive) {
      AddFirstByte(m_codeStops, token.content);
    } else {
      AddFirstByteAnyCase(m_codeStops, token.content);
    }
  }
  for (int i = 0; i < grammar.EscapeCount(); ++i) {
    AddFirstByte(m_codeStops, grammar.EscapeAt(i));
    AddFirstByte(m_stringStops, grammar.EscapeAt(i));
  }
  // Ends are taken from index 0 even when the count is 0: the compact form
  // answers an end match from its one pair whatever the count.
  for (int i = 0; i < std::max(grammar.BlockCommentCount(), 1); ++i) {
    AddFirstByte(m_codeStops, grammar.BlockCommentAt(i).start);
    AddFirstByte(m_commentStops, grammar.BlockCommentAt(i).end);
  }
  for (int i = 0; i < std::max(grammar.StringCount(), 1); ++i) {
    AddFirstByte(m_codeStops, grammar.StringAt(i).start);
    AddFirstByte(m_stringStops, grammar.StringAt(i).end);
  }
  for (int i = 0; i < grammar.SingleCharacterCount(); ++i) {
    AddFirstByte(m_codeStops, grammar.SingleCharacterAt(i).start);
  }
  for (int i = 0; i < grammar.BlockCommentCount(); ++i) {
    const TokenPair& pair = grammar.BlockCommentAt(i);
    m_extras = m_extras || pair.HasExtras();
    m_longComment = m_longComment || IsLong(pair);
    if (pair.nested) AddFirstByte(m_commentStops, pair.start);
  }
  for (int i = 0; i < grammar.StringCount(); ++i) m_extras = m_extras || IsLong(grammar.StringAt(i));
  std::size_t longest = 0;
  for (int i = 0; i < grammar.LineCommentCount(); ++i) Longest(longest, grammar.LineCommentAt(i).content);
  for (int i = 0; i < grammar.EscapeCount(); ++i) Longest(longest, grammar.EscapeAt(i));
  for (int i = 0; i < std::max(grammar.BlockCommentCount(), 1); ++i) {
    Longest(longest, grammar.BlockCommentAt(i).start);
    Longest(longest, grammar.BlockCommentAt(i).end);
  }
  for (int i = 0; i < std::max(grammar.StringCount(), 1); ++i) {
    Longest(longest, grammar.StringAt(i).start);
    Longest(longest, grammar.StringAt(i).end);
  }
  for (int i = 0; i < grammar.SingleCharacterCount(); ++i) {
    Longest(longest, grammar.SingleCharacterAt(i).start);
    Longest(longest, grammar.SingleCharacterAt(i).end);
  }
  // A single-character literal is the longest step: its start, an escape,
  // one byte and its end, and the byte after a whole word.
  m_lookahead = 3 * longest + 4;
}

CGrammarCounter::~CGrammarCounter() = default;

[[gnu::flatten]] void CGrammarCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

void CGrammarCounter::ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) {
  ParseWholeLine(*this, line, state, hasCode, hasComment);
}

// Positions from `end` on are only looked at; in the last window of a line,
// and for a whole line, end is its size. Returning early means the rest of
// the line is settled.
std::size_t CGrammarCounter::ParseSpan(std::string_view line, std::size_t pos, std::size_t end, ParseState& state,
                                       LineScan& scan, CLineLookahead* lookahead) {
  if (m_extras) return ParseSpanWithExtras(line, pos, end, state, scan, lookahead);
  const CLangGrammar& g = m_grammar;
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  bool& hasCode = scan.hasCode;
  bool& hasComment = scan.hasComment;
  constexpr std::size_t kDone = CPartScanner::kDone;

  while (pos < end) {
    switch (state.m_nMajorState) {
      case 0: {
        pos = SkipCode(s, pos, end, m_codeStops, hasCode);
        if (pos >= end) return pos;
        if (g.MatchLineComment(line, pos)) {
          hasComment = true;
          return kDone;
        }
        const int c = g.MatchSingleCharacterStart(line, pos);
        if (c >= 0) {
          hasCode = true;
          pos = SkipSingleCharacter(line, pos, c);
          if (pos == std::string_view::npos) return kDone;
          break;
        }
        const int b = g.MatchBlockCommentStart(line, pos);
        if (b >= 0) {
          hasComment = true;
          state.m_nMajorState = 2;
          state.m_nTokenIndex = b;
          pos += g.BlockCommentAt(b).start.size();
          break;
        }
        const int str = g.MatchStringStart(line, pos);
        if (str >= 0) {
          hasCode = true;
          state.m_nMajorState = 1;
          state.m_nTokenIndex = str;
          pos += g.StringAt(str).start.size();
          break;
        }
        const int e = g.MatchEscape(line, pos);
        if (e >= 0) {
          hasCode = true;
          pos += g.EscapeAt(e).size() + 1;
          break;
        }
        if (!IsLineBlank(s[pos])) hasCode = true;
        ++pos;
        break;
      }
      case 1: {
        pos = SkipCode(s, pos, end, m_stringStops, hasCode);
        if (pos >= end) return pos;
        const int e = g.MatchEscape(line, pos);
        if (e >= 0) {
          hasCode = true;
          pos += g.EscapeAt(e).size() + 1;
          break;
        }
        if (g.MatchStringEnd(state.m_nTokenIndex, line, pos)) {
          hasCode = true;
          state.m_nMajorState = 0;
          pos += g.StringAt(state.m_nTokenIndex).end.size();
          break;
        }
        if (!IsLineBlank(s[pos])) hasCode = true;
        ++pos;
        break;
      }
      case 2: {
        pos = m_commentStops.FindFirst(s, pos, end);
        if (pos >= end) return pos;
        if (g.MatchBlockCommentEnd(state.m_nTokenIndex, line, pos)) {
          state.m_nMajorState = 0;
          pos += g.BlockCommentAt(state.m_nTokenIndex).end.size();
          break;
        }
        ++pos;
        break;
      }
      default:
        brindle::Trace("Fatal Error! This should not happen. state.m_nMajorState = %d\n",
                       state.m_nMajorState);
        ++pos;
        break;
    }
  }
  return pos;
}

// A literal holds one character, or an escape and one character, before its
// closing token; otherwise it is not a literal at all.
std::size_t CGrammarCounter::SkipSingleCharacter(std::string_view line, std::size_t pos, int c) const {
  const CLangGrammar& g = m_grammar;
  const std::size_t n = line.size();
  std::size_t q = pos + g.SingleCharacterAt(c).start.size();
  if (q >= n - 1) return std::string_view::npos;
  const int e = g.MatchEscape(line, q);
  if (e >= 0) {
    q += g.EscapeAt(e).size();
    if (q >= n - 1) return std::string_view::npos;
  }
  return g.MatchSingleCharacterEnd(c, line, q + 1) ? q + 1 + g.SingleCharacterAt(c).end.size() : pos + 1;
}

int CGrammarCounter::MatchOpener(bool comment, std::string_view line, std::size_t pos, int32_t& level,
                                 std::size_t& length, CLineLookahead* lookahead) const {
  const CLangGrammar& g = m_grammar;
  const int count = comment ? g.BlockCommentCount() : g.StringCount();
  for (int i = 0; i < count; ++i) {
    const TokenPair& pair = comment ? g.BlockCommentAt(i) : g.StringAt(i);
    if (IsLong(pair)) {
      length = MatchLongOpen(pair.start, line, pos, level, lookahead);
      if (length > 0) return i;
    } else if ((pair.startColumn != 0 || pos == 0) && MatchTokenAt(line, pos, pair.start)) {
      level = 0;
      length = pair.start.size();
      return i;
    }
  }
  return -1;
}

// As ParseLine, except that a long-bracket comment opens even where a line
// comment would (Lua's --[[ after its --), a nested comment counts its
// openers, and a long bracket closes only at the closer of its own level.
std::size_t CGrammarCounter::ParseSpanWithExtras(std::string_view line, std::size_t pos, std::size_t end,
                                                 ParseState& state, LineScan& scan, CLineLookahead* lookahead) {
  const CLangGrammar& g = m_grammar;
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  bool& hasCode = scan.hasCode;
  bool& hasComment = scan.hasComment;
  constexpr std::size_t kDone = CPartScanner::kDone;

  const auto openComment = [&](int b, int32_t level, std::size_t length, std::size_t& at) {
    hasComment = true;
    state.m_nMajorState = 2;
    state.m_nTokenIndex = b;
    state.m_nDepth = IsLong(g.BlockCommentAt(b)) ? level : 1;
    at += length;
  };

  while (pos < end) {
    switch (state.m_nMajorState) {
      case 0: {
        pos = SkipCode(s, pos, end, m_codeStops, hasCode);
        if (pos >= end) return pos;
        int32_t level = 0;
        std::size_t length = 0;
        if (m_longComment) {
          const int b = MatchOpener(true, line, pos, level, length, lookahead);
          if (b >= 0 && IsLong(g.BlockCommentAt(b))) {
            openComment(b, level, length, pos);
            break;
          }
        }
        if (g.MatchLineComment(line, pos)) {
          hasComment = true;
          return kDone;
        }
        const int c = g.MatchSingleCharacterStart(line, pos);
        if (c >= 0) {
          hasCode = true;
          pos = SkipSingleCharacter(line, pos, c);
          if (pos == std::string_view::npos) return kDone;
          break;
        }
        const int b = MatchOpener(true, line, pos, level, length, lookahead);
        if (b >= 0) {
          openComment(b, level, length, pos);
          break;
        }
        const int str = MatchOpener(false, line, pos, level, length, lookahead);
        if (str >= 0) {
          hasCode = true;
          state.m_nMajorState = 1;
          state.m_nTokenIndex = str;
          state.m_nDepth = level;
          pos += length;
          break;
        }
        const int e = g.MatchEscape(line, pos);
        if (e >= 0) {
          hasCode = true;
          pos += g.EscapeAt(e).size() + 1;
          break;
        }
        if (!IsLineBlank(s[pos])) hasCode = true;
        ++pos;
        break;
      }
      case 1: {
        pos = SkipCode(s, pos, end, m_stringStops, hasCode);
        if (pos >= end) return pos;
        const int e = g.MatchEscape(line, pos);
        if (e >= 0) {
          hasCode = true;
          pos += g.EscapeAt(e).size() + 1;
          break;
        }
        const TokenPair& pair = g.StringAt(state.m_nTokenIndex);
        const std::size_t length = IsLong(pair) ? MatchLongClose(pair.end, state.m_nDepth, line, pos, lookahead)
                                   : g.MatchStringEnd(state.m_nTokenIndex, line, pos) ? pair.end.size()
                                                                                      : 0;
        if (length > 0) {
          hasCode = true;
          state.m_nMajorState = 0;
          pos += length;
          break;
        }
        if (!IsLineBlank(s[pos])) hasCode = true;
        ++pos;
        break;
      }
      case 2: {
        pos = m_commentStops.FindFirst(s, pos, end);
        if (pos >= end) return pos;
        const TokenPair& pair = g.BlockCommentAt(state.m_nTokenIndex);
        if (IsLong(pair)) {
          const std::size_t length = MatchLongClose(pair.end, state.m_nDepth, line, pos, lookahead);
          if (length > 0) {
            state.m_nMajorState = 0;
            pos += length;
            break;
          }
        } else if (g.MatchBlockCommentEnd(state.m_nTokenIndex, line, pos)) {
          if (!pair.nested || --state.m_nDepth <= 0) state.m_nMajorState = 0;
          pos += pair.end.size();
          break;
        } else if (pair.nested && (pair.startColumn != 0 || pos == 0) &&
                   MatchTokenAt(line, pos, pair.start)) {
          if (state.m_nDepth < INT32_MAX) ++state.m_nDepth;
          pos += pair.start.size();
          break;
        }
        ++pos;
        break;
      }
      default:
        brindle::Trace("Fatal Error! This should not happen. state.m_nMajorState = %d\n",
                       state.m_nMajorState);
        ++pos;
        break;
    }
  }
  return pos;
}
