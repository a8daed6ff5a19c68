#include "languages/lang_grammar_registry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "languages/data_files.h"
#include "platform/file_utils.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

std::unique_ptr<CLangGrammarEntry> Entry(int32_t type, const std::string& name, const std::string& lineComment = "#") {
  CLangGrammarBuilder builder;
  builder.AddLineComment(lineComment, -1, true);
  auto entry = std::make_unique<CLangGrammarEntry>();
  entry->type = type;
  entry->name = name;
  entry->grammar = builder.TakeGrammar();
  return entry;
}

TEST(Registry, NewLanguagesAreNumberedAboveTheLargestType) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const struct {
    std::vector<int32_t> existing;
    int32_t expected;
  } cases[] = {
      {{}, 10001},
      {{101, 2601}, 10001},
      {{10000}, 10001},
      {{101, 10001}, 10002},
      {{101, 10001, 10007}, 10008},
      {{0}, 10001},
      // The largest number cannot be followed: the lowest free one is used.
      {{kMax}, 10001},
      {{10001, 10002, kMax}, 10003},
  };
  for (const auto& c : cases) {
    CLangGrammarRegistry registry;
    for (int32_t type : c.existing) registry.AddGrammar(Entry(type, "existing"));
    registry.AddGrammar(Entry(-1, "new"));
    const CLangGrammarEntry* added = registry.FindGrammar(c.expected);
    ASSERT_NE(added, nullptr) << c.expected;
    EXPECT_EQ(added->name, "new");
    EXPECT_EQ(added->type, c.expected);
  }
}

// Once the largest number is taken, each new language gets the lowest free
// number: many of them in a row (a file of untyped languages), numbers
// taken in between, and a number freed below the ones handed out.
TEST(Registry, AfterTheLargestNumberFreeNumbersAreGivenOutInOrder) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  CLangGrammarRegistry registry;
  registry.AddGrammar(Entry(kMax, "last"));
  registry.AddGrammar(Entry(10005, "taken"));
  constexpr int kNew = 50000;
  for (int i = 0; i < kNew; ++i) registry.AddGrammar(Entry(-1, "new"));
  ASSERT_EQ(registry.GetEntries().size(), static_cast<std::size_t>(kNew + 2));
  // 10001 to 10004, then 10006 on: no gap, no number twice.
  int32_t expected = 10001;
  for (const auto& [type, entry] : registry.GetEntries()) {
    if (type == kMax) break;
    ASSERT_EQ(type, expected);
    ++expected;
  }
  EXPECT_EQ(expected, 10001 + kNew + 1);

  registry.RemoveGrammar(10003);
  registry.AddGrammar(Entry(-1, "again"));
  ASSERT_NE(registry.FindGrammar(10003), nullptr);
  EXPECT_EQ(registry.FindGrammar(10003)->name, "again");
  registry.AddGrammar(Entry(-1, "next"));
  ASSERT_NE(registry.FindGrammar(10001 + kNew + 1), nullptr);
  EXPECT_EQ(registry.FindGrammar(10001 + kNew + 1)->name, "next");
}

TEST(Registry, ARemovedLargestNumberIsGivenOutAgain) {
  CLangGrammarRegistry registry;
  registry.AddGrammar(Entry(101, "Basic"));
  registry.AddGrammar(Entry(-1, "first"));
  registry.AddGrammar(Entry(-1, "second"));
  ASSERT_NE(registry.FindGrammar(10002), nullptr);
  registry.RemoveGrammar(10002);
  registry.RemoveGrammar(4242);  // absent: nothing happens
  registry.AddGrammar(Entry(-1, "third"));
  EXPECT_EQ(registry.FindGrammar(10002)->name, "third");
  EXPECT_EQ(registry.GetEntries().size(), 3u);
}

TEST(Registry, TheFirstEntryOfATypeWins) {
  CLangGrammarRegistry registry;
  brindle::ScopedTraceCapture capture;
  registry.AddGrammar(Entry(201, "C", "//"));
  registry.AddGrammar(Entry(201, "C again", "--"));
  registry.AddGrammar(nullptr);
  ASSERT_EQ(registry.GetEntries().size(), 1u);
  EXPECT_EQ(registry.FindGrammar(201)->name, "C");
  EXPECT_EQ(registry.FindGrammar(201)->grammar->LineCommentAt(0).content, "//");
  EXPECT_EQ(capture.Lines(), std::vector<std::string>{"duplicate lang type [201] exists for lang [C] and [C again]."});
}

TEST(Registry, ReplaceOnlyAnExistingType) {
  CLangGrammarRegistry registry;
  registry.AddGrammar(Entry(10001, "old", "#"));

  auto absent = Entry(10005, "absent");
  EXPECT_FALSE(registry.ReplaceGrammar(absent));
  ASSERT_NE(absent, nullptr);  // still the caller's
  EXPECT_EQ(registry.FindGrammar(10005), nullptr);

  auto replacement = Entry(10001, "new", "%");
  EXPECT_TRUE(registry.ReplaceGrammar(replacement));
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(registry.FindGrammar(10001)->name, "new");
  EXPECT_EQ(registry.FindGrammar(10001)->grammar->LineCommentAt(0).content, "%");
  EXPECT_EQ(registry.GetEntries().size(), 1u);
}

