#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "filters/filter_tree.h"
#include "languages/data_files.h"
#include "platform/file_utils.h"
#include "platform/trace.h"
#include "support/temp_dir.h"
#include "tree_builder.h"

namespace {

using filters_test::Describe;
using filters_test::Find;
using testing_support::ReadFile;
using testing_support::TempDir;

const std::string kFixture = std::string(TALLYFOX_TEST_DATA) + "/filters/filter_tree.xml";

const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

std::string Document(const std::string& rootElement) {
  return std::string(kDeclaration) + "<header version=\"1.0.1.183\" />\n" + rootElement + "\n";
}

// Every element below `node` as "tag attr=value ... [children]", in order.
std::string Outline(const TiXmlNode* node) {
  std::string out;
  for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
    out += "<" + e->ValueStr();
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
      out += " " + a->NameTStr() + "=" + a->ValueStr();
    }
    out += ">" + Outline(e) + "</>";
  }
  return out;
}

bool ParseFile(const std::string& path, TiXmlDocument& document) {
  std::string error;
  return LoadDataDocument(document, path, error);
}

TEST(FilterTreeFile, LoadsTheFixture) {
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree(kFixture));
  EXPECT_EQ(Describe(tree),
            "File Types=2+ C/C++=2+ Caf\xc3\xa9 \xe9t\xe9=3 Empty group=1 C Sources=3 "
            "Headers & \"inline\" <x>=1 Make files=3");
  const CFilterTreeItem* make = Find(tree, "Make files");
  ASSERT_NE(make, nullptr);
  EXPECT_EQ(make->Kind(), "file");
  EXPECT_EQ(make->Type(), "Makefile.:*.mk");
  EXPECT_EQ(make->IconFileName(), "Makefile.:*.mk");
  EXPECT_EQ(tree.FirstItem()->Kind(), "root");
  EXPECT_EQ(tree.FirstItem()->Type(), "");
}

TEST(FilterTreeFile, RoundTripKeepsElementsAttributesAndOrder) {
  TempDir dir;
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree(kFixture));
  const std::string saved = dir / "out/filter_tree.xml";
  ASSERT_TRUE(tree.SaveFilterTree(saved));

  const std::string text = ReadFile(saved);
  EXPECT_EQ(text.rfind(kDeclaration, 0), 0u) << text;

  TiXmlDocument before, after;
  ASSERT_TRUE(ParseFile(kFixture, before));
  ASSERT_TRUE(ParseFile(saved, after));
  ASSERT_NE(after.FirstChildElement("header"), nullptr);
  EXPECT_STREQ(after.FirstChildElement("header")->Attribute("version"), "1.0.1.183");
  // The same elements and attributes in the same order; only the header
  // carries the current version.
  std::string expected = Outline(&before);
  const std::string oldVersion = "version=1.0.0.7";
  ASSERT_NE(expected.find(oldVersion), std::string::npos);
  expected.replace(expected.find(oldVersion), oldVersion.size(), "version=1.0.1.183");
  EXPECT_EQ(Outline(&after), expected);

  // And the saved copy reads back as the same tree.
  CFilterTree again;
  ASSERT_TRUE(again.LoadFilterTree(saved));
  EXPECT_EQ(Describe(again), Describe(tree));
}

