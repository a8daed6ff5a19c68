#include "engine/grammar_counter.h"

#include <algorithm>
#include <climits>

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
// matched (0 for no match); `level` gets the number of '='.
std::size_t MatchLongOpen(const std::string& token, std::string_view line, std::size_t pos, int32_t& level) {
  const std::size_t head = token.size() - 1;
  if (!MatchTokenAt(line, pos, std::string_view(token).substr(0, head))) return 0;
  std::size_t q = pos + head;
  while (q < line.size() && line[q] == '=') ++q;
  if (q >= line.size() || line[q] != token.back()) return 0;
  level = ClampLevel(q - pos - head);
  return q + 1 - pos;
}

// `token` at pos with exactly `level` '=' before its last byte: the length
// matched, or 0.
std::size_t MatchLongClose(const std::string& token, int32_t level, std::string_view line, std::size_t pos) {
  const std::size_t head = token.size() - 1;
  if (level < 0 || !MatchTokenAt(line, pos, std::string_view(token).substr(0, head))) return 0;
  const std::size_t q = pos + head;
  const auto equals = static_cast<std::size_t>(level);
  if (line.size() - q < equals + 1) return 0;
  for (std::size_t i = 0; i < equals; ++i) {
    if (line[q + i] != '=') return 0;
  }
  return line[q + equals] == token.back() ? head + equals + 1 : 0;
}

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
}

CGrammarCounter::~CGrammarCounter() = default;

[[gnu::flatten]] void CGrammarCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

void CGrammarCounter::ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) {
  if (m_extras) {
    ParseLineWithExtras(line, state, hasCode, hasComment);
    return;
  }
  const CLangGrammar& g = m_grammar;
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  hasCode = false;
  hasComment = state.m_nMajorState == 2;

  std::size_t pos = 0;
  while (pos < n) {
    switch (state.m_nMajorState) {
      case 0: {
        pos = SkipCode(s, pos, n, m_codeStops, hasCode);
        if (pos >= n) return;
        if (g.MatchLineComment(line, pos)) {
          hasComment = true;
          return;
        }
        const int c = g.MatchSingleCharacterStart(line, pos);
        if (c >= 0) {
          hasCode = true;
          pos = SkipSingleCharacter(line, pos, c);
          if (pos == std::string_view::npos) return;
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
        pos = SkipCode(s, pos, n, m_stringStops, hasCode);
        if (pos >= n) return;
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
        pos = m_commentStops.FindFirst(s, pos, n);
        if (pos >= n) return;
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
                                 std::size_t& length) const {
  const CLangGrammar& g = m_grammar;
  const int count = comment ? g.BlockCommentCount() : g.StringCount();
  for (int i = 0; i < count; ++i) {
    const TokenPair& pair = comment ? g.BlockCommentAt(i) : g.StringAt(i);
    if (IsLong(pair)) {
      length = MatchLongOpen(pair.start, line, pos, level);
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
void CGrammarCounter::ParseLineWithExtras(std::string_view line, ParseState& state, bool& hasCode,
                                          bool& hasComment) {
  const CLangGrammar& g = m_grammar;
  const auto* s = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  hasCode = false;
  hasComment = state.m_nMajorState == 2;

  const auto openComment = [&](int b, int32_t level, std::size_t length, std::size_t& pos) {
    hasComment = true;
    state.m_nMajorState = 2;
    state.m_nTokenIndex = b;
    state.m_nDepth = IsLong(g.BlockCommentAt(b)) ? level : 1;
    pos += length;
  };

  std::size_t pos = 0;
  while (pos < n) {
    switch (state.m_nMajorState) {
      case 0: {
        pos = SkipCode(s, pos, n, m_codeStops, hasCode);
        if (pos >= n) return;
        int32_t level = 0;
        std::size_t length = 0;
        if (m_longComment) {
          const int b = MatchOpener(true, line, pos, level, length);
          if (b >= 0 && IsLong(g.BlockCommentAt(b))) {
            openComment(b, level, length, pos);
            break;
          }
        }
        if (g.MatchLineComment(line, pos)) {
          hasComment = true;
          return;
        }
        const int c = g.MatchSingleCharacterStart(line, pos);
        if (c >= 0) {
          hasCode = true;
          pos = SkipSingleCharacter(line, pos, c);
          if (pos == std::string_view::npos) return;
          break;
        }
        const int b = MatchOpener(true, line, pos, level, length);
        if (b >= 0) {
          openComment(b, level, length, pos);
          break;
        }
        const int str = MatchOpener(false, line, pos, level, length);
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
        pos = SkipCode(s, pos, n, m_stringStops, hasCode);
        if (pos >= n) return;
        const int e = g.MatchEscape(line, pos);
        if (e >= 0) {
          hasCode = true;
          pos += g.EscapeAt(e).size() + 1;
          break;
        }
        const TokenPair& pair = g.StringAt(state.m_nTokenIndex);
        const std::size_t length = IsLong(pair) ? MatchLongClose(pair.end, state.m_nDepth, line, pos)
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
        pos = m_commentStops.FindFirst(s, pos, n);
        if (pos >= n) return;
        const TokenPair& pair = g.BlockCommentAt(state.m_nTokenIndex);
        if (IsLong(pair)) {
          const std::size_t length = MatchLongClose(pair.end, state.m_nDepth, line, pos);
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
}
