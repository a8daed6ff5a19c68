#include "app/source_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <utility>
#include <vector>

#include "app/options.h"
#include "platform/file_utils.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunningAsRoot;
using testing_support::TempDir;

using Rows = std::vector<std::pair<std::string, int32_t>>;

Rows RowsOf(const CSourceFolderList& list) {
  Rows rows;
  for (const auto& row : list.Rows()) rows.emplace_back(row.path, row.state);
  return rows;
}

TEST(SourceFolders, LoadStopsAtTheFirstMissingDirAndReadsCheckedAsANumber) {
  const struct {
    const char* name;
    const char* section;
    Rows rows;
    const char* last;
  } cases[] = {
      {"two rows",
       "Dir0=/src/engine\nChecked0=2\nDir1=/work/tools\nChecked1=1\nLastSelectedSrcFolder=/work/tools\n",
       {{"/src/engine", 2}, {"/work/tools", 1}},
       "/work/tools"},
      {"gap", "Dir0=/a\nDir2=/c\nChecked2=1\n", {{"/a", 2}}, ""},
      {"checked 0, 3, missing", "Dir0=/a\nChecked0=0\nDir1=/b\nChecked1=3\nDir2=/c\n",
       {{"/a", 0}, {"/b", 3}, {"/c", 2}}, ""},
      {"checked as C number", "Dir0=/a\nChecked0= 1x\nDir1=/b\nChecked1=abc\nDir2=/c\nChecked2=-7\n",
       {{"/a", 1}, {"/b", 0}, {"/c", -7}}, ""},
      {"empty Dir0", "Dir0=\nDir1=/b\nLastSelectedSrcFolder=/b\n", {}, "/b"},
      {"keys out of order", "LastSelectedSrcFolder=/z\nChecked1=1\nDir1=/b\nDir0=/a\n", {{"/a", 2}, {"/b", 1}}, "/z"},
      {"same folder twice", "Dir0=/a\nDir1=/a\n", {{"/a", 2}, {"/a", 2}}, ""},
      {"blanks and odd bytes", "Dir0=/a b/c\xE9\nChecked0=2\n", {{"/a b/c\xE9", 2}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Write("preferences.ini", std::string("[Options]\nStatisticsMode=1\n[SRC_DIR_LIST]\n") +
                                                              c.section + "[After]\nDir5=/nope\n");
    CSourceFolderList list;
    COptions options;
    options.LastSelectedSrcFolder = "/before";
    list.LoadSourceFolders(path, options);
    EXPECT_EQ(RowsOf(list), c.rows);
    EXPECT_EQ(options.LastSelectedSrcFolder, c.last);  // replaced, also by an empty value
  }
}

TEST(SourceFolders, LoadWithoutAFileChangesNothing) {
  TempDir dir;
  CSourceFolderList list;
  COptions options;
  options.LastSelectedSrcFolder = "/before";
  list.LoadSourceFolders(dir / "preferences.ini", options);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(options.LastSelectedSrcFolder, "/before");

  // A file without the section empties the last folder.
  list.LoadSourceFolders(dir.Write("preferences.ini", "[Options]\nStatisticsMode=7\n"), options);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(options.LastSelectedSrcFolder, "");
}

TEST(SourceFolders, SaveWritesRowsWithoutGapsAndTheLastFolderAtTheEnd) {
  TempDir dir;
  const std::string path = dir.Write("preferences.ini",
                                     "[Options]\nStatisticsMode=248\n\n[SRC_DIR_LIST]\nDir0=/a\nDir2=/c\n"
                                     "LastSelectedSrcFolder=/c\nStray=1\n\n[Later]\nKey=v\n");
  CSourceFolderList list;
  COptions options;
  list.LoadSourceFolders(path, options);
  list.AddSourceFolder("/work/tools", 1, options);
  ASSERT_TRUE(list.SaveSourceFolders(path, options));
  // The folder behind the gap is gone; the other sections are untouched.
  EXPECT_EQ(ReadFile(path),
            "[Options]\nStatisticsMode=248\n\n[SRC_DIR_LIST]\nDir0=/a\nChecked0=2\nDir1=/work/tools\nChecked1=1\n"
            "LastSelectedSrcFolder=/work/tools\n\n[Later]\nKey=v\n");

  CSourceFolderList again;
  COptions back;
  again.LoadSourceFolders(path, back);
  EXPECT_EQ(RowsOf(again), RowsOf(list));
  EXPECT_EQ(back.LastSelectedSrcFolder, "/work/tools");
}

TEST(SourceFolders, SaveOfAnEmptyListLeavesOnlyTheLastFolder) {
  TempDir dir;
  const std::string fresh = dir / "dat/user/preferences.ini";
  CSourceFolderList list;
  COptions options;
  ASSERT_TRUE(list.SaveSourceFolders(fresh, options));
  EXPECT_EQ(ReadFile(fresh), "[SRC_DIR_LIST]\nLastSelectedSrcFolder=\n");

  const std::string existing = dir.Write("existing.ini", "[SRC_DIR_LIST]\nDir0=/a\nChecked0=2\n[Options]\nX=1\n");
  options.LastSelectedSrcFolder = "/a";
  ASSERT_TRUE(list.SaveSourceFolders(existing, options));
  EXPECT_EQ(ReadFile(existing), "[SRC_DIR_LIST]\nLastSelectedSrcFolder=/a\n[Options]\nX=1\n");
}

TEST(SourceFolders, RowsThatCannotBeStoredAreLeftOutWithoutAGap) {
  TempDir dir;
  const std::string path = dir / "preferences.ini";
  CSourceFolderList list;
  COptions options;
  list.AddSourceFolder("/a", 2, options);
  list.AddSourceFolder("/evil\nDir9=/forged", 2, options);
  list.AddSourceFolder("   ", 1, options);
  list.AddSourceFolder("", 1, options);
  list.AddSourceFolder("/b", 0, options);
  options.LastSelectedSrcFolder = "/x\r\n[Options]";
  ASSERT_TRUE(list.SaveSourceFolders(path, options));
  EXPECT_EQ(ReadFile(path), "[SRC_DIR_LIST]\nDir0=/a\nChecked0=2\nDir1=/b\nChecked1=0\nLastSelectedSrcFolder=\n");
}

// The list is read and written in one pass; it must come out exactly as the
// key-by-key INI access would have it.
TEST(SourceFolders, OnePassAccessAgreesWithTheIniDocument) {
  const std::string texts[] = {
      "",
      "no end",
      "[Options]\nStatisticsMode=1",
      "[SRC_DIR_LIST]",
      "[SRC_DIR_LIST]\nDir0=/a",
      "[src_dir_list] trailing junk\r\n ; note\r\n dir0 = /a \r\nDIR1=/b\r\nChecked1=1\r\n\r\n\r\n[Next]\r\nk=v\r\n",
      "[SRC_DIR_LIST]\nDir0=/first\nDir0=/second\njunk line\n\n[SRC_DIR_LIST]\nDir1=/hidden\n",
      "[Other]\nDir0=/x\n[ SRC_DIR_LIST ]\n\n=nokey\n[bad\nDir0=/y\n  \n",
      "[SRC_DIR_LIST]\nDir0=/a\n# comment\nChecked0=0\n   ",
      "[A]\n[SRC_DIR_LIST]\nLastSelectedSrcFolder=/l\n[B]\nDir0=/b",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TempDir dir;
    const std::string path = dir.Write("preferences.ini", text);

    CSourceFolderList list;
    COptions options;
    list.LoadSourceFolders(path, options);
    Rows expected;
    for (int n = 0;; ++n) {
      const std::string folder = brindle::GetKeyValue(path, "SRC_DIR_LIST", "Dir" + std::to_string(n));
      if (folder.empty()) break;
      const std::string checked = brindle::GetKeyValue(path, "SRC_DIR_LIST", "Checked" + std::to_string(n));
      expected.emplace_back(folder, checked.empty() ? 2 : std::stoi(checked));
    }
    EXPECT_EQ(RowsOf(list), expected);
    EXPECT_EQ(options.LastSelectedSrcFolder, brindle::GetKeyValue(path, "SRC_DIR_LIST", "LastSelectedSrcFolder"));

    list.AddSourceFolder(" /new folder ", 1, options);
    brindle::CIniDocument reference;
    reference.Parse(text);
    reference.ClearSection("SRC_DIR_LIST");
    for (int n = 0; n < list.Count(); ++n) {
      reference.SetValue("SRC_DIR_LIST", "Dir" + std::to_string(n), list.At(n).path);
      reference.SetValue("SRC_DIR_LIST", "Checked" + std::to_string(n), std::to_string(list.At(n).state));
    }
    reference.SetValue("SRC_DIR_LIST", "LastSelectedSrcFolder", options.LastSelectedSrcFolder);
    ASSERT_TRUE(list.SaveSourceFolders(path, options));
    EXPECT_EQ(ReadFile(path), reference.Text());
  }
}

TEST(SourceFolders, AFailedSaveReportsItAndLeavesTheFile) {
  TempDir dir;
  dir.Write("blocker", "x");
  CSourceFolderList list;
  COptions options;
  list.AddSourceFolder("/a", 2, options);
  EXPECT_FALSE(list.SaveSourceFolders(dir / "blocker/preferences.ini", options));
  EXPECT_EQ(ReadFile(dir / "blocker"), "x");

  if (RunningAsRoot()) GTEST_SKIP() << "root reads and writes regardless of permissions";
  const std::string locked = dir.Write("locked.ini", "[SRC_DIR_LIST]\nDir0=/keep\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  EXPECT_FALSE(list.SaveSourceFolders(locked, options));
  ::chmod(locked.c_str(), 0600);
  EXPECT_EQ(ReadFile(locked), "[SRC_DIR_LIST]\nDir0=/keep\n");
}

// Loading is one batch for the observers (a list of thousands of folders is
// shown in one go), appended after the rows already there.
TEST(SourceFolders, LoadingNotifiesOneAppendedBatch) {
  TempDir dir;
  const std::string path =
      dir.Write("preferences.ini", "[SRC_DIR_LIST]\nDir0=/x\nChecked0=1\nDir1=/y\nDir2=/z\nChecked2=0\n");
  CSourceFolderList list;
  COptions options;
  list.AddSourceFolder("/first", 2, options);
  std::vector<std::pair<CSourceFolderList::Change, int>> seen;
  list.AddObserver([&seen](CSourceFolderList::Change change, int row) { seen.emplace_back(change, row); });
  list.LoadSourceFolders(path, options);
  EXPECT_EQ(seen, (std::vector<std::pair<CSourceFolderList::Change, int>>{{CSourceFolderList::Change::Appended, 1}}));
  EXPECT_EQ(RowsOf(list), (Rows{{"/first", 2}, {"/x", 1}, {"/y", 2}, {"/z", 0}}));
  seen.clear();
  list.LoadSourceFolders(dir.Write("empty.ini", "[SRC_DIR_LIST]\n"), options);
  EXPECT_TRUE(seen.empty());
}

TEST(SourceFolders, ModelChangesReachTheObservers) {
  CSourceFolderList list;
  COptions options;
  std::vector<std::pair<CSourceFolderList::Change, int>> seen;
  const int id = list.AddObserver([&seen](CSourceFolderList::Change change, int row) { seen.emplace_back(change, row); });
  using C = CSourceFolderList::Change;

  EXPECT_EQ(list.AddSourceFolder("/a", 2, options), 0);
  EXPECT_EQ(list.AddSourceFolder("/b", 1, options), 1);
  EXPECT_EQ(list.AddSourceFolder("/c", 2, options), 2);
  EXPECT_EQ(list.AddSourceFolder("/d", 2, options), 3);
  EXPECT_EQ(options.LastSelectedSrcFolder, "/d");
  EXPECT_EQ(list.CountChecked(), 3);
  EXPECT_EQ(list.CheckedFolders(), (std::vector<std::string>{"/a", "/c", "/d"}));

  list.SetState(1, 2);
  list.SetState(1, 2);   // unchanged: no notice
  list.SetState(9, 1);   // no such row
  list.RemoveRows({3, 0, 3, 7});
  EXPECT_EQ(RowsOf(list), (Rows{{"/b", 2}, {"/c", 2}}));
  list.SetState(0, 3);   // any state is kept, and counts as unticked
  EXPECT_EQ(list.CheckedFolders(), (std::vector<std::string>{"/c"}));
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0);

  EXPECT_EQ(seen, (std::vector<std::pair<C, int>>{{C::Inserted, 0},
                                                   {C::Inserted, 1},
                                                   {C::Inserted, 2},
                                                   {C::Inserted, 3},
                                                   {C::StateChanged, 1},
                                                   {C::Removed, 3},
                                                   {C::Removed, 0},
                                                   {C::StateChanged, 0},
                                                   {C::Reset, -1}}));
  list.RemoveObserver(id);
  list.AddSourceFolder("/e", 2, options);
  EXPECT_EQ(seen.size(), 9u);
}

TEST(SourceFolders, ProcessFormsUseThePreferencesPathAndTheOptionsRecord) {
  TempDir dir;
  const std::string path = dir.Write("preferences.ini", "[SRC_DIR_LIST]\nDir0=/a\nLastSelectedSrcFolder=/last\n");
  SetPreferencesPath(path);
  const std::string savedLast = GetOptions().LastSelectedSrcFolder;
  CSourceFolderList list;
  list.LoadSourceFolders();
  EXPECT_EQ(RowsOf(list), (Rows{{"/a", 2}}));
  EXPECT_EQ(GetOptions().LastSelectedSrcFolder, "/last");
  list.AddSourceFolder("/b", 1);
  EXPECT_EQ(GetOptions().LastSelectedSrcFolder, "/b");
  ASSERT_TRUE(list.SaveSourceFolders());
  EXPECT_EQ(ReadFile(path), "[SRC_DIR_LIST]\nDir0=/a\nChecked0=2\nDir1=/b\nChecked1=1\nLastSelectedSrcFolder=/b\n");
  GetOptions().LastSelectedSrcFolder = savedLast;
  SetPreferencesPath("");
}

}  // namespace
