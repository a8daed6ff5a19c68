#pragma once

#include "engine/lang_grammar.h"
#include "engine/line_counter.h"

// Counter for every language that has no built-in counter: classifies each
// line against the language's grammar.
class CGrammarCounter : public CLineCounter {
 public:
  CGrammarCounter(const CLangGrammar& grammar, FileStatistics& record, int32_t mode);
  ~CGrammarCounter() override;

  void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) override;

 private:
  const CLangGrammar& m_grammar;
};
