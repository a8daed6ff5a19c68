// `tallyfox-cli diff OLD NEW` run as a program: pairing by path, the counts
// of each side against plain counts, the lines added and removed with their
// classes, the formats and the errors.

#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "json_value.h"

namespace cli_test {
namespace {

class CliDiff : public CliTree {
 protected:
  void SetUp() override {
    CliTree::SetUp();
    // OLD and NEW: one file changed, one removed, one added, the rest the
    // same; names no rule takes and hidden folders differ too but are not
    // compared.
    auto both = [this](const std::string& path, const std::string& text) {
      dir.Write("old/" + path, text);
      dir.Write("new/" + path, text);
    };
    both("same.c", "int same;\n// same\n\n");
    both("sub/deep.c", "int deep;\n");
    dir.Write("old/main.c", "int main(void) {\n  /* entry */\n  return 0;\n}\n");
    dir.Write("new/main.c", "int main(void) {\n  /* start */\n  int y = 1; // y\n\n  return 0;\n}\n");
    dir.Write("old/gone.h", "// util\nint f(void);\n\n");
    dir.Write("new/sub/new.sh", "#!/bin/sh\n# comment\necho hi\n\n");
    dir.Write("old/thing.x", "x\n");
    dir.Write("new/thing.x", "y\nz\n");
    dir.Write("new/.hidden/secret.c", "int s;\n");
    dir.Write("old/notes.txt", "; a\n");
    oldTree = dir / "old";
    newTree = dir / "new";
  }
  // The trees may lie inside a work tree that ignores the temporary folder;
  // what Git ignores is not what these tests are about.
  CliRun Run(std::vector<std::string> extra) const {
    extra.insert(extra.begin(), "--no-ignore");
    return CliTree::Run(std::move(extra));
  }
  std::string oldTree, newTree;
};

struct Side {
  int64_t lines, code, comment, blank;
};

TEST_F(CliDiff, CountsOfEachSideAreThoseOfAPlainCount) {
  const CliRun run = Run({"diff", "--json", oldTree, newTree});
  ASSERT_EQ(run.status, 0) << run.err;
  JsonValue doc;
  ASSERT_TRUE(ParseJson(run.out, doc)) << run.out;

  for (const auto& [tree, key] : {std::pair{oldTree, "old"}, std::pair{newTree, "new"}}) {
    JsonValue plain;
    ASSERT_TRUE(ParseJson(Run({"--json", tree}).out, plain));
    std::map<std::string, const JsonValue*> languages;
    for (const JsonValue& l : plain["languages"].items) languages[l["name"].text] = &l;
    for (const JsonValue& l : doc["languages"].items) {
      const JsonValue& files = l["files"];
      const int64_t count = files["changed"].integer + files["unchanged"].integer +
                            (std::string(key) == "old" ? files["removed"].integer : files["added"].integer);
      const auto it = languages.find(l["name"].text);
      if (it == languages.end()) {
        EXPECT_EQ(count, 0) << l["name"].text << " " << key;
        EXPECT_EQ(l["lines"][key].integer, 0);
        continue;
      }
      EXPECT_EQ(count, (*it->second)["files"].integer) << l["name"].text << " " << key;
      for (const char* what : {"lines", "code", "comment", "blank"}) {
        EXPECT_EQ(l[what][key].integer, (*it->second)[what].integer) << l["name"].text << " " << what << " " << key;
      }
    }
    for (const char* what : {"lines", "code", "comment", "blank"}) {
      EXPECT_EQ(doc["total"][what][key].integer, plain["total"][what].integer) << what << " " << key;
    }
  }

  // Changed, removed and added, by path; unchanged ones are not listed.
  struct Want {
    const char* path;
    const char* status;
    const char* language;
    Side added, removed;  // lines, code, comment, blank
  };
  // main.c: the comment line is replaced, a line of code with a comment
  // and a blank line are added (mode 255: the mixed line is code and
  // comment).
  const std::vector<Want> want = {
      {"gone.h", "removed", "C", {0, 0, 0, 0}, {3, 1, 1, 1}},
      {"main.c", "changed", "C", {3, 1, 2, 1}, {1, 0, 1, 0}},
      {"sub/new.sh", "added", "Script", {4, 1, 2, 1}, {0, 0, 0, 0}},
  };
  ASSERT_EQ(doc["files"].size(), want.size()) << run.out;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const JsonValue& f = doc["files"][i];
    EXPECT_EQ(f["path"].text, want[i].path);
    EXPECT_EQ(f["status"].text, want[i].status);
    EXPECT_EQ(f["language"].text, want[i].language);
    const Side got[2] = {{f["lines"]["added"].integer, f["code"]["added"].integer, f["comment"]["added"].integer,
                          f["blank"]["added"].integer},
                         {f["lines"]["removed"].integer, f["code"]["removed"].integer,
                          f["comment"]["removed"].integer, f["blank"]["removed"].integer}};
    for (int s = 0; s < 2; ++s) {
      const Side& w = s == 0 ? want[i].added : want[i].removed;
      EXPECT_EQ(got[s].lines, w.lines) << want[i].path << s;
      EXPECT_EQ(got[s].code, w.code) << want[i].path << s;
      EXPECT_EQ(got[s].comment, w.comment) << want[i].path << s;
      EXPECT_EQ(got[s].blank, w.blank) << want[i].path << s;
    }
  }
  EXPECT_EQ(doc["total"]["files"]["unchanged"].integer, 2);
  EXPECT_EQ(doc["total"]["lines"]["added"].integer, 7);
  EXPECT_EQ(doc["total"]["lines"]["removed"].integer, 4);
  EXPECT_EQ(doc["errors"].size(), 0u);
}

TEST_F(CliDiff, FormatsByFileAndLanguageChoice) {
  // The table ends with the Total row; the same numbers in CSV.
  const CliRun table = Run({"diff", oldTree, newTree});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.rfind("Language  Files+  Files-  Changed  Unchanged  Lines+  Lines-", 0), 0u) << table.out;
  const CliRun csv = Run({"diff", "--format", "csv", oldTree, newTree});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::size_t lastStart = csv.out.rfind('\n', csv.out.size() - 2) + 1;
  EXPECT_EQ(csv.out.substr(lastStart), "Total,1,1,1,2,7,4,2,1,4,2,2,1,6,7,3,5,2,3\n") << csv.out;

