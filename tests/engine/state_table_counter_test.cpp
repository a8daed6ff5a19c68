#include "engine/state_table_counter.h"

#include <gtest/gtest.h>

#include <random>

#include "counting.h"
#include "platform/stdio_ex_file.h"
#include "platform/trace.h"
#include "state_table_reference.h"

namespace {

using engine_test::Counts;
using engine_test::CountsOf;
using engine_test::CountText;
using engine_test::StateTable;

struct TableCase {
  const char* name;
  std::string_view text;
  Counts expected;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class StateTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(StateTableTest, Counts) {
  const TableCase& c = GetParam();
  EXPECT_EQ(CountText(c.text, StateTable()), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateTableTest,
    testing::Values(TableCase{"StatementThenLineComment", "x = 1; // c", {1, 1, 1, 1, 0}},
                    TableCase{"LineComment", "// c", {1, 0, 1, 0, 0}},
                    TableCase{"BlockCommentOnOneLine", "/* c */", {1, 0, 1, 0, 0}},
                    TableCase{"EmptyBlockCommentThenCode", "/**/ x", {1, 1, 1, 1, 0}},
                    TableCase{"CodeAroundTwoComments", "x /* a */ y /* b */", {1, 1, 1, 1, 0}},
                    TableCase{"LineEndsWithCommentOpener", "x = 1 //", {1, 1, 1, 1, 0}},
                    TableCase{"Division", "x = a / b;", {1, 1, 0, 0, 0}},
                    TableCase{"TrailingSlash", "x = a /", {1, 1, 0, 0, 0}},
                    TableCase{"LoneSlash", "/", {1, 1, 0, 0, 0}},
                    TableCase{"BlockCommentOverLines", "/* a\n b\n\n c */", {4, 0, 4, 0, 0}},
                    TableCase{"ClosingLineAlone", "/* a\n*/", {2, 0, 2, 0, 0}},
                    TableCase{"ClosingLineWithCode", "/* a\n b */ x = 1;", {2, 1, 2, 1, 0}},
                    TableCase{"StringCarriesOver", "x = \"abc\n// not a comment\"", {2, 2, 0, 0, 0}},
                    TableCase{"StringClosesOnNextLine", "x = \"abc\ny\"; z // c", {2, 2, 1, 1, 0}},
                    TableCase{"BlankInOpenStringIsBlank", "x = \"abc\n\ny\";", {3, 2, 0, 0, 1}},
                    TableCase{"CharLiteral", "c = 'a'; // x", {1, 1, 1, 1, 0}},
                    TableCase{"EscapedCharLiteral", "c = '\\n'; // x", {1, 1, 1, 1, 0}},
                    TableCase{"EscapedApostropheLiteral", "x = '\\'' // c", {1, 1, 1, 1, 0}},
                    TableCase{"LiteralBeforeComment", "c = 'a'/* x\ny", {2, 1, 2, 1, 0}},
                    TableCase{"TooLongLiteralSwallowsTheSlash", "c = 'ab'/* x\ny", {2, 2, 0, 0, 0}},
                    TableCase{"LoneApostrophe", "'\n// c", {2, 1, 1, 0, 0}},
                    TableCase{"SlashQuoteIsDivision", "x = a/\"// c", {1, 1, 1, 1, 0}},
                    TableCase{"StarBackslashSlashDoesNotClose", "/* a *\\/ b\nc */", {2, 0, 2, 0, 0}},
                    TableCase{"StarStarSlashCloses", "/* a **/ b", {1, 1, 1, 1, 0}},
                    TableCase{"BlankLines", "\n\t\n", {2, 0, 0, 0, 2}}),
    [](const testing::TestParamInfo<TableCase>& i) { return std::string(i.param.name); });

TEST(StateTableCounter, StepFollowsTheTableAndTheLiteralCut) {
  FileStatistics record;
  CStateTableCounter counter(record);
  // state, line, position -> next state
  struct StepCase {
    int32_t state;
    std::string_view line;
    std::size_t pos;
    int32_t next;
  };
  const StepCase cases[] = {
      {0, "/x", 0, 1},
      {0, "\"x", 0, 6},
      {0, "'x", 0, 8},
      {0, "ax", 0, 0},
      {1, "/x", 0, 2},
      {1, "*x", 0, 3},
      {1, "\"x", 0, 0},
      {2, "*/", 0, 2},
      {3, "*x", 0, 4},
      {4, "/x", 0, 0},
      {4, "\\x", 0, 5},
      {4, "**", 0, 4},
      {4, "ax", 0, 3},
      {5, "/x", 0, 3},
      {6, "\\x", 0, 7},
      {6, "\"x", 0, 0},
      {7, "\"x", 0, 6},
      {8, "a'", 0, 8},
      {8, "ab", 0, 0},
      {8, "\\x", 0, 9},
      {9, "n'", 0, 8},
      {9, "nx", 0, 0},
      {8, "'x", 0, 0},
      // at the last byte the end-of-line map applies
      {0, "/", 0, 0},
      {1, "*", 0, 3},
      {3, "*", 0, 3},
      {4, "\\", 0, 3},
      {6, "\\", 0, 6},
      {6, "x", 0, 6},
      {8, "x", 0, 0},
      {9, "x", 0, 0},
      {2, "x", 0, 0},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(counter.Step(c.line, c.pos, c.state), c.next) << c.state << " '" << c.line << "'";
  }
}

TEST(StateTableCounter, StepOutsideTheTableIsTraced) {
  FileStatistics record;
  CStateTableCounter counter(record);
  brindle::ScopedTraceCapture trace;
  EXPECT_EQ(counter.Step("x", 0, 10), 0);
  EXPECT_EQ(counter.Step("x", 0, -1), 0);
  EXPECT_EQ(counter.Step("x", 1, 0), 0);
  EXPECT_EQ(trace.Lines().size(), 3u);
  EXPECT_TRUE(trace.Contains("Fatal Error: result = 10\n"));
}

// The counter passes over runs of bytes that leave the automaton's state as
// it is. Running Step over every byte, as the table is written, must give the
// same counts and the same state at the end of the file.
struct Outcome {
  Counts counts;
  int32_t state;
  bool operator==(const Outcome&) const = default;
};

Outcome ByteByByte(std::string_view text) {
  FileStatistics record;
  const int32_t state = engine_test::StepEveryByte(text, record);
  return {CountsOf(record), state};
}

Outcome Counted(std::string_view text) {
  FileStatistics record;
  CStateTableCounter counter(record);
  CStdioExFile file;
  file.OpenMemory(text);
  counter.CountLines(file);
  return {CountsOf(record), counter.TableState()};
}

TEST(StateTableCounter, SkippingRunsAgreesWithSteppingEveryByte) {
  std::mt19937 rng(7);
  const std::string alphabet = "/*\"'\\ax \t\n\n";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 400);
  for (int i = 0; i < 3000; ++i) {
    std::string text(length(rng), ' ');
    for (char& ch : text) ch = alphabet[pick(rng)];
    const Outcome expected = ByteByByte(text);
    const Outcome actual = Counted(text);
    ASSERT_EQ(actual.counts, expected.counts) << "'" << text << "'";
    ASSERT_EQ(actual.state, expected.state) << "'" << text << "'";
    // Every line is tallied exactly once: a mixed line adds to code and comment as well.
    const Counts& c = actual.counts;
    ASSERT_EQ(c.code + c.comment - c.mixed + c.blank, c.total) << "'" << text << "'";
  }
}

}  // namespace
