#include "filters/file_type_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/lang_grammar.h"
#include "filters/filter_tree.h"
#include "job/dir_enum.h"
#include "languages/lang_grammar_registry.h"
#include "tree_builder.h"

namespace {

using filters_test::Build;
using Strings = std::vector<std::string>;

TEST(SplitPatternList, PiecesBetweenSeparators) {
  const struct {
    const char* text;
    Strings expected;
  } cases[] = {
      {"*.c:*.h", {"*.c", "*.h"}},
      {"*.c::*.h:", {"*.c", "*.h"}},
      {"*.c: *.h", {"*.c", " *.h"}},
      {":::", {}},
      {"", {}},
      {"Makefile.", {"Makefile."}},
      {"*.C:*.Cpp", {"*.C", "*.Cpp"}},
  };
  for (const auto& c : cases) {
    Strings list;
    SplitPatternList(c.text, ':', list);
    EXPECT_EQ(list, c.expected) << c.text;
  }

  Strings list{"kept"};
  SplitPatternList("a;b", ';', list);
  EXPECT_EQ(list, (Strings{"kept", "a", "b"}));
}

void AddLanguage(CLangGrammarRegistry& registry, int32_t type, const std::string& name) {
  auto entry = std::make_unique<CLangGrammarEntry>();
  entry->type = type;
  entry->name = name;
  CLangGrammarBuilder builder;
  builder.AddLineComment("#", -1, true);
  entry->grammar = builder.TakeGrammar();
  registry.AddGrammar(std::move(entry));
}

struct ExpectedRule {
  int32_t type;
  std::string name;
  Strings patterns;
};

void ExpectRules(const CFileTypeRuleList& list, const std::vector<ExpectedRule>& expected) {
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->languageType, expected[i].type) << i;
    EXPECT_EQ(list[i]->languageName, expected[i].name) << i;
    EXPECT_EQ(list[i]->patterns, expected[i].patterns) << i;
  }
}

class BuildFileTypeRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddLanguage(m_registry, 101, "C");
    AddLanguage(m_registry, 102, "Python");
    AddLanguage(m_registry, 104, "Shell");
    Build(m_tree, {
                      {0, "root", "All", "", 1},
                      {1, "language", "C family", "101abc", 1},
                      {2, "file", "Sources", "*.c:*.h", 3},
                      {2, "file", "Old", "*.k", 1},
                      {2, "file", "Inline", "*.inl::", 3},
                      {1, "language", "Headers too", "104", 1},
                      {2, "file", "H", "*.h: *.hh", 3},
                      {1, "language", "Unknown", "999", 1},
                      {2, "file", "X", "*.x", 3},
                      {1, "language", "Off", "102", 1},
                      {2, "file", "Py", "*.py", 1},
                      {1, "language", "Empty", "102", 3},
                  });
    m_tree.RecomputeGroupStates(true);
  }

  CLangGrammarRegistry m_registry;
  CFilterTree m_tree;
};

TEST_F(BuildFileTypeRulesTest, OneRulePerTickedKnownGroupInTreeOrder) {
  const std::string before = filters_test::Describe(m_tree);
  CFileTypeRuleList list;
  EXPECT_FALSE(BuildFileTypeRules(m_tree, list, m_registry));  // the walk ends at the first file type
  ExpectRules(list, {
                        // partly checked: only the checked file types; the registry's name
                        {101, "C", {"*.c", "*.h", "*.inl"}},
                        {104, "Shell", {"*.h", " *.hh"}},
                        // checked but empty: a rule that matches nothing
                        {102, "Python", {}},
                    });
  EXPECT_EQ(filters_test::Describe(m_tree), before);

  // Two groups claim *.h: the upper one wins.
  EXPECT_EQ(FindFileTypeRule(list, "main.h"), list[0].get());
  EXPECT_EQ(FindFileTypeRule(list, "main.hh"), nullptr);  // the pattern kept its blank
  EXPECT_EQ(FindFileTypeRule(list, "main.k"), nullptr);
  EXPECT_EQ(FindFileTypeRule(list, "main.x"), nullptr);
}

TEST_F(BuildFileTypeRulesTest, AppendsToTheGivenList) {
  CFileTypeRuleList list;
  list.push_back(std::make_unique<CFileTypeRule>());
  BuildFileTypeRules(m_tree, list, m_registry);
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1]->languageType, 101);
}

TEST_F(BuildFileTypeRulesTest, NothingFromEmptyRegistryOrEmptyTree) {
  CLangGrammarRegistry empty;
  CFileTypeRuleList list;
  BuildFileTypeRules(m_tree, list, empty);
  EXPECT_TRUE(list.empty());

  CFilterTree noTree;
  EXPECT_TRUE(BuildFileTypeRules(noTree, list, m_registry));
  EXPECT_TRUE(list.empty());
}

}  // namespace

namespace {

TEST(InterpreterLines, TheProgramOfTheLine) {
  const struct {
    const char* line;
    const char* program;
  } cases[] = {
      {"#!/bin/sh", "sh"},
      {"#! /bin/bash -e", "bash"},
      {"#!/usr/bin/env python3", "python3"},
      {"#!/usr/bin/env\tpython3.11 -u", "python3.11"},
      {"#!/usr/bin/env -S perl -w", "perl"},
      {"#!/usr/bin/env -Sruby", "ruby"},
      {"#!/usr/bin/env -i LANG=C PATH=/bin node --harmony", "node"},
      {"#!/usr/bin/env -u HOME -C /tmp lua", "lua"},
      {"#!/usr/bin/env", ""},
      {"#!/usr/bin/env -S", ""},
      {"#!", ""},
      {"#!   ", ""},
      {"perl", ""},
      {"# !/bin/sh", ""},
      {" #!/bin/sh", ""},
      {"#!tclsh", "tclsh"},
  };
  for (const auto& c : cases) EXPECT_EQ(InterpreterOfLine(c.line), c.program) << c.line;
}

TEST(InterpreterLines, VersionSuffixes) {
  const struct {
    const char* name;
    const char* bare;
  } cases[] = {
      {"python3.11", "python"}, {"python3", "python"},  {"perl5.36", "perl"},
      {"guile-3.0", "guile"},   {"node", "node"},       {"9", "9"},
      {"lua5.4", "lua"},        {"ts-node", "ts-node"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutVersion(c.name), c.bare) << c.name;
}

TEST_F(BuildFileTypeRulesTest, InterpreterItemsGiveInterpretersNotPatterns) {
  CFilterTree tree;
  Build(tree, {
                  {0, "root", "All", "", 1},
                  {1, "language", "Python", "102", 1},
                  {2, "file", "Sources", "*.py", 3},
                  {2, "file", "#!python", "#!python", 3},
                  {2, "file", "#!pypy", "#!pypy", 1},
                  {1, "language", "Shell", "104", 1},
                  {2, "file", "#!sh", "#!sh:#!bash::#!", 3},
              });
  tree.RecomputeGroupStates(true);
  CFileTypeRuleList list;
  BuildFileTypeRules(tree, list, m_registry);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->patterns, Strings{"*.py"});
  EXPECT_EQ(list[0]->interpreters, Strings{"python"});
  EXPECT_TRUE(list[1]->patterns.empty());
  EXPECT_EQ(list[1]->interpreters, (Strings{"sh", "bash"}));
  // The old tree of the fixture has none.
  CFileTypeRuleList old;
  BuildFileTypeRules(m_tree, old, m_registry);
  for (const auto& rule : old) EXPECT_TRUE(rule->interpreters.empty());
}

}  // namespace
