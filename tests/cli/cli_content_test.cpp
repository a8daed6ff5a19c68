// Shared file names through the real program and the shipped data: the
// fixtures' first lines give them their own language, a revision chooses as
// its checkout does, and --no-detect or the setting leave every such file to
// the first group, as before.

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/dir_enum.h"
#include "json_value.h"
#include "languages/lang_grammar_registry.h"
#include "support/git_runner.h"

namespace cli_test {
namespace {

using testing_support::GitOk;
using testing_support::ReadFile;

const std::string kSource = TALLYFOX_SOURCE_DIR;

// Path below `base` -> language type (and the counts, when asked for).
std::map<std::string, std::string> Files(const CliRun& run, const std::string& base, bool counts) {
  std::map<std::string, std::string> files;
  JsonValue doc;
  EXPECT_TRUE(ParseJson(run.out, doc)) << run.out << run.err;
  for (const JsonValue& f : doc["files"].items) {
    std::string value = std::to_string(f["type"].integer);
    if (counts) {
      for (const char* key : {"lines", "code", "comment", "mixed", "blank"}) value += " " + std::to_string(f[key].integer);
    }
    files[f["path"].text.substr(base.size() + 1)] = value;
  }
  return files;
}

class CliContent : public ::testing::Test {
 protected:
  void SetUp() override {
    program = dir.MakeDir("app/bin") + "/tallyfox-cli";
    PlaceProgram(program);
    for (const char* name : {"lang_grammar.xml", "filter_tree.xml"}) {
      dir.Write(std::string("app/dat/default/") + name, ReadFile(kSource + "/data/dat/default/" + name));
    }
    ASSERT_TRUE(registry.LoadGrammarFile(dir / "app/dat/default/lang_grammar.xml"));
    ASSERT_TRUE(tree.LoadFilterTree(dir / "app/dat/default/filter_tree.xml"));
    BuildFileTypeRules(tree, rules, registry);

    // Every fixture whose shared name its content decides.
    tree_ = dir.MakeDir("tree");
    std::istringstream index(ReadFile(kSource + "/tests/data_files/lang_fixtures.txt"));
    for (std::string line; std::getline(index, line);) {
      std::istringstream fields(line);
      std::string type, relative, how;
      if (line.empty() || line[0] == '#' || !(fields >> type >> relative >> how) || how != "content") continue;
      dir.Write("tree/" + relative, ReadFile(kSource + "/tests/data/lang/" + relative));
      chosen[relative] = type;
      const std::string name = relative.substr(relative.rfind('/') + 1);
      byName[relative] = std::to_string(FindFileTypeRule(rules, name)->languageType);
    }
    ASSERT_GT(chosen.size(), 20u);
    ASSERT_NE(chosen, byName);  // the content moves some files
  }

  CliRun RunApp(std::vector<std::string> args) const { return RunWithConfig(program, dir / "config", std::move(args)); }

  testing_support::TempDir dir;
  std::string program;
  std::string tree_;
  CLangGrammarRegistry registry;
  CFilterTree tree;
  CFileTypeRuleList rules;
  std::map<std::string, std::string> chosen;  // fixture -> its type
  std::map<std::string, std::string> byName;  // fixture -> the first group's type
};

TEST_F(CliContent, TheFirstLinesChooseAndTheSettingOrNoDetectLeaveItToTheName) {
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(jobs);
    const CliRun run = RunApp({"--json", "--no-ignore", "-j", jobs, tree_});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Files(run, tree_, false), chosen);
    const CliRun off = RunApp({"--json", "--no-ignore", "--no-detect", "-j", jobs, tree_});
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(Files(off, tree_, false), byName);
  }
  // A file given by its path chooses the same way.
  const std::string one = chosen.begin()->first;
  const CliRun single = RunApp({"--json", "--no-ignore", tree_ + "/" + one});
  ASSERT_EQ(single.status, 0) << single.err;
  EXPECT_EQ(Files(single, tree_, false), (std::map<std::string, std::string>{{one, chosen.at(one)}}));

  // The setting of the preferences dialog, read from preferences.ini.
  dir.Write("app/dat/user/preferences.ini", "[Options]\nChooseLanguageByContent=0\n");
  const CliRun setting = RunApp({"--json", "--no-ignore", tree_});
  ASSERT_EQ(setting.status, 0) << setting.err;
  EXPECT_EQ(Files(setting, tree_, false), byName);
  dir.Write("app/dat/user/preferences.ini", "[Options]\nChooseLanguageByContent=1\n");
  EXPECT_EQ(Files(RunApp({"--json", "--no-ignore", tree_}), tree_, false), chosen);
}

