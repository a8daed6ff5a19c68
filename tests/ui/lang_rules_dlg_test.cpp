#include "languages/ui/lang_rules_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "dialog_test_support.h"
#include "languages/ui/lang_grammar_panel.h"

namespace {

using dialog_test::ExpectMessage;
using dialog_test::FillRegistry;
using dialog_test::NoModalExpected;
using dialog_test::ShowActive;

// Whether New, Delete, Modify and Apply are enabled.
struct Enabled {
  bool newButton, deleteButton, modifyButton, applyButton;
  bool operator==(const Enabled&) const = default;
};

void PrintTo(const Enabled& e, std::ostream* os) {
  *os << "{new " << e.newButton << ", delete " << e.deleteButton << ", modify " << e.modifyButton << ", apply "
      << e.applyButton << "}";
}

class LangRulesDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillRegistry(registry);
    dialog = std::make_unique<CLangRulesDlg>(registry);
    ASSERT_TRUE(ShowActive(*dialog));
  }

  QStringList ListTexts() const {
    QStringList texts;
    for (int i = 0; i < dialog->List()->count(); ++i) texts << dialog->List()->item(i)->text();
    return texts;
  }
  int TypeAt(int row) const { return dialog->List()->item(row)->data(Qt::UserRole).toInt(); }
  void Select(int row) {
    QListWidget* list = dialog->List();
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  QLineEdit* Field(const char* label) const { return dialog->Panel()->FindFieldEdit(label); }
  // Types into a field the way the user does: focus, then keys.
  void Type(const char* label, const QString& text) {
    // A message box that has just closed leaves the dialog inactive here, where
    // no window manager gives the activation back.
    if (!dialog->isActiveWindow()) {
      ASSERT_TRUE(ShowActive(*dialog));
    }
    QLineEdit* edit = Field(label);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus());
    edit->end(false);
    QTest::keyClicks(edit, text);
  }
  void ClearByTyping(const char* label) {
    if (!dialog->isActiveWindow()) {
      ASSERT_TRUE(ShowActive(*dialog));
    }
    QLineEdit* edit = Field(label);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
  }
  Enabled Buttons() const {
    return {dialog->NewButton()->isEnabled(), dialog->DeleteButton()->isEnabled(), dialog->ModifyButton()->isEnabled(),
            dialog->ApplyButton()->isEnabled()};
  }

  CLangGrammarRegistry registry;
  std::unique_ptr<CLangRulesDlg> dialog;
};

TEST_F(LangRulesDlgTest, OpensWithEveryLanguageInTypeOrderAndNothingSelected) {
  EXPECT_EQ(dialog->windowTitle(), "Language Rules");
  EXPECT_EQ(ListTexts(), QStringList({"C/C++", "Pascal", "Shell", "[Customized]: Mine", "[Customized]: Other"}));
  EXPECT_EQ(TypeAt(3), 10001);
  EXPECT_TRUE(dialog->List()->selectedItems().isEmpty());
  EXPECT_EQ(dialog->CurrentIndex(), -1);
  EXPECT_EQ(Field("Name:")->text(), "");
  EXPECT_TRUE(Field("Name:")->isReadOnly());
  EXPECT_EQ(Buttons(), (Enabled{true, false, false, false}));
  EXPECT_EQ(dialog->List()->width(), 148);
  EXPECT_GE(dialog->List()->height(), 376);

  // The buttons form one row in the order New, Delete, Modify, OK, Cancel, Apply.
  const QPushButton* row[] = {dialog->NewButton(), dialog->DeleteButton(), dialog->ModifyButton(),
                              dialog->OkButton(),  dialog->CancelButton(), dialog->ApplyButton()};
  for (std::size_t i = 1; i < std::size(row); ++i) {
    EXPECT_EQ(row[i]->y(), row[0]->y());
    EXPECT_EQ(row[i]->x(), row[i - 1]->geometry().right() + 1 + 14);
  }
  EXPECT_TRUE(dialog->OkButton()->isDefault());
}

