#include "platform/save_failures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app_profile.h"
#include "app/options.h"
#include "app/source_folders.h"
#include "filters/filter_tree.h"
#include "languages/lang_grammar_registry.h"
#include "support/temp_dir.h"

namespace {

using testing::HasSubstr;
using testing_support::TempDir;

// Each saver of the user's settings, writing to `path`.
const struct {
  const char* name;
  std::function<bool(const std::string& path)> save;
} kSavers[] = {
    {"preferences", [](const std::string& p) { return WriteOptionsTo(p, COptions{}); }},
    {"source folders", [](const std::string& p) { return CSourceFolderList().SaveSourceFolders(p, COptions{}); }},
    {"application profile",
     [](const std::string& p) { return CAppProfile(p).WriteProfileString("MainDlg", "WindowPlacement", "1,2,3,4,1,0"); }},
    {"filter tree",
     [](const std::string& p) {
       CFilterTree tree;  // an empty tree is never saved
       return tree.LoadFilterTree(TALLYFOX_SOURCE_DIR "/data/dat/default/filter_tree.xml") && tree.SaveFilterTree(p);
     }},
    {"grammars", [](const std::string& p) { return CLangGrammarRegistry().SaveGrammarFile(p); }},
};

TEST(SaveFailures, EverySettingsSaverNotesItsFailureWithTheFileAndReason) {
  TempDir dir;
  // A regular file where the folder should be: no save can succeed, even as root.
  dir.Write("blocked", "not a folder");
  brindle::TakeSaveFailures();
  for (const auto& saver : kSavers) {
    SCOPED_TRACE(saver.name);
    const std::string path = dir / ("blocked/" + std::string(saver.name) + ".ini");
    EXPECT_FALSE(saver.save(path));
    EXPECT_FALSE(saver.save(path));  // noted once however often it fails
    const std::vector<brindle::SaveFailure> failures = brindle::TakeSaveFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, path);
    EXPECT_THAT(failures[0].reason, HasSubstr("Not a directory"));
  }
}

TEST(SaveFailures, ALaterSuccessfulSaveClearsTheFailure) {
  TempDir dir;
  dir.Write("blocked", "x");
  brindle::TakeSaveFailures();
  for (const auto& saver : kSavers) {
    SCOPED_TRACE(saver.name);
    const std::string path = dir / ("later/" + std::string(saver.name));
    EXPECT_FALSE(saver.save(dir / "blocked/x"));
    brindle::NoteSaveFailure(path, "an earlier failure");
    EXPECT_TRUE(saver.save(path));
    const std::vector<brindle::SaveFailure> failures = brindle::TakeSaveFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].path, dir / "blocked/x");
  }
}

TEST(SaveFailures, OneMessageNamesEveryFileWithItsReason) {
  EXPECT_EQ(brindle::FormatSaveFailures({}), "");
  const std::string one = brindle::FormatSaveFailures({{"/c/preferences.ini", "Permission denied"}});
  EXPECT_NE(one.find("could not be saved"), std::string::npos);
  EXPECT_NE(one.find("\n/c/preferences.ini: Permission denied"), std::string::npos) << one;
  const std::string two =
      brindle::FormatSaveFailures({{"/c/a.ini", "Permission denied"}, {"/c/b.xml", "No space left on device"}});
  EXPECT_LT(two.find("/c/a.ini: Permission denied"), two.find("/c/b.xml: No space left on device")) << two;
}

}  // namespace
