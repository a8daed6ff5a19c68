#include "filters/filter_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tree_builder.h"

namespace {

using filters_test::Build;
using filters_test::Describe;
using filters_test::Find;

// All (root)
//   C: Sources *.c (checked), Headers *.h (checked)
//   Python: Scripts *.py (unchecked)
//   Empty: no file types
void BuildStandard(CFilterTree& tree) {
  Build(tree, {
                  {0, "root", "All", "", 1},
                  {1, "language", "C", "101", 1},
                  {2, "file", "Sources", "*.c", 3},
                  {2, "file", "Headers", "*.h", 3},
                  {1, "language", "Python", "102", 1},
                  {2, "file", "Scripts", "*.py", 1},
                  {1, "language", "Empty", "103", 1},
              });
  tree.RecomputeGroupStates(true);
}

TEST(FilterTree, StandardTreeDerivesItsStates) {
  CFilterTree tree;
  BuildStandard(tree);
  EXPECT_EQ(Describe(tree), "All=2 C=3 Python=1 Empty=1 Sources=3 Headers=3 Scripts=1");
}

TEST(FilterTree, WalkTreeIsBreadthFirstOverStartAndFollowingSiblings) {
  CFilterTree tree;
  BuildStandard(tree);
  std::vector<std::string> seen;
  auto record = [&](CFilterTreeItem& item) {
    seen.push_back(item.Text());
    return true;
  };

  EXPECT_TRUE(tree.WalkTree(Find(tree, "C"), record));
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "Python", "Empty", "Sources", "Headers", "Scripts"}));

  seen.clear();
  EXPECT_TRUE(tree.WalkTree(Find(tree, "Python"), record));
  EXPECT_EQ(seen, (std::vector<std::string>{"Python", "Empty", "Scripts"}));

  seen.clear();
  EXPECT_FALSE(tree.WalkTree(tree.FirstItem(), [&](CFilterTreeItem& item) {
    seen.push_back(item.Text());
    return item.Text() != "Python";
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"All", "C", "Python"}));

  seen.clear();
  EXPECT_TRUE(tree.WalkTree(nullptr, record));
  EXPECT_TRUE(seen.empty());
}

TEST(FilterTree, NavigationMatchesTheOutline) {
  CFilterTree tree;
  BuildStandard(tree);
  CFilterTreeItem* root = tree.FirstItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(tree.TopLevelCount(), 1);
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_EQ(root->Row(), 0);
  EXPECT_EQ(root->ChildCount(), 3);
  CFilterTreeItem* python = root->Child(1);
  EXPECT_EQ(python->Text(), "Python");
  EXPECT_EQ(python->Parent(), root);
  EXPECT_EQ(python->Row(), 1);
  EXPECT_EQ(python->PreviousSibling()->Text(), "C");
  EXPECT_EQ(python->NextSibling()->Text(), "Empty");
  EXPECT_EQ(python->NextSibling()->NextSibling(), nullptr);
  EXPECT_EQ(root->Child(3), nullptr);
  EXPECT_EQ(root->Child(-1), nullptr);
  EXPECT_TRUE(python->HasFolderIcon());
  CFilterTreeItem* scripts = python->FirstChild();
  EXPECT_FALSE(scripts->HasFolderIcon());
  EXPECT_EQ(scripts->IconFileName(), "*.py");
  EXPECT_EQ(scripts->Data().kind, "file");
  EXPECT_EQ(scripts->Data().type, "*.py");
}

