#include "filters/ui/filter_group_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include "dialog_test_support.h"
#include "languages/ui/lang_browser_wnd.h"
#include "languages/ui/lang_grammar_panel.h"

namespace {

using dialog_test::ExpectMessage;
using dialog_test::FillRegistry;
using dialog_test::ShowActive;

class FilterGroupDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { FillRegistry(registry); }

  std::unique_ptr<CFilterGroupDlg> Open(const QString& title, const QString& name, int32_t type) {
    auto dialog = std::make_unique<CFilterGroupDlg>(registry);
    dialog->SetTitle(title);
    dialog->SetName(name);
    dialog->SetLangType(type);
    EXPECT_TRUE(ShowActive(*dialog));
    return dialog;
  }
  static QString PanelName(const CFilterGroupDlg& dialog) {
    return dialog.Browser()->Panel()->FindFieldEdit("Name:")->text();
  }
  static void ClickListRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  static void ChooseInBox(QComboBox* box, int index) {
    // What the user's pick does: the box changes and says it was activated.
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  CLangGrammarRegistry registry;
};

TEST_F(FilterGroupDlgTest, AddOpensEmptyWithTheFirstLanguageShownButNotChosen) {
  auto dialog = Open("Add Filter Group", "", -1);
  EXPECT_EQ(dialog->windowTitle(), "Add Filter Group");
  EXPECT_EQ(dialog->NameBox()->text(), "");
  EXPECT_EQ(dialog->LanguageBox()->currentIndex(), -1);
  ASSERT_EQ(dialog->LanguageBox()->count(), 5);
  EXPECT_EQ(dialog->LanguageBox()->itemText(4), "[Customized]: Other");
  EXPECT_EQ(dialog->LanguageBox()->itemData(4).toInt(), 10002);
  QListWidget* list = dialog->Browser()->List();
  ASSERT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(3)->text(), "[Customized]: Mine");
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(dialog->Browser()->GetSelectedLangType(), 0);
  EXPECT_EQ(PanelName(*dialog), "C/C++");
  EXPECT_TRUE(dialog->Browser()->Panel()->FindFieldEdit("Name:")->isReadOnly());
  EXPECT_EQ(list->width(), 148);
  EXPECT_GE(list->height(), 376);
}

TEST_F(FilterGroupDlgTest, PresetTypeIsChosenInBothListsAndAMissingOneIsNot) {
  auto dialog = Open("Modify Filter Group", "Pascal files", 301);
  EXPECT_EQ(dialog->windowTitle(), "Modify Filter Group");
  EXPECT_EQ(dialog->NameBox()->text(), "Pascal files");
  EXPECT_EQ(dialog->LanguageBox()->currentIndex(), 1);
  EXPECT_EQ(dialog->Browser()->List()->currentRow(), 1);
  EXPECT_EQ(dialog->Browser()->GetSelectedLangType(), 301);
  EXPECT_EQ(PanelName(*dialog), "Pascal");

  for (int32_t none : {0, -1, 4242}) {
    auto other = Open("Modify Filter Group", "G", none);
    EXPECT_EQ(other->LanguageBox()->currentIndex(), -1) << none;
    EXPECT_TRUE(other->Browser()->List()->selectedItems().isEmpty()) << none;
  }
}

TEST_F(FilterGroupDlgTest, BoxAndBrowserFollowEachOther) {
  auto dialog = Open("Add Filter Group", "", -1);
  QSignalSpy toBrowser(dialog.get(), &CFilterGroupDlg::WM_LANG_SEL_CHANGED);
  QSignalSpy fromBrowser(dialog->Browser(), &CLangBrowserWnd::WM_LANG_SEL_CHANGED);

  ClickListRow(dialog->Browser()->List(), 2);
  EXPECT_EQ(dialog->LanguageBox()->currentIndex(), 2);
  EXPECT_EQ(PanelName(*dialog), "Shell");
  ASSERT_EQ(fromBrowser.count(), 1);
  EXPECT_EQ(fromBrowser.at(0).at(0).toInt(), -1);
  EXPECT_EQ(fromBrowser.at(0).at(1).toInt(), 2);
  EXPECT_EQ(toBrowser.count(), 0);  // nothing is sent back

  ChooseInBox(dialog->LanguageBox(), 4);
  EXPECT_EQ(dialog->Browser()->List()->currentRow(), 4);
  EXPECT_EQ(dialog->Browser()->GetSelectedLangType(), 10002);
  EXPECT_EQ(PanelName(*dialog), "Other");
  ASSERT_EQ(toBrowser.count(), 1);
  EXPECT_EQ(toBrowser.at(0).at(0).toInt(), 2);
  EXPECT_EQ(toBrowser.at(0).at(1).toInt(), 4);
  EXPECT_EQ(fromBrowser.count(), 1);

  // Choosing the language already chosen sends nothing.
  ChooseInBox(dialog->LanguageBox(), 4);
  ClickListRow(dialog->Browser()->List(), 4);
  EXPECT_EQ(toBrowser.count(), 1);
  EXPECT_EQ(fromBrowser.count(), 1);
}

TEST_F(FilterGroupDlgTest, OkNeedsANameAndALanguageAndTakesTheNameAsTyped) {
  auto dialog = Open("Add Filter Group", "", -1);
  auto message = ExpectMessage();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(message->text, "You can't specify an empty filter group name.");
  EXPECT_EQ(message->caption, "Tallyfox");
  EXPECT_TRUE(dialog->isVisible());

  QTest::keyClicks(dialog->NameBox(), "  ");
  message = ExpectMessage();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(message->text, "You don't specify the language rule type yet.");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->NameBox()->text(), "  ");

  ClickListRow(dialog->Browser()->List(), 3);
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->GetName(), "  ");
  EXPECT_EQ(dialog->GetLangType(), 10001);
}

TEST_F(FilterGroupDlgTest, EmptyRegistryNeverAcceptsAGroup) {
  CLangGrammarRegistry empty;
  CFilterGroupDlg dialog(empty);
  dialog.SetTitle("Add Filter Group");
  dialog.SetName("G");
  ASSERT_TRUE(ShowActive(dialog));
  EXPECT_EQ(dialog.Browser()->List()->count(), 0);
  EXPECT_EQ(PanelName(dialog), "");
  auto message = ExpectMessage();
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  EXPECT_EQ(message->text, "You don't specify the language rule type yet.");
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FilterGroupDlgTest, CancelLeavesTheCallersValues) {
  auto dialog = Open("Modify Filter Group", "Old", 101);
  dialog->NameBox()->setText("New");
  ChooseInBox(dialog->LanguageBox(), 2);
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(dialog->GetName(), "Old");
  EXPECT_EQ(dialog->GetLangType(), 101);
}

}  // namespace
