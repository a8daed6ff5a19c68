#include "app/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "job/walk_filter.h"
#include "languages/data_files.h"
#include "platform/file_utils.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunningAsRoot;
using testing_support::TempDir;

TEST(Options, DefaultsOfTheRecord) {
  const COptions options;
  EXPECT_EQ(options.SearchIncludeSubFolders, 1);
  EXPECT_EQ(options.MaxItemsInFilterComboBox, 10);
  EXPECT_EQ(options.StatisticsMode, 255);
  EXPECT_EQ(options.LastSelectedSrcFolder, "");
  EXPECT_EQ(&GetOptions(), &GetOptions());
}

TEST(Options, ReadFollowsTheNumberRulesOfEachKey) {
  const struct {
    const char* section;  // the [Options] lines
    int32_t start;        // SearchIncludeSubFolders before reading
    int32_t subFolders, maxItems, mode;
  } cases[] = {
      {"", 1, 1, 10, 255},
      {"StatisticsMode=0\n", 1, 1, 10, 255},
      {"StatisticsMode=-1\n", 1, 1, 10, 255},
      {"StatisticsMode=abc\n", 1, 1, 10, 255},
      {"StatisticsMode=7\n", 1, 1, 10, 7},
      {"StatisticsMode=12xyz\n", 1, 1, 10, 12},
      {"StatisticsMode=248\n", 1, 1, 10, 248},
      {"StatisticsMode=99999999999\n", 1, 1, 10, 2147483647},
      {"SearchIncludeSubFolders=\n", 1, 1, 10, 255},
      {"SearchIncludeSubFolders=\n", 0, 0, 10, 255},  // empty keeps what was there
      {"SearchIncludeSubFolders=abc\n", 1, 0, 10, 255},
      {"SearchIncludeSubFolders=  2\n", 0, 1, 10, 255},
      {"SearchIncludeSubFolders=-3\n", 0, 1, 10, 255},
      {"SearchIncludeSubFolders=0\n", 1, 0, 10, 255},
      {"MaxItemsInFilterComboBox=-5\n", 1, 1, -5, 255},
      {"MaxItemsInFilterComboBox=0\n", 1, 1, 0, 255},
      {"MaxItemsInFilterComboBox=x\n", 1, 1, 0, 255},
      {"searchincludesubfolders=0\nSTATISTICSMODE=3\n", 1, 0, 10, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    TempDir dir;
    const std::string path = dir.Write("preferences.ini", std::string("[Options]\n") + c.section);
    COptions options;
    options.SearchIncludeSubFolders = c.start;
    options.StatisticsMode = 1;  // reading always sets it
    ReadOptionsFrom(path, options);
    EXPECT_EQ(options.SearchIncludeSubFolders, c.subFolders);
    EXPECT_EQ(options.MaxItemsInFilterComboBox, c.maxItems);
    EXPECT_EQ(options.StatisticsMode, c.mode);
  }
}

TEST(Options, MissingOrGarbageFilesGiveTheDefaults) {
  TempDir dir;
  const char binary[] = "\x7f" "ELF\0\x01[Options]\n=\n\xff\xfeStatisticsMode\0=7\n";
  const std::string cases[] = {
      dir / "absent.ini",
      dir.Write("binary.ini", std::string(binary, sizeof binary - 1)),
      dir.Write("other.ini", "[Other]\nStatisticsMode=7\n[Options\nStatisticsMode=9\n"),
      dir.MakeDir("folder.ini"),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    COptions options;
    options.StatisticsMode = 3;
    ReadOptionsFrom(path, options);
    EXPECT_EQ(options.SearchIncludeSubFolders, 1);
    EXPECT_EQ(options.MaxItemsInFilterComboBox, 10);
    EXPECT_EQ(options.StatisticsMode, 255);
  }
}

TEST(Options, WriteGivesTheThreeKeysInOrderAndKeepsTheRest) {
  TempDir dir;
  const std::string fresh = dir / "dat/user/preferences.ini";  // folder made on write
  ASSERT_TRUE(WriteOptionsTo(fresh, COptions()));
  EXPECT_EQ(ReadFile(fresh),
            "[Options]\nSearchIncludeSubFolders=1\nMaxItemsInFilterComboBox=10\nStatisticsMode=255\n");

  const std::string existing = dir.Write("existing.ini",
                                         "[SRC_DIR_LIST]\r\nDir0=/src\r\n\r\n[Options]\r\n; kept\r\n"
                                         "StatisticsMode=7\r\nOther=x\r\n");
  COptions options;
  options.SearchIncludeSubFolders = 0;
  options.MaxItemsInFilterComboBox = -5;
  options.StatisticsMode = 248;
  ASSERT_TRUE(WriteOptionsTo(existing, options));
  EXPECT_EQ(ReadFile(existing),
            "[SRC_DIR_LIST]\r\nDir0=/src\r\n\r\n[Options]\r\n; kept\r\nStatisticsMode=248\r\nOther=x\r\n"
            "SearchIncludeSubFolders=0\r\nMaxItemsInFilterComboBox=-5\r\n");

  COptions back;
  ReadOptionsFrom(existing, back);
  EXPECT_EQ(back.SearchIncludeSubFolders, 0);
  EXPECT_EQ(back.MaxItemsInFilterComboBox, -5);
  EXPECT_EQ(back.StatisticsMode, 248);
}

TEST(Options, AFailedWriteReportsItAndLeavesTheFile) {
  TempDir dir;
  dir.Write("blocker", "x");
  EXPECT_FALSE(WriteOptionsTo(dir / "blocker/preferences.ini", COptions()));
  EXPECT_FALSE(WriteOptionsTo(dir.MakeDir("folder.ini"), COptions()));
  EXPECT_TRUE(brindle::IsDirectory(dir / "folder.ini"));

  if (RunningAsRoot()) GTEST_SKIP() << "root reads and writes regardless of permissions";
  const std::string locked = dir.Write("locked.ini", "[Other]\nKey=1\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  EXPECT_FALSE(WriteOptionsTo(locked, COptions()));  // unreadable: not replaced
  ::chmod(locked.c_str(), 0600);
  EXPECT_EQ(ReadFile(locked), "[Other]\nKey=1\n");
}

TEST(Options, ProcessRecordReadsAndWritesThePreferencesPath) {
  TempDir app;
  const std::string savedFolder = AppFolder();
  SetAppFolder(app.path());
  SetPreferencesPath("");  // computed again from the application folder
  EXPECT_EQ(PreferencesPath(), app / "dat/user/preferences.ini");

  const COptions saved = GetOptions();
  app.Write("dat/user/preferences.ini", "[Options]\nStatisticsMode=7\nMaxItemsInFilterComboBox=3\n");
  EXPECT_TRUE(ReadOptions());
  EXPECT_EQ(GetOptions().StatisticsMode, 7);
  EXPECT_EQ(GetOptions().MaxItemsInFilterComboBox, 3);
  GetOptions().StatisticsMode = 249;
  EXPECT_TRUE(WriteOptions());
  EXPECT_EQ(ReadFile(app / "dat/user/preferences.ini"),
            "[Options]\nStatisticsMode=249\nMaxItemsInFilterComboBox=3\nSearchIncludeSubFolders=1\n");

  GetOptions() = saved;
  SetPreferencesPath("");
  SetAppFolder(savedFolder);
}

}  // namespace

namespace {

TEST(Options, WalkSettingsAreNewKeysWrittenOnlyOnceSet) {
  const struct {
    const char* text;  // the file
    int32_t gitIgnore, once;
    std::vector<std::string> excluded;
  } cases[] = {
      {"", 1, 1, {}},
      {"[Options]\nSkipGitIgnored=0\nCountEachFileOnce=0\n", 0, 0, {}},
      {"[Options]\nSkipGitIgnored=x\nCountEachFileOnce=\n", 1, 1, {}},
      {"[Options]\nSkipGitIgnored=2\n", 1, 1, {}},
      {"[EXCLUDED_DIR_LIST]\nDir0=node_modules\nDir1=build-*\nDir3=gap\n", 1, 1, {"node_modules", "build-*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    const std::string path = dir.Write("preferences.ini", c.text);
    COptions options;
    options.ExcludedFolders = {"stale"};
    ReadOptionsFrom(path, options);
    EXPECT_EQ(options.SkipGitIgnored, c.gitIgnore);
    EXPECT_EQ(options.CountEachFileOnce, c.once);
    EXPECT_EQ(options.ExcludedFolders, c.excluded);
    WalkSettings walk;
    ApplyWalkOptions(options, walk);
    EXPECT_EQ(walk.gitIgnore, c.gitIgnore != 0);
    EXPECT_EQ(walk.eachFileOnce, c.once != 0);
    EXPECT_EQ(walk.excludeDirs, c.excluded);
    EXPECT_TRUE(walk.excludeGlobs.empty());
  }

  // Choosing by content: on unless the key says 0.
  for (const auto& [text, chosen] : std::vector<std::pair<const char*, int32_t>>{
           {"", 1}, {"[Options]\nChooseLanguageByContent=0\n", 0}, {"[Options]\nChooseLanguageByContent=1\n", 1},
           {"[Options]\nChooseLanguageByContent=no\n", 1}, {"[Options]\nChooseLanguageByContent=\n", 1}}) {
    SCOPED_TRACE(text);
    TempDir dir;
    COptions options;
    ReadOptionsFrom(dir.Write("preferences.ini", text), options);
    EXPECT_EQ(options.ChooseLanguageByContent, chosen);
  }

  // At their defaults the new settings add nothing to a file that lacks them.
  TempDir dir;
  const std::string path = dir / "preferences.ini";
  ASSERT_TRUE(WriteOptionsTo(path, COptions()));
  EXPECT_EQ(ReadFile(path), "[Options]\nSearchIncludeSubFolders=1\nMaxItemsInFilterComboBox=10\nStatisticsMode=255\n");
  COptions changed;
  changed.SkipGitIgnored = 0;
  changed.ChooseLanguageByContent = 0;
  changed.ExcludedFolders = {"vendor", "  ", "two\nlines", "*.egg-info"};
  ASSERT_TRUE(WriteOptionsTo(path, changed));
  COptions back;
  ReadOptionsFrom(path, back);
  EXPECT_EQ(back.SkipGitIgnored, 0);
  EXPECT_EQ(back.ChooseLanguageByContent, 0);
  EXPECT_EQ(back.CountEachFileOnce, 1);
  EXPECT_EQ(back.ExcludedFolders, (std::vector<std::string>{"vendor", "*.egg-info"}));
  // Once there, a key follows the record, back to the default too.
  ASSERT_TRUE(WriteOptionsTo(path, COptions()));
  COptions again;
  ReadOptionsFrom(path, again);
  EXPECT_EQ(again.SkipGitIgnored, 1);
  EXPECT_TRUE(again.ExcludedFolders.empty());
  EXPECT_NE(ReadFile(path).find("SkipGitIgnored=1"), std::string::npos);
}

}  // namespace
