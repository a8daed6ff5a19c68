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

// The interpreter line read the plain way, word by word, as its rules say:
// the program's file name, through env past its options and assignments.
std::string_view PlainInterpreter(std::string_view line) {
  if (line.substr(0, 2) != "#!") return {};
  std::size_t pos = 2;
  const auto next = [&] {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const std::size_t begin = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    return line.substr(begin, pos - begin);
  };
  const auto base = [](std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
  };
  const std::string_view program = base(next());
  if (program != "env") return program;
  for (;;) {
    const std::string_view word = next();
    if (word.empty()) return {};
    if (word == "-u" || word == "--unset" || word == "-C" || word == "--chdir") {
      next();
      continue;
    }
    if (word.size() > 2 && word.substr(0, 2) == "-S") return base(word.substr(2));
    if (word[0] == '-' || word.find('=') != std::string_view::npos) continue;
    return base(word);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::string_view line = data.substr(0, data.find('\n'));
  const std::string_view program = InterpreterOfLine(line);
  FuzzCheck(program == PlainInterpreter(line), "the program is the one a plain reading of the line names");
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