struct CheckCase {
  const char* name;
  std::function<void(CFilterTree&)> action;
  const char* expected;
  // Test names show the case, not its bytes.
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class CheckStateRules : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckStateRules, GiveTheExpectedStates) {
  CFilterTree tree;
  BuildStandard(tree);
  GetParam().action(tree);
  EXPECT_EQ(Describe(tree), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FilterTree, CheckStateRules,
    ::testing::Values(
        CheckCase{"UncheckOneOfAllCheckedFileTypes",
                  [](CFilterTree& ft) { ft.ClickCheckBox(Find(ft, "Sources")); },
                  "All=2 C=2 Python=1 Empty=1 Sources=1 Headers=3 Scripts=1"},
        CheckCase{"CheckPartialGroupWithOthersChecked",
                  [](CFilterTree& ft) {
                    ft.SetCheckState(Find(ft, "Python"), CHECK_CHECKED);
                    ft.SetCheckState(Find(ft, "Empty"), CHECK_CHECKED);
                    ft.SetCheckState(Find(ft, "Sources"), CHECK_UNCHECKED);
                    ASSERT_EQ(Find(ft, "C")->GetCheckState(), CHECK_PARTIAL);
                    ft.ClickCheckBox(Find(ft, "C"));
                  },
                  "All=3 C=3 Python=3 Empty=3 Sources=3 Headers=3 Scripts=3"},
        CheckCase{"ClickRootChecksEverything", [](CFilterTree& ft) { ft.ClickCheckBox(ft.FirstItem()); },
                  "All=3 C=3 Python=3 Empty=3 Sources=3 Headers=3 Scripts=3"},
        CheckCase{"ClickRootTwiceUnchecksEverything",
                  [](CFilterTree& ft) {
                    ft.ClickCheckBox(ft.FirstItem());
                    ft.ClickCheckBox(ft.FirstItem());
                  },
                  "All=1 C=1 Python=1 Empty=1 Sources=1 Headers=1 Scripts=1"},
        CheckCase{"GroupStatePushedToItsFileTypes",
                  [](CFilterTree& ft) { ft.SetCheckState(Find(ft, "Python"), CHECK_CHECKED); },
                  "All=2 C=3 Python=3 Empty=1 Sources=3 Headers=3 Scripts=3"},
        CheckCase{"NoneTouchesOnlyTheItem",
                  [](CFilterTree& ft) { ft.SetCheckState(Find(ft, "Headers"), CHECK_NONE); },
                  "All=2 C=3 Python=1 Empty=1 Sources=3 Headers=0 Scripts=1"},
        CheckCase{"SiblingsWithoutCheckBoxAreIgnored",
                  [](CFilterTree& ft) {
                    ft.SetCheckState(Find(ft, "Headers"), CHECK_NONE);
                    ft.ClickCheckBox(Find(ft, "Sources"));
                  },
                  "All=1 C=1 Python=1 Empty=1 Sources=1 Headers=0 Scripts=1"},
        CheckCase{"SpaceOnItemWithoutCheckBoxDoesNothing",
                  [](CFilterTree& ft) {
                    ft.SetCheckState(Find(ft, "Scripts"), CHECK_NONE);
                    EXPECT_FALSE(ft.ToggleCheckState(Find(ft, "Scripts")));
                  },
                  "All=2 C=3 Python=1 Empty=1 Sources=3 Headers=3 Scripts=0"},
        CheckCase{"SpaceChecksPartialRoot",
                  [](CFilterTree& ft) { EXPECT_TRUE(ft.ToggleCheckState(ft.FirstItem())); },
                  "All=3 C=3 Python=3 Empty=3 Sources=3 Headers=3 Scripts=3"},
        CheckCase{"SpaceUnchecksCheckedItem",
                  [](CFilterTree& ft) { EXPECT_TRUE(ft.ToggleCheckState(Find(ft, "Headers"))); },
                  "All=2 C=2 Python=1 Empty=1 Sources=3 Headers=1 Scripts=1"},
        CheckCase{"ClickOnItemWithoutCheckBoxChecksIt",
                  [](CFilterTree& ft) {
                    ft.SetCheckState(Find(ft, "Scripts"), CHECK_NONE);
                    ft.ClickCheckBox(Find(ft, "Scripts"));
                  },
                  "All=2 C=3 Python=3 Empty=1 Sources=3 Headers=3 Scripts=3"},
        CheckCase{"OutOfRangeStateIgnored",
                  [](CFilterTree& ft) { ft.SetCheckState(Find(ft, "Scripts"), static_cast<CheckState>(7)); },
                  "All=2 C=3 Python=1 Empty=1 Sources=3 Headers=3 Scripts=1"}),
    [](const ::testing::TestParamInfo<CheckCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FilterTree, RecomputeNormalizesLeavesAndDerivesGroups) {
  CFilterTree tree;
  Build(tree, {
                  {0, "root", "R", "", 3},
                  {1, "language", "Mixed", "1", 1},
                  {2, "file", "A", "*.a", 3},
                  {2, "file", "B", "*.b", 2},
                  {1, "language", "Lonely", "2", 2},
                  {1, "language", "Ticked", "3", 3},
                  {1, "language", "Same", "4", 0},
                  {2, "file", "C", "*.c", 0},
              });
  tree.RecomputeGroupStates(false);
  // Without normalizing, the leaf states stand as they are.
  EXPECT_EQ(Describe(tree), "R=2 Mixed=2 Lonely=1 Ticked=3 Same=0 A=3 B=2 C=0");

  tree.RecomputeGroupStates(true);
  EXPECT_EQ(Describe(tree), "R=2 Mixed=2 Lonely=1 Ticked=3 Same=1 A=3 B=1 C=1");
}

TEST(FilterTree, RecomputeGivesRootTheStateAllGroupsShare) {
  CFilterTree tree;
  Build(tree, {
                  {0, "root", "R", "", 1},
                  {1, "language", "G1", "1", 1},
                  {2, "file", "A", "*.a", 3},
                  {1, "language", "G2", "2", 3},
              });
  tree.RecomputeGroupStates(true);
  EXPECT_EQ(Describe(tree), "R=3 G1=3 G2=3 A=3");
}

TEST(FilterTree, RemoveOnlyUncheckedFileTypeChecksGroup) {
  CFilterTree tree;
  BuildStandard(tree);
  tree.SetCheckState(Find(tree, "Headers"), CHECK_UNCHECKED);
  ASSERT_EQ(Find(tree, "C")->GetCheckState(), CHECK_PARTIAL);
  EXPECT_TRUE(tree.RemoveItem(Find(tree, "Headers")));
  EXPECT_EQ(Describe(tree), "All=2 C=3 Python=1 Empty=1 Sources=3 Scripts=1");
}

TEST(FilterTree, RemoveGroupTakesItsSubtreeAndRederivesRoot) {
  CFilterTree tree;
  BuildStandard(tree);
  EXPECT_TRUE(tree.RemoveItem(Find(tree, "Python")));
  EXPECT_TRUE(tree.RemoveItem(Find(tree, "Empty")));
  EXPECT_EQ(Describe(tree), "All=3 C=3 Sources=3 Headers=3");
  // The root stays: the tree keeps its shape.
  EXPECT_FALSE(tree.RemoveItem(tree.FirstItem()));
  EXPECT_FALSE(tree.RemoveItem(nullptr));
  EXPECT_EQ(Describe(tree), "All=3 C=3 Sources=3 Headers=3");
}

TEST(FilterTree, AddedFileTypeIsCheckedAndRederivesGroup) {
  CFilterTree tree;
  BuildStandard(tree);
  CFilterTreeItem* added = tree.AddFileType(Find(tree, "Python"), "Stubs", "*.pyi");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Kind(), "file");
  EXPECT_EQ(added->Type(), "*.pyi");
  EXPECT_EQ(added->Row(), 1);
  EXPECT_EQ(Find(tree, "Python")->GetCheckState(), CHECK_PARTIAL);

  tree.AddFileType(Find(tree, "Empty"), "Any", "*.x");
  EXPECT_EQ(Describe(tree), "All=2 C=3 Python=2 Empty=3 Sources=3 Headers=3 Scripts=1 Stubs=3 Any=3");

  // Empty values are stored as they are.
  CFilterTreeItem* blank = tree.AddFileType(Find(tree, "Empty"), "", "");
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->Text(), "");
  EXPECT_EQ(blank->Type(), "");

  EXPECT_EQ(tree.AddFileType(tree.FirstItem(), "Wrong", "*.w"), nullptr);
  EXPECT_EQ(tree.AddFileType(Find(tree, "Scripts"), "Wrong", "*.w"), nullptr);
}

