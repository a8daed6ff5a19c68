#include "engine/grammar_counter.h"

#include <gtest/gtest.h>

#include <random>

#include "counting.h"
#include "platform/trace.h"

namespace {

using engine_test::Counts;
using engine_test::CountText;
using engine_test::Grammar;

struct GrammarCase {
  const char* name;
  std::string_view text;
  Counts expected;
  int32_t mode = StatisticsMode::Default;
};

std::string CaseName(const char* name) { return name; }

void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }

class CGrammarTest : public testing::TestWithParam<GrammarCase> {};

TEST_P(CGrammarTest, Counts) {
  const GrammarCase& c = GetParam();
  auto grammar = engine_test::MakeCGrammar();
  EXPECT_EQ(CountText(c.text, Grammar(*grammar, c.mode)), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CGrammarTest,
    testing::Values(
        GrammarCase{"LineComment", "// text", {1, 0, 1, 0, 0}},
        GrammarCase{"CodeThenLineComment", "x = 1; // text", {1, 1, 1, 1, 0}},
        GrammarCase{"CodeThenLineCommentMode248", "x = 1; // text", {1, 0, 0, 1, 0}, 248},
        GrammarCase{"BlockCommentOnOneLine", "/* text */", {1, 0, 1, 0, 0}},
        GrammarCase{"BlockCommentThenCode", "/* a */ x = 1;", {1, 1, 1, 1, 0}},
        GrammarCase{"BlockCommentOverLines", "x = 1; /* open\nstill\n\n*/ y = 2;\n", {4, 2, 4, 2, 0}},
        GrammarCase{
            "BlankInBlockCommentAsBlank", "x = 1; /* open\nstill\n\n*/ y = 2;\n", {4, 2, 3, 2, 1}, 254},
        GrammarCase{
            "BlockCommentOverLinesMode248", "x = 1; /* open\nstill\n\n*/ y = 2;\n", {4, 0, 1, 2, 1}, 248},
        GrammarCase{"SlashesInsideAString", "s = \"a // b\";\ny // c", {2, 2, 1, 1, 0}},
        GrammarCase{"EscapedQuoteKeepsTheStringOpen", "s = \"a \\\" // b\";\ny // c", {2, 2, 1, 1, 0}},
        GrammarCase{"QuoteInACharacterLiteralOpensNoString", "c = '\"'; // q\n// c", {2, 1, 2, 1, 0}},
        GrammarCase{"AbandonedLiteral", "c = 'ab';", {1, 1, 0, 0, 0}},
        GrammarCase{"AbandonedLiteralRescansItsBytes", "c = '//';", {1, 1, 1, 1, 0}},
        GrammarCase{"StringSpansLines", "s = \"abc\nnext // x", {2, 2, 0, 0, 0}},
        GrammarCase{"StringEndsWithItsLine", "s = \"abc\nnext // x", {2, 2, 1, 1, 0}, 247},
        GrammarCase{"BlankInOpenStringIsBlank", "s = \"abc\n\nend\"", {3, 2, 0, 0, 1}},
        GrammarCase{"BlankInOpenStringAsCode", "s = \"abc\n\nend\"", {3, 3, 0, 0, 0}, 239},
        GrammarCase{"BlankAfterAStringThatEndedWithItsLine", "s = \"abc\n\nend\"", {3, 2, 0, 0, 1}, 247},
        GrammarCase{"BlockCommentsDoNotNest", "/* a /* b */ c */\nx", {2, 2, 1, 1, 0}},
        GrammarCase{"CloseOutsideACommentIsCode", "*/ y = 2;", {1, 1, 0, 0, 0}},
        GrammarCase{"EscapeSkipsTheByteAfterIt", "\\// x", {1, 1, 0, 0, 0}},
        GrammarCase{"EmptyFile", "", {0, 0, 0, 0, 0}},
        GrammarCase{"BlankLines", "\n \t \n\r\n", {3, 0, 0, 0, 3}},
        GrammarCase{"BlankLineInBlockCommentAtStartOfLine", "/*\n   \t\n*/", {3, 0, 3, 0, 0}}),
    [](const testing::TestParamInfo<GrammarCase>& i) { return CaseName(i.param.name); });

TEST(GrammarCounter, CommentClosesOnlyWithTheEndOfItsOwnPair) {
  CLangGrammarBuilder builder;
  builder.AddBlockComment("/*", "*/");
  builder.AddBlockComment("(*", "*)");
  auto g = builder.TakeGrammar();
  EXPECT_EQ(CountText("(* a */ b\n*) c", Grammar(*g)), (Counts{2, 1, 2, 1, 0}));
  EXPECT_EQ(CountText("/* a *) b\n*/ c", Grammar(*g)), (Counts{2, 1, 2, 1, 0}));
}

TEST(GrammarCounter, FirstColumnLineComment) {
  CLangGrammarBuilder builder;
  builder.AddLineComment("C", 0, true);
  auto g = builder.TakeGrammar();
  EXPECT_EQ(CountText("C comment\nx = C + 1\n   C indented", Grammar(*g)), (Counts{3, 1, 2, 0, 0}));
}

TEST(GrammarCounter, CaseInsensitiveLineComment) {
  CLangGrammarBuilder builder;
  builder.AddLineComment("rem", -1, false);
  auto g = builder.TakeGrammar();
  EXPECT_EQ(CountText("REM a\nx = 1 Rem b\nremark\nREX", Grammar(*g)), (Counts{4, 2, 3, 1, 0}));
}

TEST(GrammarCounter, UnknownMajorStateIsTracedAndPassedOver) {
  auto g = engine_test::MakeCGrammar();
  FileStatistics record;
  CGrammarCounter counter(*g, record, 255);
  brindle::ScopedTraceCapture trace;
  ParseState state{7, -1};
  bool hasCode = true, hasComment = true;
  counter.ParseLine("ab", state, hasCode, hasComment);
  EXPECT_FALSE(hasCode);
  EXPECT_FALSE(hasComment);
  EXPECT_EQ(state.m_nMajorState, 7);
  EXPECT_EQ(trace.Lines().size(), 2u);
  EXPECT_TRUE(trace.Contains("Fatal Error! This should not happen. state.m_nMajorState = 7\n"));
}

// The scan passes over bytes that cannot begin a token without asking the
// grammar. This reference asks the grammar at every position, exactly as the
// rules are written, so the two must agree on every line.
void ReferenceParseLine(const CLangGrammar& g, std::string_view line, ParseState& st, bool& hasCode,
                        bool& hasComment) {
  const std::size_t n = line.size();
  hasCode = false;
  hasComment = st.m_nMajorState == 2;
  std::size_t pos = 0;
  const auto blank = [&](std::size_t p) { return line[p] == ' ' || line[p] == '\t'; };
  while (pos < n) {
    if (st.m_nMajorState == 0) {
      if (g.MatchLineComment(line, pos)) {
        hasComment = true;
        return;
      }
      if (int c = g.MatchSingleCharacterStart(line, pos); c >= 0) {
        hasCode = true;
        const std::size_t start = pos;
        std::size_t q = pos + g.SingleCharacterAt(c).start.size();
        if (q >= n - 1) return;
        if (int e = g.MatchEscape(line, q); e >= 0) {
          q += g.EscapeAt(e).size();
          if (q >= n - 1) return;
        }
        pos =
            g.MatchSingleCharacterEnd(c, line, q + 1) ? q + 1 + g.SingleCharacterAt(c).end.size() : start + 1;
      } else if (int b = g.MatchBlockCommentStart(line, pos); b >= 0) {
        hasComment = true;
        st = {2, b};
        pos += g.BlockCommentAt(b).start.size();
      } else if (int s = g.MatchStringStart(line, pos); s >= 0) {
        hasCode = true;
        st = {1, s};
        pos += g.StringAt(s).start.size();
      } else if (int e = g.MatchEscape(line, pos); e >= 0) {
        hasCode = true;
        pos += g.EscapeAt(e).size() + 1;
      } else {
        if (!blank(pos)) hasCode = true;
        ++pos;
      }
    } else if (st.m_nMajorState == 1) {
      if (int e = g.MatchEscape(line, pos); e >= 0) {
        hasCode = true;
        pos += g.EscapeAt(e).size() + 1;
      } else if (g.MatchStringEnd(st.m_nTokenIndex, line, pos)) {
        hasCode = true;
        st.m_nMajorState = 0;
        pos += g.StringAt(st.m_nTokenIndex).end.size();
      } else {
        if (!blank(pos)) hasCode = true;
        ++pos;
      }
    } else {
      if (g.MatchBlockCommentEnd(st.m_nTokenIndex, line, pos)) {
        st.m_nMajorState = 0;
        pos += g.BlockCommentAt(st.m_nTokenIndex).end.size();
      } else {
        ++pos;
      }
    }
  }
}

struct FuzzGrammar {
  const char* name;
  std::unique_ptr<CLangGrammar> grammar;
  std::string alphabet;
};

std::vector<FuzzGrammar> FuzzGrammars() {
  std::vector<FuzzGrammar> out;
  out.push_back({"c", engine_test::MakeCGrammar(), "/*\"'\\ax \t"});
  {
    CLangGrammarBuilder b;
    b.AddLineComment("//", -1, true);
    b.AddLineComment("rem", 1, false);
    b.AddLineComment("C", 0, true);
    b.AddLineComment("!", -1, true);
    b.AddEscape("\\");
    b.AddEscape("\"\"");
    b.AddBlockComment("(*", "*)");
    b.AddBlockComment("{", "}");
    b.AddBlockComment("/*", "*/");
    b.AddString("\"", "\"");
    b.AddString("'", "'");
    b.AddSingleCharacter("#'", "'");
    b.AddSingleCharacter("`", "`");
    out.push_back({"lists", b.TakeGrammar(), "/*(){}!\"'\\#`rRemMEC x\t"});
  }
  {
    CLangGrammarBuilder b;
    b.AddLineComment("--", -1, true);
    b.AddEscape("~~");
    b.AddBlockComment("<!--", "-->");
    b.AddString("<<", ">>");
    b.AddSingleCharacter("c'", "'");
    out.push_back({"long_tokens", b.TakeGrammar(), "<!->~c' x"});
  }
  {
    CLangGrammarBuilder b(true);
    b.AddLineComment("", 0, true);
    b.AddLineComment("%", -1, true);
    b.AddString("", "");
    b.AddString("$", "");
    b.AddString("@", "@");
    b.AddBlockComment("[", "");
    b.AddBlockComment("[[", "]]");
    b.AddEscape("");
    b.AddSingleCharacter("'", "");
    out.push_back({"empty_tokens", b.TakeGrammar(), "%$@[]' x"});
  }
  return out;
}

TEST(GrammarCounter, SkippingScanAgreesWithTheTokenByTokenRules) {
  std::mt19937 rng(20240601);
  for (const FuzzGrammar& fg : FuzzGrammars()) {
    SCOPED_TRACE(fg.name);
    FileStatistics record;
    CGrammarCounter counter(*fg.grammar, record, 255);
    std::uniform_int_distribution<std::size_t> length(1, 24);
    std::uniform_int_distribution<std::size_t> pick(0, fg.alphabet.size() - 1);
    ParseState expected, actual;
    int checked = 0;
    for (int i = 0; i < 30000; ++i) {
      if (i % 50 == 0) expected = actual = ParseState{};  // a new file now and then
      std::string raw(length(rng), ' ');
      for (char& ch : raw) ch = fg.alphabet[pick(rng)];
      const std::string_view line = TrimLine(raw);
      if (line.empty()) continue;
      bool refCode = false, refComment = false, code = true, comment = true;
      ReferenceParseLine(*fg.grammar, line, expected, refCode, refComment);
      counter.ParseLine(line, actual, code, comment);
      ASSERT_EQ(code, refCode) << "'" << line << "'";
      ASSERT_EQ(comment, refComment) << "'" << line << "'";
      ASSERT_EQ(actual.m_nMajorState, expected.m_nMajorState) << "'" << line << "'";
      if (actual.m_nMajorState != 0) {
        ASSERT_EQ(actual.m_nTokenIndex, expected.m_nTokenIndex) << "'" << line << "'";
      }
      ++checked;
    }
    EXPECT_GT(checked, 20000);
  }
}

}  // namespace