struct LoadCase {
  const char* name;
  std::string root;
  std::string expected;
  // Test names show the case, not its bytes.
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class LoadRules : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadRules, GiveTheExpectedTree) {
  TempDir dir;
  const std::string path = dir.Write("filter_tree.xml", Document(GetParam().root));
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree(path));
  EXPECT_EQ(Describe(tree), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FilterTreeFile, LoadRules,
    ::testing::Values(
        LoadCase{"MissingCheckedIsUnchecked",
                 R"(<root text="R"><language text="G" type="1"><file text="F" type="*.c"/></language></root>)",
                 "R=1 G=1 F=1"},
        LoadCase{"PartialLeafBecomesUnchecked",
                 R"(<root text="R" checked="3"><language text="G" type="1" checked="3">)"
                 R"(<file text="A" checked="2"/><file text="B" checked="1"/></language></root>)",
                 "R=1 G=1 A=1 B=1"},
        LoadCase{"GroupStateDerivedFromFileTypes",
                 R"(<root text="R" checked="1"><language text="G" type="1" checked="1">)"
                 R"(<file text="A" checked="3"/><file text="B" checked="1"/></language></root>)",
                 "R=2 G=2 A=3 B=1"},
        LoadCase{"ExpandedOnlyForGroupsWithPositiveValue",
                 R"(<root text="R" expanded="1"><language text="G0" expanded="0"><file text="F" expanded="1"/>)"
                 R"(</language><language text="G2" expanded="2"><file text="E"/></language>)"
                 R"(<language text="Gx"><file text="D"/></language></root>)",
                 "R=1+ G0=1 G2=1+ Gx=1 F=1 E=1 D=1"},
        LoadCase{"StatesOutsideTheRangeAreUnchecked",
                 R"(<root text="R"><other text="O" checked="7"><file text="F" checked="-1"/></other></root>)",
                 "R=1 O=1 F=1"},
        LoadCase{"CommentsSkippedAndAnyTagInserted",
                 R"(<root text="R"><!-- note --><language text="G" type="1" checked="3"/>)"
                 R"(<thing text="T" checked="3"/>text<file text="F" checked="3"/></root>)",
                 "R=3 G=3 T=3 F=3"},
        LoadCase{"ChildlessRootKeepsItsState", R"(<root text="R" checked="3"/>)", "R=3"},
        LoadCase{"LabelCutTo259Bytes", "<root text=\"" + std::string(300, 'a') + "\"/>",
                 std::string(259, 'a') + "=1"}),
    [](const ::testing::TestParamInfo<LoadCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FilterTreeFile, LabelIsCutBeforeAPartialUtf8Character) {
  TempDir dir;
  // 258 bytes, then a two-byte character that the 259-byte limit would split.
  const std::string label = std::string(258, 'a') + "\xc3\xa9" + "tail";
  const std::string path = dir.Write("f.xml", Document("<root text=\"" + label + "\"/>"));
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree(path));
  EXPECT_EQ(tree.FirstItem()->Text(), std::string(258, 'a'));

  // Bytes that are not UTF-8 are cut at the limit as they stand.
  const std::string raw = std::string(258, 'a') + "\xe9\xe9\xe9";
  const std::string rawPath = dir.Write("g.xml", Document("<root text=\"" + raw + "\"/>"));
  CFilterTree other;
  ASSERT_TRUE(other.LoadFilterTree(rawPath));
  EXPECT_EQ(other.FirstItem()->Text(), std::string(258, 'a') + "\xe9");
}

struct BadFile {
  const char* name;
  std::string content;  // written unless `missing`
  bool missing = false;
  bool directory = false;
  // Test names show the case, not its bytes.
  friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
};

class MalformedFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(MalformedFiles, LeaveTheTreeEmptyWithATraceLine) {
  TempDir dir;
  std::string path = dir / "filter_tree.xml";
  if (GetParam().directory) {
    path = dir.MakeDir("folder.xml");
  } else if (!GetParam().missing) {
    dir.Write("filter_tree.xml", GetParam().content);
  }
  brindle::ScopedTraceCapture capture;
  CFilterTree tree;
  EXPECT_FALSE(tree.LoadFilterTree(path));
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_TRUE(capture.Contains("Failed to load file " + path + ". Error=")) << ::testing::PrintToString(capture.Lines());
}

const std::string kGood = Document(R"(<root text="R"><language text="G" type="1"/></root>)");

INSTANTIATE_TEST_SUITE_P(
    FilterTreeFile, MalformedFiles,
    ::testing::Values(BadFile{"Missing", "", true}, BadFile{"Empty", ""}, BadFile{"Truncated", kGood.substr(0, kGood.size() - 20)},
                      BadFile{"NotXml", "hello world\n"},
                      BadFile{"NoRootElement", std::string(kDeclaration) + "<header version=\"1.0.1.183\" />\n"},
                      BadFile{"RootTagInOtherCase", Document(R"(<Root text="R"/>)")},
                      BadFile{"Binary", Document(R"(<root text="R"/>)") + '\0' + "\x01\x02"},
                      BadFile{"UnclosedAttribute", Document(R"(<root text="R><language text="G"/></root>)")},
                      BadFile{"DeeplyNested", Document("<root>" + [] {
                                std::string deep;
                                for (int i = 0; i < 200000; ++i) deep += "<language>";
                                return deep;
                              }())},
                      BadFile{"ManyTinyGroups", Document("<root text=\"R\">" + [] {
                                std::string groups;
                                for (int i = 0; i < 30000; ++i) groups += "<g/>";
                                return groups + "</root>";
                              }())},
                      BadFile{"ManyPatterns", Document("<root text=\"R\"><language text=\"G\" type=\"1\"><file text=\"F\" type=\"" + [] {
                                std::string patterns = "a";
                                for (std::size_t i = 0; i < kMaxFilePatterns; ++i) patterns += ":a";
                                return patterns;
                              }() + "\"/></language></root>")},
                      BadFile{"Directory", "", false, true}),
    [](const ::testing::TestParamInfo<BadFile>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(FilterTreeFile, LoadRefusesATreeThatIsNotEmpty) {
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree(kFixture));
  const std::string before = Describe(tree);
  EXPECT_FALSE(tree.LoadFilterTree(kFixture));
  EXPECT_EQ(Describe(tree), before);
}

TEST(FilterTreeFile, LoadAnnouncesOneReset) {
  struct Counter : CFilterTreeObserver {
    std::vector<std::string> log;
    void OnItemAboutToBeInserted(CFilterTreeItem*, int) override { log.push_back("insert"); }
    void OnItemChanged(CFilterTreeItem*, unsigned) override { log.push_back("changed"); }
    void OnAboutToReset() override { log.push_back("about-reset"); }
    void OnReset() override { log.push_back("reset"); }
  } counter;
  CFilterTree tree;
  tree.AddObserver(&counter);
  ASSERT_TRUE(tree.LoadFilterTree(kFixture));
  EXPECT_EQ(counter.log, (std::vector<std::string>{"about-reset", "reset"}));
}

TEST(FilterTreeFile, EmptyTreeWritesNothing) {
  TempDir dir;
  const std::string path = dir.Write("filter_tree.xml", "previous content");
  CFilterTree tree;
  EXPECT_FALSE(tree.SaveFilterTree(path));
  EXPECT_EQ(ReadFile(path), "previous content");
}

TEST(FilterTreeFile, FailedSaveIsReportedAndKeepsNothingHalfWritten) {
  TempDir dir;
  const std::string blocker = dir.Write("not-a-folder", "x");
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree(kFixture));
  brindle::ScopedTraceCapture capture;
  EXPECT_FALSE(tree.SaveFilterTree(blocker + "/filter_tree.xml"));
  EXPECT_TRUE(capture.Contains("Failed to save file " + blocker + "/filter_tree.xml"));
  EXPECT_EQ(ReadFile(blocker), "x");
}

TEST(FilterTreeFile, SaveIntoReadOnlyFolderKeepsPreviousCopy) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  const std::string folder = dir.MakeDir("user");
  const std::string path = dir.Write("user/filter_tree.xml", kGood);
  ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree(kFixture));
  EXPECT_FALSE(tree.SaveFilterTree(path));
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(ReadFile(path), kGood);
}