TEST(FilterTree, AddedGroupIsUncheckedAndLeavesRootPartial) {
  CFilterTree tree;
  BuildStandard(tree);
  tree.ClickCheckBox(tree.FirstItem());
  CFilterTreeItem* group = tree.AddFilterGroup(tree.FirstItem(), "Go", 205);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Kind(), "language");
  EXPECT_EQ(group->Type(), "205");
  EXPECT_EQ(group->Row(), 3);
  EXPECT_FALSE(group->HasChildren());
  EXPECT_EQ(Describe(tree), "All=2 C=3 Python=3 Empty=3 Go=1 Sources=3 Headers=3 Scripts=3");
  EXPECT_EQ(tree.AddFilterGroup(Find(tree, "C"), "Wrong", 1), nullptr);
}

// Every item knows its place among its siblings after insertions and
// deletions at the front, in the middle and at the end.
TEST(FilterTree, RowsStayRightWhenSiblingsComeAndGo) {
  CFilterTree tree;
  CFilterTreeItem* root = tree.InsertItem(nullptr, "root", "R", "", 1);
  std::vector<CFilterTreeItem*> groups;
  for (int i = 0; i < 6; ++i) groups.push_back(tree.InsertItem(root, "language", "G" + std::to_string(i), "", 1));
  ASSERT_TRUE(tree.DeleteItem(groups[2]));
  ASSERT_TRUE(tree.DeleteItem(groups[0]));
  ASSERT_TRUE(tree.DeleteItem(groups[5]));
  groups = {groups[1], groups[3], groups[4], tree.InsertItem(root, "language", "G6", "", 1)};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(groups[i]->Row(), static_cast<int>(i));
    EXPECT_EQ(root->Child(static_cast<int>(i)), groups[i]);
    EXPECT_EQ(groups[i]->NextSibling(), i + 1 < groups.size() ? groups[i + 1] : nullptr);
    EXPECT_EQ(groups[i]->PreviousSibling(), i > 0 ? groups[i - 1] : nullptr);
  }
  EXPECT_EQ(root->Row(), 0);
}