TEST(Registry, DisplayNamesAndRepeatedNames) {
  CLangGrammarRegistry registry;
  registry.AddGrammar(Entry(10000, "Shipped"));
  registry.AddGrammar(Entry(10001, "Mine"));
  registry.AddGrammar(Entry(10002, "Mine"));
  registry.AddGrammar(Entry(10003, ""));
  EXPECT_EQ(registry.FindGrammar(10000)->DisplayName(), "Shipped");
  EXPECT_EQ(registry.FindGrammar(10001)->DisplayName(), "[Customized]: Mine");
  EXPECT_EQ(registry.FindGrammar(10002)->DisplayName(), "[Customized]: Mine");
  EXPECT_EQ(registry.FindGrammar(10003)->DisplayName(), "[Customized]: ");
}

constexpr const char* kDefaultGrammar =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<header version=\"1.0.1.183\" />\n"
    "<lang_grammars>\n"
    "    <lang_grammar name=\"Shell\" type=\"1201\">\n"
    "        <line_comment content=\"#\" />\n"
    "    </lang_grammar>\n"
    "</lang_grammars>\n";

// Points the application folder at a temporary tree for the test.
class RegistryInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedFolder = AppFolder();
    SetAppFolder(m_app.path());
    CLangGrammarRegistry::DestroyInstance();
  }
  void TearDown() override {
    CLangGrammarRegistry::DestroyInstance();
    SetAppFolder(m_savedFolder);
  }
  std::string UserCopy() const { return m_app / "dat/user/lang_grammar.xml"; }

  TempDir m_app;
  std::string m_savedFolder;
};

TEST_F(RegistryInstance, LoadedOnFirstUseAndSavedToTheUserCopyAtExit) {
  m_app.Write("dat/default/lang_grammar.xml", kDefaultGrammar);
  CLangGrammarRegistry& registry = CLangGrammarRegistry::GetInstance();
  EXPECT_EQ(&registry, &CLangGrammarRegistry::GetInstance());
  ASSERT_NE(registry.FindGrammar(1201), nullptr);
  EXPECT_FALSE(CLangGrammarRegistry::InitInstance(m_app / "other.xml"));

  registry.AddGrammar(Entry(-1, "Mine", ";"));
  ASSERT_FALSE(brindle::FileExists(m_app / "dat/user"));
  CLangGrammarRegistry::SaveAndDestroyInstance();
  // The user folder is made for the save; the new language keeps its number.
  CLangGrammarRegistry saved;
  ASSERT_TRUE(saved.LoadGrammarFile(UserCopy()));
  ASSERT_NE(saved.FindGrammar(10001), nullptr);
  EXPECT_EQ(saved.FindGrammar(10001)->name, "Mine");
  EXPECT_NE(saved.FindGrammar(1201), nullptr);

  // The next run reads the user copy.
  EXPECT_NE(CLangGrammarRegistry::GetInstance().FindGrammar(10001), nullptr);
}

TEST_F(RegistryInstance, InitInstanceReadsTheGivenFileAndDestroyWritesNothing) {
  const std::string path = m_app.Write("elsewhere/grammar.xml", kDefaultGrammar);
  EXPECT_TRUE(CLangGrammarRegistry::InitInstance(path));
  EXPECT_FALSE(CLangGrammarRegistry::InitInstance(path));
  EXPECT_NE(CLangGrammarRegistry::GetInstance().FindGrammar(1201), nullptr);
  CLangGrammarRegistry::DestroyInstance();
  EXPECT_FALSE(brindle::FileExists(UserCopy()));
  CLangGrammarRegistry::SaveAndDestroyInstance();  // no instance: nothing to do
  EXPECT_FALSE(brindle::FileExists(UserCopy()));
}

TEST_F(RegistryInstance, AFailedLoadDoesNotLeaveAnEmptyUserCopy) {
  // No default copy at all: the registry starts empty and must not write an
  // empty user copy that would hide the shipped languages later.
  EXPECT_TRUE(CLangGrammarRegistry::GetInstance().GetEntries().empty());
  EXPECT_TRUE(CLangGrammarRegistry::GetInstance().LoadFailed());
  CLangGrammarRegistry::SaveAndDestroyInstance();
  EXPECT_FALSE(brindle::FileExists(UserCopy()));

  // A language added in such a run is saved.
  CLangGrammarRegistry::GetInstance().AddGrammar(Entry(-1, "Mine"));
  CLangGrammarRegistry::SaveAndDestroyInstance();
  EXPECT_TRUE(IsAcceptedDataFile(UserCopy()));
}

TEST_F(RegistryInstance, ADamagedUserCopyIsReplacedButKept) {
  m_app.Write("dat/default/lang_grammar.xml", kDefaultGrammar);
  const std::string damaged = "<header version=\"1.0.1.183\"/><lang_grammars><lang_grammar name=\"Mine\" ty";
  m_app.Write("dat/user/lang_grammar.xml", damaged);
  EXPECT_NE(CLangGrammarRegistry::GetInstance().FindGrammar(1201), nullptr);  // the default copy
  CLangGrammarRegistry::SaveAndDestroyInstance();
  EXPECT_TRUE(IsAcceptedDataFile(UserCopy()));
  EXPECT_EQ(ReadFile(UserCopy() + ".bak"), damaged);
}

}  // namespace
