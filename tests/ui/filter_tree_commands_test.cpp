#include "filters/ui/filter_tree_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <optional>
#include <string>

#include "dialog_test_support.h"
#include "filters/filter_tree.h"
#include "filters/ui/filter_group_dlg.h"
#include "filters/ui/filter_tree_ctrl.h"
#include "languages/data_files.h"
#include "languages/ui/lang_browser_wnd.h"
#include "platform/ui/prop_dlg.h"
#include "support/temp_dir.h"

namespace {

using dialog_test::ExpectMessage;
using dialog_test::FillRegistry;
using dialog_test::NoModalExpected;
using testing_support::DriveModal;
using testing_support::TempDir;

// The shipped tree of these tests, and a smaller one that stands for the user's copy.
constexpr const char* kDefaultTree = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<header version="1.0.1.183" />
<root text="File Types" type="" checked="3" expanded="1">
    <language text="Default C" type="101" checked="3" expanded="0">
        <file text="C" type="*.c" checked="3" />
    </language>
</root>
)";

constexpr const char* kUserTree = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<header version="1.0.1.183" />
<root text="File Types" type="" checked="2" expanded="1">
    <language text="C/C++" type="101" checked="2" expanded="1">
        <file text="C Sources" type="*.c:*.cc" checked="3" />
        <file text="Headers" type="*.h" checked="1" />
    </language>
    <language text="Pascal" type="301" checked="1" expanded="0">
        <file text="Units" type="*.pas" checked="1" />
    </language>
    <language text="Empty group" type="" checked="1" />
    <language text="Shell" type="2601" checked="3" expanded="0">
        <file text="Scripts" type="*.sh" checked="3" />
    </language>
</root>
)";

// The labels and values of a property dialog, in order.
struct Properties {
  QString title;
  QStringList labels;
  QStringList values;
};

Properties ReadProperties(CPropDlg* dialog) {
  Properties out;
  out.title = dialog->windowTitle();
  auto* form = dialog->findChild<QFormLayout*>();
  for (int row = 0; form && row < form->rowCount(); ++row) {
    auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
    auto* edit = qobject_cast<QLineEdit*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
    out.labels << (label ? label->text() : QString());
    out.values << (edit ? edit->text() : QString());
  }
  return out;
}

// Answers the next property dialog: the values to type (none: Cancel).
std::shared_ptr<Properties> DriveProperties(std::optional<QStringList> typed) {
  auto seen = std::make_shared<Properties>();
  DriveModal<CPropDlg>([seen, typed](CPropDlg* dialog) {
    *seen = ReadProperties(dialog);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (!typed) {
      buttons->button(QDialogButtonBox::Cancel)->click();
      return;
    }
    const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
    for (int i = 0; i < typed->size() && i < edits.size(); ++i) edits[i]->setText((*typed)[i]);
    buttons->button(QDialogButtonBox::Ok)->click();
  });
  return seen;
}

class FilterTreeCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder = AppFolder();
    SetAppFolder(dir.path());
    dir.Write("dat/default/filter_tree.xml", kDefaultTree);
    FillRegistry(registry);
    ASSERT_TRUE(tree.LoadFilterTree(dir.Write("user_tree.xml", kUserTree)));
    ctrl = std::make_unique<CFilterTreeCtrl>(tree);
    ctrl->SetStateImages({QIcon(), QIcon(":/icons/check_unchecked.svg"), QIcon(":/icons/check_partial.svg"),
                          QIcon(":/icons/check_checked.svg")});
    ctrl->resize(300, 400);
    commands()->SetRegistry(&registry);
    commands()->SetMenuRunner([this](QMenu& menu, const QPoint&) -> QAction* {
      menuTexts = MenuTexts(menu);
      ++menusOpened;
      for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().toInt() == choice) return action;
      return nullptr;
    });
    ASSERT_TRUE(dialog_test::ShowActive(*ctrl));
  }
  void TearDown() override {
    ctrl.reset();
    SetAppFolder(previousFolder);
  }

  CFilterTreeCommands* commands() const { return ctrl->Commands(); }
  static QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
  }
  CFilterTreeItem* Root() const { return tree.FirstItem(); }
  CFilterTreeItem* Group(int row) const { return Root()->Child(row); }

  // Where the item's label is drawn, in viewport coordinates.
  QPoint LabelPoint(const CFilterTreeItem* item) const {
    const QModelIndex index = ctrl->IndexFromItem(item);
    const QRect rect = ctrl->visualRect(index);
    for (int x = rect.left(); x <= rect.right(); ++x) {
      unsigned flags = 0;
      ctrl->HitTest(QPoint(x, rect.center().y()), &flags);
      if (flags & TVHT_ONITEMLABEL) return QPoint(x + 2, rect.center().y());
    }
    ADD_FAILURE() << "no label point";
    return rect.center();
  }
  void RequestMenu(const QPoint& point, QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse) {
    QContextMenuEvent event(reason, point, ctrl->viewport()->mapToGlobal(point));
    QApplication::sendEvent(ctrl->viewport(), &event);
  }
  // Opens the item's menu and picks a command from it.
  void Choose(const CFilterTreeItem* item, int command) {
    choice = command;
    menusOpened = 0;
    RequestMenu(LabelPoint(item));
    ASSERT_EQ(menusOpened, 1);
  }

  TempDir dir;
  std::string previousFolder;
  CLangGrammarRegistry registry;
  CFilterTree tree;
  std::unique_ptr<CFilterTreeCtrl> ctrl;
  QStringList menuTexts;
  int menusOpened = 0;
  int choice = 0;
};

TEST(FilterTreeMenu, EachKindOfItemGetsItsLayout) {
  const std::pair<const char*, QStringList> cases[] = {
      {"root",
       {"Modify..", "-", "Add New Filter Group..", "-", "Expand All", "Expand All Checked Items", "Collapse All", "-",
        "Restore to Default"}},
      {"language", {"Modify..", "Remove..", "-", "Add New File Type.."}},
      {"file", {"Modify..", "Remove.."}},
      {"Language", {"Modify..", "Remove.."}},  // kinds are compared exactly
  };
  for (const auto& [kind, texts] : cases) {
    const auto menu = CFilterTreeCommands::BuildMenu(kind);
    QStringList seen;
    QList<int> ids;
    for (QAction* action : menu->actions()) {
      seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
      if (!action->isSeparator()) ids << action->data().toInt();
    }
    EXPECT_EQ(seen, texts) << kind;
    EXPECT_EQ(ids.first(), 48297) << kind;
  }
  const auto root = CFilterTreeCommands::BuildMenu("root");
  QList<int> ids;
  for (QAction* action : root->actions())
    if (!action->isSeparator()) ids << action->data().toInt();
  EXPECT_EQ(ids, QList<int>({48297, 48299, 48301, 48302, 48303, 48304}));
}

TEST_F(FilterTreeCommandsTest, MenuOpensOnlyOnAnItemAndSelectsItFirst) {
  ctrl->clearSelection();
  RequestMenu(LabelPoint(Group(1)));
  EXPECT_EQ(menusOpened, 1);
  EXPECT_EQ(ctrl->GetSelectedItem(), Group(1));
  EXPECT_EQ(menuTexts, QStringList({"Modify..", "Remove..", "-", "Add New File Type.."}));

  // On the check box of a file type.
  CFilterTreeItem* file = Group(0)->Child(0);
  RequestMenu(ctrl->CheckBoxRect(ctrl->IndexFromItem(file)).center());
  EXPECT_EQ(menusOpened, 2);
  EXPECT_EQ(ctrl->GetSelectedItem(), file);
  EXPECT_EQ(menuTexts, QStringList({"Modify..", "Remove.."}));

  // Blank space below the last item, right of a label, and the keyboard: nothing.
  const QRect last = ctrl->visualRect(ctrl->IndexFromItem(Group(3)));
  RequestMenu(QPoint(last.left() + 20, last.bottom() + 40));
  RequestMenu(QPoint(ctrl->viewport()->width() - 3, ctrl->visualRect(ctrl->IndexFromItem(Root())).center().y()));
  RequestMenu(LabelPoint(Root()), QContextMenuEvent::Keyboard);
  EXPECT_EQ(menusOpened, 2);
  EXPECT_EQ(ctrl->GetSelectedItem(), file);
}