TEST(FilterTree, InsertRefusesUnknownKinds) {
  CFilterTree tree;
  EXPECT_EQ(tree.InsertItem(nullptr, "Root", "R", "", 1), nullptr);
  EXPECT_EQ(tree.InsertItem(nullptr, "", "R", "", 1), nullptr);
  EXPECT_TRUE(tree.IsEmpty());
}

TEST(FilterTree, InsertCutsLongLabelsAndClampsStates) {
  CFilterTree tree;
  CFilterTreeItem* root = tree.InsertItem(nullptr, "root", std::string(300, 'x'), "", 9);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), std::string(259, 'x'));
  EXPECT_EQ(root->GetCheckState(), CHECK_UNCHECKED);
}

TEST(FilterTree, ModifyFileTypeKeepsIconForEmptyPatterns) {
  CFilterTree tree;
  BuildStandard(tree);
  CFilterTreeItem* sources = Find(tree, "Sources");
  EXPECT_TRUE(tree.ModifyFileType(sources, "C files", "*.c:*.i"));
  EXPECT_EQ(sources->Text(), "C files");
  EXPECT_EQ(sources->Type(), "*.c:*.i");
  EXPECT_EQ(sources->IconFileName(), "*.c:*.i");

  EXPECT_TRUE(tree.ModifyFileType(sources, "C files", ""));
  EXPECT_EQ(sources->Type(), "");
  EXPECT_EQ(sources->IconFileName(), "*.c:*.i");

  // Unchecked: nothing to announce.
  EXPECT_FALSE(tree.ModifyFileType(Find(tree, "Scripts"), "Py", "*.py:*.pyw"));
  EXPECT_EQ(Find(tree, "Py")->Type(), "*.py:*.pyw");

  EXPECT_FALSE(tree.ModifyFileType(Find(tree, "C"), "x", "*.x"));
  EXPECT_EQ(Find(tree, "C")->Type(), "101");
}

