#include "job/dir_enum.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/trace.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Strings = std::vector<std::string>;

class RecordingVisitor : public FileVisitor {
 public:
  int Visit(const std::string& path, const CFileTypeRule& rule) override {
    paths.push_back(path);
    rules.push_back(&rule);
    if (stopAt > 0 && static_cast<int>(paths.size()) == stopAt) return stopWith;
    return GetCount();
  }
  int GetCount() const override { return static_cast<int>(paths.size()); }

  Strings paths;
  std::vector<const CFileTypeRule*> rules;
  int stopAt = 0;
  int stopWith = -1;
};

class CountingPoll : public CancelPoll {
 public:
  bool ShouldStop() override { return ++calls == stopAt; }
  void Restart() override { calls = 0; }

  int calls = 0;
  int stopAt = 0;  // 0: never
};

CFileTypeRuleList Rules(std::initializer_list<Strings> patternLists) {
  CFileTypeRuleList list;
  int type = 1;
  for (const Strings& patterns : patternLists) {
    auto rule = std::make_unique<CFileTypeRule>();
    rule->languageType = type++;
    rule->patterns = patterns;
    list.push_back(std::move(rule));
  }
  return list;
}

// Paths relative to the walked folder, sorted: the order within one folder
// is the file system's.
Strings Relative(const Strings& paths, const std::string& base) {
  Strings out;
  for (const std::string& path : paths) {
    EXPECT_EQ(path.compare(0, base.size() + 1, base + "/"), 0) << path;
    out.push_back(path.substr(base.size() + 1));
  }
  std::sort(out.begin(), out.end());
  return out;
}

int Depth(const std::string& relative) { return static_cast<int>(std::count(relative.begin(), relative.end(), '/')); }

// src/
//   a.c  b.txt  with space.c  caf\xc3\xa9.c  raw\xff\xfe.c  .hidden.c
//   link.c -> a.c   dangling.c -> missing   loop -> ..   folder-link.c -> sub
//   .hid/inner.c   sub/s.c   sub/deeper/d.c   sub2/t.c
class DirEnumTree : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = m_dir.MakeDir("src");
    for (const char* name : {"a.c", "b.txt", "with space.c", "caf\xc3\xa9.c", "raw\xff\xfe.c", ".hidden.c",
                             ".hid/inner.c", "sub/s.c", "sub/deeper/d.c", "sub2/t.c"}) {
      m_dir.Write(std::string("src/") + name, "int x;\n");
    }
    ASSERT_EQ(::symlink("a.c", (m_root + "/link.c").c_str()), 0);
    ASSERT_EQ(::symlink("missing.c", (m_root + "/dangling.c").c_str()), 0);
    ASSERT_EQ(::symlink("..", (m_root + "/loop").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (m_root + "/folder-link.c").c_str()), 0);
  }

  TempDir m_dir;
  std::string m_root;
  CFileTypeRuleList m_rules = Rules({{"*.c"}});
  RecordingVisitor m_visitor;
  CountingPoll m_poll;
};

TEST_F(DirEnumTree, WalksBreadthFirstAndSkipsHiddenLinkedFoldersAndDanglingLinks) {
  EXPECT_EQ(EnumDirectoryIt(m_root, m_rules, true, m_visitor, m_poll), 0);
  EXPECT_EQ(Relative(m_visitor.paths, m_root),
            (Strings{"a.c", "caf\xc3\xa9.c", "link.c", "raw\xff\xfe.c", "sub/deeper/d.c", "sub/s.c", "sub2/t.c",
                     "with space.c"}));
  // Each level is finished before the next begins.
  int depth = 0;
  for (const std::string& path : m_visitor.paths) {
    const int d = Depth(path.substr(m_root.size() + 1));
    EXPECT_GE(d, depth) << path;
    depth = d;
  }
  for (const CFileTypeRule* rule : m_visitor.rules) EXPECT_EQ(rule, m_rules[0].get());
}

TEST_F(DirEnumTree, WithoutSubfoldersOnlyTheFolderItself) {
  EXPECT_EQ(EnumDirectoryIt(m_root, m_rules, false, m_visitor, m_poll), 0);
  EXPECT_EQ(Relative(m_visitor.paths, m_root),
            (Strings{"a.c", "caf\xc3\xa9.c", "link.c", "raw\xff\xfe.c", "with space.c"}));
}

TEST_F(DirEnumTree, FirstRuleThatAcceptsTheNameWins) {
  CFileTypeRuleList rules = Rules({{"*.txt"}, {"a.*", "*.c"}, {"*"}});
  EXPECT_EQ(EnumDirectoryIt(m_root, rules, false, m_visitor, m_poll), 0);
  ASSERT_EQ(m_visitor.paths.size(), 6u);
  for (std::size_t i = 0; i < m_visitor.paths.size(); ++i) {
    const std::string name = m_visitor.paths[i].substr(m_root.size() + 1);
    EXPECT_EQ(m_visitor.rules[i], name == "b.txt" ? rules[0].get() : rules[1].get()) << name;
  }
}

TEST_F(DirEnumTree, PollStopsTheWalkAtOnce) {
  m_poll.stopAt = 3;
  brindle::ScopedTraceCapture capture;
  EXPECT_EQ(EnumDirectoryIt(m_root, m_rules, true, m_visitor, m_poll), -1);
  EXPECT_EQ(m_poll.calls, 3);
  EXPECT_LE(m_visitor.paths.size(), 2u);
  EXPECT_TRUE(capture.Contains("The EnumDirectoryIt process is cancelled\n"));
}

