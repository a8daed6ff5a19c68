// What tallyfox-cli leaves out: Git's ignore rules, excluded folders and
// globs, files that overlapping PATHs hold twice.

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

}  // namespace
}  // namespace cli_test
