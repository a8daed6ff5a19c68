// tallyfox-cli --rev: a commit's tree counted from the repository's objects
// gives what a clean checkout of it gives, file for file; every problem of
// a revision is named and counts nothing.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "json_value.h"
#include "support/git_runner.h"
#include "support/temp_dir.h"

namespace cli_test {
namespace {

using testing_support::GitOk;
using Strings = std::vector<std::string>;

// Path below `base` -> "lines code comment mixed blank".
std::map<std::string, std::string> Files(const CliRun& run, const std::string& base) {
  std::map<std::string, std::string> files;
  JsonValue doc;
  EXPECT_TRUE(ParseJson(run.out, doc)) << run.out << run.err;
  for (const JsonValue& f : doc["files"].items) {
    const std::string path = f["path"].text;
    EXPECT_EQ(path.rfind(base + "/", 0), 0u) << path;
    std::string counts;
    for (const char* key : {"lines", "code", "comment", "mixed", "blank"}) {
      counts += std::to_string(f[key].integer) + " ";
    }
    files[path.substr(base.size() + 1)] = counts;
  }
  return files;
}

class CliRevision : public CliTree {
 protected:
  void SetUp() override {
    CliTree::SetUp();
    repo = dir.MakeDir("repo");
    GitOk(repo, {"init", "-q"});
    dir.Write("repo/main.c", "int main(void) { return 0; } /* one */\n\n// two\n");
    dir.Write("repo/lib/util.c", "int util;\n");
    dir.Write("repo/lib/same.c", "int util;\n");  // the same blob as util.c
    dir.Write("repo/tools/run.sh", "#!/bin/sh\n# tool\necho run\n");
    dir.Write("repo/tools/runme", "#!/usr/bin/env sh\n# a script without a known name\necho\n");
    // With an extension no rule knows, a script only when it is executable.
    dir.Write("repo/tools/data.txt", "#!/bin/sh\necho\n");
    const std::string tool = dir.Write("repo/tools/tool.py3", "#!/bin/sh\necho\n");
    ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
    // Shell scripts also by their first line.
    std::string withScripts = kFiltersXml;
    const std::string shell = "<file text=\"Shell\" type=\"*.sh:Makefile.\" checked=\"3\" />";
    ASSERT_NE(withScripts.find(shell), std::string::npos);
    withScripts.insert(withScripts.find(shell) + shell.size(), "<file text=\"sh\" type=\"#!sh\" checked=\"3\" />");
    scriptFilters = dir.Write("data/scripts.xml", withScripts);
    dir.Write("repo/old/gone.c", "int gone;\n");
    dir.Write("repo/.gitignore", "*.c\n");  // tracked files count all the same
    ASSERT_EQ(::symlink("main.c", (repo + "/link.c").c_str()), 0);
    ASSERT_EQ(::symlink("lib", (repo + "/dirlink.c").c_str()), 0);
    ASSERT_EQ(::symlink("../nowhere.c", (repo + "/lib/dangling.c").c_str()), 0);
    GitOk(repo, {"add", "-A", "-f"});
    GitOk(repo, {"commit", "-q", "-m", "first"});
    GitOk(repo, {"tag", "v1"});
    dir.Write("repo/main.c", "int main(void) {\n  return 1;\n}\n");
    dir.Write("repo/lib/new.c", "/* new */\nint n;\n");
    GitOk(repo, {"rm", "-q", "-r", "old"});
    GitOk(repo, {"add", "-A", "-f"});
    GitOk(repo, {"commit", "-q", "-m", "second"});
    // The work tree moves on; a revision's count must not see it.
    dir.Write("repo/lib/uncommitted.c", "int u;\n");
    dir.Write("repo/main.c", "changed\n");
  }

  // A clean checkout of `rev` in a clone of its own.
  std::string Checkout(const std::string& rev) {
    const std::string copy = dir / ("checkout-" + std::to_string(++checkouts));
    GitOk(dir.path(), {"clone", "-q", repo, copy});
    GitOk(copy, {"checkout", "-q", rev});
    return copy;
  }

