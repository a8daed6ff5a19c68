#include "job/walk_filter.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "job/dir_enum.h"
#include "job/ignore_patterns.h"
#include "support/git_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::Git;
using testing_support::GitOk;
using testing_support::TempDir;
using Strings = std::vector<std::string>;

// ------------------------------------------------------------ patterns

TEST(IgnorePatterns, CasesOfTheIgnoreFileFormat) {
  const struct {
    const char* patterns;  // lines of one ignore file
    const char* path;      // relative to its folder
    bool isDir;
    CIgnorePatternList::Result expected;
  } cases[] = {
      // No slash: the name at any depth; a slash: relative to the file's folder.
      {"hello.*", "hello.c", false, CIgnorePatternList::Ignored},
      {"hello.*", "a/hello.java", false, CIgnorePatternList::Ignored},
      {"/hello.*", "hello.c", false, CIgnorePatternList::Ignored},
      {"/hello.*", "a/hello.c", false, CIgnorePatternList::None},
      {"doc/frotz/", "doc/frotz", true, CIgnorePatternList::Ignored},
      {"doc/frotz/", "a/doc/frotz", true, CIgnorePatternList::None},
      {"frotz/", "a/frotz", true, CIgnorePatternList::Ignored},
      {"frotz/", "frotz", false, CIgnorePatternList::None},
      {"foo/*", "foo/test.json", false, CIgnorePatternList::Ignored},
      {"foo/*", "foo/bar/hello.c", false, CIgnorePatternList::None},
      {"foo/*", "foo/bar", true, CIgnorePatternList::Ignored},
      // Two stars.
      {"**/foo", "foo", false, CIgnorePatternList::Ignored},
      {"**/foo", "x/y/foo", true, CIgnorePatternList::Ignored},
      {"**/foo/bar", "x/foo/bar", false, CIgnorePatternList::Ignored},
      {"**/foo/bar", "foo/x/bar", false, CIgnorePatternList::None},
      {"abc/**", "abc/x/y", false, CIgnorePatternList::Ignored},
      {"abc/**", "abc", true, CIgnorePatternList::None},
      {"a/**/b", "a/b", false, CIgnorePatternList::Ignored},
      {"a/**/b", "a/x/y/b", false, CIgnorePatternList::Ignored},
      {"a/**/b", "a/xb", false, CIgnorePatternList::None},
      {"x/a**b", "x/aqb", false, CIgnorePatternList::Ignored},
      {"x/a**b", "x/aq/b", false, CIgnorePatternList::None},
      {"**", "any/thing", false, CIgnorePatternList::Ignored},
      // Negation; the last pattern that matches decides.
      {"*.a\n!lib.a", "lib.a", false, CIgnorePatternList::Included},
      {"*.a\n!lib.a", "x.a", false, CIgnorePatternList::Ignored},
      {"!lib.a\n*.a", "lib.a", false, CIgnorePatternList::Ignored},
      // Comments, escapes and spaces.
      {"#foo", "#foo", false, CIgnorePatternList::None},
      {"\\#foo", "#foo", false, CIgnorePatternList::Ignored},
      {"\\!foo", "!foo", false, CIgnorePatternList::Ignored},
      {"foo  ", "foo", false, CIgnorePatternList::Ignored},
      {"foo\\ ", "foo ", false, CIgnorePatternList::Ignored},
      {"foo\\ ", "foo", false, CIgnorePatternList::None},
      {"foo\\", "foo", false, CIgnorePatternList::None},
      {"\xEF\xBB\xBF" "bom", "bom", false, CIgnorePatternList::Ignored},
      {"crlf\r\n", "crlf", false, CIgnorePatternList::Ignored},
      // Wildcards never cross a '/' of a path pattern.
      {"x/a?c", "x/a/c", false, CIgnorePatternList::None},
      {"x/a[/]c", "x/a/c", false, CIgnorePatternList::None},
      {"x/*", "x/a/c", false, CIgnorePatternList::None},
      // Classes.
      {"[a-c]x", "bx", false, CIgnorePatternList::Ignored},
      {"[!a-c]x", "ax", false, CIgnorePatternList::None},
      {"[^a-c]x", "dx", false, CIgnorePatternList::Ignored},
      {"[]]x", "]x", false, CIgnorePatternList::Ignored},
      {"[[:digit:]]x", "5x", false, CIgnorePatternList::Ignored},
      {"[[:digit:]]x", "ax", false, CIgnorePatternList::None},
      {"[[:nope:]]x", "ax", false, CIgnorePatternList::None},
      {"[abc", "a", false, CIgnorePatternList::None},
      // Letter case counts.
      {"*.C", "x.c", false, CIgnorePatternList::None},
  };
  for (const auto& c : cases) {
    CIgnorePatternList list;
    list.Parse(c.patterns);
    const std::string path = c.path;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    EXPECT_EQ(list.Match(path, name, c.isDir), c.expected) << "'" << c.patterns << "' on " << c.path;
  }
}