TEST(FilterTreeFile, OddBytesInLabelsSurviveSaveAndLoad) {
  TempDir dir;
  CFilterTree tree;
  CFilterTreeItem* root = tree.InsertItem(nullptr, "root", "R", "", 1);
  const std::vector<std::string> labels = {
      "tab\there", "line\nbreak", "quote\" apostrophe' amp& lt< gt>", "raw \xff\xfe bytes", "\x01 control",
      "  spaced  ",
  };
  CFilterTreeItem* group = tree.InsertItem(root, "language", "G", "1", 1);
  for (const std::string& label : labels) tree.InsertItem(group, "file", label, label + ":*.x", 3);
  tree.RecomputeGroupStates(true);

  const std::string path = dir / "filter_tree.xml";
  ASSERT_TRUE(tree.SaveFilterTree(path));
  CFilterTree loaded;
  ASSERT_TRUE(loaded.LoadFilterTree(path));
  ASSERT_NE(loaded.FirstItem(), nullptr);
  const CFilterTreeItem* loadedGroup = loaded.FirstItem()->FirstChild();
  ASSERT_EQ(loadedGroup->ChildCount(), static_cast<int>(labels.size()));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(loadedGroup->Child(static_cast<int>(i))->Text(), labels[i]);
    EXPECT_EQ(loadedGroup->Child(static_cast<int>(i))->Type(), labels[i] + ":*.x");
  }
}

// The data folders below a temporary application folder.
class FilterTreeDataFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = AppFolder();
    SetAppFolder(m_dir.path());
    m_dir.Write("dat/default/filter_tree.xml", ReadFile(kFixture));
  }
  void TearDown() override { SetAppFolder(m_previous); }

  TempDir m_dir;
  std::string m_previous;
};

TEST_F(FilterTreeDataFolders, DefaultPathsReadAndWriteTheRightCopies) {
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree());  // no user copy yet: the default one
  EXPECT_EQ(tree.FirstItem()->Text(), "File Types");

  tree.SetItemText(tree.FirstItem(), "Mine");
  ASSERT_TRUE(tree.SaveFilterTree());  // dat/user is created
  EXPECT_NE(ReadFile(m_dir / "dat/user/filter_tree.xml").find("text=\"Mine\""), std::string::npos);
  EXPECT_EQ(ReadFile(m_dir / "dat/default/filter_tree.xml"), ReadFile(kFixture));

  CFilterTree next;
  ASSERT_TRUE(next.LoadFilterTree());
  EXPECT_EQ(next.FirstItem()->Text(), "Mine");

  ASSERT_TRUE(next.RestoreDefault());
  CFilterTree shipped;
  ASSERT_TRUE(shipped.LoadFilterTree(kFixture));
  EXPECT_EQ(Describe(next), Describe(shipped));
}

TEST_F(FilterTreeDataFolders, RestoreDefaultWithoutDefaultCopyLeavesTreeEmpty) {
  CFilterTree tree;
  ASSERT_TRUE(tree.LoadFilterTree());
  ASSERT_EQ(::unlink((m_dir / "dat/default/filter_tree.xml").c_str()), 0);
  EXPECT_FALSE(tree.RestoreDefault());
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_FALSE(tree.SaveFilterTree());
  EXPECT_FALSE(brindle::FileExists(m_dir / "dat/user/filter_tree.xml"));
}

}  // namespace
