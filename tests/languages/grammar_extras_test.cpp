// Nested, line-start and long-bracket pairs and whole-word line comments,
// read by the grammar file loader and counted by the grammar counter.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/grammar_counter.h"
#include "languages/lang_grammar_registry.h"
#include "platform/stdio_ex_file.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

std::string Fixture() { return std::string(TALLYFOX_TEST_DATA) + "/languages/grammar_extras.xml"; }

struct Counts {
  int total, code, comment, mixed, blank;
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "total=" << c.total << " code=" << c.code << " comment=" << c.comment << " mixed=" << c.mixed
            << " blank=" << c.blank;
}

const CLangGrammarRegistry& Registry() {
  static const CLangGrammarRegistry* registry = [] {
    auto* r = new CLangGrammarRegistry;
    EXPECT_TRUE(r->LoadGrammarFile(Fixture())) << r->LastError();
    return r;
  }();
  return *registry;
}

Counts Count(const CLangGrammar& grammar, std::string_view text) {
  FileStatistics record;
  CGrammarCounter counter(grammar, record, StatisticsMode::Default);
  CStdioExFile file;
  file.OpenMemory(text);
  counter.CountLines(file);
  return {record.totalLines, record.codeLines, record.commentLines, record.mixedLines, record.blankLines};
}

struct ExtrasCase {
  const char* name;
  int32_t type;
  std::string_view text;
  Counts expected;
};

void PrintTo(const ExtrasCase& c, std::ostream* os) { *os << c.name; }

class GrammarExtras : public testing::TestWithParam<ExtrasCase> {};

TEST_P(GrammarExtras, Counts) {
  const ExtrasCase& c = GetParam();
  const CLangGrammarEntry* entry = Registry().FindGrammar(c.type);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Count(*entry->grammar, c.text), c.expected) << entry->name << ": " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrammarExtras,
    testing::Values(
        // nested="true": the comment closes when every opener is closed.
        ExtrasCase{"NestedClosesAtTheOuterCloser", 1, "/* a /* b */ c */\nx", {2, 1, 1, 0, 0}},
        ExtrasCase{"NestedDepthTravelsAcrossLines", 1, "/*\n/*\n*/\nstill\n\n*/ x = 1;\ny", {7, 2, 6, 1, 0}},
        ExtrasCase{"NestedOpenerInAStringIsCode", 1, "s = \"/*\"; /* a */ y", {1, 1, 1, 1, 0}},
        ExtrasCase{"LineCommentInsideANestedCommentIsComment", 1, "/* // */ x", {1, 1, 1, 1, 0}},
        // Without the attribute (or with a value other than true) it closes at the first closer.
        ExtrasCase{"FlatClosesAtTheFirstCloser", 2, "/* a /* b */ c */\nx", {2, 2, 1, 1, 0}},
        // Only the pair's own opener nests.
        ExtrasCase{"NestedPairBesideAFlatOne", 3, "/+ a /+ b +/ c +/ x", {1, 1, 1, 1, 0}},
        ExtrasCase{"FlatPairBesideANestedOne", 3, "/* a /* b */ c */", {1, 1, 1, 1, 0}},
        ExtrasCase{"OtherOpenerInsideANestedComment", 3, "/+ /* +/ x", {1, 1, 1, 1, 0}},
        // start_column="0": opens and closes only at the start of the trimmed line.
        ExtrasCase{"LineStartOpenerInsideCodeIsCode", 4, "my $x = 1; =pod\nnext;", {2, 2, 0, 0, 0}},
        ExtrasCase{
            "LineStartCloserInsideTextStaysComment", 4, "=pod\ntext =cut more\n=cut\nx;", {4, 1, 3, 0, 0}},
        ExtrasCase{"LineStartAfterIndentation", 4, "  =begin\ndoc\n  =end\nx", {4, 1, 3, 0, 0}},
        // long_bracket="true": any number of '=', closed only by the same number.
        ExtrasCase{"LongCommentClosesAtItsOwnLevel", 5, "--[==[\n]]\n]=]\n]==] x = 1", {4, 1, 4, 1, 0}},
        ExtrasCase{"LongCommentOpensWhereTheLineCommentWould", 5, "--[[ a ]] x", {1, 1, 1, 1, 0}},
        ExtrasCase{
            "BrokenLongBracketIsALineComment", 5, "--[ a\n--[= b\n--[=x[ c\nx = 1 --", {4, 1, 4, 1, 0}},
        ExtrasCase{"LongStringClosesAtItsOwnLevel", 5, "s = [==[ a ]] -- b ]==] -- c", {1, 1, 1, 1, 0}},
        ExtrasCase{"LongStringSpansLines", 5, "s = [[\n-- not a comment\n]] x", {3, 3, 0, 0, 0}},
        ExtrasCase{"LevelZeroLongString", 5, "s = [[a]] -- c", {1, 1, 1, 1, 0}},
        // whole_word="true": the token is a comment only when no letter, digit or _ follows.
        ExtrasCase{"WholeWord", 6, "REM text\nrem\nremove.exe\nREM_x\nRem\tx\nrem2\n:: c\n", {7, 3, 4, 0, 0}},
        ExtrasCase{"AnyWord", 7, "REM text\nrem\nremove.exe\nREM_x\nRem\tx\nrem2\n:: c\n", {7, 0, 7, 0, 0}}),
    [](const testing::TestParamInfo<ExtrasCase>& param) { return std::string(param.param.name); });

