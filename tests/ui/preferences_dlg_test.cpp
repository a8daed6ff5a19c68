#include "app/ui/preferences_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <string>

#include "app/options.h"
#include "dialog_test_support.h"
#include "platform/ini_file.h"
#include "support/temp_dir.h"

namespace {

using dialog_test::ShowActive;
using testing_support::ReadFile;
using testing_support::TempDir;

class PreferencesDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = GetOptions();
    ini = dir / "dat/user/preferences.ini";
    SetPreferencesPath(ini);
    GetOptions().SearchIncludeSubFolders = 1;
    GetOptions().StatisticsMode = 255;
    GetOptions().MaxItemsInFilterComboBox = 10;
    GetOptions().SkipGitIgnored = 1;
    GetOptions().CountEachFileOnce = 1;
    GetOptions().ChooseLanguageByContent = 1;
    GetOptions().ExcludedFolders.clear();
  }
  void TearDown() override {
    GetOptions() = saved;
    SetPreferencesPath(std::string());
  }
  bool Written() const { return !ReadFile(ini).empty(); }
  std::string Stored(const char* key) const { return brindle::GetKeyValue(ini, "Options", key); }
  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
  // On the box itself: a wide check box does not react to clicks beyond its text.
  static void Click(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
  }
  static void ShowStatistics(CPreferencesDlg& dialog) { dialog.Tabs()->setCurrentIndex(1); }

  TempDir dir;
  std::string ini;
  COptions saved;
};

TEST_F(PreferencesDlgTest, TwoTabsWithTheirBoxesLoadedFromTheOptions) {
  GetOptions().SearchIncludeSubFolders = 0;
  GetOptions().StatisticsMode = 0x01 | 0x04 | 0x08;
  CPreferencesDlg dialog;
  ASSERT_TRUE(ShowActive(dialog));
  EXPECT_EQ(dialog.windowTitle(), "Options");
  ASSERT_EQ(dialog.Tabs()->count(), 2);
  EXPECT_EQ(dialog.Tabs()->tabText(0), "General");
  EXPECT_EQ(dialog.Tabs()->tabText(1), "Statistics");
  EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
  EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
  EXPECT_EQ(dialog.GeneralPage()->findChild<QGroupBox*>()->title(), "General");
  EXPECT_EQ(dialog.GeneralPage()->SubfoldersBox()->text(), "Search files in all subdirectories");
  EXPECT_FALSE(dialog.GeneralPage()->SubfoldersBox()->isChecked());
  // The Statistics page is made only when it is first shown.
  EXPECT_FALSE(dialog.StatisticPage()->IsCreated());
  ShowStatistics(dialog);
  ASSERT_TRUE(dialog.StatisticPage()->IsCreated());
  EXPECT_EQ(dialog.StatisticPage()->findChild<QGroupBox*>()->title(), "Mode");
  EXPECT_EQ(dialog.StatisticPage()->BlankInBlockCommentBox()->text(), "Count Blank lines in block comment as Comment");
  EXPECT_EQ(dialog.StatisticPage()->MixedAsCodeBox()->text(), "Count Mixed lines as Code");
  EXPECT_EQ(dialog.StatisticPage()->MixedAsCommentBox()->text(), "Count Mixed lines as Comment");
  EXPECT_TRUE(dialog.StatisticPage()->BlankInBlockCommentBox()->isChecked());
  EXPECT_FALSE(dialog.StatisticPage()->MixedAsCodeBox()->isChecked());
  EXPECT_TRUE(dialog.StatisticPage()->MixedAsCommentBox()->isChecked());
  dialog.reject();
}

TEST_F(PreferencesDlgTest, GeneralPageShowsWhatTheWalkLeavesOutBelowTheSubfolderBox) {
  GetOptions().SkipGitIgnored = 1;
  GetOptions().CountEachFileOnce = 0;
  GetOptions().ExcludedFolders = {"node_modules", "build-*"};
  {
    CPreferencesDlg dialog;
    ASSERT_TRUE(ShowActive(dialog));
    CPPgGeneral* page = dialog.GeneralPage();
    EXPECT_EQ(page->GitIgnoreBox()->text(), "Skip files that Git ignores");
    EXPECT_TRUE(page->GitIgnoreBox()->isChecked());
    EXPECT_FALSE(page->EachFileOnceBox()->isChecked());
    EXPECT_EQ(page->ExcludedFoldersEdit()->toPlainText(), "node_modules\nbuild-*");
    EXPECT_GT(page->GitIgnoreBox()->mapTo(page, QPoint()).y(), page->SubfoldersBox()->mapTo(page, QPoint()).y());
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
    Click(page->GitIgnoreBox());
    Click(page->EachFileOnceBox());
    page->ExcludedFoldersEdit()->setPlainText("vendor\n\n  third_party  \n");
    EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
    Click(dialog.OkButton());
  }
  EXPECT_EQ(GetOptions().SkipGitIgnored, 0);
  EXPECT_EQ(GetOptions().CountEachFileOnce, 1);
  EXPECT_EQ(GetOptions().ExcludedFolders, (std::vector<std::string>{"vendor", "third_party"}));
  EXPECT_EQ(Stored("SkipGitIgnored"), "0");
  EXPECT_EQ(brindle::GetKeyValue(ini, "EXCLUDED_DIR_LIST", "Dir1"), "third_party");
}

