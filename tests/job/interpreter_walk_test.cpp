// Scripts without a known name, found by their interpreter line with the
// shipped data files, the walk and the counters.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "engine/counter_factory.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/dir_enum.h"
#include "languages/lang_grammar_registry.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

class NamingVisitor : public FileVisitor {
 public:
  int Visit(const std::string& path, const CFileTypeRule& rule) override {
    languages[path.substr(path.rfind('/') + 1)] = &rule;
    return GetCount();
  }
  int GetCount() const override { return static_cast<int>(languages.size()); }
  std::map<std::string, const CFileTypeRule*> languages;
};

class NeverStop : public CancelPoll {
 public:
  bool ShouldStop() override { return false; }
  void Restart() override {}
};

struct Script {
  const char* name;
  std::string_view content;
  const char* language;  // nullptr: not counted
  bool executable = false;
};

const Script kScripts[] = {
    {"deploy", "#!/usr/bin/env python3\nprint('x')  # c\n", "Python"},
    {"configure", "#! /bin/sh\n# c\necho hi\n", "Shell (sh/Bash)"},
    // With an extension no rule knows: read only when executable.
    {"config.guess", "#!/bin/sh\necho guess\n", "Shell (sh/Bash)", true},
    {"notes.txt.in", "#!/bin/sh\necho data\n", nullptr},
    {"run-tests", "#!/usr/bin/env -S VAR=1 perl -w\nprint 1;\n", "Perl"},
    {"serve", "#!/usr/bin/node\nconsole.log(1)\n", "JavaScript"},
    {"crlf", "#!/bin/bash\r\necho\r\n", "Shell (sh/Bash)"},
    {"versioned", "#!/usr/local/bin/python3.11 -u\npass\n", "Python"},
    {"tool.py", "#!/bin/sh\necho named\n", "Python"},  // the name decides, the line is not read
    {"notes", "just text\n", nullptr},
    {"blob",
     std::string_view("\x7f"
                      "ELF\0\0\0#!/bin/sh\n",
                      14),
     nullptr},
    {"empty", "", nullptr},
    {"bare-env", "#!/usr/bin/env\n", nullptr},
    {"unknown", "#!/usr/bin/frobnicate\n", nullptr},
};

class InterpreterWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string data = TALLYFOX_SOURCE_DIR "/data/dat/default/";
    ASSERT_TRUE(m_registry.LoadGrammarFile(data + "lang_grammar.xml")) << m_registry.LastError();
    ASSERT_TRUE(m_tree.LoadFilterTree(data + "filter_tree.xml"));
    BuildFileTypeRules(m_tree, m_rules, m_registry);
    for (const Script& script : kScripts) {
      const std::string path = m_dir.Write(std::string("src/") + script.name, script.content);
      if (script.executable) {
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
      }
    }
  }

  std::map<std::string, const CFileTypeRule*> Walk(const CFileTypeRuleList& rules) {
    NamingVisitor visitor;
    NeverStop poll;
    EXPECT_EQ(EnumDirectoryIt(m_dir / "src", rules, true, visitor, poll), 0);
    return visitor.languages;
  }

  TempDir m_dir;
  CLangGrammarRegistry m_registry;
  CFilterTree m_tree;
  CFileTypeRuleList m_rules;
};

TEST_F(InterpreterWalk, ScriptsGoToTheLanguageOfTheirInterpreter) {
  const auto found = Walk(m_rules);
  for (const Script& script : kScripts) {
    const auto it = found.find(script.name);
    if (!script.language) {
      EXPECT_EQ(it, found.end()) << script.name;
      continue;
    }
    ASSERT_NE(it, found.end()) << script.name;
    EXPECT_EQ(it->second->languageName, script.language) << script.name;
  }
  // Counted with the grammar of that language: its # line is a comment.
  const auto record =
      CountOneFile(m_dir / "src/deploy", *found.at("deploy"), m_registry, StatisticsMode::Default);
  EXPECT_EQ(record->totalLines, 2);
  EXPECT_EQ(record->commentLines, 2);
  EXPECT_EQ(record->mixedLines, 1);
}

TEST_F(InterpreterWalk, ATreeWithoutInterpreterItemsCountsByNameOnly) {
  for (auto& rule : m_rules) rule->interpreters.clear();
  const auto found = Walk(m_rules);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.begin()->first, "tool.py");
}

TEST_F(InterpreterWalk, AFileGivenByItsPathIsFoundByItsLineToo) {
  EXPECT_EQ(FindFileTypeRuleOfFile(m_rules, m_dir / "src/run-tests", "run-tests")->languageName, "Perl");
  EXPECT_EQ(FindFileTypeRuleOfFile(m_rules, m_dir / "src/notes", "notes"), nullptr);
  EXPECT_EQ(FindFileTypeRuleOfFile(m_rules, m_dir / "src/missing", "missing"), nullptr);
}

}  // namespace