TEST(GrammarExtrasFile, LoadsTheAttributesAndKeepsThemThroughASave) {
  const CLangGrammarRegistry& registry = Registry();
  const CLangGrammar& nested = *registry.FindGrammar(1)->grammar;
  EXPECT_TRUE(nested.BlockCommentAt(0).nested);
  EXPECT_EQ(nested.BlockCommentAt(0).startColumn, -1);
  EXPECT_FALSE(registry.FindGrammar(2)->grammar->BlockCommentAt(0).nested);
  const CLangGrammar& pod = *registry.FindGrammar(4)->grammar;
  EXPECT_EQ(pod.BlockCommentAt(1).startColumn, 0);
  EXPECT_FALSE(pod.BlockCommentAt(1).nested);
  const CLangGrammar& lua = *registry.FindGrammar(5)->grammar;
  EXPECT_TRUE(lua.BlockCommentAt(0).longBracket);
  EXPECT_TRUE(lua.StringAt(0).longBracket);
  EXPECT_FALSE(lua.StringAt(1).longBracket);
  EXPECT_TRUE(registry.FindGrammar(6)->grammar->LineCommentAt(0).wholeWord);
  EXPECT_FALSE(registry.FindGrammar(6)->grammar->LineCommentAt(1).wholeWord);

  TempDir dir;
  ASSERT_TRUE(registry.SaveGrammarFile(dir / "saved.xml"));
  const std::string saved = ReadFile(dir / "saved.xml");
  for (const char* attribute :
       {"nested=\"true\"", "start_column=\"0\"", "long_bracket=\"true\"", "whole_word=\"true\""}) {
    EXPECT_NE(saved.find(attribute), std::string::npos) << attribute;
  }
  CLangGrammarRegistry reloaded;
  ASSERT_TRUE(reloaded.LoadGrammarFile(dir / "saved.xml"));
  ASSERT_TRUE(reloaded.SaveGrammarFile(dir / "again.xml"));
  EXPECT_EQ(ReadFile(dir / "again.xml"), saved);
  // The value "yes" is not "true": the flat pair is written without the attribute.
  EXPECT_EQ(Count(*reloaded.FindGrammar(2)->grammar, "/* a /* b */ c */"), (Counts{1, 1, 1, 1, 0}));
}

}  // namespace