TEST(FilterTree, ModifyFilterGroupWritesTheTypeAsNumber) {
  CFilterTree tree;
  BuildStandard(tree);
  CFilterTreeItem* c = Find(tree, "C");
  tree.ModifyFilterGroup(c, "C and C++", 110);
  EXPECT_EQ(c->Text(), "C and C++");
  EXPECT_EQ(c->Type(), "110");
  EXPECT_EQ(c->GetCheckState(), CHECK_CHECKED);
  tree.ModifyFilterGroup(Find(tree, "Sources"), "x", 1);
  EXPECT_EQ(Find(tree, "Sources")->Type(), "*.c");
}

TEST(FilterTree, GroupLanguageTypeOnlyForPositiveNumbers) {
  const std::pair<const char*, int32_t> cases[] = {
      {"101", 101}, {"101abc", 101}, {"0", 0}, {"-5", 0}, {"abc", 0}, {"", 0}, {" 42", 42},
  };
  for (const auto& [text, expected] : cases) {
    CFilterTree tree;
    CFilterTreeItem* group = tree.InsertItem(nullptr, "language", "G", text, 1);
    EXPECT_EQ(CFilterTree::GroupLanguageType(*group), expected) << text;
  }
}

TEST(FilterTree, ExpandAndCollapseWalks) {
  CFilterTree tree;
  Build(tree, {
                  {0, "root", "R", "", 1},
                  {1, "language", "Empty", "1", 1},
                  {1, "language", "On", "2", 1},
                  {2, "file", "A", "*.a", 3},
                  {1, "language", "Off", "3", 1},
                  {2, "file", "B", "*.b", 1},
              });
  tree.RecomputeGroupStates(true);

  // An empty group first does not end the walk.
  tree.ExpandAll(tree.FirstItem());
  EXPECT_EQ(Describe(tree), "R=2+ Empty=1 On=3+ Off=1+ A=3 B=1");

  tree.CollapseAll(tree.FirstItem());
  EXPECT_EQ(Describe(tree), "R=2+ Empty=1 On=3 Off=1 A=3 B=1");

  tree.SetExpanded(tree.FirstItem(), false);
  tree.ExpandAllChecked(nullptr);
  EXPECT_EQ(Describe(tree), "R=2+ Empty=1 On=3+ Off=1 A=3 B=1");

  // Items outside the chosen states keep what they had.
  tree.SetExpanded(Find(tree, "On"), false);
  tree.SetExpanded(Find(tree, "Off"), true);
  tree.ExpandAllChecked(tree.FirstItem());
  EXPECT_EQ(Describe(tree), "R=2+ Empty=1 On=3+ Off=1+ A=3 B=1");

  // From a group: only its subtree.
  tree.CollapseAll(nullptr);
  EXPECT_EQ(Describe(tree), "R=2 Empty=1 On=3 Off=1 A=3 B=1");
  tree.ExpandAll(Find(tree, "On"));
  EXPECT_EQ(Describe(tree), "R=2 Empty=1 On=3+ Off=1 A=3 B=1");
}

// Records notifications and checks that each arrives while the tree is in
// the shape a Qt model adapter expects.
class RecordingObserver : public CFilterTreeObserver {
 public:
  explicit RecordingObserver(CFilterTree& tree) : m_tree(tree) {}

