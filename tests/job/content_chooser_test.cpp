// Which names the chooser leaves to a file's head: exactly those that a
// rule with content checks accepts besides the first rule that accepts them.
#include "job/content_chooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::unique_ptr<CFileTypeRule> Rule(int32_t type, std::vector<std::string> patterns, bool checks) {
  auto rule = std::make_unique<CFileTypeRule>();
  rule->languageType = type;
  rule->patterns = std::move(patterns);
  if (checks) {
    std::string error;
    rule->contentChecks = CContentChecks::Build({ContentCheck{"sign" + std::to_string(type), 1, true}}, error);
  }
  return rule;
}

TEST(ContentChooser, LeavesToTheHeadOnlyNamesAnotherCheckedRuleAccepts) {
  CFileTypeRuleList rules;
  rules.push_back(Rule(1, {"*.m", "*.h", "Makefile*."}, false));
  rules.push_back(Rule(2, {"*.m", "build?", "x"}, true));
  rules.push_back(Rule(3, {"*.M", "*.inc", "Makefile*."}, true));
  rules.push_back(Rule(4, {"*.c"}, false));
  const CContentChooser chooser(rules);
  ASSERT_TRUE(chooser.Active());
  const struct {
    const char* name;
    int32_t first;                 // the first rule that accepts it
    std::vector<int32_t> chosen;   // the candidates, first included; empty: the name decides
  } cases[] = {
      {"a.m", 1, {1, 2, 3}},  {"A.M", 1, {1, 2, 3}},   {"a.h", 1, {}},       {"a.c", 4, {}},
      {"Makefile", 1, {1, 3}}, {"makefile-x", 1, {1, 3}}, {"Makefile.am", 1, {}}, {"a.inc", 3, {}},
      {"build1", 2, {}},      {"x", 2, {}},            {"m", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CFileTypeRule& first = *rules[static_cast<std::size_t>(c.first - 1)];
    ContentCandidates candidates;
    ASSERT_EQ(chooser.Shared(c.name, first, candidates), !c.chosen.empty());
    if (c.chosen.empty()) continue;
    std::vector<int32_t> got = {candidates.first->languageType};
    for (const auto& rule : rules) {
      if (rule->contentChecks && rule.get() != &first) {
        // The chooser's own numbering is its rules with checks in order.
        const std::size_t index = rule->languageType == 2 ? 0 : 1;
        if (candidates.others.test(index)) got.push_back(rule->languageType);
      }
    }
    EXPECT_EQ(got, c.chosen);
    // The head chooses among them: each rule's own sign wins it the file.
    for (const int32_t type : c.chosen) {
      const CFileTypeRule* rule = chooser.Choose(candidates, "sign" + std::to_string(type) + "\n");
      EXPECT_EQ(rule->languageType, rules[static_cast<std::size_t>(type - 1)]->contentChecks ? type : c.first);
    }
    EXPECT_EQ(chooser.Choose(candidates, "nothing\n"), &first);
  }
}

}  // namespace