  const CliRun markdown = Run({"diff", "--format", "markdown", "--by-file", oldTree, newTree});
  ASSERT_EQ(markdown.status, 0) << markdown.err;
  EXPECT_EQ(markdown.out.rfind("| Status | Language | Lines+ |", 0), 0u) << markdown.out;
  EXPECT_NE(markdown.out.find("| changed | C | +3 | -1 |"), std::string::npos) << markdown.out;

  const CliRun byFile = Run({"diff", "--by-file", "--limit", "2", oldTree, newTree});
  ASSERT_EQ(byFile.status, 0) << byFile.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < byFile.out.size();) {
    const std::size_t nl = byFile.out.find('\n', at);
    lines.push_back(byFile.out.substr(at, nl - at));
    at = nl + 1;
  }
  ASSERT_EQ(lines.size(), 5u) << byFile.out;  // header, two files, rule, Total
  EXPECT_EQ(lines[1].rfind("removed", 0), 0u);
  EXPECT_NE(lines[1].find("gone.h"), std::string::npos);
  EXPECT_NE(lines[4].find("3 files differ"), std::string::npos) << lines[4];

  // Languages chosen as for a count.
  JsonValue doc;
  ASSERT_TRUE(ParseJson(Run({"diff", "--json", "--exclude-lang", "c", oldTree, newTree}).out, doc));
  ASSERT_EQ(doc["languages"].size(), 1u);
  EXPECT_EQ(doc["languages"][0]["name"].text, "Script");
  ASSERT_TRUE(ParseJson(Run({"diff", "--json", "--lang", "Notes", oldTree, newTree}).out, doc));
  ASSERT_EQ(doc["files"].size(), 1u);
  EXPECT_EQ(doc["files"][0]["status"].text, "removed");

  // The same with one thread or many.
  EXPECT_EQ(Run({"diff", "-j", "1", "--json", oldTree, newTree}).out,
            Run({"diff", "-j", "8", "--json", oldTree, newTree}).out);
  // Counting rules other than the defaults are named.
  EXPECT_NE(Run({"diff", "--mixed", "code", oldTree, newTree}).out.find("Counting rules (mode 251"),
            std::string::npos);
}

