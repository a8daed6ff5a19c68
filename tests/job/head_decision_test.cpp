// Files whose head decides their rule, decided where the count reads them:
// the count job must give exactly the records that deciding on the walk
// thread gives, in walk order, at one thread and at eight.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/counter_factory.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/count_job.h"
#include "job/progress_state.h"
#include "languages/lang_grammar_registry.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

struct Entry {
  const char* name;
  std::string_view content;
  const char* language;  // what it is counted as; nullptr: not at all
  bool searched;         // the search counts it (it may still turn out to be no script)
  mode_t mode = 0644;
};

using namespace std::string_view_literals;

const std::string kLong = "#!/bin/sh\n" + std::string(9000, '#') + "\n" + std::string(1, '\0') + "\n";

const Entry kEntries[] = {
    {"a.c", "int a;\n", "C", true},
    {"deploy", "#!/usr/bin/env python3\nprint('x')  # c\n", "Python", true},
    {"notes", "just text\n", nullptr, true},
    {"configure", "#! /bin/sh\n# c\necho hi\n\n", "Shell (sh/Bash)", true},
    // A name with an extension no rule knows is read only when executable.
    {"config.guess", "#!/bin/sh\necho guess\n", "Shell (sh/Bash)", true, 0755},
    {"data.in", "#!/bin/sh\necho data\n", nullptr, false},
    {"tool.bin", "not a script\n", nullptr, true, 0755},
    {"elf", "\x7f" "ELF\0\0\0#!/bin/sh\n"sv, nullptr, true},
    // A script that is not text: found by its line, then left out as binary.
    {"nul-script", "#!/bin/sh\necho\0\n"sv, "Shell (sh/Bash)", true},
    // The text check looks at the counter's first block only.
    {"long-script", kLong, "Shell (sh/Bash)", true},
    {"utf16", "\xff\xfe#\0!\0/\0b\0i\0n\0/\0s\0h\0\n\0"sv, nullptr, true},
    {"empty", "", nullptr, true},
    {"b.c", "int b;\n\n", "C", true},
    {"sub/run-tests", "#!/usr/bin/env -S VAR=1 perl -w\nprint 1;\n", "Perl", true},
    {"sub/crlf", "#!/bin/bash\r\necho\r\n", "Shell (sh/Bash)", true},
    {"sub/unknown", "#!/usr/bin/frobnicate\n", nullptr, true},
};

// The records as a count delivers them, one line each.
std::string Line(const FileStatistics& record, const std::string& language) {
  return record.path + " " + language + " " + std::to_string(record.totalLines) + "/" +
         std::to_string(record.codeLines) + "/" + std::to_string(record.commentLines) + "/" +
         std::to_string(record.mixedLines) + "/" + std::to_string(record.blankLines) + " " +
         std::to_string(static_cast<int>(record.notCounted)) + ":" + std::to_string(record.notCountedReason);
}

class Host : public CountHost {
 public:
  bool OnCountStart() override { return true; }
  int ProgressToDialog(const ProgressInfo& info) override {
    if (info.index > 0) {
      EXPECT_GT(info.index, lastIndex) << info.path;
      lastIndex = info.index;
      messages.push_back(info.path);
    }
    return dialog.OnProgress(info);
  }
  void Searched(int32_t count) override {
    found = count;
    dialog.OnSearched(0, count);
    if (onSearched) onSearched();
  }
  bool QueryCancel() override { return false; }
  void RecordRule(const CFileTypeRule& rule) override { nextLanguage = rule.languageName; }
  void DeliverRecord(std::unique_ptr<FileStatistics> record) override {
    EXPECT_EQ(messages.empty() ? "" : messages.back(), record->path);
    lines.push_back(Line(*record, nextLanguage));
  }
  void FileNotCounted(std::unique_ptr<FileStatistics> record, const CFileTypeRule& rule) override {
    EXPECT_EQ(messages.empty() ? "" : messages.back(), record->path);
    lines.push_back(Line(*record, rule.languageName));
  }
  void CountFinished(int32_t) override {}
  void CountEnd(int32_t result) override { lastResult = result; }

  CProgressState dialog;
  std::function<void()> onSearched;
  std::string nextLanguage;
  std::vector<std::string> messages;
  std::vector<std::string> lines;
  int32_t found = -1;
  int32_t lastIndex = 0;
  int32_t lastResult = 1;
};

// The walk with every head read on the walk thread, each file then counted
// on its own: what the job gave before it decided heads while counting.
class Collect : public FileVisitor {
 public:
  int Visit(const std::string& path, const CFileTypeRule& rule) override {
    files.emplace_back(path, &rule);
    return GetCount();
  }
  int GetCount() const override { return static_cast<int>(files.size()); }
  std::vector<std::pair<std::string, const CFileTypeRule*>> files;
};

