// Folders read ahead of the walk: the walk visits, stops and fails exactly
// as when it reads each folder itself.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "job/dir_enum.h"
#include "job/dir_read_ahead.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

class Recorder : public FileVisitor {
 public:
  int stopAt = -1;  // the visit that asks to stop
  std::vector<std::string> paths;
  int Visit(const std::string& path, const CFileTypeRule&) override {
    paths.push_back(path);
    return static_cast<int>(paths.size()) == stopAt ? -1 : static_cast<int>(paths.size());
  }
  int GetCount() const override { return static_cast<int>(paths.size()); }
};

class CountingPoll : public CancelPoll {
 public:
  int asked = 0;
  int stopAt = -1;
  bool ShouldStop() override { return ++asked == stopAt; }
  void Restart() override {}
};

struct Walk {
  int result = 0;
  std::vector<std::string> paths;
  int asked = 0;
  std::string failed;
};

Walk RunWalk(const std::string& folder, const CFileTypeRuleList& rules, bool subfolders, int readAhead,
             int stopVisitAt = -1, int stopPollAt = -1) {
  Recorder visitor;
  visitor.stopAt = stopVisitAt;
  CountingPoll poll;
  poll.stopAt = stopPollAt;
  Walk walk;
  walk.result = EnumDirectoryIt(folder, rules, subfolders, visitor, poll, &walk.failed, readAhead);
  walk.paths = visitor.paths;
  walk.asked = poll.asked;
  return walk;
}

class DirReadAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    // Wide and deep, more folders than the read-ahead window holds.
    for (int a = 0; a < 30; ++a) {
      dir.Write("t/f" + std::to_string(a) + ".c", "x\n");
      for (int b = 0; b < 12; ++b) {
        const std::string sub = "t/d" + std::to_string(a) + "/e" + std::to_string(b);
        dir.Write(sub + "/g.c", "x\n");
        dir.Write(sub + "/skip.txt", "x\n");
        if (b % 4 == 0) dir.Write(sub + "/deeper/h.c", "x\n");
      }
    }
    dir.Write("t/.hidden/no.c", "x\n");
    auto rule = std::make_unique<CFileTypeRule>();
    rule->languageType = 201;
    rule->patterns = {"*.c"};
    rules.push_back(std::move(rule));
  }

  TempDir dir;
  CFileTypeRuleList rules;
};

TEST_F(DirReadAhead, SameWalkWithAndWithoutReadingAhead) {
  const Walk plain = RunWalk(dir / "t", rules, true, 0);
  ASSERT_EQ(plain.result, 0);
  ASSERT_EQ(plain.paths.size(), 30u + 30u * 12u + 30u * 3u);
  ASSERT_GT(30u * 12u + 30u, CDirReadAhead::kWindow);
  for (const int threads : {1, 3, 8}) {
    const Walk ahead = RunWalk(dir / "t", rules, true, threads);
    EXPECT_EQ(ahead.result, 0);
    EXPECT_EQ(ahead.paths, plain.paths) << threads;
    EXPECT_EQ(ahead.asked, plain.asked) << threads;
  }
  // Without subfolders there is nothing to read ahead.
  EXPECT_EQ(RunWalk(dir / "t", rules, false, 4).paths, RunWalk(dir / "t", rules, false, 0).paths);
}

TEST_F(DirReadAhead, StopsAtTheSameFileAndTheSameEntry) {
  for (const int threads : {0, 2}) {
    const Walk byVisitor = RunWalk(dir / "t", rules, true, threads, 200);
    EXPECT_EQ(byVisitor.result, -1);
    EXPECT_EQ(byVisitor.paths.size(), 200u);
    const Walk byPoll = RunWalk(dir / "t", rules, true, threads, -1, 500);
    EXPECT_EQ(byPoll.result, -1);
    EXPECT_EQ(byPoll.asked, 500);
    if (threads > 0) {
      EXPECT_EQ(byVisitor.paths, RunWalk(dir / "t", rules, true, 0, 200).paths);
      EXPECT_EQ(byPoll.paths, RunWalk(dir / "t", rules, true, 0, -1, 500).paths);
    }
  }
}

TEST_F(DirReadAhead, UnreadableSubfolderEndsTheWalkAtTheSamePlace) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root reads every folder";
  ASSERT_EQ(::chmod((dir / "t/d5/e3").c_str(), 0), 0);
  const Walk plain = RunWalk(dir / "t", rules, true, 0);
  const Walk ahead = RunWalk(dir / "t", rules, true, 4);
  ::chmod((dir / "t/d5/e3").c_str(), 0755);
  EXPECT_EQ(plain.result, EACCES);
  EXPECT_EQ(ahead.result, EACCES);
  EXPECT_EQ(ahead.failed, dir / "t/d5/e3");
  EXPECT_EQ(ahead.paths, plain.paths);
}

TEST(DirListing, ReadsEveryEntryOrTheError) {
  TempDir dir;
  dir.Write("a/one.c", "");
  dir.MakeDir("a/sub");
  DirListing listing;
  listing.Read(dir / "a");
  EXPECT_EQ(listing.error, 0);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < listing.entries.size(); ++i) names.emplace_back(listing.NameAt(i));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "one.c", "sub"}));
  listing.Read(dir / "missing");
  EXPECT_EQ(listing.error, ENOENT);
  EXPECT_TRUE(listing.entries.empty());
  listing.Read(dir / "a/one.c");
  EXPECT_EQ(listing.error, ENOTDIR);
}

// A folder of more names than one read of the kernel's records takes,
// then a small one into the same listing, and one moved away and used
// again: every name once, nothing left over from before.
TEST(DirListing, LargeFoldersAndReusedListings) {
  TempDir dir;
  std::vector<std::string> many = {".", ".."};
  for (int i = 0; i < 3000; ++i) {
    many.push_back("a-rather-long-file-name-to-fill-the-records-" + std::to_string(i) + ".c");
    dir.Write("big/" + many.back(), "");
  }
  dir.Write("small/x.c", "");
  std::sort(many.begin(), many.end());
  const auto namesOf = [](const DirListing& listing) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) names.emplace_back(listing.NameAt(i));
    std::sort(names.begin(), names.end());
    return names;
  };
  DirListing listing;
  listing.Read(dir / "big");
  EXPECT_EQ(listing.error, 0);
  EXPECT_EQ(namesOf(listing), many);
  listing.Read(dir / "small");
  EXPECT_EQ(namesOf(listing), (std::vector<std::string>{".", "..", "x.c"}));
  DirListing taken = std::move(listing);
  EXPECT_EQ(namesOf(taken), (std::vector<std::string>{".", "..", "x.c"}));
  listing.Read(dir / "big");
  EXPECT_EQ(listing.error, 0);
  EXPECT_EQ(namesOf(listing), many);
}

}  // namespace
