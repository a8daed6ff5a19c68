#include "engine/builtin_counters.h"

#include <gtest/gtest.h>

#include <random>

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
    testing::Values(BuiltinCase{"Division", Slash(), "x = a / b;", {1, 1, 0, 0, 0}},
                    BuiltinCase{"SlashesInString", Slash(), "s = \"a // b\";", {1, 1, 0, 0, 0}},
                    BuiltinCase{"CloseOutsideComment", Slash(), "*/", {1, 1, 0, 0, 0}},
                    BuiltinCase{"BlockThenCode", Slash(), "/* a */ b", {1, 1, 1, 1, 0}},
                    BuiltinCase{"CodeBlockCode", Slash(), "x = 1; /* c\n more */ y", {2, 2, 2, 2, 0}},
                    BuiltinCase{"ThreeLineComment", Slash(), "/* a\nb\nc */", {3, 0, 3, 0, 0}},
                    // The byte order mark of a UTF-8 file is neither code nor anything else.
                    BuiltinCase{"ByteOrderMarkThenComment", Slash(), "\xEF\xBB\xBF// c\nx;", {2, 1, 1, 0, 0}},
                    BuiltinCase{"ByteOrderMarkAlone", Slash(), "\xEF\xBB\xBF\nx;", {2, 1, 0, 0, 1}},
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
    testing::Values(BuiltinCase{"Semicolon",
                                Leading(";"),
                                "; comment\nmov ax, 1 ; c\n   ;indented\n;\n\n",
                                {5, 1, 3, 0, 1}},
                    BuiltinCase{"SemicolonKeepsNoBlockState", Leading(";"), "/* x\n; y", {2, 1, 1, 0, 0}},
                    BuiltinCase{"Hash", Leading("#"), "# c\nx = 1 # c\n#!/bin/sh\n", {3, 1, 2, 0, 0}}),
    [](const testing::TestParamInfo<BuiltinCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BlockFlag, BuiltinTest,
    testing::Values(BuiltinCase{"MixedAlwaysCountsThreeWays", BlockFlag(), "x = 1; // c", {1, 1, 1, 1, 0}},
                    BuiltinCase{"BlankInComment", BlockFlag(), "/* a\n\nb */", {3, 0, 3, 0, 0}},
                    BuiltinCase{"StringNeverSpansLines", BlockFlag(), "s = \"abc\nx // y", {2, 2, 1, 1, 0}},
                    BuiltinCase{"CloseOutsideComment", BlockFlag(), "*/", {1, 1, 0, 0, 0}},
                    BuiltinCase{"BlockThenCode", BlockFlag(), "/* a */ b", {1, 1, 1, 1, 0}},
                    BuiltinCase{"LiteralCharThenComment", BlockFlag(), "'a' // c", {1, 1, 1, 1, 0}},
                    BuiltinCase{
                        "NoLiteralOpensComment", BlockFlag(), "c = 'x/*\n still\n*/", {3, 1, 3, 1, 0}},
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

// The rules byte by byte, as they are written; the counters jump over
// ordinary bytes sixteen at a time and must agree with these on every line.
struct Walk {
  std::string_view line;
  bool code = false;
  bool comment = false;
  unsigned char At(std::size_t i) const { return i < line.size() ? static_cast<unsigned char>(line[i]) : 0; }
  void Mark(unsigned char b) {
    if (b != ' ' && b != '\t') code = true;
  }
};

void ReferenceSlash(Walk& w, ParseState& st) {
  const std::size_t n = w.line.size(), last = n - 1;
  w.comment = st.m_nMajorState == 2;
  for (std::size_t p = 0; p < n;) {
    const unsigned char b = w.At(p), next = w.At(p + 1);
    if (st.m_nMajorState == 0) {
      if (b == '/' && next == '/') {
        w.comment = true;
        return;
      }
      if (b == '/' && next == '*') {
        w.comment = true;
        st = {2, -1};
        p += 2;
      } else if (b == '\'') {
        w.code = true;
        std::size_t q = p + 1;
        if (q >= last) return;
        if (w.At(q) == '\\' && ++q >= last) return;
        p = w.At(q + 1) == '\'' ? q + 2 : p + 1;
      } else if (b == '"') {
        w.code = true;
        st = {1, -1};
        ++p;
      } else if (b == '\\') {
        w.code = true;
        p += 2;
      } else {
        w.Mark(b);
        ++p;
      }
    } else if (st.m_nMajorState == 1) {
      if (b == '\\' || b == '"') w.code = true;
      if (b == '"') st.m_nMajorState = 0;
      if (b != '\\' && b != '"') w.Mark(b);
      p += b == '\\' ? 2 : 1;
    } else {
      if (b == '*' && next == '/') {
        st.m_nMajorState = 0;
        p += 2;
      } else {
        ++p;
      }
    }
  }
}

void ReferenceApostrophe(Walk& w, ParseState& st) {
  const std::size_t n = w.line.size();
  for (std::size_t p = 0; p < n;) {
    const unsigned char b = w.At(p);
    if (st.m_nMajorState == 0) {
      if (b == '\'') {
        w.comment = true;
        return;
      }
      if (b == '"') {
        w.code = true;
        st = {1, 0};
      } else {
        w.Mark(b);
      }
      ++p;
    } else {
      if (b == '\\' || b == '"') w.code = true;
      if (b == '"') st.m_nMajorState = 0;
      if (b != '\\' && b != '"') w.Mark(b);
      p += b == '\\' ? 2 : 1;
    }
  }
}

void ReferenceBlockFlag(Walk& w, bool& inBlock) {
  const std::size_t n = w.line.size(), last = n - 1;
  w.comment = inBlock;
  bool inString = false;
  for (std::size_t p = 0; p < n;) {
    const unsigned char b = w.At(p), next = w.At(p + 1);
    if (b == '/' && next == '/' && !inBlock && !inString) {
      w.comment = true;
      return;
    }
    if (b == '\'' && !inBlock && !inString) {
      w.code = true;
      std::size_t q = p + 1;
      if (q >= last) return;
      if (w.At(q) == '\\') ++q;
      if (q >= last) return;
      if (++q >= last) return;
      p = w.At(q) == '\'' ? q + 1 : p + 1;
    } else if (b == '/' && next == '*') {
      if (inString) w.Mark(b);
      if (!inBlock && !inString) {
        inBlock = true;
        w.comment = true;
        ++p;
      }
      ++p;
    } else if (b == '*' && next == '/') {
      if (!inBlock) {
        w.Mark(b);
        ++p;
      } else {
        inBlock = false;
        p += 2;
      }
    } else if (b == '\\') {
      if (!inBlock) w.code = true;
      p += inBlock ? 1 : 2;
    } else if (b == '"') {
      if (!inBlock) {
        inString = !inString;
        w.code = true;
      }
      ++p;
    } else {
      if (!inBlock) w.Mark(b);
      ++p;
    }
  }
}

TEST(BuiltinCounters, SkippingScansAgreeWithTheByteByByteRules) {
  std::mt19937 rng(99);
  const std::string alphabet = "/*'\"\\ax \t";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(1, 48);
  FileStatistics record;
  CSlashCommentCounter slash(record, 255);
  CApostropheCommentCounter apostrophe(record, 255);
  CBlockFlagCounter blockFlag(record);
  ParseState slashRef, slashState, aposRef, aposState;
  bool blockRef = false, blockState = false;
  for (int i = 0; i < 40000; ++i) {
    std::string raw(length(rng), ' ');
    for (char& ch : raw) ch = alphabet[pick(rng)];
    const std::string_view line = TrimLine(raw);
    if (line.empty()) continue;
    bool code = true, comment = true;

    Walk ref{line};
    ReferenceSlash(ref, slashRef);
    slash.ParseLine(line, slashState, code, comment);
    ASSERT_EQ(std::make_tuple(code, comment, slashState.m_nMajorState),
              std::make_tuple(ref.code, ref.comment, slashRef.m_nMajorState))
        << "slash '" << line << "'";

    ref = Walk{line};
    ReferenceApostrophe(ref, aposRef);
    apostrophe.ParseLine(line, aposState, code, comment);
    ASSERT_EQ(std::make_tuple(code, comment, aposState.m_nMajorState),
              std::make_tuple(ref.code, ref.comment, aposRef.m_nMajorState))
        << "apostrophe '" << line << "'";
    if (i % 7 == 0) aposRef = aposState = ParseState{};  // strings end with the line now and then

    ref = Walk{line};
    ReferenceBlockFlag(ref, blockRef);
    blockFlag.ParseLineBlockFlag(line, blockState, code, comment);
    ASSERT_EQ(std::make_tuple(code, comment, blockState), std::make_tuple(ref.code, ref.comment, blockRef))
        << "block flag '" << line << "'";
  }
}

}  // namespace