TEST_F(DirEnumTree, PollIsAskedBeforeEveryEntry) {
  EXPECT_EQ(EnumDirectoryIt(m_root, m_rules, false, m_visitor, m_poll), 0);
  // Thirteen names in src, and "." and "..".
  EXPECT_EQ(m_poll.calls, 15);
}

TEST_F(DirEnumTree, VisitorCanEndTheWalk) {
  m_visitor.stopAt = 2;
  m_visitor.stopWith = -7;
  brindle::ScopedTraceCapture capture;
  EXPECT_EQ(EnumDirectoryIt(m_root, m_rules, true, m_visitor, m_poll), -7);
  EXPECT_EQ(m_visitor.paths.size(), 2u);
  EXPECT_TRUE(capture.Contains("FileVisitor request to quit\n"));
}

TEST_F(DirEnumTree, UnreadableSubfolderEndsTheWholeSourceFolder) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root reads every folder";
  const std::string sub = m_root + "/sub";
  ASSERT_EQ(::chmod(sub.c_str(), 0), 0);
  brindle::ScopedTraceCapture capture;
  const int result = EnumDirectoryIt(m_root, m_rules, true, m_visitor, m_poll);
  ::chmod(sub.c_str(), 0700);
  EXPECT_EQ(result, EACCES);
  const Strings seen = Relative(m_visitor.paths, m_root);
  // The source folder itself was read in full before any subfolder.
  for (const char* name : {"a.c", "link.c", "with space.c"}) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
  }
  for (const std::string& path : seen) EXPECT_EQ(path.rfind("sub/", 0), std::string::npos) << path;
  EXPECT_TRUE(capture.Contains("Find File Error: " + std::to_string(EACCES) + ", "));
  EXPECT_TRUE(capture.Contains(sub));
}

TEST_F(DirEnumTree, PipesAndOtherSpecialFilesAreNotVisited) {
  ASSERT_EQ(::mkfifo((m_root + "/pipe.c").c_str(), 0600), 0);
  EXPECT_EQ(EnumDirectoryIt(m_root, m_rules, false, m_visitor, m_poll), 0);
  const Strings seen = Relative(m_visitor.paths, m_root);
  EXPECT_EQ(std::find(seen.begin(), seen.end(), "pipe.c"), seen.end());
  EXPECT_EQ(seen.size(), 5u);
}

TEST(DirEnum, SourceFolderProblemsGiveTheSystemError) {
  TempDir dir;
  const std::string file = dir.Write("plain.c", "x");
  const std::string empty = dir.MakeDir("empty");
  CFileTypeRuleList rules = Rules({{"*"}});
  const struct {
    std::string folder;
    int expected;
  } cases[] = {
      {empty, 0},
      {file, ENOTDIR},
      {dir / "missing", ENOENT},
      {"", ENOENT},
  };
  for (const auto& c : cases) {
    RecordingVisitor visitor;
    CountingPoll poll;
    brindle::ScopedTraceCapture capture;
    EXPECT_EQ(EnumDirectoryIt(c.folder, rules, true, visitor, poll), c.expected) << c.folder;
    EXPECT_TRUE(visitor.paths.empty()) << c.folder;
    if (c.expected != 0) {
      EXPECT_TRUE(capture.Contains("Find File Error: " + std::to_string(c.expected) + ", ")) << c.folder;
    }
  }
}

TEST(DirEnum, NoRulesMatchNothing) {
  TempDir dir;
  dir.Write("a.c", "x");
  RecordingVisitor visitor;
  CountingPoll poll;
  EXPECT_EQ(EnumDirectoryIt(dir.path(), CFileTypeRuleList{}, true, visitor, poll), 0);
  EXPECT_TRUE(visitor.paths.empty());
}

TEST(DirEnum, MatchPatternList) {
  const struct {
    Strings patterns;
    const char* name;
    bool expected;
  } cases[] = {
      {{"*."}, "Makefile", true},
      {{"*."}, "README", true},
      {{"*."}, "main.c", false},
      {{"*."}, ".profile", false},
      {{"Makefile."}, "makefile", true},
      {{"Makefile."}, "Makefile.am", false},
      {{"*.c."}, "x.c", false},
      {{"*.C"}, "main.c", true},
      {{"*.c"}, "main.C", true},
      {{"*.c"}, "main.cpp", false},
      {{"?.c"}, "a.c", true},
      {{"?.c"}, "ab.c", false},
      {{"*.txt", "*.c"}, "a.c", true},
      {{"*.\xc3\x89"}, "a.\xc3\xa9", false},  // case is folded for ASCII letters only
      {{""}, "a", false},
      {{}, "a", false},
      {{"."}, "Makefile", false},
      {{"*"}, "any thing", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchPatternList(c.patterns, c.name), c.expected)
        << c.name << " with " << ::testing::PrintToString(c.patterns);
  }
}

TEST(DirEnum, FindFileTypeRule) {
  CFileTypeRuleList rules = Rules({{"*.h"}, {"*.c", "*.h"}, {"*."}});
  EXPECT_EQ(FindFileTypeRule(rules, "x.h"), rules[0].get());
  EXPECT_EQ(FindFileTypeRule(rules, "x.c"), rules[1].get());
  EXPECT_EQ(FindFileTypeRule(rules, "Makefile"), rules[2].get());
  EXPECT_EQ(FindFileTypeRule(rules, "x.py"), nullptr);
  EXPECT_EQ(FindFileTypeRule(CFileTypeRuleList{}, "x.c"), nullptr);
}

}  // namespace