// What a list answers, worked out the slow way from its parsed lines: the
// last line that applies and matches decides. The list itself files its
// patterns by what they fix (endings, beginnings, literal parts, depth)
// and rules most texts out before trying them; this is what it must agree
// with.
CIgnorePatternList::Result TryEveryLine(const CIgnorePatternList& list, const std::string& path, bool isDir) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::vector<IgnorePattern>& lines = list.Patterns();
  for (auto p = lines.rbegin(); p != lines.rend(); ++p) {
    if (p->mustBeDir && !isDir) continue;
    if (!WildMatch(p->text, p->basename ? name : path, !p->basename)) continue;
    return p->negative ? CIgnorePatternList::Included : CIgnorePatternList::Ignored;
  }
  return CIgnorePatternList::None;
}

// Lists long enough that every way of filing a pattern is used, against
// paths built to fall just inside and just outside what each pattern fixes:
// "**" in the middle and at either end, classes and '?' at the ends,
// quoted bytes, negations that include again, letter case, stars at both
// ends around a literal part, fixed lengths, anchored paths of several
// depths.
TEST(IgnorePatterns, FiledPatternsAnswerAsTryingEveryLine) {
  const Strings patterns = {
      "*.o",         "*.a",        "*~",          "*.mod.c",     "*.[oa]",      "*.tab.[ch]",  "*.c.[012]*.*",
      "*.o.*",       "cscope.*",   "?conf",       "[gmn]conf-cfg", "\\#*#",    "\\!keep",   "!*.keep.o",
      "!lib.a",      "*.[!c]",     "a?c",         "x[a-c]",      "[[:digit:]]*.log", "*[[:upper:]]", "Makefile",
      "/vmlinux",    "/*.spec",    "/arch/*/gen/", "include/config", "doc/*.txt", "a/**/b",      "**/deep.c",
      "src/**",      "**/build/",  "*.py[cod]",   "!src/keep.c", "T?GS",        "*.O",         "foo\\*",
      "sphinx_*/",   "x*y*z",      "*.so.*",      "*-flex.*",    "[abc",        "bad\\",      "*.d/",
  };
  const Strings names = {"a.o",      "a.a",     "x~",        "m.mod.c",   "b.mod.c", "p.tab.c", "p.tab.h",  "p.tab.o",
                         "f.c.1x.y", "f.c.3.y", "a.o.b",     "a.ob",      "cscope.out", "cscope", "kconf",   "xconf",
                         "gconf-cfg", "hconf-cfg", "#x#",    "#x",        "!keep",   "keep",    "z.keep.o", "lib.a",
                         "q.c",      "q.h",     "abc",       "ac",        "xb",      "xd",      "7.log",    "a7.log",
                         "README",   "readme",  "Makefile",  "makefile",  "vmlinux", "k.spec",  "gen",      "config",
                         "n.txt",    "b",       "deep.c",    "TAGS",      "TxGS",    "X.O",     "foo*",     "fooz",
                         "sphinx_a", "xaybz",   "xzy",       "l.so.1",    "l.so",    "a-flex.c", "[abc",    "bad\\",
                         "m.d",      "m.py",    "m.pyc",     "m.pyo",     "m.pyx"};
  const Strings folders = {"", "src/", "arch/x86/", "arch/x86/gen/", "include/", "doc/", "doc/sub/", "a/", "a/x/",
                           "a/x/y/", "build/", "w/build/", "sphinx_a/"};
  std::mt19937 random(20261225);
  for (int round = 0; round < 60; ++round) {
    CIgnorePatternList list;
    std::string text;
    const std::size_t count = 8 + random() % 24;
    for (std::size_t i = 0; i < count; ++i) text += patterns[random() % patterns.size()] + "\n";
    list.Parse(text);
    for (const std::string& folder : folders) {
      for (const std::string& name : names) {
        for (const bool isDir : {false, true}) {
          const std::string path = folder + name;
          EXPECT_EQ(list.Match(path, name, isDir), TryEveryLine(list, path, isDir))
              << path << (isDir ? "/" : "") << " under\n" << text;
        }
      }
    }
  }
}

