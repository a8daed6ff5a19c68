#pragma once

// What the main window's tests share: an application folder of their own
// (with a small filter tree), the application object set up in it, and
// helpers that press on the windows as the user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <string>

#include "app/app_profile.h"
#include "app/options.h"
#include "app/ui/main_app.h"
#include "app/ui/main_dlg.h"
#include "app/ui/main_panel_dlg.h"
#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"
#include "platform/ui/desktop.h"
#include "platform/ui/splitter_control.h"
#include "support/temp_dir.h"

namespace main_window_test {

using testing_support::ReadFile;
using testing_support::TempDir;

class AppFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::make_unique<TempDir>();
    dir->Write("dat/default/filter_tree.xml", ReadFile(TALLYFOX_TEST_DATA "/ui/filter_tree.xml"));
    dir->MakeDir("dat/user");
    SetAppFolder(dir->path());
    GetOptions() = COptions{};
    CLangGrammarRegistry::DestroyInstance();
    app = std::make_unique<CMainApp>();
    app->InitWithAppFolder();
  }

  void TearDown() override {
    app.reset();
    CLangGrammarRegistry::DestroyInstance();
    desktop::SetHandler({});
    AppProfile().SetPath(std::string());
    SetPreferencesPath(std::string());
    dir.reset();
  }

  std::string UserFile(const std::string& name) const { return dir->path() + "/dat/user/" + name; }
  std::string Preferences() const { return ReadFile(UserFile("preferences.ini")); }
  std::string Profile() const { return ReadFile(UserFile(APP_PROFILE_FILE_NAME)); }

  static std::unique_ptr<CMainDlg> OpenMainWindow() {
    auto dlg = std::make_unique<CMainDlg>();
    dlg->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    return dlg;
  }

  std::unique_ptr<TempDir> dir;
  std::unique_ptr<CMainApp> app;
};

// Presses on the bar, drags it to `to` (parent coordinates) and releases.
inline void DragSplitter(CSplitterControl& bar, const QPoint& to) {
  const QPoint grab(bar.width() / 2, bar.height() / 2);
  const QPoint local = bar.mapFromParent(to);
  QTest::mousePress(&bar, Qt::LeftButton, {}, grab);
  QMouseEvent move(QEvent::MouseMove, QPointF(local), bar.mapToGlobal(QPointF(local)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&bar, &move);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, local);
}

// Drags the bar by (dx, dy) from where it was grabbed.
inline void DragSplitterBy(CSplitterControl& bar, int dx, int dy) {
  const QPoint grab(bar.width() / 2, bar.height() / 2);
  DragSplitter(bar, bar.mapToParent(grab) + QPoint(dx, dy));
}

// A double click as the user makes it: press, release, double click, release.
inline void DoubleClick(QWidget* widget, const QPoint& point, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(widget, Qt::LeftButton, modifiers, point);
  QTest::mouseDClick(widget, Qt::LeftButton, modifiers, point);
  QTest::mouseRelease(widget, Qt::LeftButton, modifiers, point);
}

}  // namespace main_window_test
