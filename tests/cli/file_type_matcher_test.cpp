// The walk's indexed rule lookup against the plain one, on hand-made rules
// and on the shipped filter tree with the names of a real source tree.

#include <gtest/gtest.h>
#include <dirent.h>

#include <string>
#include <vector>

#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/dir_enum.h"
#include "job/file_type_matcher.h"
#include "languages/lang_grammar_registry.h"
#include "platform/file_utils.h"

namespace {

std::unique_ptr<CFileTypeRule> Rule(int32_t type, std::vector<std::string> patterns) {
  auto rule = std::make_unique<CFileTypeRule>();
  rule->languageType = type;
  rule->patterns = std::move(patterns);
  return rule;
}

// Names that test each kind of pattern: its own text, other cases, a
// prefix, longer and shorter names, with and without dots.
std::vector<std::string> NamesFor(const CFileTypeRuleList& rules) {
  std::vector<std::string> names = {"a", "A.C", "main.c", "Makefile", "makefile", "README", ".profile", "x.",
                                    "\xc3\xa9t\xc3\xa9.c", "noext", "a.b.c", "CMakeLists.txt", "...", "*", "?"};
  for (const auto& rule : rules) {
    if (!rule) continue;
    for (const std::string& p : rule->patterns) {
      std::string filled, upper;
      for (const char c : p) {
        filled += c == '*' ? "xy" : c == '?' ? "q" : std::string(1, c);
      }
      for (const char c : filled) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      const std::string shorter = filled.empty() ? std::string() : filled.substr(1);
      const std::string cut = filled.empty() ? std::string() : filled.substr(0, filled.size() - 1);
      for (const std::string& n : {p, filled, upper, filled + "x", "x" + filled, shorter, cut}) {
        if (!n.empty()) names.push_back(n);
      }
    }
  }
  return names;
}

void ExpectSameAnswers(const CFileTypeRuleList& rules, const std::vector<std::string>& names) {
  const CFileTypeMatcher matcher(rules);
  std::string scratch;
  for (const std::string& name : names) {
    EXPECT_EQ(matcher.Find(name, scratch), FindFileTypeRule(rules, name)) << name;
  }
}

TEST(FileTypeMatcher, SameRuleAsTheListInOrder) {
  CFileTypeRuleList rules;
  rules.push_back(Rule(1, {"*.c", "Makefile.", "build?.sh"}));
  rules.push_back(Rule(2, {"*.C", "*.h", "*c", "makefile", "*.", "README*", "*.tar.gz", "*.d.ts"}));
  rules.push_back(nullptr);
  rules.push_back(Rule(3, {"*", ".", "", "a*b*c", "*.tar.gz", "**.x", "Make*."}));
  rules.push_back(Rule(4, {"*.txt", "CMakeLists.txt"}));
  ExpectSameAnswers(rules, NamesFor(rules));

  // A few answers spelled out.
  const CFileTypeMatcher matcher(rules);
  std::string scratch;
  EXPECT_EQ(matcher.Find("MAIN.C", scratch), rules[0].get());
  EXPECT_EQ(matcher.Find("Makefile", scratch), rules[0].get());
  EXPECT_EQ(matcher.Find("makefile.am", scratch), rules[3].get());
  EXPECT_EQ(matcher.Find("NOTES", scratch), rules[1].get());
  EXPECT_EQ(matcher.Find("abc.c", scratch), rules[0].get());
  EXPECT_EQ(matcher.Find("axbyc.d", scratch), rules[3].get());
  EXPECT_EQ(matcher.Find("x.TAR.GZ", scratch), rules[1].get());
  EXPECT_EQ(matcher.Find("x.gz", scratch), rules[3].get());
  EXPECT_EQ(matcher.Find("a.d.ts", scratch), rules[1].get());
  EXPECT_EQ(matcher.Find("ad.ts", scratch), rules[3].get());

  CFileTypeRuleList none;
  EXPECT_EQ(CFileTypeMatcher(none).Find("main.c", scratch), nullptr);
}

TEST(FileTypeMatcher, ShippedTreeOnTheNamesOfThisSourceTree) {
  const std::string data = std::string(TALLYFOX_SOURCE_DIR) + "/data/dat/default/";
  if (!brindle::FileExists(data + "lang_grammar.xml")) GTEST_SKIP() << "no shipped languages";
  CLangGrammarRegistry registry;
  ASSERT_TRUE(registry.LoadGrammarFile(data + "lang_grammar.xml"));
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree(data + "filter_tree.xml"));
  CFileTypeRuleList rules;
  BuildFileTypeRules(tree, rules, registry);
  ASSERT_GT(rules.size(), 10u);

  std::vector<std::string> names = NamesFor(rules);
  std::vector<std::string> folders = {TALLYFOX_SOURCE_DIR};
  while (!folders.empty() && names.size() < 200000) {
    const std::string folder = folders.back();
    folders.pop_back();
    DIR* d = ::opendir(folder.c_str());
    if (!d) continue;
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == ".." || name == ".git" || name == "build") continue;
      names.push_back(name);
      if (e->d_type == DT_DIR) folders.push_back(folder + "/" + name);
    }
    ::closedir(d);
  }
  ExpectSameAnswers(rules, names);
}

// The interpreter a line names: its exact name first, in rule order, then
// without its version suffix, then the names whose own bare names match.
TEST(FileTypeMatcher, InterpretersByExactNameThenWithoutTheirVersion) {
  CFileTypeRuleList rules;
  rules.push_back(Rule(1, {"*.py"}));
  rules.back()->interpreters = {"python", "lua5.1"};
  rules.push_back(Rule(2, {}));
  rules.back()->interpreters = {"python3", "perl", "python"};
  rules.push_back(Rule(3, {}));
  rules.back()->interpreters = {"python3.11", "perl5.36", "lua5.4"};
  const CFileTypeMatcher matcher(rules);
  ASSERT_TRUE(matcher.HasInterpreters());
  const struct {
    const char* program;
    int32_t type;  // 0: none
  } cases[] = {
      {"python", 1},   {"python3", 2}, {"python3.11", 3}, {"python3.12", 1}, {"perl", 2},
      {"perl5.36", 3}, {"perl5.30", 2}, {"lua5.4", 3},     {"lua5.3", 1},     {"lua", 1},
      {"ruby", 0},     {"", 0},        {"pyth", 0},
  };
  for (const auto& c : cases) {
    const CFileTypeRule* rule = matcher.FindInterpreter(c.program);
    EXPECT_EQ(rule ? rule->languageType : 0, c.type) << c.program;
  }
  EXPECT_FALSE(CFileTypeMatcher(CFileTypeRuleList{}).HasInterpreters());
}

}  // namespace
