// The filter tree view: its state images, clicks on the boxes and the space
// bar by the tree's rules, its icons and hit test, and expansion kept in step
// with the model.
#include <QImage>
#include <QSignalSpy>

#include "filters/ui/filter_tree_ctrl.h"
#include "filters/ui/filter_tree_model.h"
#include "main_window_support.h"
#include "platform/ui/shell_icons.h"

namespace main_window_test {
namespace {

class FilterTreeCtrlTest : public AppFolderTest {
 protected:
  void SetUp() override {
    AppFolderTest::SetUp();
    dlg = OpenMainWindow();
    view = dlg->GetPanel()->FilterTreeCtrl();
    tree = &dlg->GetPanel()->FilterTree();
    root = tree->FirstItem();
    ASSERT_NE(root, nullptr);
    cpp = root->Child(0);
    java = root->Child(1);
    sources = cpp->Child(0);
    headers = cpp->Child(1);
  }
  void TearDown() override {
    dlg.reset();
    AppFolderTest::TearDown();
  }
  void ClickBox(CFilterTreeItem* item) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CheckBoxRect(view->IndexFromItem(item)).center());
  }
  std::vector<int> States() const {
    std::vector<int> states;
    tree->WalkTree(root, [&](CFilterTreeItem& item) {
      states.push_back(item.GetCheckState());
      return true;
    });
    return states;  // breadth-first: root, C/C++, Java, C Sources, C Headers, Java Sources
  }

  std::unique_ptr<CMainDlg> dlg;
  CFilterTreeCtrl* view = nullptr;
  CFilterTree* tree = nullptr;
  CFilterTreeItem* root = nullptr;
  CFilterTreeItem* cpp = nullptr;
  CFilterTreeItem* java = nullptr;
  CFilterTreeItem* sources = nullptr;
  CFilterTreeItem* headers = nullptr;
};

TEST_F(FilterTreeCtrlTest, LoadedTreeShowsItsItemsStatesAndExpansion) {
  EXPECT_EQ(view->model()->rowCount(), 1);
  EXPECT_EQ(view->IndexFromItem(cpp).data().toString(), "C/C++");
  EXPECT_EQ(States(), (std::vector<int>{CHECK_PARTIAL, CHECK_CHECKED, CHECK_UNCHECKED, CHECK_CHECKED, CHECK_CHECKED,
                                        CHECK_UNCHECKED}));
  EXPECT_TRUE(view->isExpanded(view->IndexFromItem(root)));
  EXPECT_TRUE(view->isExpanded(view->IndexFromItem(cpp)));
  EXPECT_FALSE(view->isExpanded(view->IndexFromItem(java)));
  EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(FilterTreeCtrlTest, StateImagesAreDrawnInTheBoxOfEveryItem) {
  QImage image = view->viewport()->grab().toImage();
  const qreal ratio = image.devicePixelRatio();
  for (CFilterTreeItem* item : {root, cpp, java, sources, headers}) {
    const QRect box = view->CheckBoxRect(view->IndexFromItem(item));
    EXPECT_EQ(box.size(), QSize(13, 13));
    const QPoint corner = (box.topLeft() + QPoint(0, 6)) * ratio;
    EXPECT_EQ(QColor(image.pixel(corner)), QColor(51, 102, 153)) << item->Text();
  }
  // The tick of a checked item, none in an unchecked one.
  const QRect checked = view->CheckBoxRect(view->IndexFromItem(sources));
  const QRect unchecked = view->CheckBoxRect(view->IndexFromItem(java));
  EXPECT_EQ(QColor(image.pixel((checked.topLeft() + QPoint(6, 7)) * ratio)), QColor(51, 153, 51));
  EXPECT_EQ(QColor(image.pixel((unchecked.topLeft() + QPoint(6, 7)) * ratio)), QColor(Qt::white));
}

TEST_F(FilterTreeCtrlTest, ClicksOnBoxesFollowTheTreeRulesSelectTheItemAndNotify) {
  QSignalSpy notified(view, &CFilterTreeCtrl::ID_TREE_ITEM_SELECTED_EVENT);

  ClickBox(sources);  // checked among checked siblings: unchecked, group and root partial
  EXPECT_EQ(States(), (std::vector<int>{CHECK_PARTIAL, CHECK_PARTIAL, CHECK_UNCHECKED, CHECK_UNCHECKED,
                                        CHECK_CHECKED, CHECK_UNCHECKED}));
  EXPECT_EQ(view->GetSelectedItem(), sources);
  ASSERT_EQ(notified.count(), 1);
  EXPECT_EQ(notified[0][0].toInt(), 0);
  EXPECT_EQ(notified[0][1].toUInt(), unsigned(TVHT_ONITEMSTATEICON));

  ClickBox(cpp);  // partial: the group and its file types become checked
  EXPECT_EQ(States(), (std::vector<int>{CHECK_PARTIAL, CHECK_CHECKED, CHECK_UNCHECKED, CHECK_CHECKED, CHECK_CHECKED,
                                        CHECK_UNCHECKED}));
  ClickBox(java);  // the last unchecked group: the root becomes checked
  EXPECT_EQ(States(), std::vector<int>(6, CHECK_CHECKED));
  ClickBox(root);
  EXPECT_EQ(States(), std::vector<int>(6, CHECK_UNCHECKED));
  EXPECT_EQ(notified.count(), 4);

  // A click on the label selects without a change; a double click on a box
  // toggles once and does not close the group.
  const QRect label = view->visualRect(view->IndexFromItem(headers));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(label.right() - 2, label.center().y()));
  EXPECT_EQ(view->GetSelectedItem(), headers);
  EXPECT_EQ(notified.count(), 4);
  DoubleClick(view->viewport(), view->CheckBoxRect(view->IndexFromItem(cpp)).center());
  EXPECT_EQ(cpp->GetCheckState(), CHECK_CHECKED);
  EXPECT_TRUE(view->isExpanded(view->IndexFromItem(cpp)));
}