TEST_F(PreferencesDlgTest, StatisticsPageChoosesByContentBelowTheModeBoxes) {
  for (const int32_t before : {1, 0}) {
    SCOPED_TRACE(before);
    GetOptions().ChooseLanguageByContent = before;
    {
      CPreferencesDlg dialog;
      ASSERT_TRUE(ShowActive(dialog));
      ShowStatistics(dialog);
      CPPgStatistic* page = dialog.StatisticPage();
      QCoreApplication::processEvents();  // lays the new page out
      QCheckBox* box = page->ChooseByContentBox();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), "Choose the language of shared file names from their content");
      EXPECT_EQ(box->isChecked(), before != 0);
      // Below every box of the mode, which keeps its group and order.
      for (QCheckBox* specified : {page->BlankInBlockCommentBox(), page->MixedAsCodeBox(), page->MixedAsCommentBox()}) {
        EXPECT_GT(box->mapTo(page, QPoint()).y(), specified->mapTo(page, QPoint()).y());
        EXPECT_NE(box->parentWidget(), specified->parentWidget());
      }
      EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
      Click(box);
      EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
      Click(dialog.OkButton());
    }
    EXPECT_EQ(GetOptions().ChooseLanguageByContent, before != 0 ? 0 : 1);
    EXPECT_EQ(Stored("ChooseLanguageByContent"), before != 0 ? "0" : "1");
    EXPECT_EQ(GetOptions().StatisticsMode, 255);
  }
}

TEST_F(PreferencesDlgTest, ClearingMixedAsCodeLeaves253InMemoryAndInTheFile) {
  {
    CPreferencesDlg dialog;
    ASSERT_TRUE(ShowActive(dialog));
    ShowStatistics(dialog);
    EXPECT_TRUE(dialog.StatisticPage()->MixedAsCodeBox()->isChecked());
    Click(dialog.StatisticPage()->MixedAsCodeBox());
    EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
    Click(dialog.OkButton());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(GetOptions().StatisticsMode, 253);
  EXPECT_EQ(Stored("StatisticsMode"), "253");
  EXPECT_EQ(Stored("SearchIncludeSubFolders"), "1");
}

TEST_F(PreferencesDlgTest, OkWithoutAChangeWritesAnyway) {
  {
    CPreferencesDlg dialog;
    ASSERT_TRUE(ShowActive(dialog));
    Click(dialog.OkButton());
  }
  ASSERT_TRUE(Written());
  EXPECT_EQ(Stored("SearchIncludeSubFolders"), "1");
  EXPECT_EQ(Stored("MaxItemsInFilterComboBox"), "10");
  EXPECT_EQ(Stored("StatisticsMode"), "255");
}

TEST_F(PreferencesDlgTest, ApplyThenCancelKeepsAndWritesTheChange) {
  {
    CPreferencesDlg dialog;
    ASSERT_TRUE(ShowActive(dialog));
    Click(dialog.GeneralPage()->SubfoldersBox());
    Click(dialog.ApplyButton());
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
    EXPECT_EQ(GetOptions().SearchIncludeSubFolders, 0);
    EXPECT_FALSE(Written());  // written when the dialog closes
    Click(dialog.CancelButton());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(Written());
  }
  EXPECT_EQ(GetOptions().SearchIncludeSubFolders, 0);
  EXPECT_EQ(Stored("SearchIncludeSubFolders"), "0");
}

TEST_F(PreferencesDlgTest, CancelAloneChangesAndWritesNothing) {
  {
    CPreferencesDlg dialog;
    ASSERT_TRUE(ShowActive(dialog));
    Click(dialog.GeneralPage()->SubfoldersBox());
    ShowStatistics(dialog);
    Click(dialog.StatisticPage()->MixedAsCommentBox());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
  }
  EXPECT_EQ(GetOptions().SearchIncludeSubFolders, 1);
  EXPECT_EQ(GetOptions().StatisticsMode, 255);
  EXPECT_FALSE(Written());
}

TEST_F(PreferencesDlgTest, BitsTheDialogDoesNotShowKeepTheirValues) {
  const int32_t modes[] = {0x08 | 0x10 | 0x40, 0x7fffff00, 1};
  for (int32_t mode : modes) {
    SCOPED_TRACE(mode);
    // Only the General page visited: the mode is not touched at all.
    GetOptions().StatisticsMode = mode;
    {
      CPreferencesDlg dialog;
      ASSERT_TRUE(ShowActive(dialog));
      Click(dialog.GeneralPage()->SubfoldersBox());
      Click(dialog.OkButton());
    }
    EXPECT_EQ(GetOptions().StatisticsMode, mode);
    EXPECT_EQ(Stored("StatisticsMode"), std::to_string(mode));

    // The Statistics page changes its three bits and only those.
    {
      CPreferencesDlg dialog;
      ASSERT_TRUE(ShowActive(dialog));
      ShowStatistics(dialog);
      Click(dialog.StatisticPage()->BlankInBlockCommentBox());
      Click(dialog.StatisticPage()->MixedAsCodeBox());
      Click(dialog.OkButton());
    }
    EXPECT_EQ(GetOptions().StatisticsMode, mode ^ 0x03);
  }
}

TEST_F(PreferencesDlgTest, CtrlTabGoesRoundThePages) {
  CPreferencesDlg dialog;
  ASSERT_TRUE(ShowActive(dialog));
  QWidget* inside = dialog.GeneralPage()->SubfoldersBox();
  inside->setFocus();
  QTest::keyClick(inside, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
  EXPECT_TRUE(dialog.StatisticPage()->IsCreated());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
  // Backwards, also while the focus is on a button below the pages.
  dialog.OkButton()->setFocus();
  QTest::keyClick(dialog.OkButton(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
  QTest::keyClick(dialog.OkButton(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
  dialog.reject();
}

}  // namespace
