#include "counting.h"

#include "engine/builtin_counters.h"
#include "engine/grammar_counter.h"
#include "engine/state_table_counter.h"
#include "platform/stdio_ex_file.h"

namespace engine_test {

std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "total=" << c.total << " code=" << c.code << " comment=" << c.comment << " mixed=" << c.mixed
            << " blank=" << c.blank;
}

Counts CountsOf(const FileStatistics& record) {
  return Counts{record.totalLines, record.codeLines, record.commentLines, record.mixedLines,
                record.blankLines};
}

Counts CountText(std::string_view text, const CounterMaker& make) {
  FileStatistics record;
  std::unique_ptr<CLineCounter> counter = make(record);
  CStdioExFile file;
  file.OpenMemory(text);
  counter->CountLines(file);
  return CountsOf(record);
}

Counts CountPath(const std::string& path, const CounterMaker& make) {
  FileStatistics record;
  record.SetPath(path);
  make(record)->CountFile();
  return CountsOf(record);
}

CounterMaker Apostrophe(int32_t mode) {
  return [mode](FileStatistics& r) { return std::make_unique<CApostropheCommentCounter>(r, mode); };
}

CounterMaker Slash(int32_t mode) {
  return [mode](FileStatistics& r) { return std::make_unique<CSlashCommentCounter>(r, mode); };
}

CounterMaker Leading(std::string token, int32_t mode) {
  return [token, mode](FileStatistics& r) { return std::make_unique<CLeadingTokenCounter>(r, mode, token); };
}

CounterMaker BlockFlag() {
  return [](FileStatistics& r) { return std::make_unique<CBlockFlagCounter>(r); };
}

CounterMaker StateTable() {
  return [](FileStatistics& r) { return std::make_unique<CStateTableCounter>(r); };
}

CounterMaker Grammar(const CLangGrammar& grammar, int32_t mode) {
  return [&grammar, mode](FileStatistics& r) { return std::make_unique<CGrammarCounter>(grammar, r, mode); };
}

std::unique_ptr<CLangGrammar> MakeCGrammar() {
  CLangGrammarBuilder builder;
  builder.AddLineComment("//", -1, true);
  builder.AddEscape("\\");
  builder.AddBlockComment("/*", "*/");
  builder.AddString("\"", "\"");
  builder.AddSingleCharacter("'", "'");
  return builder.TakeGrammar();
}

}  // namespace engine_test
