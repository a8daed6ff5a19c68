#include "cli_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <sstream>

#include "engine/counter_factory.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/dir_enum.h"
#include "languages/lang_grammar_registry.h"

namespace cli_test {

void PlaceProgram(const std::string& to) {
  if (::link(CliPath().c_str(), to.c_str()) != 0) {
    testing_support::WriteFile(to, testing_support::ReadFile(CliPath()));
  }
  ASSERT_EQ(::chmod(to.c_str(), 0755), 0);
}

CliRun RunWithConfig(const std::string& program, const std::string& config, std::vector<std::string> args) {
  CliLaunch launch;
  launch.program = program;
  launch.args = std::move(args);
  launch.env = {"XDG_CONFIG_HOME=" + config};
  return RunCli(launch);
}

const char* const kGrammarXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<header version="1.0.1.183" />
<lang_grammars>
    <lang_grammar name="C" type="201">
        <line_comment content="//" />
        <block_comment start="/*" end="*/" />
        <string start="&quot;" end="&quot;" />
    </lang_grammar>
    <lang_grammar name="Script" type="10002">
        <line_comment content="#" />
        <string start="&quot;" end="&quot;" />
    </lang_grammar>
    <lang_grammar name="Notes" type="10003">
        <line_comment content=";" />
    </lang_grammar>
</lang_grammars>
)";

const char* const kFiltersXml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<header version="1.0.1.183" />
<root text="File Types" type="" checked="2" expanded="1">
    <language text="C/C++" type="201" checked="2" expanded="1">
        <file text="C" type="*.c" checked="3" />
        <file text="Headers" type="*.h" checked="3" />
        <file text="Inline" type="*.inl" checked="1" />
    </language>
    <language text="Scripts" type="10002" checked="3" expanded="1">
        <file text="Shell" type="*.sh:Makefile." checked="3" />
    </language>
    <language text="Notes" type="10003" checked="1" expanded="1">
        <file text="Notes" type="*.txt" checked="1" />
    </language>
    <language text="Not a language" type="999" checked="3" expanded="1">
        <file text="X" type="*.x" checked="3" />
    </language>
</root>
)";

namespace {

class CollectingVisitor : public FileVisitor {
 public:
  int Visit(const std::string& path, const CFileTypeRule& rule) override {
    files.emplace_back(path, &rule);
    return static_cast<int>(files.size());
  }
  int GetCount() const override { return static_cast<int>(files.size()); }
  std::vector<std::pair<std::string, const CFileTypeRule*>> files;
};

class NeverStop : public CancelPoll {
 public:
  bool ShouldStop() override { return false; }
  void Restart() override {}
};

bool ParseInt64(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  value = std::stoll(text);
  return true;
}

}  // namespace

std::vector<Expected> ReferenceCount(const std::string& grammarPath, const std::string& filtersPath,
                                     const std::vector<std::string>& folders, bool subfolders, int32_t mode) {
  CLangGrammarRegistry registry;
  EXPECT_TRUE(registry.LoadGrammarFile(grammarPath));
  CFilterTree tree;
  EXPECT_TRUE(tree.LoadFilterTree(filtersPath));
  CFileTypeRuleList rules;
  BuildFileTypeRules(tree, rules, registry);

  std::vector<Expected> expected;
  for (const std::string& folder : folders) {
    CollectingVisitor visitor;
    NeverStop poll;
    EnumDirectoryIt(folder, rules, subfolders, visitor, poll);
    for (const auto& [path, rule] : visitor.files) {
      Expected e;
      e.record = *CountOneFile(path, *rule, registry, mode);
      e.type = rule->languageType;
      e.language = rule->languageName;
      expected.push_back(std::move(e));
    }
  }
  return expected;
}

bool ParseLanguageTable(const std::string& text, std::vector<TableRow>& rows, TableRow& total) {
  rows.clear();
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line.rfind("Language", 0) != 0) return false;
  bool sawRule = false;
  bool sawTotal = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.find_first_not_of('-') == std::string::npos) {
      sawRule = true;
      continue;
    }
    if (line.rfind("Note: ", 0) == 0 || line.rfind("Counting rules ", 0) == 0) continue;
    // The six counts from the right; the rest is the name.
    std::vector<std::string> words;
    std::istringstream fields(line);
    std::string word;
    while (fields >> word) words.push_back(word);
    if (words.size() < 7) return false;
    TableRow row;
    int64_t* counts[] = {&row.files, &row.lines, &row.code, &row.comment, &row.mixed, &row.blank};
    for (int i = 0; i < 6; ++i) {
      if (!ParseInt64(words[words.size() - 6 + static_cast<std::size_t>(i)], *counts[i])) return false;
    }
    const std::size_t nameEnd = line.find_last_not_of(' ', line.find(words[words.size() - 6]) - 1);
    row.name = line.substr(0, nameEnd + 1);
    if (sawRule) {
      if (row.name != "Total") return false;
      total = row;
      sawTotal = true;
    } else {
      rows.push_back(row);
    }
  }
  return sawTotal;
}

std::string WithoutTimeStamps(std::string text) {
  const std::string shape = "dddd-dd-dd dd:dd:dd";
  for (std::size_t i = 0; i + shape.size() <= text.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < shape.size() && match; ++k) {
      const char c = text[i + k];
      match = shape[k] == 'd' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == shape[k];
    }
    if (match) text.replace(i, shape.size(), "<time stamp>");
  }
  return text;
}

void CliTree::SetUp() {
  grammar = dir.Write("data/lang_grammar.xml", kGrammarXml);
  filters = dir.Write("data/filter_tree.xml", kFiltersXml);
  src = dir.MakeDir("src");
  std::string big;
  for (int i = 0; i < 30; ++i) big += "int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  big += "/* tail\n\n   comment */\n";
  dir.Write("src/main.c", "#include <stdio.h>\n\n/* entry */\nint main(void) { // start\n  return 0;\n}\n");
  dir.Write("src/util.h", "// util\nint f(void);\n\n");
  dir.Write("src/big.c", big);
  dir.Write("src/run.sh", "#!/bin/sh\n# comment\necho \"hi # not\" # say\n\n");
  dir.Write("src/Makefile", "all:\n\t# build\n\techo done\n");
  dir.Write("src/notes.txt", "; a note\n");
  dir.Write("src/inline.inl", "int x;\n");
  dir.Write("src/thing.x", "x\n");
  dir.Write("src/sub/deep.c", "int deep;\n");
  dir.Write("src/sub/deeper/tool.sh", "echo\n# end\n");
  dir.Write("src/.hidden/secret.c", "int s;\n");
  lib = dir.MakeDir("lib");
  dir.Write("lib/lib.c", "int lib;\n// end\n");
}

std::vector<std::string> CliTree::Args(std::vector<std::string> extra) const {
  std::vector<std::string> args = {"--grammar", grammar, "--filters", filters, "--mode", "255", "--subfolders", "-q"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

}  // namespace cli_test