  std::string repo;
  std::string scriptFilters;
  int checkouts = 0;
};

TEST_F(CliRevision, ARevisionCountsAsItsCleanCheckout) {
  const struct {
    std::string rev;
    std::string below;  // the folder of the tree counted
  } cases[] = {{"v1", ""}, {"HEAD", ""}, {"HEAD~1", "lib"}, {"v1", "tools"}, {"HEAD", "lib"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rev + " " + c.below);
    const std::string& rev = c.rev;
    const std::string copy = Checkout(rev);
    const std::string path = c.below.empty() ? repo : repo + "/" + c.below;
    const std::string copyPath = c.below.empty() ? copy : copy + "/" + c.below;
    for (const char* jobs : {"1", "8"}) {
      const CliRun revision = Run({"--json", "--filters", scriptFilters, "-j", jobs, "--rev", rev, path});
      ASSERT_EQ(revision.status, 0) << revision.err;
      const CliRun checkout = Run({"--json", "--filters", scriptFilters, "-j", jobs, copyPath});
      ASSERT_EQ(checkout.status, 0) << checkout.err;
      const auto counted = Files(revision, path);
      EXPECT_EQ(counted, Files(checkout, copyPath));
      EXPECT_EQ(counted.count("lib/uncommitted.c") + counted.count("uncommitted.c"), 0u);
    }
  }
  // A folder the work tree no longer has is still a folder of the old commit.
  const CliRun old = Run({"--json", "--rev", "v1", repo + "/old"});
  ASSERT_EQ(old.status, 0) << old.err;
  EXPECT_EQ(Files(old, repo + "/old").size(), 1u);
  // The link to a file counts as that file; links to folders or nowhere do not.
  const auto first = Files(Run({"--json", "--rev", "v1", repo}), repo);
  EXPECT_EQ(first.at("link.c"), first.at("main.c"));
  EXPECT_EQ(first.count("dirlink.c") + first.count("lib/dangling.c"), 0u);
  EXPECT_EQ(first.at("lib/same.c"), first.at("lib/util.c"));
  const auto scripts = Files(Run({"--json", "--filters", scriptFilters, "--rev", "v1", repo + "/tools"}), repo + "/tools");
  EXPECT_EQ(scripts.count("runme"), 1u);
  EXPECT_EQ(scripts.count("tool.py3"), 1u);
  EXPECT_EQ(scripts.count("data.txt"), 0u);
}

TEST_F(CliRevision, OverlappingPathsOfARevisionCountEachFileOnce) {
  const CliRun once = Run({"--json", "--rev", "HEAD", repo, repo + "/lib"});
  ASSERT_EQ(once.status, 0) << once.err;
  const CliRun twice = Run({"--json", "--count-duplicates", "--rev", "HEAD", repo, repo + "/lib"});
  ASSERT_EQ(twice.status, 0) << twice.err;
  JsonValue a, b;
  ASSERT_TRUE(ParseJson(once.out, a));
  ASSERT_TRUE(ParseJson(twice.out, b));
  EXPECT_EQ(a["files"].size() + 3, b["files"].size());  // lib holds three files at HEAD
  // Excluded folders and globs hold for a revision too.
  const auto excluded = Files(Run({"--json", "--rev", "HEAD", "--exclude-dir", "lib", "--exclude", "*.sh", repo}), repo);
  EXPECT_EQ(excluded.size(), 2u);  // main.c and link.c
}

TEST_F(CliRevision, DiffOfTwoRevisionsIsTheDiffOfTheirCheckouts) {
  const std::string before = Checkout("v1");
  const std::string after = Checkout("HEAD");
  const CliRun copies = Run({"diff", before, after});
  ASSERT_EQ(copies.status, 0) << copies.err;
  const CliRun revisions = Run({"diff", "--rev", "v1", "HEAD", repo});
  ASSERT_EQ(revisions.status, 0) << revisions.err;
  EXPECT_EQ(revisions.out, copies.out);
  EXPECT_NE(revisions.out.find("Total"), std::string::npos) << revisions.out;
  // The folder defaults to the current one; problems are named.
  const CliRun missing = Run({"diff", "--rev", "v1", "nope", repo});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no revision 'nope'"), std::string::npos) << missing.err;
  EXPECT_EQ(Run({"diff", "--rev", "v1"}).status, 2);
}

TEST_F(CliRevision, ProblemsAreNamedAndNothingIsCounted) {
  const std::string plain = dir.MakeDir("plain");
  dir.Write("plain/x.c", "int x;\n");
  const std::string shallow = dir / "shallow";
  GitOk(dir.path(), {"clone", "-q", "--depth", "1", "file://" + repo, shallow});
  const struct {
    Strings args;
    std::string says;  // in the message
  } cases[] = {
      {{"--rev", "no-such-branch", repo}, "no revision 'no-such-branch'"},
      {{"--rev", "HEAD", repo + "/nowhere"}, "'nowhere' is not in the tree of 'HEAD'"},
      {{"--rev", "HEAD", repo + "/main.c/x"}, "is not in the tree"},
      {{"--rev", "HEAD", plain}, "is not in a Git repository"},
      {{"--rev", "HEAD~1", shallow}, "shallow"},
      {{"--rev", "v1^{tree}", repo}, "does not name a commit"},
  };
  for (const auto& c : cases) {
    Strings args = {"--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, 1) << testing::PrintToString(c.args);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  EXPECT_EQ(Run({"--rev", "", repo}).status, 2);

  // A blob gone from the object store: the file is named, the run fails.
  const std::string oid = GitOk(repo, {"rev-parse", "HEAD:lib/new.c"}).substr(0, 40);
  ASSERT_EQ(::unlink((repo + "/.git/objects/" + oid.substr(0, 2) + "/" + oid.substr(2)).c_str()), 0);
  const CliRun damaged = Run({"--json", "--rev", "HEAD", repo});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.err.find("new.c"), std::string::npos) << damaged.err;
}

TEST_F(CliRevision, ADamagedOrMissingFolderIsNamedAndTheRunFails) {
  // Commits whose folder "bad" is a tree git would refuse, or one that is
  // not there at all, beside a folder that is fine.
  const std::string good = GitOk(repo, {"rev-parse", "HEAD:lib"}).substr(0, 40);
  const std::string malformed =
      GitOk(repo, {"hash-object", "-t", "tree", "--literally", "-w", "--stdin"}, std::string("100644 a.c", 10))
          .substr(0, 40);
  const std::string absent = "0123456789abcdef0123456789abcdef01234567";
  const struct {
    const char* name;
    std::string tree;
    const char* says;
  } cases[] = {
      {"damaged", malformed, "a tree entry cut short"},
      {"missing", absent, "missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string listing = "040000 tree " + good + "\tlib\n040000 tree " + c.tree + "\tbad\n";
    const std::string tree = GitOk(repo, {"mktree", "--missing"}, listing).substr(0, 40);
    const std::string commit = GitOk(repo, {"commit-tree", "-m", c.name, tree}).substr(0, 40);
    for (const char* jobs : {"1", "4"}) {
      const CliRun run = Run({"--json", "-j", jobs, "--rev", commit, repo});
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find("the folder 'bad' of commit " + commit + " cannot be read"), std::string::npos)
          << run.err;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // The folder that is fine still counts as its checkout.
    const CliRun fine = Run({"--json", "--rev", commit, repo + "/lib"});
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(Files(fine, repo + "/lib").size(), 3u);
  }
}

TEST_F(CliRevision, ObjectsElsewhereCountAsTheirOwn) {
  GitOk(repo, {"gc", "-q"});
  const auto expected = Files(Run({"--json", "--rev", "v1", repo}), repo);
  ASSERT_FALSE(expected.empty());
  // A clone that borrows the objects (alternates), a linked work tree
  // (objects in the main repository), and loose objects beside a pack.
  const std::string shared = dir / "shared";
  GitOk(dir.path(), {"clone", "-q", "--shared", repo, shared});
  const std::string linked = dir / "linked";
  GitOk(repo, {"worktree", "add", "-q", "--detach", linked, "v1"});
  for (const std::string& where : {shared, linked}) {
    SCOPED_TRACE(where);
    const CliRun run = Run({"--json", "-j", "4", "--rev", "v1", where});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Files(run, where), expected);
  }
  dir.Write("repo/late.c", "int late;\n");
  GitOk(repo, {"add", "-f", "late.c"});
  GitOk(repo, {"commit", "-q", "-m", "late"});
  const auto late = Files(Run({"--json", "--rev", "HEAD", repo}), repo);
  EXPECT_EQ(late.count("late.c"), 1u);
  EXPECT_EQ(late.at("lib/util.c"), expected.at("lib/util.c"));
}

TEST_F(CliRevision, ADamagedPackIsNamedAndTheRunFails) {
  GitOk(repo, {"gc", "-q"});
  const std::string oid = GitOk(repo, {"rev-parse", "HEAD:lib/new.c"}).substr(0, 40);
  std::string packs = repo + "/.git/objects/pack/";
  std::string idx;
  for (const std::string& name : testing_support::FolderEntries(packs)) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".idx") idx = packs + name;
  }
  ASSERT_FALSE(idx.empty());
  // "<oid> blob <size> <size in pack> <offset>": a byte inside its data.
  const std::string report = GitOk(repo, {"verify-pack", "-v", idx});
  const std::size_t line = report.find(oid + " blob ");
  ASSERT_NE(line, std::string::npos) << report;
  std::istringstream fields(report.substr(line + 46));
  std::size_t size = 0, packed = 0, offset = 0;
  fields >> size >> packed >> offset;
  const std::string pack = idx.substr(0, idx.size() - 4) + ".pack";
  ASSERT_EQ(::chmod(pack.c_str(), 0644), 0);
  std::fstream file(pack, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(static_cast<std::streamoff>(offset + packed - 3));
  const char byte = static_cast<char>(file.get() ^ 0x21);
  file.seekp(static_cast<std::streamoff>(offset + packed - 3));
  file.put(byte);
  file.close();

  const CliRun damaged = Run({"--json", "-j", "4", "--rev", "HEAD", repo});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.err.find("new.c"), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.err.find("the pack '" + pack + "' is damaged"), std::string::npos) << damaged.err;
  // The other files of the pack still count as their checkout.
  const CliRun others = Run({"--json", "--rev", "HEAD", repo + "/tools"});
  EXPECT_EQ(others.status, 0) << others.err;
}

}  // namespace
}  // namespace cli_test
