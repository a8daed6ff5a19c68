#include "engine/builtin_counters.h"

#include <gtest/gtest.h>

#include "counting.h"
#include "engine/state_table_counter.h"
#include "platform/trace.h"

namespace {

using engine_test::CounterMaker;
using engine_test::Counts;
using engine_test::CountText;

struct BuiltinCase {
  const char* name;
  CounterMaker counter;
  std::string_view text;
  Counts expected;
};

void PrintTo(const BuiltinCase& c, std::ostream* os) { *os << c.name; }

class BuiltinTest : public testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinTest, Counts) {
  const BuiltinCase& c = GetParam();
  EXPECT_EQ(CountText(c.text, c.counter), c.expected) << c.text;
}

using engine_test::Apostrophe;
using engine_test::BlockFlag;
using engine_test::Leading;
using engine_test::Slash;

INSTANTIATE_TEST_SUITE_P(
    Apostrophe, BuiltinTest,
    testing::Values(
        BuiltinCase{"StatementThenComment", Apostrophe(), "x = 1 ' note", {1, 1, 1, 1, 0}},
        BuiltinCase{"CommentLine", Apostrophe(), "' note", {1, 0, 1, 0, 0}},
        BuiltinCase{"ApostropheInString", Apostrophe(), "s = \"it's\"", {1, 1, 0, 0, 0}},
        BuiltinCase{"EscapedQuoteKeepsStringOpen", Apostrophe(), "s = \"a\\\" ' b\"", {1, 1, 0, 0, 0}},
        BuiltinCase{"RemIsNoComment", Apostrophe(), "REM old style", {1, 1, 0, 0, 0}},
        BuiltinCase{"StringSpansLines", Apostrophe(), "s = \"abc\n' still in string\"", {2, 2, 0, 0, 0}},
        BuiltinCase{"StringEndsWithItsLine", Apostrophe(247), "s = \"abc\n' comment\"", {2, 1, 1, 0, 0}},
        BuiltinCase{"BlankInOpenString", Apostrophe(), "s = \"abc\n\nx\"", {3, 2, 0, 0, 1}},
        BuiltinCase{"BlankInOpenStringAsCode", Apostrophe(239), "s = \"abc\n\nx\"", {3, 3, 0, 0, 0}},
        BuiltinCase{"MixedWithMode248", Apostrophe(248), "x = 1 ' note", {1, 0, 0, 1, 0}}),
    [](const testing::TestParamInfo<BuiltinCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Slash, BuiltinTest,
    testing::Values(
        BuiltinCase{"Division", Slash(), "x = a / b;", {1, 1, 0, 0, 0}},
        BuiltinCase{"SlashesInString", Slash(), "s = \"a // b\";", {1, 1, 0, 0, 0}},
        BuiltinCase{"CloseOutsideComment", Slash(), "*/", {1, 1, 0, 0, 0}},
        BuiltinCase{"BlockThenCode", Slash(), "/* a */ b", {1, 1, 1, 1, 0}},
        BuiltinCase{"CodeBlockCode", Slash(), "x = 1; /* c\n more */ y", {2, 2, 2, 2, 0}},
        BuiltinCase{"ThreeLineComment", Slash(), "/* a\nb\nc */", {3, 0, 3, 0, 0}},
        BuiltinCase{"BlankInComment", Slash(), "/* a\n\nc */", {3, 0, 3, 0, 0}},
        BuiltinCase{"BlankInCommentAsBlank", Slash(254), "/* a\n\nc */", {3, 0, 2, 0, 1}},
        BuiltinCase{"QuoteLiteral", Slash(), "c = '\"'; // x", {1, 1, 1, 1, 0}},
        BuiltinCase{"EscapedQuoteLiteral", Slash(), "c = '\\''; // x", {1, 1, 1, 1, 0}},
        BuiltinCase{"NoLiteralRescans", Slash(), "c = '//'", {1, 1, 1, 1, 0}},
        BuiltinCase{"BackslashSkipsNextByte", Slash(), "x \\// y", {1, 1, 0, 0, 0}},
        BuiltinCase{"BackslashInComment", Slash(), "/* \\*/ x", {1, 1, 1, 1, 0}},
        BuiltinCase{"StringSpansLines", Slash(), "s = \"abc\nx // y", {2, 2, 0, 0, 0}},
        BuiltinCase{"StringEndsWithItsLine", Slash(247), "s = \"abc\nx // y", {2, 2, 1, 1, 0}}),
    [](const testing::TestParamInfo<BuiltinCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Leading, BuiltinTest,
    testing::Values(BuiltinCase{"Semicolon", Leading(";"), "; comment\nmov ax, 1 ; c\n   ;indented\n;\n\n",
                                {5, 1, 3, 0, 1}},
                    BuiltinCase{"SemicolonKeepsNoBlockState", Leading(";"), "/* x\n; y", {2, 1, 1, 0, 0}},
                    BuiltinCase{"Hash", Leading("#"), "# c\nx = 1 # c\n#!/bin/sh\n", {3, 1, 2, 0, 0}}),
    [](const testing::TestParamInfo<BuiltinCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BlockFlag, BuiltinTest,
    testing::Values(
        BuiltinCase{"MixedAlwaysCountsThreeWays", BlockFlag(), "x = 1; // c", {1, 1, 1, 1, 0}},
        BuiltinCase{"BlankInComment", BlockFlag(), "/* a\n\nb */", {3, 0, 3, 0, 0}},
        BuiltinCase{"StringNeverSpansLines", BlockFlag(), "s = \"abc\nx // y", {2, 2, 1, 1, 0}},
        BuiltinCase{"CloseOutsideComment", BlockFlag(), "*/", {1, 1, 0, 0, 0}},
        BuiltinCase{"BlockThenCode", BlockFlag(), "/* a */ b", {1, 1, 1, 1, 0}},
        BuiltinCase{"LiteralCharThenComment", BlockFlag(), "'a' // c", {1, 1, 1, 1, 0}},
        BuiltinCase{"NoLiteralOpensComment", BlockFlag(), "c = 'x/*\n still\n*/", {3, 1, 3, 1, 0}},
        BuiltinCase{"CommentStartInString", BlockFlag(), "s = \"/*\" ; x\ny", {2, 2, 0, 0, 0}},
        BuiltinCase{"CloseInsideString", BlockFlag(), "/* a\ns = \"*/\" ; x", {2, 1, 2, 1, 0}},
        BuiltinCase{"BackslashSkipsNextByte", BlockFlag(), "x \\// y", {1, 1, 0, 0, 0}},
        BuiltinCase{"BackslashInComment", BlockFlag(), "/* \\*/ x", {1, 1, 1, 1, 0}}),
    [](const testing::TestParamInfo<BuiltinCase>& i) { return std::string(i.param.name); });

TEST(BuiltinCounters, TypesWithTheirOwnLoopAlwaysUseMode255) {
  FileStatistics record;
  EXPECT_EQ(CBlockFlagCounter(record).Mode(), 255);
  EXPECT_EQ(CStateTableCounter(record).Mode(), 255);
}

TEST(BuiltinCounters, UnknownMajorStateIsTracedAndPassedOver) {
  FileStatistics record;
  CSlashCommentCounter slash(record, 255);
  CApostropheCommentCounter apostrophe(record, 255);
  for (CLineCounter* counter : std::initializer_list<CLineCounter*>{&slash, &apostrophe}) {
    brindle::ScopedTraceCapture trace;
    ParseState state{-3, -1};
    bool hasCode = true, hasComment = true;
    counter->ParseLine("x/", state, hasCode, hasComment);
    EXPECT_FALSE(hasCode || hasComment);
    EXPECT_EQ(state.m_nMajorState, -3);
    EXPECT_EQ(trace.Lines().size(), 2u);
    EXPECT_TRUE(trace.Contains("Fatal Error! This should not happen. state.m_nMajorState = -3\n"));
  }
}

}  // namespace