TEST(LangRulesDlg, TheListIsWideEnoughForTheLongestNameAndReadOnlyFieldsLookIt) {
  CLangGrammarRegistry registry;
  FillRegistry(registry);
  const std::string longName = "Extended Backus-Naur Form with Literate Comments";
  registry.AddGrammar(dialog_test::MakeEntry({10003, longName.c_str(), {"#"}, {}, {}, {}, {}}));
  CLangRulesDlg dialog(registry);
  ASSERT_TRUE(ShowActive(dialog));
  QListWidget* list = dialog.List();
  QListWidgetItem* item = nullptr;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->text().contains(QString::fromStdString(longName))) item = list->item(row);
  ASSERT_NE(item, nullptr);
  EXPECT_LE(list->fontMetrics().horizontalAdvance(item->text()), list->viewport()->width());
  // The panel stays beside the list, inside the dialog.
  EXPECT_GE(dialog.Panel()->x(), list->geometry().right());
  EXPECT_LE(dialog.Panel()->geometry().right(), dialog.width());

  QLineEdit* name = dialog.Panel()->FindFieldEdit("Name:");
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(name->isReadOnly());
  EXPECT_EQ(name->palette().color(QPalette::Base), dialog.Panel()->palette().color(QPalette::Window));
  dialog.Panel()->SetPanelState(0);
  EXPECT_FALSE(name->isReadOnly());
  EXPECT_NE(name->palette().color(QPalette::Base), dialog.Panel()->palette().color(QPalette::Window));
}

TEST_F(LangRulesDlgTest, ShippedLanguagesAreReadOnlyAndTheUsersOwnCanBeModified) {
  Select(1);
  EXPECT_EQ(dialog->CurrentIndex(), 1);
  EXPECT_EQ(Field("Name:")->text(), "Pascal");
  EXPECT_EQ(Field("Block Comment On:")->text(), "{,(*");
  EXPECT_TRUE(Field("Name:")->isReadOnly());
  EXPECT_EQ(Buttons(), (Enabled{true, false, false, false}));

  Select(3);
  EXPECT_EQ(Field("Name:")->text(), "Mine");
  EXPECT_EQ(Buttons(), (Enabled{true, true, true, false}));
  QTest::mouseClick(dialog->ModifyButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->GetMode(), CLangRulesDlg::MODE_MODIFY);
  EXPECT_FALSE(Field("Name:")->isReadOnly());
  EXPECT_EQ(Field("Name:")->text(), "Mine");
  EXPECT_TRUE(Field("Name:")->hasFocus());
  EXPECT_EQ(Field("Name:")->cursorPosition(), 4);
  // Apply waits for the user's typing.
  EXPECT_EQ(Buttons(), (Enabled{true, true, false, false}));
  Type("Line Comment:", ",#");
  EXPECT_EQ(Buttons(), (Enabled{true, true, false, true}));
  QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->GetMode(), CLangRulesDlg::MODE_BROWSE);
  EXPECT_TRUE(Field("Name:")->isReadOnly());
  EXPECT_EQ(Field("Line Comment:")->text(), ";,#");
  const CLangGrammarEntry* mine = registry.FindGrammar(10001);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->grammar->LineCommentCount(), 2);
  EXPECT_EQ(mine->grammar->LineCommentAt(1).content, "#");
}

TEST_F(LangRulesDlgTest, RenameKeepsTheLanguageInPlaceAndSelected) {
  Select(3);
  QTest::mouseClick(dialog->ModifyButton(), Qt::LeftButton);
  Type("Name:", " Two");
  QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(ListTexts(), QStringList({"C/C++", "Pascal", "Shell", "[Customized]: Mine Two", "[Customized]: Other"}));
  EXPECT_EQ(dialog->List()->selectedItems(), QList<QListWidgetItem*>{dialog->List()->item(3)});
  EXPECT_EQ(dialog->CurrentIndex(), 3);
  EXPECT_EQ(registry.FindGrammar(10001)->name, "Mine Two");
  EXPECT_EQ(registry.GetEntries().size(), 5u);
}

TEST_F(LangRulesDlgTest, NewThenOkCreatesUntitledAsTheNextTypeAndCloses) {
  QTest::mouseClick(dialog->NewButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->GetMode(), CLangRulesDlg::MODE_NEW);
  EXPECT_EQ(Field("Name:")->text(), "Untitled");
  EXPECT_TRUE(Field("Name:")->hasFocus());
  EXPECT_EQ(Field("Name:")->cursorPosition(), 8);
  EXPECT_FALSE(Field("Name:")->isReadOnly());
  // Putting "Untitled" in is not the user's typing.
  EXPECT_EQ(Buttons(), (Enabled{false, false, false, false}));

  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  const CLangGrammarEntry* added = registry.FindGrammar(10003);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->name, "Untitled");
  ASSERT_NE(added->grammar, nullptr);
  EXPECT_EQ(added->grammar->LineCommentCount(), 0);
  EXPECT_EQ(added->grammar->StringCount(), 0);
}

