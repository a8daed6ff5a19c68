#include "engine/grammar_counter.h"

#include <algorithm>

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
}

CGrammarCounter::~CGrammarCounter() = default;

[[gnu::flatten]] void CGrammarCounter::CountLines(CStdioExFile& file) { StandardLoop(*this, file); }

void CGrammarCounter::ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) {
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
          // A literal holds one character, or an escape and one character,
          // before its closing token; otherwise it is not a literal at all.
          hasCode = true;
          std::size_t q = pos + g.SingleCharacterAt(c).start.size();
          if (q >= n - 1) return;
          const int e = g.MatchEscape(line, q);
          if (e >= 0) {
            q += g.EscapeAt(e).size();
            if (q >= n - 1) return;
          }
          if (g.MatchSingleCharacterEnd(c, line, q + 1)) {
            pos = q + 1 + g.SingleCharacterAt(c).end.size();
          } else {
            pos = pos + 1;
          }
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