TEST_F(FilterTreeCommandsTest, ModifyFileTypeRenamesAndAnnouncesACheckedOne) {
  QSignalSpy notified(ctrl.get(), &CFilterTreeCtrl::ID_TREE_ITEM_SELECTED_EVENT);
  CFilterTreeItem* sources = Group(0)->Child(0);
  auto seen = DriveProperties(QStringList{"C files", "*.c:*.i"});
  Choose(sources, CFilterTreeCommands::ID_MODIFY);
  EXPECT_EQ(seen->title, "Modify");
  EXPECT_EQ(seen->labels, QStringList({"Name:", "File Type Filter:"}));
  EXPECT_EQ(seen->values, QStringList({"C Sources", "*.c:*.cc"}));
  EXPECT_EQ(sources->Text(), "C files");
  EXPECT_EQ(sources->Type(), "*.c:*.i");
  EXPECT_EQ(sources->IconFileName(), "*.c:*.i");
  EXPECT_EQ(notified.count(), 1);

  // An unchecked one is not announced; empty values are stored as they are
  // (an empty pattern list keeps the previous icon).
  CFilterTreeItem* headers = Group(0)->Child(1);
  DriveProperties(QStringList{"", ""});
  Choose(headers, CFilterTreeCommands::ID_MODIFY);
  EXPECT_EQ(headers->Text(), "");
  EXPECT_EQ(headers->Type(), "");
  EXPECT_EQ(headers->IconFileName(), "*.h");
  EXPECT_EQ(headers->GetCheckState(), CHECK_UNCHECKED);
  EXPECT_EQ(notified.count(), 1);

  // Cancel changes nothing.
  DriveProperties(std::nullopt);
  Choose(sources, CFilterTreeCommands::ID_MODIFY);
  EXPECT_EQ(sources->Text(), "C files");
}

TEST_F(FilterTreeCommandsTest, ModifyRootAsksForTheNameOnly) {
  auto seen = DriveProperties(QStringList{"All types"});
  Choose(Root(), CFilterTreeCommands::ID_MODIFY);
  EXPECT_EQ(seen->labels, QStringList({"Name:"}));
  EXPECT_EQ(seen->values, QStringList({"File Types"}));
  EXPECT_EQ(Root()->Text(), "All types");
}

TEST_F(FilterTreeCommandsTest, ModifyGroupPresetsItsLanguageAndStoresTheChosenType) {
  QString title;
  int presetIndex = -2;
  QString presetName;
  DriveModal<CFilterGroupDlg>([&](CFilterGroupDlg* dialog) {
    title = dialog->windowTitle();
    presetIndex = dialog->LanguageBox()->currentIndex();
    presetName = dialog->NameBox()->text();
    dialog->NameBox()->setText("Object Pascal");
    dialog->LanguageBox()->setCurrentIndex(3);
    emit dialog->LanguageBox()->activated(3);
    dialog->OkButton()->click();
  });
  const CheckState before = Group(1)->GetCheckState();
  Choose(Group(1), CFilterTreeCommands::ID_MODIFY);
  EXPECT_EQ(title, "Modify Filter Group");
  EXPECT_EQ(presetIndex, 1);  // type 301
  EXPECT_EQ(presetName, "Pascal");
  EXPECT_EQ(Group(1)->Text(), "Object Pascal");
  EXPECT_EQ(Group(1)->Type(), "10001");
  EXPECT_EQ(Group(1)->GetCheckState(), before);

  // A group without a usable type opens with no language chosen.
  DriveModal<CFilterGroupDlg>([&](CFilterGroupDlg* dialog) {
    presetIndex = dialog->LanguageBox()->currentIndex();
    dialog->CancelButton()->click();
  });
  Choose(Group(2), CFilterTreeCommands::ID_MODIFY);
  EXPECT_EQ(presetIndex, -1);
  EXPECT_EQ(Group(2)->Type(), "");
}