TEST_F(LangRulesDlgTest, NewLanguagesGoToTheEndWithConsecutiveTypes) {
  for (const char* name : {"First", "Second"}) {
    QTest::mouseClick(dialog->NewButton(), Qt::LeftButton);
    ClearByTyping("Name:");
    Type("Name:", name);
    EXPECT_TRUE(dialog->ApplyButton()->isEnabled());
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->CurrentIndex(), dialog->List()->count() - 1);
    EXPECT_EQ(dialog->List()->selectedItems().value(0), dialog->List()->item(dialog->List()->count() - 1));
    EXPECT_TRUE(Field("Name:")->isReadOnly());
    EXPECT_EQ(Buttons(), (Enabled{true, true, true, false}));
  }
  EXPECT_EQ(ListTexts().mid(5), QStringList({"[Customized]: First", "[Customized]: Second"}));
  EXPECT_EQ(TypeAt(5), 10003);
  EXPECT_EQ(TypeAt(6), 10004);
  EXPECT_EQ(registry.FindGrammar(10004)->name, "Second");
}

TEST_F(LangRulesDlgTest, SelectingAnotherLanguageDropsAnUnappliedNewOne) {
  QTest::mouseClick(dialog->NewButton(), Qt::LeftButton);
  Type("Name:", "Lost");
  Select(0);
  EXPECT_EQ(dialog->GetMode(), CLangRulesDlg::MODE_BROWSE);
  EXPECT_EQ(Field("Name:")->text(), "C/C++");
  EXPECT_EQ(registry.GetEntries().size(), 5u);
  EXPECT_EQ(dialog->List()->count(), 5);
  EXPECT_EQ(Buttons(), (Enabled{true, false, false, false}));
}

TEST_F(LangRulesDlgTest, DeletingTheHighestTypeFreesItsNumberForTheNextNewOne) {
  Select(4);
  QTest::mouseClick(dialog->DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(registry.FindGrammar(10002), nullptr);
  EXPECT_EQ(ListTexts(), QStringList({"C/C++", "Pascal", "Shell", "[Customized]: Mine"}));
  EXPECT_EQ(dialog->CurrentIndex(), -1);
  EXPECT_EQ(Field("Name:")->text(), "");
  EXPECT_EQ(Buttons(), (Enabled{true, false, false, false}));

  QTest::mouseClick(dialog->NewButton(), Qt::LeftButton);
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  ASSERT_NE(registry.FindGrammar(10002), nullptr);
  EXPECT_EQ(registry.FindGrammar(10002)->name, "Untitled");

  // With nothing selected the command says so and deletes nothing.
  CLangRulesDlg again(registry);
  ASSERT_TRUE(ShowActive(again));
  auto message = ExpectMessage();
  again.OnDelete();
  EXPECT_EQ(message->text, "You must select one item to delete");
  EXPECT_EQ(message->caption, "Tallyfox");
  EXPECT_EQ(registry.GetEntries().size(), 5u);
}

TEST_F(LangRulesDlgTest, RefusedInputKeepsTheDialogOpenInItsMode) {
  QTest::mouseClick(dialog->NewButton(), Qt::LeftButton);
  Type("String On:", "\",'");
  Type("String Off:", "\"");
  auto message = ExpectMessage();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(message->text, "The token number of String On and String Off is not same.");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->GetMode(), CLangRulesDlg::MODE_NEW);
  EXPECT_EQ(Field("String On:")->text(), "\",'");
  EXPECT_EQ(registry.GetEntries().size(), 5u);

  // Apply refuses an empty name the same way; once corrected, OK closes.
  ClearByTyping("Name:");
  message = ExpectMessage();
  QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(message->text, "Language name can't be empty.");
  EXPECT_EQ(dialog->GetMode(), CLangRulesDlg::MODE_NEW);
  Type("Name:", "Fixed");
  Type("String Off:", ",'");
  NoModalExpected guard;
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  ASSERT_NE(registry.FindGrammar(10003), nullptr);
  EXPECT_EQ(registry.FindGrammar(10003)->grammar->StringCount(), 2);
}

TEST_F(LangRulesDlgTest, CancelDropsUnappliedEditsAndKeepsAppliedOnes) {
  Select(3);
  QTest::mouseClick(dialog->ModifyButton(), Qt::LeftButton);
  Type("Name:", "X");
  QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
  QTest::mouseClick(dialog->ModifyButton(), Qt::LeftButton);
  Type("Name:", "Y");
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(registry.FindGrammar(10001)->name, "MineX");
}

TEST_F(LangRulesDlgTest, LongNamesGetAHorizontalScrollBar) {
  QTest::mouseClick(dialog->NewButton(), Qt::LeftButton);
  Type("Name:", QString(80, QLatin1Char('W')));
  QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_GT(dialog->List()->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
