#include "engine/counter_factory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "app/options.h"
#include "engine/builtin_counters.h"
#include "engine/grammar_counter.h"
#include "engine/state_table_counter.h"
#include "filters/file_type_rules.h"
#include "languages/lang_grammar_registry.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// A grammar whose only token is the line comment "//".
void Register(CLangGrammarRegistry& registry, int32_t type, const std::string& name) {
  CLangGrammarBuilder builder;
  builder.AddLineComment("//", -1, true);
  auto entry = std::make_unique<CLangGrammarEntry>();
  entry->type = type;
  entry->name = name;
  entry->grammar = builder.TakeGrammar();
  registry.AddGrammar(std::move(entry));
}

CFileTypeRule Rule(int32_t type, const std::string& name) {
  CFileTypeRule rule;
  rule.languageType = type;
  rule.languageName = name;
  return rule;
}

TEST(CreateCounter, BuiltInTypesFirstThenTheRegistryForTheRest) {
  CLangGrammarRegistry registry;
  // Grammars registered for built-in types are not used for them.
  for (int32_t type : {101, 201, 202, 801, 2601, 2602, 10001}) Register(registry, type, "lang");
  const struct {
    int32_t type;
    const std::type_info* counter;  // nullptr: none
  } cases[] = {
      {101, &typeid(CApostropheCommentCounter)}, {201, &typeid(CSlashCommentCounter)},
      {203, &typeid(CSlashCommentCounter)},      {204, &typeid(CSlashCommentCounter)},
      {901, &typeid(CSlashCommentCounter)},      {801, &typeid(CLeadingTokenCounter)},
      {1201, &typeid(CLeadingTokenCounter)},     {2601, &typeid(CStateTableCounter)},
      {2602, &typeid(CBlockFlagCounter)},        {202, &typeid(CGrammarCounter)},
      {10001, &typeid(CGrammarCounter)},         {203 + 10000, nullptr},
      {302, nullptr},                            {-1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    FileStatistics record;
    auto counter = CreateCounter(c.type, record, 255, registry);
    if (!c.counter) {
      EXPECT_EQ(counter, nullptr);
      continue;
    }
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(typeid(*counter), *c.counter);
    EXPECT_EQ(&counter->Record(), &record);
  }
}

TEST(CountOneFile, AppliesTheModeExceptForTheFixedModeCounters) {
  TempDir dir;
  const std::string path = dir.Write("src/sub/main.c", "x = 1; // note\n");
  CLangGrammarRegistry registry;
  Register(registry, 202, "Java");
  Register(registry, 10001, "Mine");
  const struct {
    int32_t type;
    int32_t mode;
    int32_t code, comment;
  } cases[] = {
      {201, 255, 1, 1},   {201, 248, 0, 0},   {202, 248, 0, 0},  {10001, 255, 1, 1},
      {10001, 248, 0, 0}, {2601, 248, 1, 1},  {2602, 248, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " mode " << c.mode);
    auto record = CountOneFile(path, Rule(c.type, "lang"), registry, c.mode);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, path);
    EXPECT_EQ(record->folder(), dir / "src/sub/");
    EXPECT_EQ(record->name(), "main.c");
    EXPECT_EQ(record->extension(), ".c");
    EXPECT_EQ(record->totalLines, 1);
    EXPECT_EQ(record->mixedLines, 1);
    EXPECT_EQ(record->codeLines, c.code);
    EXPECT_EQ(record->commentLines, c.comment);
  }
}

TEST(CountOneFile, ALanguageWithoutCounterIsListedWithZeroLines) {
  TempDir dir;
  const std::string path = dir.Write("Main.java", "int x; // y\n\n");
  CLangGrammarRegistry registry;
  brindle::ScopedTraceCapture capture;
  auto record = CountOneFile(path, Rule(202, "Java"), registry, 255);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->name(), "Main.java");
  EXPECT_EQ(record->totalLines + record->codeLines + record->commentLines + record->blankLines + record->mixedLines, 0);
  EXPECT_TRUE(capture.Contains("File[" + path + "], Lang[Java:202]\n"));
}

TEST(CountOneFile, AnUnreadableFileGivesARecordToo) {
  TempDir dir;
  auto record = CountOneFile(dir / "gone.c", Rule(201, "C"), CLangGrammarRegistry(), 255);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->name(), "gone.c");
  EXPECT_EQ(record->totalLines, 0);
}

TEST(CountOneFile, TheShortFormUsesTheProcessRegistryAndOptions) {
  TempDir dir;
  const std::string grammar = dir.Write("grammar.xml",
                                        "<lang_grammars><lang_grammar name=\"Mine\" type=\"10001\">"
                                        "<line_comment content=\"--\"/></lang_grammar></lang_grammars>");
  const std::string path = dir.Write("a.mine", "x -- y\n-- z\n");
  CLangGrammarRegistry::DestroyInstance();
  ASSERT_TRUE(CLangGrammarRegistry::InitInstance(grammar));
  const int32_t savedMode = GetOptions().StatisticsMode;

  GetOptions().StatisticsMode = 248;
  auto plain = CountOneFile(path, Rule(10001, "Mine"));
  GetOptions().StatisticsMode = 255;
  auto counted = CountOneFile(path, Rule(10001, "Mine"));

  GetOptions().StatisticsMode = savedMode;
  CLangGrammarRegistry::DestroyInstance();
  EXPECT_EQ(plain->mixedLines, 1);
  EXPECT_EQ(plain->codeLines, 0);
  EXPECT_EQ(plain->commentLines, 1);
  EXPECT_EQ(counted->codeLines, 1);
  EXPECT_EQ(counted->commentLines, 2);
}

}  // namespace