TEST_F(CliDiff, WalksEachTreeAsACountWalksIt) {
  dir.Write("old/vendor/lib.c", "int v;\n");
  dir.Write("new/vendor/lib.c", "int v;\nint w;\n");
  JsonValue doc, plain;
  ASSERT_TRUE(ParseJson(Run({"diff", "--json", "--exclude-dir", "vendor", oldTree, newTree}).out, doc));
  for (const JsonValue& f : doc["files"].items) EXPECT_NE(f["path"].text, "vendor/lib.c");
  ASSERT_TRUE(ParseJson(Run({"--json", "--exclude-dir", "vendor", newTree}).out, plain));
  EXPECT_EQ(doc["total"]["lines"]["new"].integer, plain["total"]["lines"].integer);
  ASSERT_TRUE(ParseJson(Run({"diff", "--json", oldTree, newTree}).out, doc));
  EXPECT_EQ(doc["total"]["files"]["changed"].integer, 2);
}

TEST_F(CliDiff, StopsOnSigtermWithoutPrintingAPartialResult) {
  for (int i = 0; i < 3000; ++i) {
    dir.Write("old/many/f" + std::to_string(i) + ".c", "int a;\n");
    dir.Write("new/many/f" + std::to_string(i) + ".c", "int b;\n");
  }
  CliLaunch launch;
  launch.args = Args({"--no-ignore", "diff", oldTree, newTree});
  bool sent = false;
  launch.onOutput = [&sent](int pid, const CliRun&) {
    if (!sent) ::kill(pid, SIGTERM);
    sent = true;
  };
  const CliRun run = RunCli(launch);
  ASSERT_TRUE(sent);
  // Stopped by its handler (128 + 15), or by the signal itself when it came
  // before the handler was in place; never a table of half the files.
  EXPECT_TRUE(run.status == 128 + SIGTERM || run.signal == SIGTERM) << run.status << " " << run.signal;
  EXPECT_TRUE(run.out.empty()) << run.out.substr(0, 200);
}

TEST_F(CliDiff, BadArgumentsAndUnreadableTrees) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* part;
  };
  const std::string missing = dir / "missing";
  const std::vector<Case> cases = {
      {{"diff", oldTree}, 2, "two folders"},
      {{"diff", oldTree, newTree, src}, 2, "two folders"},
      {{"diff", "--report", "csv", oldTree, newTree}, 2, "--report"},
      {{"diff", "--json", "--by-file", oldTree, newTree}, 2, "together"},
      {{"diff", missing, newTree}, 1, "cannot read '"},
      {{"diff", oldTree, dir / "old/main.c"}, 1, "Not a directory"},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[1];
    EXPECT_NE(run.err.find(c.part), std::string::npos) << run.err;
  }
  // A missing OLD: every file of NEW is added, and the error is in the JSON.
  const CliRun run = Run({"diff", "--json", missing, newTree});
  EXPECT_EQ(run.status, 1);
  JsonValue doc;
  ASSERT_TRUE(ParseJson(run.out, doc)) << run.out;
  EXPECT_EQ(doc["total"]["files"]["added"].integer, 4);
  ASSERT_EQ(doc["errors"].size(), 1u);
  EXPECT_EQ(doc["errors"][0]["path"].text, missing);

}

}  // namespace
}  // namespace cli_test