  void OnItemAboutToBeInserted(CFilterTreeItem* parent, int row) override {
    EXPECT_EQ(Count(parent), row);
    log.push_back("about-insert " + Name(parent) + " " + std::to_string(row));
  }
  void OnItemInserted(CFilterTreeItem* item) override {
    EXPECT_EQ(Holder(item->Parent()), item) << "inserted item is not last";
    log.push_back("inserted " + item->Text());
  }
  void OnItemAboutToBeRemoved(CFilterTreeItem* item) override {
    m_countBefore = Count(item->Parent());
    log.push_back("about-remove " + item->Text());
  }
  void OnItemRemoved(CFilterTreeItem* parent, int row) override {
    EXPECT_EQ(Count(parent), m_countBefore - 1);
    log.push_back("removed " + Name(parent) + " " + std::to_string(row));
  }
  void OnItemChanged(CFilterTreeItem* item, unsigned changes) override {
    log.push_back("changed " + item->Text() + " " + std::to_string(changes));
  }
  void OnAboutToReset() override { log.push_back("about-reset"); }
  void OnReset() override { log.push_back("reset"); }

  std::vector<std::string> log;

 private:
  int Count(CFilterTreeItem* parent) const { return parent ? parent->ChildCount() : m_tree.TopLevelCount(); }
  CFilterTreeItem* Holder(CFilterTreeItem* parent) const {
    return parent ? parent->Child(parent->ChildCount() - 1) : m_tree.TopLevelItem(m_tree.TopLevelCount() - 1);
  }
  static std::string Name(CFilterTreeItem* parent) { return parent ? parent->Text() : "<top>"; }

  CFilterTree& m_tree;
  int m_countBefore = 0;
};

TEST(FilterTree, ObserverHearsEveryChangeInOrder) {
  CFilterTree tree;
  BuildStandard(tree);
  RecordingObserver observer(tree);
  tree.AddObserver(&observer);
  using V = std::vector<std::string>;
  const std::string state = std::to_string(ITEM_CHANGED_STATE);

  tree.ClickCheckBox(Find(tree, "Sources"));
  EXPECT_EQ(observer.log, (V{"changed Sources " + state, "changed C " + state}));

  observer.log.clear();
  tree.AddFileType(Find(tree, "C"), "Inline", "*.inl");
  EXPECT_EQ(observer.log, (V{"about-insert C 2", "inserted Inline"}));

  observer.log.clear();
  tree.RemoveItem(Find(tree, "Sources"));
  EXPECT_EQ(observer.log, (V{"about-remove Sources", "removed C 0", "changed C " + state}));

  observer.log.clear();
  tree.ModifyFileType(Find(tree, "Headers"), "H", "*.hh");
  tree.ModifyFileType(Find(tree, "H"), "H", "");
  tree.SetExpanded(Find(tree, "C"), true);
  tree.SetExpanded(Find(tree, "C"), true);
  tree.SetItemText(Find(tree, "H"), "H");
  EXPECT_EQ(observer.log, (V{"changed H " + std::to_string(ITEM_CHANGED_TEXT),
                             "changed H " + std::to_string(ITEM_CHANGED_TYPE | ITEM_CHANGED_ICON),
                             "changed H " + std::to_string(ITEM_CHANGED_TYPE),
                             "changed C " + std::to_string(ITEM_CHANGED_EXPANDED)}));

  observer.log.clear();
  tree.Clear();
  EXPECT_EQ(observer.log, (V{"about-reset", "reset"}));
  EXPECT_TRUE(tree.IsEmpty());

  tree.RemoveObserver(&observer);
  observer.log.clear();
  BuildStandard(tree);
  EXPECT_TRUE(observer.log.empty());
}

TEST(FilterTree, DeepTreeIsDestroyedWithoutRecursion) {
  CFilterTree tree;
  CFilterTreeItem* item = tree.InsertItem(nullptr, "root", "R", "", 1);
  for (int i = 0; i < 200000; ++i) item = tree.InsertItem(item, "language", "G", "1", 1);
  EXPECT_EQ(item->ChildCount(), 0);
  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
}

}  // namespace