// Files saved as UTF-16 with a byte order mark (as some Windows tools save
// SQL scripts and resource files) choose as their UTF-8 originals.
TEST_F(CliContent, Utf16FilesChooseAsTheirText) {
  const std::string copies = dir.MakeDir("utf16");
  std::map<std::string, std::string> expected;
  for (const auto& [relative, type] : chosen) {
    const std::string text = ReadFile(tree_ + "/" + relative);
    if (text.find_first_of("\x80\xFF") != std::string::npos) continue;  // ASCII fixtures only
    for (const bool big : {false, true}) {
      std::string utf16 = big ? "\xFE\xFF" : "\xFF\xFE";
      for (const char c : text) utf16 += big ? std::string{'\0', c} : std::string{c, '\0'};
      const std::string name = (big ? "be/" : "le/") + relative;
      dir.Write("utf16/" + name, utf16);
      expected[name] = type;
    }
  }
  ASSERT_GT(expected.size(), 40u);
  const CliRun run = RunApp({"--json", "--no-ignore", copies});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Files(run, copies, false), expected);
}

TEST_F(CliContent, ARevisionChoosesAsItsCheckout) {
  GitOk(tree_, {"init", "-q"});
  GitOk(tree_, {"add", "-A", "-f"});
  GitOk(tree_, {"commit", "-q", "-m", "fixtures"});
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(jobs);
    const CliRun revision = RunApp({"--json", "-j", jobs, "--rev", "HEAD", tree_});
    ASSERT_EQ(revision.status, 0) << revision.err;
    const CliRun checkout = RunApp({"--json", "--no-ignore", "-j", jobs, tree_});
    ASSERT_EQ(checkout.status, 0) << checkout.err;
    const auto counted = Files(revision, tree_, true);
    EXPECT_EQ(counted, Files(checkout, tree_, true));
    std::map<std::string, std::string> types;
    for (const auto& [path, value] : counted) types[path] = value.substr(0, value.find(' '));
    EXPECT_EQ(types, chosen);
  }
}

TEST_F(CliContent, ARevisionChoosesPerNameWhereTheSameBlobHasManyNames) {
  // Each row: the bytes of a fixture (or a text of its own) under names
  // that leave the head different choices: the same blob may get different
  // languages, be dropped under one name and counted under another, and is
  // read once per name that chooses the same way.
  const struct {
    std::string bytes;
    std::vector<std::string> names;
  } blobs[] = {
      {ReadFile(kSource + "/tests/data/lang/prolog/family.pl"), {"p/family.pl", "p/family.m", "q/family.pl"}},
      {ReadFile(kSource + "/tests/data/lang/matlab/solve.m"), {"m/solve.m", "m/solve.pl", "n/solve.m"}},
      {ReadFile(kSource + "/tests/data/lang/objective_c/AppDelegate.m"), {"o/AppDelegate.m", "o/again.m"}},
      {"#!/usr/bin/awk -f\n# sums\n{ s += $1 }\n\nEND { print s }\n", {"bin/sum", "bin/total", "bin/sum.awk"}},
      {"plain notes\nno first line names a program\n", {"bin/notes", "bin/NOTES2"}},
      {"#!/bin/sh\necho script\n", {"bin/run", "bin/run.m"}},
  };
  const std::string repo = dir.MakeDir("names");
  for (const auto& blob : blobs) {
    for (const std::string& name : blob.names) dir.Write("names/" + name, blob.bytes);
  }
  GitOk(repo, {"init", "-q"});
  GitOk(repo, {"add", "-A", "-f"});
  GitOk(repo, {"commit", "-q", "-m", "names"});
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(jobs);
    const CliRun checkout = RunApp({"--json", "--no-ignore", "-j", jobs, repo});
    ASSERT_EQ(checkout.status, 0) << checkout.err;
    const CliRun revision = RunApp({"--json", "-j", jobs, "--rev", "HEAD", repo});
    ASSERT_EQ(revision.status, 0) << revision.err;
    const auto expected = Files(checkout, repo, false);
    EXPECT_EQ(Files(revision, repo, false), expected);
    // The cases above are there: one blob with two languages, one dropped
    // under every name and one counted only under the name that has a rule.
    EXPECT_NE(expected.at("p/family.pl"), expected.at("p/family.m"));
    EXPECT_EQ(expected.at("p/family.pl"), expected.at("q/family.pl"));
    EXPECT_EQ(expected.count("bin/notes") + expected.count("bin/NOTES2"), 0u);
    EXPECT_EQ(expected.count("bin/sum") + expected.count("bin/total"), 2u);
  }
}

}  // namespace
}  // namespace cli_test
