#pragma once

#include <cstdint>

#include "engine/byte_scan.h"
#include "engine/lang_grammar.h"
#include "engine/line_counter.h"

// Counter for every language that has no built-in counter: classifies each
// line against the language's grammar. The grammar is borrowed, not owned,
// and must stay unchanged while the counter lives.
class CGrammarCounter final : public CLineCounter {
 public:
  CGrammarCounter(const CLangGrammar& grammar, FileStatistics& record, int32_t mode);
  ~CGrammarCounter() override;

  void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) override;
  std::size_t ParseSpan(std::string_view line, std::size_t pos, std::size_t end, ParseState& state, LineScan& scan,
                        CLineLookahead* lookahead) override;
  std::size_t SpanLookahead() const override { return m_lookahead; }
  // The standard loop, with direct calls of this class's operations.
  void CountLines(CStdioExFile& file) override;

 private:
  // The scan for grammars with nested, line-start or long-bracket pairs;
  // grammars without them never take it.
  std::size_t ParseSpanWithExtras(std::string_view line, std::size_t pos, std::size_t end, ParseState& state,
                                  LineScan& scan, CLineLookahead* lookahead);
  // The block comment or string opening at pos (-1 for none); `level` gets
  // the number of '=' of a long bracket, `length` the opener's length.
  // Where the single-character literal c that opens at pos ends, or npos
  // when the line ends before it could close.
  std::size_t SkipSingleCharacter(std::string_view line, std::size_t pos, int c) const;
  int MatchOpener(bool comment, std::string_view line, std::size_t pos, int32_t& level, std::size_t& length,
                  CLineLookahead* lookahead) const;

  const CLangGrammar& m_grammar;
  bool m_extras = false;        // some pair has nested, startColumn 0 or longBracket
  bool m_longComment = false;   // some block comment is a long bracket
  std::size_t m_lookahead = 1;  // bytes a step may look at: every token, a literal whole
  // Bytes that can begin a token in each state, taken from the grammar once.
  // Any other byte cannot change the result of the grammar's Match calls, so
  // the scan passes over it without asking them.
  ByteSet m_codeStops;     // outside strings and comments: any token start
  ByteSet m_stringStops;   // inside a string: escapes and string ends
  ByteSet m_commentStops;  // inside a block comment: block-comment ends (and nested starts)
};