TEST(IgnorePatterns, StarsThatCannotHelpGiveUp) {
  // Retrying every split of these stars would take longer than the universe.
  const std::string text(400, 'a');
  EXPECT_FALSE(WildMatch("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", text, true));
  EXPECT_FALSE(WildMatch("**/**/**/**/**/**/**/**/**/**/b", std::string(200, 'a') + "/" + text, true));
  EXPECT_TRUE(WildMatch("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a", text, true));
}

// ------------------------------------------------------------ walks

class RecordingVisitor : public FileVisitor {
 public:
  int Visit(const std::string& path, const CFileTypeRule&) override {
    paths.push_back(path);
    return GetCount();
  }
  int GetCount() const override { return static_cast<int>(paths.size()); }
  Strings paths;
};

class NeverStop : public CancelPoll {
 public:
  bool ShouldStop() override { return false; }
  void Restart() override {}
};

CFileTypeRuleList AnyName() {
  CFileTypeRuleList rules;
  auto rule = std::make_unique<CFileTypeRule>();
  rule->languageType = 1;
  rule->patterns = {"*"};
  rules.push_back(std::move(rule));
  return rules;
}

// The files a filtered walk visits, relative to `base`, sorted.
Strings Walk(const std::string& folder, const WalkSettings& settings, const std::string& base, int* result = nullptr,
             bool subfolders = true) {
  CWalkFilter filter(settings);
  filter.StartPhase();
  RecordingVisitor visitor;
  NeverStop poll;
  const CFileTypeRuleList rules = AnyName();
  const int r = EnumDirectoryIt(folder, rules, subfolders, visitor, poll, nullptr, 0, &filter);
  if (result) *result = r;
  Strings out;
  for (const std::string& path : visitor.paths) out.push_back(path.substr(base.size() + 1));
  std::sort(out.begin(), out.end());
  return out;
}

WalkSettings GitIgnoreOn() {
  WalkSettings settings;
  settings.gitIgnore = true;
  return settings;
}

void InitRepo(const std::string& dir) {
  testing_support::UseIsolatedGitEnvironment();
  ASSERT_TRUE(testing_support::GitAvailable()) << "the tests need git";
  GitOk(dir, {"init", "-q"});
}

