#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/file_statistics.h"
#include "engine/lang_grammar.h"
#include "engine/line_counter.h"

namespace engine_test {

// The five counts of a record, in the order the fixtures state them.
struct Counts {
  int total = 0;
  int code = 0;
  int comment = 0;
  int mixed = 0;
  int blank = 0;
  bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Counts& c);
Counts CountsOf(const FileStatistics& record);

using CounterMaker = std::function<std::unique_ptr<CLineCounter>(FileStatistics&)>;

// Counts `text` as the content of one file, through the counter's reading
// loop over a memory reader.
Counts CountText(std::string_view text, const CounterMaker& make);
// Counts the file at `path` with CountFile.
Counts CountPath(const std::string& path, const CounterMaker& make);

// Built-in counters by name, for tables of cases.
CounterMaker Apostrophe(int32_t mode = StatisticsMode::Default);
CounterMaker Slash(int32_t mode = StatisticsMode::Default);
CounterMaker Leading(std::string token, int32_t mode = StatisticsMode::Default);
CounterMaker BlockFlag();
CounterMaker StateTable();
// A grammar counter over a grammar that the caller keeps alive.
CounterMaker Grammar(const CLangGrammar& grammar, int32_t mode = StatisticsMode::Default);

// The C grammar: line comment //, block comment /* */, double-quoted
// strings, apostrophe literals and the backslash escape.
std::unique_ptr<CLangGrammar> MakeCGrammar();

}  // namespace engine_test