TEST_F(FilterTreeCommandsTest, RemoveAsksFirstAndDerivesTheStatesAgain) {
  QSignalSpy notified(ctrl.get(), &CFilterTreeCtrl::ID_TREE_ITEM_SELECTED_EVENT);
  // No keeps the item.
  auto message = ExpectMessage(QMessageBox::No);
  Choose(Group(0)->Child(1), CFilterTreeCommands::ID_REMOVE);
  EXPECT_EQ(message->text, "Are you sure to remove this item?");
  EXPECT_EQ(message->icon, QMessageBox::Question);
  EXPECT_EQ(message->caption, "Tallyfox");
  EXPECT_EQ(message->buttons, QList<QMessageBox::StandardButton>({QMessageBox::Yes, QMessageBox::No}));
  EXPECT_EQ(Group(0)->ChildCount(), 2);
  EXPECT_EQ(notified.count(), 0);

  // Removing the only unchecked file type leaves the group checked.
  message = ExpectMessage(QMessageBox::Yes);
  Choose(Group(0)->Child(1), CFilterTreeCommands::ID_REMOVE);
  EXPECT_EQ(Group(0)->ChildCount(), 1);
  EXPECT_EQ(Group(0)->GetCheckState(), CHECK_CHECKED);
  EXPECT_EQ(notified.count(), 1);

  // A group with file types says that they go too.
  message = ExpectMessage(QMessageBox::Yes);
  Choose(Group(1), CFilterTreeCommands::ID_REMOVE);
  EXPECT_EQ(message->text,
            "Are you sure to remove this item?\nIf you click \"Yes\", this item and all of its children items will be "
            "removed.");
  ASSERT_EQ(Root()->ChildCount(), 3);
  EXPECT_EQ(Group(1)->Text(), "Empty group");
  EXPECT_EQ(notified.count(), 2);
}

TEST_F(FilterTreeCommandsTest, AddFilterGroupAppendsAnUncheckedGroup) {
  QString title;
  QString name = "not read";
  int index = -2;
  bool firstShown = false;
  DriveModal<CFilterGroupDlg>([&](CFilterGroupDlg* dialog) {
    title = dialog->windowTitle();
    name = dialog->NameBox()->text();
    index = dialog->LanguageBox()->currentIndex();
    firstShown = dialog->Browser()->GetSelectedLangType() == 0;
    dialog->NameBox()->setText("Scripts");
    dialog->LanguageBox()->setCurrentIndex(2);
    emit dialog->LanguageBox()->activated(2);
    dialog->OkButton()->click();
  });
  Choose(Root(), CFilterTreeCommands::ID_ADD_FILTER_GROUP);
  EXPECT_EQ(title, "Add Filter Group");
  EXPECT_EQ(name, "");
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(firstShown);
  ASSERT_EQ(Root()->ChildCount(), 5);
  CFilterTreeItem* added = Group(4);
  EXPECT_EQ(added->Kind(), "language");
  EXPECT_EQ(added->Text(), "Scripts");
  EXPECT_EQ(added->Type(), "2601");
  EXPECT_EQ(added->GetCheckState(), CHECK_UNCHECKED);
  EXPECT_FALSE(added->HasChildren());
  EXPECT_EQ(Root()->GetCheckState(), CHECK_PARTIAL);
}