Strings SplitNul(const std::string& text) {
  Strings out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\0', at);
    out.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

// Every file below `root` that has no hidden part, relative to it.
void ListFiles(const std::string& root, const std::string& below, Strings& out) {
  DIR* dir = ::opendir((root + "/" + below).c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string rel = below.empty() ? e->d_name : below + "/" + e->d_name;
    if (e->d_type == DT_DIR) {
      ListFiles(root, rel, out);
    } else {
      out.push_back(rel);
    }
  }
  ::closedir(dir);
}

// What Git itself says: every file minus those `git check-ignore` names.
Strings NotIgnoredByGit(const std::string& repo) {
  Strings all;
  ListFiles(repo, "", all);
  std::string input;
  for (const std::string& path : all) input.append(path).push_back('\0');
  const testing_support::GitRun run = Git(repo, {"check-ignore", "--stdin", "-z"}, input);
  EXPECT_TRUE(run.status == 0 || run.status == 1) << "git check-ignore failed";
  Strings ignored = SplitNul(run.out);
  std::set<std::string> skip(ignored.begin(), ignored.end());
  Strings kept;
  for (const std::string& path : all) {
    if (!skip.count(path)) kept.push_back(path);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

// Trees made of awkward names under awkward patterns, at several levels,
// in .git/info/exclude and in the user's excludes file, with some ignored
// files tracked all the same: the walk takes what Git does not ignore.
TEST(GitIgnoreWalk, AgreesWithGitOnGeneratedTrees) {
  const Strings dirs = {"build", "src", "doc", "a", "b", "gen", "x y", "#hash", "!bang", "foo", "deep"};
  const Strings files = {"main.c", "main.o", "hello.java", "lib.a", "keep.o", "a b.c", "trail ", "#x",
                         "!y",     "q1.c",   "data.json",  "foo",   "Foo.C",  "b",     "x~",   "m2.o"};
  const Strings patterns = {
      "*.o",       "!keep.o",   "/build",     "build/",    "**/gen",     "doc/**",   "a/**/b",    "\\#hash",
      "\\!bang",   "trail\\ ",  "trail ",     "[a-c]*.c",  "[!m]*.c",    "*~",       "foo/*",     "?1.c",
      "!**/q1.c",  "src/*/x",   "[[:digit:]]*", "*.json  ", "!/src",     "gen/",     "!gen/",     "a/b/",
      "**/x y/**", "Foo.C",     "b",          "!b/",       "!*.c",       "/*/main.c", "**/doc/*.o", "deep/**/lib.a",
      "!deep/",    "*",         "!*/",        "src/",      "\\!y",       "#comment", "",          "!foo",
      "*/",        "a?b.c",     "[ab] b.c",   "**/a/**",   "!**/a/b/**", "x\\ y/",   "m[0-9].o",  "/doc",
      // Kinds that long files are filed by: fixed endings and beginnings,
      // literal parts between stars, anchored paths of several depths.
      "*.[oa]",    "*.ma[ik]n.c", "*.o.*",    "ma*.?",     "q?.c",       "da*",      "/a/b/main.c", "src/x/*.c",
      "/deep/*/lib.a", "!deep/gen/lib.a", "x y/F*.C", "*n.json", "[!#]*~",   "b/main.[co]", "/*/*/keep.o", "#*",
  };
  std::mt19937 random(20240101);
  const auto pick = [&random](const Strings& from) { return from[random() % from.size()]; };

  int differing = 0;
  std::size_t ignoredSomewhere = 0;
  std::size_t keptSomewhere = 0;
  // The last rounds give long files, as real repositories have.
  for (int round = 0; round < 52; ++round) {
    const bool longFiles = round >= 40;
    TempDir tmp;
    const std::string repo = tmp.MakeDir("repo");
    InitRepo(repo);
    // Folders up to three deep, each with a few files.
    Strings folders = {""};
    for (int i = 0; i < 12; ++i) {
      const std::string parent = pick(folders);
      if (std::count(parent.begin(), parent.end(), '/') >= 3) continue;
      const std::string folder = (parent.empty() ? "" : parent + "/") + pick(dirs);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
      tmp.MakeDir("repo/" + folder);
      for (int i = 0; i < 4; ++i) {
        const std::string file = (folder.empty() ? "" : folder + "/") + pick(files);
        if (std::find(folders.begin(), folders.end(), file) == folders.end()) tmp.Write("repo/" + file, "x\n");
      }
    }
    const auto someLines = [&](int most) {
      std::string text;
      const int lines = static_cast<int>(random() % static_cast<unsigned>(most + 1));
      for (int i = 0; i < lines; ++i) text += pick(patterns) + "\n";
      return text;
    };
    for (const std::string& folder : folders) {
      if (random() % 2 != 0 && !(longFiles && folder.empty())) continue;
      tmp.Write("repo/" + folder + (folder.empty() ? "" : "/") + ".gitignore",
                someLines(longFiles ? (folder.empty() ? 40 : 12) : 5));
    }
    tmp.Write("repo/.git/info/exclude", someLines(2));
    const std::string excludes = tmp.Write("excludes", someLines(2));
    GitOk(repo, {"config", "core.excludesFile", excludes});
    // A few files tracked whatever the patterns say.
    Strings all;
    ListFiles(repo, "", all);
    std::sort(all.begin(), all.end());
    for (int i = 0; i < 3 && !all.empty(); ++i) GitOk(repo, {"add", "-f", "--", pick(all)});

    const Strings expected = NotIgnoredByGit(repo);
    const Strings walked = Walk(repo, GitIgnoreOn(), repo);
    ignoredSomewhere += all.size() - expected.size();
    keptSomewhere += expected.size();
    if (walked != expected) ++differing;
    EXPECT_EQ(walked, expected) << "round " << round << " in " << repo << "\n"
                                << testing_support::ReadFile(repo + "/.gitignore");
    // A subfolder walked alone follows the rules of the folders above it.
    for (const std::string& folder : folders) {
      if (folder.empty() || folder.find('/') == std::string::npos) continue;
      Strings below;
      for (const std::string& path : expected) {
        if (path.rfind(folder + "/", 0) == 0) below.push_back(path);
      }
      EXPECT_EQ(Walk(repo + "/" + folder, GitIgnoreOn(), repo), below) << "round " << round << ", " << folder;
      break;
    }
  }
  EXPECT_EQ(differing, 0);
  // The rounds both ignore and keep plenty.
  EXPECT_GT(ignoredSomewhere, 100u);
  EXPECT_GT(keptSomewhere, 100u);
}

// A .gitignore of paths alone is looked at only where its paths reach;
// one folder below them it no longer applies, one folder above them not
// yet. Its patterns with a '/' are weighed once for each folder.
TEST(GitIgnoreWalk, PathPatternsApplyExactlyAtTheirDepth) {
  TempDir tmp;
  const std::string repo = tmp.MakeDir("repo");
  InitRepo(repo);
  tmp.Write("repo/.gitignore", "*.tmp\n");
  tmp.Write("repo/src/.gitignore", "/top.c\n/gen/out.c\n/a/b/c.c\n/a/*/d.c\nlib/*.o\n!lib/keep.o\n/q\\/r.c\n");
  tmp.Write("repo/src/x/.gitignore", "y/**/z.c\n");
  for (const char* f : {"top.c", "x/top.c", "gen/out.c", "gen/deep/out.c", "out.c", "a/b/c.c", "a/b/e/c.c", "a/c.c",
                        "a/b/d.c", "a/k/d.c", "a/k/m/d.c", "lib/x.o", "lib/keep.o", "lib/sub/x.o", "x/lib/x.o",
                        "x/y/z.c", "x/y/1/2/z.c", "x/z.c", "q/r.c", "n.tmp", "a/b/n.tmp"}) {
    tmp.Write(std::string("repo/src/") + f, "x");
  }
  const Strings expected = {"src/a/b/e/c.c",   "src/a/c.c", "src/a/k/m/d.c", "src/gen/deep/out.c", "src/lib/keep.o",
                            "src/lib/sub/x.o", "src/out.c", "src/x/lib/x.o", "src/x/top.c",        "src/x/z.c"};
  EXPECT_EQ(NotIgnoredByGit(repo), expected);
  EXPECT_EQ(Walk(repo, GitIgnoreOn(), repo), expected);
  // The same from a folder inside.
  Strings below;
  for (const std::string& path : expected) {
    if (path.rfind("src/a/", 0) == 0) below.push_back(path);
  }
  EXPECT_EQ(Walk(repo + "/src/a", GitIgnoreOn(), repo), below);
}

TEST(GitIgnoreWalk, TrackedFilesCountInsideIgnoredFolders) {
  TempDir tmp;
  const std::string repo = tmp.MakeDir("repo");
  InitRepo(repo);
  tmp.Write("repo/.gitignore", "out/\n*.log\n");
  tmp.Write("repo/out/kept.c", "x");
  tmp.Write("repo/out/deeper/kept2.c", "x");
  tmp.Write("repo/out/new.c", "x");
  tmp.Write("repo/out/other/new.c", "x");
  tmp.Write("repo/tracked.log", "x");
  tmp.Write("repo/untracked.log", "x");
  tmp.Write("repo/main.c", "x");
  GitOk(repo, {"add", "-f", "out/kept.c", "out/deeper/kept2.c", "tracked.log"});
  // Every form of the index Git writes: the versions, and one split in two
  // files (read through libgit2).
  const Strings forms[] = {{"--index-version", "2"}, {"--index-version", "3"}, {"--index-version", "4"},
                           {"--split-index"}};
  for (const Strings& form : forms) {
    Strings args = {"update-index"};
    args.insert(args.end(), form.begin(), form.end());
    GitOk(repo, args);
    EXPECT_EQ(Walk(repo, GitIgnoreOn(), repo), NotIgnoredByGit(repo)) << form.back();
    EXPECT_EQ(Walk(repo, GitIgnoreOn(), repo),
              (Strings{"main.c", "out/deeper/kept2.c", "out/kept.c", "tracked.log"}))
        << form.back();
    // The ignored folder given as the folder to walk: its tracked files only.
    EXPECT_EQ(Walk(repo + "/out", GitIgnoreOn(), repo), (Strings{"out/deeper/kept2.c", "out/kept.c"})) << form.back();
  }
}

TEST(GitIgnoreWalk, IgnoredFolderIsNeverEntered) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root reads every folder";
  TempDir tmp;
  const std::string repo = tmp.MakeDir("repo");
  InitRepo(repo);
  tmp.Write("repo/.gitignore", "node_modules\n");
  tmp.Write("repo/node_modules/pkg/index.js", "x");
  tmp.Write("repo/app.js", "x");
  const std::string ignored = repo + "/node_modules";
  ASSERT_EQ(::chmod(ignored.c_str(), 0), 0);
  int result = -1;
  const Strings walked = Walk(repo, GitIgnoreOn(), repo, &result);
  ::chmod(ignored.c_str(), 0700);
  EXPECT_EQ(result, 0);  // an unreadable folder that was entered would end the walk
  EXPECT_EQ(walked, (Strings{"app.js"}));
}

TEST(GitIgnoreWalk, RulesBelongToTheirWorkTree) {
  TempDir tmp;
  // Outside a work tree .gitignore files mean nothing.
  tmp.Write("plain/.gitignore", "*.c\n");
  tmp.Write("plain/a.c", "x");
  EXPECT_EQ(Walk(tmp / "plain", GitIgnoreOn(), tmp.path()), (Strings{"plain/a.c"}));

  // A repository inside a walked folder, and one inside another repository,
  // each with rules of its own; the outer rules still decide whether the
  // inner one is entered.
  tmp.Write("plain/inner/.gitignore", "*.o\n");
  tmp.Write("plain/inner/x.o", "x");
  tmp.Write("plain/inner/x.c", "x");
  InitRepo(tmp / "plain/inner");
  tmp.Write("plain/inner/sub/.gitignore", "*.h\n");
  tmp.Write("plain/inner/sub/x.h", "x");
  tmp.Write("plain/inner/sub/x.o", "x");
  tmp.Write("plain/inner/sub/keep.c", "x");
  InitRepo(tmp / "plain/inner/sub");
  tmp.Write("plain/inner/sub/.git/info/exclude", "keep.c\n");
  tmp.Write("plain/inner/.git/info/exclude", "skipped/\n");
  tmp.Write("plain/inner/skipped/y.c", "x");
  EXPECT_EQ(Walk(tmp / "plain", GitIgnoreOn(), tmp.path()),
            (Strings{"plain/a.c", "plain/inner/sub/x.o", "plain/inner/x.c"}));
  // Off, everything counts.
  EXPECT_EQ(Walk(tmp / "plain", WalkSettings{}, tmp.path()).size(), 7u);
}

// The work tree is found from any folder of it: below its top, through a
// link, in a linked work tree and in one whose repository lies elsewhere
// (both have a .git file), and from inside the repository's own folder.
TEST(GitIgnoreWalk, TheWorkTreeIsFoundFromAnyOfItsFolders) {
  TempDir tmp;
  tmp.Write("repo/.gitignore", "*.o\n");
  tmp.Write("repo/sub/x.o", "x");
  tmp.Write("repo/sub/x.c", "x");
  InitRepo(tmp / "repo");
  GitOk(tmp / "repo", {"add", "-A"});
  GitOk(tmp / "repo", {"-c", "user.name=t", "-c", "user.email=t@example.invalid", "commit", "-q", "-m", "one"});
  GitOk(tmp / "repo", {"worktree", "add", "-q", "--detach", tmp / "linked"});
  tmp.Write("linked/sub/y.o", "x");
  tmp.Write("apart/.gitignore", "*.o\n");
  tmp.Write("apart/sub/z.o", "x");
  tmp.Write("apart/sub/z.c", "x");
  GitOk(tmp.path(), {"init", "-q", "--separate-git-dir", tmp / "store.git", tmp / "apart"});
  ASSERT_EQ(::symlink((tmp / "repo").c_str(), (tmp / "link").c_str()), 0);
  const struct {
    std::string folder;
    Strings files;
  } cases[] = {
      {"repo/sub", {"repo/sub/x.c"}},
      {"link/sub", {"link/sub/x.c"}},
      {"linked/sub", {"linked/sub/x.c"}},
      {"apart/sub", {"apart/sub/z.c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(Walk(tmp / c.folder, GitIgnoreOn(), tmp.path()), c.files);
  }
  // Inside the repository's own folder the work tree's rules still apply.
  tmp.Write("repo/.git/info/notes.o", "x");
  EXPECT_EQ(Walk(tmp / "repo/.git/info", GitIgnoreOn(), tmp.path()), (Strings{"repo/.git/info/exclude"}));
}

TEST(GitIgnoreWalk, UsersExcludesFileFromTheConfigurationOrXdg) {
  TempDir tmp;
  const std::string repo = tmp.MakeDir("repo");
  InitRepo(repo);
  tmp.Write("repo/a.tmp", "x");
  tmp.Write("repo/b.bak", "x");
  tmp.Write("repo/c.c", "x");
  const std::string xdg = std::getenv("XDG_CONFIG_HOME");
  testing_support::WriteFile(tmp / "mine", "*.tmp\n");
  // Without core.excludesFile, $XDG_CONFIG_HOME/git/ignore.
  testing_support::TempDir xdgFolder;
  ::setenv("XDG_CONFIG_HOME", xdgFolder.path().c_str(), 1);
  xdgFolder.Write("git/ignore", "*.bak\n");
  EXPECT_EQ(Walk(repo, GitIgnoreOn(), repo), NotIgnoredByGit(repo));
  EXPECT_EQ(Walk(repo, GitIgnoreOn(), repo), (Strings{"a.tmp", "c.c"}));
  GitOk(repo, {"config", "core.excludesFile", tmp / "mine"});
  EXPECT_EQ(Walk(repo, GitIgnoreOn(), repo), NotIgnoredByGit(repo));
  EXPECT_EQ(Walk(repo, GitIgnoreOn(), repo), (Strings{"b.bak", "c.c"}));
  ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

// ------------------------------------------------------------ excluded folders, each file once

TEST(WalkFilter, ExcludedFoldersAndGlobs) {
  TempDir tmp;
  for (const char* f : {"a.c", "app.min.js", "app.js", "vendor/v.c", "lib/vendor/w.c", "tests/t.c", "tests/deep/u.c",
                        "src/tests/s.c", "build-1/b.c", "build-x/b.c"}) {
    tmp.Write(std::string("p/") + f, "x");
  }
  const struct {
    Strings excludeDirs;
    Strings excludeGlobs;
    Strings expected;
  } cases[] = {
      {{"vendor"}, {}, {"a.c", "app.js", "app.min.js", "build-1/b.c", "build-x/b.c", "src/tests/s.c", "tests/deep/u.c", "tests/t.c"}},
      {{"build-*", "tests/"}, {}, {"a.c", "app.js", "app.min.js", "lib/vendor/w.c", "vendor/v.c"}},
      {{}, {"tests/**", "*.min.js"}, {"a.c", "app.js", "build-1/b.c", "build-x/b.c", "lib/vendor/w.c", "src/tests/s.c", "vendor/v.c"}},
      {{}, {"/vendor", "build-[0-9]"}, {"a.c", "app.js", "app.min.js", "build-x/b.c", "lib/vendor/w.c", "src/tests/s.c", "tests/deep/u.c", "tests/t.c"}},
  };
  for (const auto& c : cases) {
    WalkSettings settings;
    settings.excludeDirs = c.excludeDirs;
    settings.excludeGlobs = c.excludeGlobs;
    EXPECT_EQ(Walk(tmp / "p", settings, tmp / "p"), c.expected)
        << testing::PrintToString(c.excludeDirs) << " " << testing::PrintToString(c.excludeGlobs);
  }
}

TEST(WalkFilter, EachFileOnceAcrossOverlappingFolders) {
  TempDir tmp;
  tmp.Write("top/a.c", "x");
  tmp.Write("top/sub/b.c", "x");
  tmp.Write("top/sub/deep/c.c", "x");
  ASSERT_EQ(::symlink((tmp / "top/sub").c_str(), (tmp / "link").c_str()), 0);

  const CFileTypeRuleList rules = AnyName();
  const auto walkAll = [&](const Strings& folders, bool once, bool subfolders = true) {
    WalkSettings settings;
    settings.eachFileOnce = once;
    CWalkFilter filter(settings);
    filter.StartPhase();
    RecordingVisitor visitor;
    NeverStop poll;
    for (const std::string& folder : folders) {
      EXPECT_EQ(EnumDirectoryIt(tmp / folder, rules, subfolders, visitor, poll, nullptr, 0, &filter), 0);
    }
    Strings out;
    for (const std::string& path : visitor.paths) out.push_back(path.substr(tmp.path().size() + 1));
    return out;
  };
  // Inner after outer, outer after inner, twice the same, through a link:
  // each file once, at its first place.
  EXPECT_EQ(walkAll({"top", "top/sub"}, true).size(), 3u);
  EXPECT_EQ(walkAll({"top/sub", "top"}, true), (Strings{"top/sub/b.c", "top/sub/deep/c.c", "top/a.c"}));
  EXPECT_EQ(walkAll({"top", "top"}, true).size(), 3u);
  EXPECT_EQ(walkAll({"link", "top"}, true), (Strings{"link/b.c", "link/deep/c.c", "top/a.c"}));
  // Without subfolders only the folder's own files were taken.
  EXPECT_EQ(walkAll({"top", "top/sub"}, true, false), (Strings{"top/a.c", "top/sub/b.c"}));
  // Off, as before.
  EXPECT_EQ(walkAll({"top", "top/sub"}, false).size(), 5u);
}

}  // namespace