TEST_F(FilterTreeCtrlTest, SpaceTogglesTheSelectedItemUnlessItHasNoBox) {
  QSignalSpy notified(view, &CFilterTreeCtrl::ID_TREE_ITEM_SELECTED_EVENT);
  view->SelectItem(java);
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(java->GetCheckState(), CHECK_CHECKED);
  EXPECT_EQ(root->GetCheckState(), CHECK_CHECKED);
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(java->GetCheckState(), CHECK_UNCHECKED);
  EXPECT_EQ(notified.count(), 0);

  tree->SetCheckState(headers, CHECK_NONE);
  view->SelectItem(headers);
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(headers->GetCheckState(), CHECK_NONE);
  // Without a box there is nothing to click either.
  unsigned flags = 0;
  view->HitTest(view->CheckBoxRect(view->IndexFromItem(headers)).center(), &flags);
  EXPECT_NE(flags, unsigned(TVHT_ONITEMSTATEICON));

  // Other keys keep their usual work.
  view->SelectItem(cpp);
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(view->GetSelectedItem(), sources);
}

TEST_F(FilterTreeCtrlTest, RightPressChangesNothingAndTheHitTestNamesThePartsOfAnItem) {
  view->SelectItem(cpp);
  QTest::mousePress(view->viewport(), Qt::RightButton, {}, view->visualRect(view->IndexFromItem(java)).center());
  QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, view->visualRect(view->IndexFromItem(java)).center());
  EXPECT_EQ(view->GetSelectedItem(), cpp);

  const QModelIndex index = view->IndexFromItem(sources);
  unsigned flags = 0;
  EXPECT_EQ(view->HitTest(view->CheckBoxRect(index).center(), &flags), index);
  EXPECT_EQ(flags, unsigned(TVHT_ONITEMSTATEICON));
  const QRect box = view->CheckBoxRect(index);
  EXPECT_EQ(view->HitTest(QPoint(box.right() + 3 + 8, box.center().y()), &flags), index);
  EXPECT_EQ(flags, unsigned(TVHT_ONITEMICON));
  EXPECT_EQ(view->HitTest(QPoint(box.right() + 3 + 16 + 12, box.center().y()), &flags), index);
  EXPECT_EQ(flags, unsigned(TVHT_ONITEMLABEL));
  EXPECT_EQ(view->HitTest(QPoint(view->viewport()->width() - 2, box.center().y()), &flags), index);
  EXPECT_EQ(flags, unsigned(TVHT_ONITEMRIGHT));
  EXPECT_FALSE(view->HitTest(QPoint(20, view->viewport()->height() - 2), &flags).isValid());
  EXPECT_EQ(flags, unsigned(TVHT_NOWHERE));
}

TEST_F(FilterTreeCtrlTest, FoldersOpenWhenSelectedAndFileTypesShowTheirFilesIcon) {
  const QModelIndex group = view->IndexFromItem(cpp);
  const QModelIndex file = view->IndexFromItem(sources);
  EXPECT_EQ(qvariant_cast<QIcon>(group.data(Qt::DecorationRole)).cacheKey(), GetClosedFolderIcon().cacheKey());
  EXPECT_EQ(qvariant_cast<QIcon>(group.data(CFilterTreeModel::SelectedIconRole)).cacheKey(),
            GetOpenFolderIcon().cacheKey());
  EXPECT_EQ(qvariant_cast<QIcon>(file.data(Qt::DecorationRole)).cacheKey(), GetShellIcon(QStringLiteral("*.c")).cacheKey());
}

TEST_F(FilterTreeCtrlTest, ExpansionStaysInStepBothWays) {
  view->collapse(view->IndexFromItem(cpp));
  EXPECT_FALSE(cpp->IsExpanded());
  view->expand(view->IndexFromItem(java));
  EXPECT_TRUE(java->IsExpanded());
  tree->CollapseAll(root);
  EXPECT_TRUE(view->isExpanded(view->IndexFromItem(root)));
  EXPECT_FALSE(view->isExpanded(view->IndexFromItem(cpp)));
  EXPECT_FALSE(view->isExpanded(view->IndexFromItem(java)));
  tree->ExpandAll(root);
  EXPECT_TRUE(view->isExpanded(view->IndexFromItem(java)));

  // A new tree from the file brings the file's expansion.
  ASSERT_TRUE(tree->RestoreDefault());
  root = tree->FirstItem();
  EXPECT_TRUE(view->isExpanded(view->IndexFromItem(root->Child(0))));
  EXPECT_FALSE(view->isExpanded(view->IndexFromItem(root->Child(1))));
}

TEST_F(FilterTreeCtrlTest, ClosingWritesTheTreeWithTheUsersChanges) {
  ClickBox(java);
  view->collapse(view->IndexFromItem(cpp));
  dlg.reset();
  CFilterTree saved;
  ASSERT_TRUE(saved.LoadFilterTree(UserFile("filter_tree.xml")));
  EXPECT_EQ(saved.FirstItem()->GetCheckState(), CHECK_CHECKED);
  EXPECT_FALSE(saved.FirstItem()->Child(0)->IsExpanded());
}

}  // namespace
}  // namespace main_window_test