TEST_F(FilterTreeCommandsTest, AddFileTypeAddsACheckedOneAndDerivesTheGroup) {
  // To an unchecked group with file types: the group becomes partly checked.
  auto seen = DriveProperties(QStringList{"Includes", "*.inc"});
  Choose(Group(1), CFilterTreeCommands::ID_ADD_FILE_TYPE);
  EXPECT_EQ(seen->title, "Add New File Type");
  EXPECT_EQ(seen->labels, QStringList({"Name:", "File Type Filter:"}));
  EXPECT_EQ(seen->values, QStringList({"", ""}));
  ASSERT_EQ(Group(1)->ChildCount(), 2);
  EXPECT_EQ(Group(1)->Child(1)->Text(), "Includes");
  EXPECT_EQ(Group(1)->Child(1)->Type(), "*.inc");
  EXPECT_EQ(Group(1)->Child(1)->GetCheckState(), CHECK_CHECKED);
  EXPECT_EQ(Group(1)->GetCheckState(), CHECK_PARTIAL);

  // To an empty group, even without a pattern list: the group becomes checked.
  DriveProperties(QStringList{"Nothing", ""});
  Choose(Group(2), CFilterTreeCommands::ID_ADD_FILE_TYPE);
  ASSERT_EQ(Group(2)->ChildCount(), 1);
  EXPECT_EQ(Group(2)->Child(0)->Type(), "");
  EXPECT_EQ(Group(2)->GetCheckState(), CHECK_CHECKED);
}

TEST_F(FilterTreeCommandsTest, ExpandAndCollapseWalkTheSubtree) {
  auto expanded = [this](const CFilterTreeItem* item) { return ctrl->isExpanded(ctrl->IndexFromItem(item)); };
  Choose(Root(), CFilterTreeCommands::ID_COLLAPSE_ALL);
  EXPECT_TRUE(Root()->IsExpanded());
  EXPECT_TRUE(expanded(Root()));
  for (int row : {0, 1, 3}) {
    EXPECT_FALSE(Group(row)->IsExpanded()) << row;
    EXPECT_FALSE(expanded(Group(row))) << row;
  }

  // Only groups that are checked or partly checked.
  Choose(Root(), CFilterTreeCommands::ID_EXPAND_ALL_CHECKED);
  EXPECT_TRUE(expanded(Group(0)));   // partial
  EXPECT_FALSE(expanded(Group(1)));  // unchecked
  EXPECT_TRUE(expanded(Group(3)));   // checked, after the empty group

  Choose(Root(), CFilterTreeCommands::ID_EXPAND_ALL);
  for (int row : {0, 1, 3}) EXPECT_TRUE(expanded(Group(row))) << row;
}

TEST_F(FilterTreeCommandsTest, RestoreToDefaultAsksAndLoadsTheShippedTree) {
  auto message = ExpectMessage(QMessageBox::No);
  Choose(Root(), CFilterTreeCommands::ID_RESTORE_DEFAULT);
  EXPECT_EQ(message->text,
            "Are you sure you to restore the entire filter tree to the default?\nIf you click \"Yes\", all the changes "
            "you made will be lost.");
  EXPECT_EQ(message->icon, QMessageBox::Question);
  EXPECT_EQ(Root()->ChildCount(), 4);

  message = ExpectMessage(QMessageBox::Yes);
  Choose(Root(), CFilterTreeCommands::ID_RESTORE_DEFAULT);
  ASSERT_NE(Root(), nullptr);
  ASSERT_EQ(Root()->ChildCount(), 1);
  EXPECT_EQ(Group(0)->Text(), "Default C");
  EXPECT_EQ(ctrl->model()->rowCount(ctrl->IndexFromItem(Root())), 1);

  // Without a shipped tree the tree is left empty, and no menu opens any more.
  dir.Write("dat/default/filter_tree.xml", "not xml");
  message = ExpectMessage(QMessageBox::Yes);
  Choose(Root(), CFilterTreeCommands::ID_RESTORE_DEFAULT);
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(ctrl->model()->rowCount(), 0);
  menusOpened = 0;
  RequestMenu(QPoint(20, 8));
  EXPECT_EQ(menusOpened, 0);
}

}  // namespace
