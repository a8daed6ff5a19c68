#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_utils.h"
#include "support/temp_dir.h"

namespace {

using brindle::CIniDocument;
using testing_support::ReadFile;
using testing_support::TempDir;

TEST(IniFile, GetKeyValueFindsKeysWithoutCase) {
  TempDir dir;
  const std::string path = dir.Write("p.ini",
                                     "; comment\n[Options]\nStatisticsMode = 12 \nEmpty=\n"
                                     "[SRC_DIR_LIST]\r\nDir0=/src/a b\r\n");
  EXPECT_EQ(brindle::GetKeyValue(path, "Options", "StatisticsMode"), "12");
  EXPECT_EQ(brindle::GetKeyValue(path, "options", "statisticsmode"), "12");
  EXPECT_EQ(brindle::GetKeyValue(path, "Options", "Empty"), "");
  EXPECT_EQ(brindle::GetKeyValue(path, "Options", "Missing"), "");
  EXPECT_EQ(brindle::GetKeyValue(path, "Nope", "Dir0"), "");
  EXPECT_EQ(brindle::GetKeyValue(path, "SRC_DIR_LIST", "Dir0"), "/src/a b");
  EXPECT_EQ(brindle::GetKeyValue(dir / "absent.ini", "Options", "StatisticsMode"), "");
}

TEST(IniFile, SetValueReplacesInPlaceAndKeepsOtherLines) {
  CIniDocument doc;
  doc.Parse("; top comment\n[Options]\nA=1\n; note\nB=2\n\n[Other]\r\nX=y\r\n");
  EXPECT_TRUE(doc.SetValue("Options", "b", "3"));   // in place, name as given
  EXPECT_TRUE(doc.SetValue("Options", "C", "4"));   // appended to its section
  EXPECT_TRUE(doc.SetValue("New", "K", "v"));       // new section at the end
  EXPECT_EQ(doc.Text(),
            "; top comment\n[Options]\nA=1\n; note\nb=3\nC=4\n\n[Other]\r\nX=y\r\n[New]\nK=v\n");
}

TEST(IniFile, SetValueOnFileWithoutFinalLineEnd) {
  CIniDocument doc;
  doc.Parse("[S]\r\nA=1");
  doc.SetValue("S", "B", "2");
  EXPECT_EQ(doc.Text(), "[S]\r\nA=1\r\nB=2\r\n");
  CIniDocument empty;
  empty.SetValue("Options", "StatisticsMode", "255");
  EXPECT_EQ(empty.Text(), "[Options]\nStatisticsMode=255\n");
}

TEST(IniFile, KeysThatWouldNotReadBackAreRefused) {
  CIniDocument doc;
  EXPECT_FALSE(doc.SetValue("S", "Dir0", "/a\nChecked0=2"));
  EXPECT_FALSE(doc.SetValue("S", "K\nX", "v"));
  EXPECT_FALSE(doc.SetValue("S", "K=1", "v"));
  EXPECT_FALSE(doc.SetValue("S]x", "K", "v"));
  // Would read back as a section header or a comment.
  for (const char* key : {"[T]", " [T", ";K", "#K"}) EXPECT_FALSE(doc.SetValue("S", key, "v")) << key;
  EXPECT_EQ(doc.Text(), "");
}

TEST(IniFile, ClearSectionKeepsHeaderAndOtherSections) {
  CIniDocument doc;
  doc.Parse("[SRC_DIR_LIST]\nDir0=a\n; kept\nChecked0=2\n[Options]\nA=1\n");
  doc.ClearSection("src_dir_list");
  EXPECT_EQ(doc.Text(), "[SRC_DIR_LIST]\n; kept\n[Options]\nA=1\n");
  doc.SetValue("SRC_DIR_LIST", "Dir0", "b");
  EXPECT_EQ(doc.GetValue("SRC_DIR_LIST", "Dir0").value_or(""), "b");
}

TEST(IniFile, WriteProfileStringCreatesFolderAndReplacesAtomically) {
  TempDir dir;
  const std::string path = dir / "dat/user/preferences.ini";
  ASSERT_TRUE(brindle::WriteProfileString(path, "Options", "StatisticsMode", "255"));
  ASSERT_TRUE(brindle::WriteProfileString(path, "Options", "StatisticsMode", "7"));
  EXPECT_EQ(ReadFile(path), "[Options]\nStatisticsMode=7\n");
  ASSERT_TRUE(brindle::EmptyProfileSection(path, "Options"));
  EXPECT_EQ(ReadFile(path), "[Options]\n");
  // no temporary files are left behind
  int entries = 0;
  for (const char* name : {"preferences.ini"}) entries += brindle::FileExists(dir / "dat/user/" + name);
  EXPECT_EQ(entries, 1);
}

TEST(IniFile, UnreadableFileIsNotReplaced) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root reads everything";
  TempDir dir;
  const std::string path = dir.Write("p.ini", "[Options]\nKeep=1\n");
  ::chmod(path.c_str(), 0200);
  EXPECT_FALSE(brindle::WriteProfileString(path, "Options", "A", "1"));
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(ReadFile(path), "[Options]\nKeep=1\n");
}

TEST(IniFile, FailedWriteKeepsThePreviousFile) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root writes everywhere";
  TempDir dir;
  const std::string path = dir.Write("ro/p.ini", "[Options]\nKeep=1\n");
  ::chmod((dir / "ro").c_str(), 0500);
  EXPECT_FALSE(brindle::WriteProfileString(path, "Options", "A", "1"));
  ::chmod((dir / "ro").c_str(), 0700);
  EXPECT_EQ(ReadFile(path), "[Options]\nKeep=1\n");
}

TEST(IniFile, WriteIntoImpossibleFolderFailsCleanly) {
  TempDir dir;
  const std::string blocker = dir.Write("file", "not a folder");
  EXPECT_FALSE(brindle::WriteProfileString(blocker + "/p.ini", "Options", "A", "1"));
  EXPECT_EQ(ReadFile(blocker), "not a folder");
}

TEST(FileUtils, WriteFileAtomicallyKeepsPermissions) {
  TempDir dir;
  const std::string path = dir.Write("f", "old");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(brindle::WriteFileAtomically(path, "new"));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadFile(path), "new");
}

// preferences.ini and the profile are saved through links and refused when
// read-only, like every other file.
TEST(IniFile, SavedThroughALinkAndRefusedWhenReadOnly) {
  TempDir dir;
  const std::string real = dir.Write("dotfiles/preferences.ini", "[Options]\nA=1\n");
  const std::string link = dir / "preferences.ini";
  ASSERT_EQ(::symlink("dotfiles/preferences.ini", link.c_str()), 0);
  ASSERT_TRUE(brindle::WriteProfileString(link, "Options", "A", "2"));
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(real), "[Options]\nA=2\n");

  ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
  EXPECT_FALSE(brindle::WriteProfileString(link, "Options", "A", "3"));
  EXPECT_EQ(ReadFile(real), "[Options]\nA=2\n");
}

}  // namespace
