// What tallyfox-cli leaves out: Git's ignore rules, excluded folders and
// globs, files that overlapping PATHs hold twice.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "json_value.h"
#include "support/git_runner.h"

namespace cli_test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(CliTree, LeavesOutWhatGitIgnoresExcludedFoldersAndFilesSeenBefore) {
  const std::string repo = dir.MakeDir("repo");
  for (const char* f : {"main.c", "build/out.c", "build/kept.c", "x.gen.c", "vendor/v.c", "tests/t.c", "sub/s.c",
                        "sub/app.min.c"}) {
    dir.Write(std::string("repo/") + f, "int x;\n");
  }
  dir.Write("repo/.gitignore", "build/\n*.gen.c\n");
  testing_support::GitOk(repo, {"init", "-q"});
  testing_support::GitOk(repo, {"add", "-f", "build/kept.c"});

  const Strings kept = {"build/kept.c", "main.c", "sub/app.min.c", "sub/s.c", "tests/t.c", "vendor/v.c"};
  const struct {
    Strings args;
    Strings expected;  // relative to the repository, sorted
  } cases[] = {
      {{repo}, kept},
      {{"--ignore", repo}, kept},
      {{"--no-ignore", repo},
       {"build/kept.c", "build/out.c", "main.c", "sub/app.min.c", "sub/s.c", "tests/t.c", "vendor/v.c", "x.gen.c"}},
      {{"--exclude-dir", "vendor", "--exclude-dir=su*", repo}, {"build/kept.c", "main.c", "tests/t.c"}},
      {{"--exclude", "tests/**", "--exclude", "*.min.c", repo}, {"build/kept.c", "main.c", "sub/s.c", "vendor/v.c"}},
      {{repo, repo + "/sub", repo + "/", repo + "/main.c"}, kept},
      {{repo + "/sub", repo, "--count-duplicates"},
       {"build/kept.c", "main.c", "sub/app.min.c", "sub/app.min.c", "sub/s.c", "sub/s.c", "tests/t.c", "vendor/v.c"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    JsonValue doc;
    ASSERT_TRUE(ParseJson(run.out, doc)) << run.out;
    Strings paths;
    for (const JsonValue& f : doc["files"].items) {
      std::string path = f["path"].text;
      ASSERT_EQ(path.rfind(repo + "/", 0), 0u) << path;
      paths.push_back(path.substr(repo.size() + 1));
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, c.expected) << testing::PrintToString(c.args);
  }
  EXPECT_EQ(Run({"--exclude", "", repo}).status, 2);
  EXPECT_EQ(Run({"--exclude-dir", "/", repo}).status, 2);
}

// Scripts are decided where they are counted, from the counter's own read;
// the files, their counts and their order are those of the walk that read
// every first line itself, at one thread and at eight.
TEST_F(CliTree, ScriptsWithoutAKnownNameCountAsTheWalkFoundThemAtAnyThreads) {
  std::string withScripts = kFiltersXml;
  const std::string shell = "<file text=\"Shell\" type=\"*.sh:Makefile.\" checked=\"3\" />";
  ASSERT_NE(withScripts.find(shell), std::string::npos);
  withScripts.insert(withScripts.find(shell) + shell.size(), "<file text=\"sh\" type=\"#!sh:#!bash\" checked=\"3\" />");
  const std::string scripts = dir.Write("data/scripts.xml", withScripts);
  const struct {
    const char* name;
    std::string_view content;
    mode_t mode;
  } files[] = {
      {"a.c", "int a;\n", 0644},
      {"runme", "#!/bin/sh\n# c\necho\n", 0644},
      {"notes", "plain text\n", 0644},
      {"data.in", "#!/bin/sh\necho\n", 0644},  // an unknown extension, not executable
      {"tool.cfg", "#!/usr/bin/env bash\necho\n\n", 0755},
      {"tool.bin", "not a script\n", 0755},
      {"binary", std::string_view("#!/bin/sh\n\0\n", 12), 0644},
      {"locked", "#!/bin/sh\necho\n", 0},
      {"sub/deeper", "#!/bin/bash\r\necho\r\n", 0644},
      {"sub/b.c", "int b;\n", 0644},
      {"sub/odd", "#!/usr/bin/frobnicate\n", 0644},
  };
  for (const auto& f : files) {
    const std::string path = dir.Write(std::string("scripts/") + f.name, f.content);
    ASSERT_EQ(::chmod(path.c_str(), f.mode), 0);
  }
  const std::string tree = dir / "scripts";
  std::vector<std::string> expected;
  std::vector<std::string> skipped;
  for (const Expected& e : ReferenceCount(grammar, scripts, {tree}, true, 255)) {
    if (e.record.notCounted == NotCounted::NotText) {
      skipped.push_back(e.record.path);
    } else if (e.record.notCounted == NotCounted::No) {
      expected.push_back(e.record.path + " " + e.language + " " + std::to_string(e.record.totalLines) + " " +
                         std::to_string(e.record.codeLines) + " " + std::to_string(e.record.commentLines));
    }
  }
  // What the walk found is what it should find.
  std::vector<std::string> names;
  for (const std::string& line : expected) names.push_back(line.substr(tree.size() + 1, line.find(' ') - tree.size() - 1));
  std::sort(names.begin(), names.end());
  Strings wanted = {"a.c", "runme", "sub/b.c", "sub/deeper", "tool.cfg"};
  if (::access((tree + "/locked").c_str(), R_OK) == 0) wanted.insert(wanted.begin() + 1, "locked");  // root reads it
  EXPECT_EQ(names, wanted);
  EXPECT_EQ(skipped, Strings{tree + "/binary"});

  for (const char* jobs : {"1", "8"}) {
    const CliRun run = Run({"--filters", scripts, "--no-ignore", "--json", "-j", jobs, tree});
    // An unreadable file that no name chose is left out silently, as before.
    ASSERT_EQ(run.status, 0) << run.err;
    JsonValue doc;
    ASSERT_TRUE(ParseJson(run.out, doc)) << run.out;
    std::vector<std::string> counted;
    for (const JsonValue& f : doc["files"].items) {
      counted.push_back(f["path"].text + " " + f["language"].text + " " + std::to_string(f["lines"].integer) + " " +
                        std::to_string(f["code"].integer) + " " + std::to_string(f["comment"].integer));
    }
    EXPECT_EQ(counted, expected) << jobs;
    ASSERT_EQ(doc["skipped"].size(), 1u) << run.out;
    EXPECT_EQ(doc["skipped"][0]["path"].text, tree + "/binary");

    // Files given by their paths are decided the same way.
    const CliRun paths = Run({"--filters", scripts, "--no-ignore", "--json", "-j", jobs, tree + "/notes",
                              tree + "/runme", tree + "/tool.cfg", tree + "/a.c", tree + "/data.in"});
    ASSERT_EQ(paths.status, 0) << paths.err;
    ASSERT_TRUE(ParseJson(paths.out, doc)) << paths.out;
    Strings given;
    for (const JsonValue& f : doc["files"].items) given.push_back(f["name"].text + " " + f["language"].text);
    EXPECT_EQ(given, (Strings{"runme Script", "tool.cfg Script", "a.c C"}));
    for (const char* left : {"/notes", "/data.in"}) {
      EXPECT_NE(paths.err.find("no file type accepts the name of '" + tree + left + "'"), std::string::npos)
          << paths.err;
    }
  }
}

}  // namespace
}  // namespace cli_test
