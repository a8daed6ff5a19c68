// Reads arbitrary bytes as the start of a file whose name no rule accepts:
// the program its interpreter line names, and the rule the walk's reader
// picks for it with the shipped data, must agree with each other.
#include <string_view>

#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "fuzz_support.h"
#include "job/file_type_matcher.h"
#include "languages/lang_grammar_registry.h"
#include "platform/stdio_ex_file.h"

namespace {

struct ShippedRules {
  CLangGrammarRegistry registry;
  CFilterTree tree;
  CFileTypeRuleList rules;
};

const CFileTypeMatcher& Matcher() {
  // Kept for the whole run: the matcher points into the rules.
  static ShippedRules* shipped = [] {
    auto* s = new ShippedRules;
    FuzzCheck(s->registry.LoadGrammarFile(TALLYFOX_SOURCE_DIR "/data/dat/default/lang_grammar.xml") &&
                  s->tree.LoadFilterTree(TALLYFOX_SOURCE_DIR "/data/dat/default/filter_tree.xml"),
              "the shipped data loads");
    BuildFileTypeRules(s->tree, s->rules, s->registry);
    return s;
  }();
  static const CFileTypeMatcher matcher(shipped->rules);
  return matcher;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::string_view line = data.substr(0, data.find('\n'));
  const std::string_view program = InterpreterOfLine(line);
  if (!program.empty()) {
    FuzzCheck(program.data() >= line.data() && program.data() + program.size() <= line.data() + line.size(),
              "the program is part of its line");
    for (char c : program) FuzzCheck(!IsBlank(c) && c != '/', "the program is one file name");
  }
  const std::string_view bare = WithoutVersion(program);
  FuzzCheck(program.substr(0, bare.size()) == bare && (program.empty() || !bare.empty()),
            "the name without its version is a non-empty start of the name");

  // Through the reader: the byte order mark is not part of the line, and a
  // carriage return before the line feed is not part of it either.
  if (data.substr(0, 3) == "\xEF\xBB\xBF") line = data.substr(3, data.find('\n', 3) - 3);
  if (line.size() + 3 >= CFileTypeMatcher::kFirstLineBytes) return 0;  // beyond the one block read
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string path = FuzzScratchFile("script", bytes, size);
  CStdioExFile reader;
  FuzzCheck(Matcher().FindByFirstLine(path, reader) == Matcher().FindInterpreter(InterpreterOfLine(line)),
            "the walk's reader sees the same first line");
  return 0;
}
