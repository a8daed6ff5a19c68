#include "app/app_profile.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

TEST(AppProfile, WrittenEntriesReadBackAndOtherLinesStay) {
  TempDir dir;
  // The user data folder does not exist yet: the first save creates it.
  CAppProfile profile(dir / "dat/user/tallyfox.ini");
  EXPECT_EQ(profile.GetProfileString("MainDlg", "WindowPlacement", "none"), "none");

  ASSERT_TRUE(profile.WriteProfileString("MainDlg", "WindowPlacement", "10,20,630,470,1,0"));
  ASSERT_TRUE(profile.WriteProfileString("ColumnWidths", "Result-Table", "120,60"));
  ASSERT_TRUE(profile.WriteProfileString("MainDlg", "WindowPlacement", "0,0,800,600,3,0"));

  EXPECT_EQ(ReadFile(profile.GetPath()),
            "[MainDlg]\nWindowPlacement=0,0,800,600,3,0\n[ColumnWidths]\nResult-Table=120,60\n");
  EXPECT_EQ(profile.GetProfileString("MainDlg", "WindowPlacement"), "0,0,800,600,3,0");
  EXPECT_EQ(profile.GetProfileString("columnwidths", "result-table"), "120,60");
  EXPECT_EQ(profile.GetProfileString("ColumnOrder", "Result-Table", "dflt"), "dflt");
  EXPECT_EQ(profile.GetProfileString("MainDlg", "Other"), "");
}

TEST(AppProfile, KeepsForeignLinesOfAnExistingFile) {
  TempDir dir;
  const std::string path = dir.Write("tallyfox.ini", "; kept\r\n[MainDlg]\r\nWindowPlacement=1,2,3,4,1,0\r\nX=y\r\n");
  CAppProfile profile(path);
  ASSERT_TRUE(profile.WriteProfileString("MainDlg", "WindowPlacement", "5,6,7,8,2,0"));
  EXPECT_EQ(ReadFile(path), "; kept\r\n[MainDlg]\r\nWindowPlacement=5,6,7,8,2,0\r\nX=y\r\n");
}

TEST(AppProfile, RefusedWritesLeaveTheFileAlone) {
  TempDir dir;
  CAppProfile none;
  EXPECT_FALSE(none.WriteProfileString("MainDlg", "WindowPlacement", "1"));
  EXPECT_EQ(none.GetProfileString("MainDlg", "WindowPlacement", "d"), "d");

  const std::string path = dir.Write("tallyfox.ini", "[MainDlg]\nWindowPlacement=1,2,3,4,1,0\n");
  CAppProfile profile(path);
  // A value with a line break would forge further entries.
  EXPECT_FALSE(profile.WriteProfileString("MainDlg", "WindowPlacement", "1\n[Evil]\nA=1"));
  EXPECT_EQ(ReadFile(path), "[MainDlg]\nWindowPlacement=1,2,3,4,1,0\n");

  // A profile path that cannot be read as a file is not replaced.
  CAppProfile folder(dir.MakeDir("a-folder"));
  EXPECT_FALSE(folder.WriteProfileString("MainDlg", "WindowPlacement", "1,2,3,4,1,0"));
  EXPECT_EQ(folder.GetProfileString("MainDlg", "WindowPlacement", "d"), "d");
}

TEST(WindowPlacementText, ParsesAsTheScanFormatDoes) {
  struct Case {
    const char* text;
    bool ok;
    WindowPlacement expected;
  };
  const Case cases[] = {
      {"10,20,630,470,1,0", true, {10, 20, 630, 470, 1, 0}},
      {"-8,-8,1288,808,3,2", true, {-8, -8, 1288, 808, 3, 2}},
      {" 1, 2,\t3,+4,2,1", true, {1, 2, 3, 4, 2, 1}},         // blanks before numbers are skipped
      {"1,2,3,4,5,6,7,8", true, {1, 2, 3, 4, 5, 6}},          // the rest is not looked at
      {"1,2,3,4,5,6garbage", true, {1, 2, 3, 4, 5, 6}},
      {"-2147483648,0,2147483647,0,1,0", true, {INT_MIN, 0, INT_MAX, 0, 1, 0}},
      {"1,2,3,4,5", false, {}},
      {"1,2,3,4,5,", false, {}},
      {"a,b,c,d,e,f", false, {}},
      {"1,2,3,x,5,6", false, {}},
      {"1 ,2,3,4,5,6", false, {}},  // a comma must follow its number at once
      {"1,,2,3,4,5,6", false, {}},
      {"1,2,3,4,5,-", false, {}},
      {"2147483648,0,0,0,1,0", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    const WindowPlacement untouched{7, 7, 7, 7, 7, 7};
    WindowPlacement parsed = untouched;
    EXPECT_EQ(ParseWindowPlacement(c.text, parsed), c.ok) << c.text;
    EXPECT_EQ(parsed, c.ok ? c.expected : untouched) << c.text;
  }
}

TEST(WindowPlacementText, FormatsSixNumbersWithoutBlanks) {
  EXPECT_EQ(FormatWindowPlacement({-8, 0, 1288, 808, 3, 2}), "-8,0,1288,808,3,2");
  const WindowPlacement extreme{INT_MIN, INT_MAX, INT_MIN, INT_MAX, 1, 0};
  WindowPlacement back;
  ASSERT_TRUE(ParseWindowPlacement(FormatWindowPlacement(extreme), back));
  EXPECT_EQ(back, extreme);
}

}  // namespace
