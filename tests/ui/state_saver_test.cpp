// Saving on change: what the user sets up is on disk a second later, so a run
// that is killed loses nothing.
#include <signal.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <filesystem>

#include "app/ui/state_saver.h"
#include "filters/ui/filter_tree_ctrl.h"
#include "main_window_support.h"

namespace main_window_test {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

bool WaitFor(const std::function<bool()>& condition, int ms = 10000) { return QTest::qWaitFor(condition, ms); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using StateSaverTest = AppFolderTest;

TEST_F(StateSaverTest, ChangesAreWrittenTogetherASecondAfterTheFirst) {
  auto dlg = OpenMainWindow();
  CStateSaver* saver = dlg->StateSaver();
  ASSERT_NE(saver, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !saver->Pending(); }, 3000));  // what opening the window set off
  CMainPanelDlg* panel = dlg->GetPanel();

  QElapsedTimer clock;
  clock.start();
  panel->SourceFolders().AddSourceFolder("/first", CSourceFolderList::kChecked);
  EXPECT_TRUE(saver->Pending());
  EXPECT_FALSE(Contains(Preferences(), "Dir0=/first"));  // not at once
  panel->SourceFolders().AddSourceFolder("/second", CSourceFolderList::kUnchecked);
  ASSERT_TRUE(WaitFor([&] { return Contains(Preferences(), "Dir1=/second\nChecked1=1\n"); }));
  EXPECT_GE(clock.elapsed(), CStateSaver::kDelayMs - 50);
  EXPECT_TRUE(Contains(Preferences(), "Dir0=/first\nChecked0=2\n"));
  EXPECT_FALSE(saver->Pending());

  // A tick in the filter tree, and the window moved: the same way.
  CFilterTreeItem* first = nullptr;
  panel->FilterTree().WalkTree(panel->FilterTree().FirstItem(), [&](CFilterTreeItem& item) {
    if (item.Kind() == FILTER_KIND_FILE) first = &item;
    return first == nullptr;
  });
  ASSERT_NE(first, nullptr);
  panel->FilterTree().SetCheckState(first, first->GetCheckState() == CHECK_CHECKED ? CHECK_UNCHECKED : CHECK_CHECKED);
  EXPECT_TRUE(saver->Pending());
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(UserFile("filter_tree.xml")); }));
  dlg->resize(dlg->width() + 30, dlg->height() + 20);
  EXPECT_TRUE(WaitFor([&] { return saver->Pending(); }, 2000));
  const std::string before = Profile();
  ASSERT_TRUE(WaitFor([&] { return !saver->Pending(); }));
  const std::string profile = Profile();
  EXPECT_TRUE(Contains(profile, "[MainDlg]\nWindowPlacement=")) << profile;
  EXPECT_NE(profile, before);

  // The end of the run still writes everything.
  panel->SourceFolders().AddSourceFolder("/third", CSourceFolderList::kChecked);
  dlg.reset();
  EXPECT_TRUE(Contains(Preferences(), "Dir2=/third")) << Preferences();
}

// The real program, killed a moment after a change, keeps the change.
TEST(StateSaverProgram, AKilledRunKeepsTheFolderItAddedForTheNextStart) {
  TempDir app;
  const std::string program = app / "bin/tallyfox";
  std::filesystem::create_directories(app / "bin");
  std::filesystem::copy_file(TALLYFOX_BINARY_DIR "/bin/tallyfox", program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_exec | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
  app.Write("dat/default/filter_tree.xml", ReadFile(TALLYFOX_TEST_DATA "/ui/filter_tree.xml"));
  app.MakeDir("dat/user");
  const std::string folder = app.MakeDir("sources");
  const std::string preferences = app / "dat/user/preferences.ini";

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.remove("QT_QPA_PLATFORMTHEME");
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(program), {QString::fromStdString(folder)});
  ASSERT_TRUE(process.waitForStarted(10000));
  const bool saved = WaitFor([&] { return Contains(ReadFile(preferences), "Dir0=" + folder + "\nChecked0=2\n"); });
  ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
  ASSERT_TRUE(saved) << ReadFile(preferences) << process.readAllStandardError().toStdString();

  // What the next start reads.
  CSourceFolderList next;
  COptions options;
  next.LoadSourceFolders(preferences, options);
  ASSERT_EQ(next.Count(), 1);
  EXPECT_EQ(next.At(0).path, folder);
  EXPECT_EQ(next.At(0).state, CSourceFolderList::kChecked);
}

}  // namespace
}  // namespace main_window_test