class NeverStop : public CancelPoll {
 public:
  bool ShouldStop() override { return false; }
  void Restart() override {}
};

class HeadDecision : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const std::string data = TALLYFOX_SOURCE_DIR "/data/dat/default/";
    ASSERT_TRUE(m_registry.LoadGrammarFile(data + "lang_grammar.xml")) << m_registry.LastError();
    ASSERT_TRUE(m_tree.LoadFilterTree(data + "filter_tree.xml"));
    BuildFileTypeRules(m_tree, m_rules, m_registry);
    for (const Entry& entry : kEntries) {
      const std::string path = m_dir.Write(std::string("src/") + entry.name, entry.content);
      ASSERT_EQ(::chmod(path.c_str(), entry.mode), 0);
    }
  }

  std::unique_ptr<CountJob> Job() const {
    auto job = std::make_unique<CountJob>();
    job->AddFolder(m_dir / "src");
    for (const auto& rule : m_rules) job->rules.push_back(std::make_unique<CFileTypeRule>(*rule));
    job->registry = &m_registry;
    job->countThreads = GetParam();
    return job;
  }

  std::vector<std::string> Reference() const {
    Collect visitor;
    NeverStop poll;
    EXPECT_EQ(EnumDirectoryIt(m_dir / "src", m_rules, true, visitor, poll), 0);
    std::vector<std::string> lines;
    for (const auto& [path, rule] : visitor.files) {
      lines.push_back(Line(*CountOneFile(path, *rule, m_registry, StatisticsMode::Default), rule->languageName));
    }
    return lines;
  }

  TempDir m_dir;
  CLangGrammarRegistry m_registry;
  CFilterTree m_tree;
  CFileTypeRuleList m_rules;
};

INSTANTIATE_TEST_SUITE_P(Threads, HeadDecision, ::testing::Values(1, 8));

TEST_P(HeadDecision, CountsWhatTheWalkThreadDecidedInWalkOrder) {
  Host host;
  CountWorkerProc(Job(), host);
  EXPECT_EQ(host.lastResult, 0);
  const std::vector<std::string> reference = Reference();
  EXPECT_EQ(host.lines, reference);

  // Every file of the table is there with its language, and only those.
  std::vector<std::string> languages;
  int searched = 0;
  for (const Entry& entry : kEntries) {
    searched += entry.searched;
    if (entry.language) languages.push_back(m_dir / "src/" + entry.name + " " + entry.language);
  }
  ASSERT_EQ(host.lines.size(), languages.size());
  for (const std::string& expected : languages) {
    bool seen = false;
    for (const std::string& line : host.lines) seen = seen || line.rfind(expected + " ", 0) == 0;
    EXPECT_TRUE(seen) << expected;
  }
  // Heads are not read while searching: the number found is an upper bound,
  // and the count's index ends at it when the last file is counted.
  EXPECT_EQ(host.found, searched);
  EXPECT_LE(host.lastIndex, host.found);
  // The binary script is named, not counted.
  EXPECT_NE(std::find_if(host.lines.begin(), host.lines.end(),
                         [&](const std::string& line) {
                           return line.rfind(m_dir / "src/nul-script Shell (sh/Bash) 0/0/0/0/0 2:", 0) == 0;
                         }),
            host.lines.end());
}

TEST_P(HeadDecision, ScriptsThatVanishOrCannotBeReadAreLeftOutAsBefore) {
  const std::string gone = m_dir / "src/deploy";
  const std::string locked = m_dir / "src/configure";
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  Host host;
  host.onSearched = [&] { ASSERT_EQ(::unlink(gone.c_str()), 0); };
  CountWorkerProc(Job(), host);
  EXPECT_EQ(host.lastResult, 0);
  EXPECT_EQ(host.lines, Reference());
  const bool rootReads = ::access(locked.c_str(), R_OK) == 0;
  for (const std::string& line : host.lines) {
    EXPECT_NE(line.rfind(gone + " ", 0), 0u) << line;
    if (!rootReads) {
      EXPECT_NE(line.rfind(locked + " ", 0), 0u) << line;
    }
  }
}

TEST_P(HeadDecision, MoreFilesThanTheSearchFoundStopTheCount) {
  // Also when the file past the number found (the last one walked, in a
  // folder of its own) turns out to be no script.
  for (const char* content : {"#!/bin/sh\necho\n", "no script\n"}) {
    Host host;
    host.onSearched = [&] { m_dir.Write("src/sub/later/new", content); };
    CountWorkerProc(Job(), host);
    EXPECT_LT(host.lastResult, 0) << content;
    testing_support::RemoveTree(m_dir / "src/sub/later");
  }
}

}  // namespace
