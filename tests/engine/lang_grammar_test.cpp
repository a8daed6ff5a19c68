#include "engine/lang_grammar.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  std::string_view line;
  std::size_t pos;
  std::string_view token;
  bool exact;
  bool noCase;
};

TEST(MatchToken, ExactAndCaseFoldedComparison) {
  const MatchCase cases[] = {
      {"rem x", 0, "rem", true, true},
      {"x REM", 2, "rem", false, true},
      {"Rem", 0, "rEM", false, true},
      {"abc", 1, "bc", true, true},
      {"ab", 1, "bc", false, false},  // would run past the end
      {"ab", 2, "b", false, false},
      {"ab", 9, "b", false, false},
      {"abc", 0, "", false, false},  // the empty token never matches
      {"", 0, "", false, false},
      // Only A-Z fold: bytes 32 apart outside the letters stay different.
      {"[", 0, "{", false, false},
      {"@", 0, "`", false, false},
      {"\xC4", 0, "\xE4", false, false},
      {std::string_view("a\0b", 3), 1, std::string_view("\0b", 2), true, true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.line << "' @" << c.pos << " '" << c.token << "'");
    EXPECT_EQ(MatchTokenAt(c.line, c.pos, c.token), c.exact);
    EXPECT_EQ(MatchTokenAtNoCase(c.line, c.pos, c.token), c.noCase);
  }
}

// Grammars in both forms behave alike on one token of each kind.
class BothForms : public testing::TestWithParam<bool> {
 protected:
  CLangGrammarBuilder builder{GetParam()};
};

TEST_P(BothForms, LineCommentCaseRule) {
  builder.AddLineComment("rem", -1, false);
  auto g = builder.TakeGrammar();
  EXPECT_TRUE(g->MatchLineComment("REM x", 0));
  EXPECT_TRUE(g->MatchLineComment("x Rem", 2));
  EXPECT_TRUE(g->MatchLineComment("rem", 0));

  builder.AddLineComment("rem", -1, true);
  auto exact = builder.TakeGrammar();
  EXPECT_TRUE(exact->MatchLineComment("rem", 0));
  EXPECT_FALSE(exact->MatchLineComment("REM", 0));
  EXPECT_FALSE(exact->MatchLineComment("Rem", 0));
}

TEST_P(BothForms, LineCommentStartColumnRule) {
  for (int32_t column : {0, 1, -1}) {
    builder.AddLineComment("C", column, true);
    auto g = builder.TakeGrammar();
    EXPECT_TRUE(g->MatchLineComment("C x", 0)) << column;
    EXPECT_EQ(g->MatchLineComment("x C", 2), column != 0) << column;
  }
}

TEST_P(BothForms, OneTokenOfEachKind) {
  builder.AddLineComment("//", -1, true);
  builder.AddEscape("\\");
  builder.AddBlockComment("/*", "*/");
  builder.AddString("\"", "\"");
  builder.AddSingleCharacter("'", "'");
  EXPECT_EQ(builder.IsListForm(), GetParam());
  auto g = builder.TakeGrammar();
  EXPECT_EQ(g->LineCommentCount(), 1);
  EXPECT_EQ(g->EscapeCount(), 1);
  EXPECT_EQ(g->BlockCommentCount(), 1);
  EXPECT_EQ(g->StringCount(), 1);
  EXPECT_EQ(g->SingleCharacterCount(), 1);
  EXPECT_EQ(g->LineCommentAt(0).content, "//");
  EXPECT_EQ(g->BlockCommentAt(0).end, "*/");

  const std::string_view line = "a /* \"x\\\" */ 'c'";
  EXPECT_EQ(g->MatchBlockCommentStart(line, 2), 0);
  EXPECT_EQ(g->MatchBlockCommentStart(line, 3), -1);
  EXPECT_TRUE(g->MatchBlockCommentEnd(0, line, 10));
  EXPECT_EQ(g->MatchStringStart(line, 5), 0);
  EXPECT_TRUE(g->MatchStringEnd(0, line, 8));
  EXPECT_EQ(g->MatchEscape(line, 7), 0);
  EXPECT_EQ(g->MatchEscape(line, 6), -1);
  EXPECT_EQ(g->MatchSingleCharacterStart(line, 13), 0);
  EXPECT_TRUE(g->MatchSingleCharacterEnd(0, line, 15));
  EXPECT_FALSE(g->MatchLineComment(line, 2));
}

INSTANTIATE_TEST_SUITE_P(Grammar, BothForms, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "List" : "Compact"; });

TEST(LangGrammar, EmptyCompactGrammarHasNothing) {
  CLangGrammarBuilder builder;
  auto g = builder.TakeGrammar();
  EXPECT_EQ(g->LineCommentCount() + g->EscapeCount() + g->BlockCommentCount() + g->StringCount() +
                g->SingleCharacterCount(),
            0);
  EXPECT_EQ(g->LineCommentAt(3).startColumn, -1);
  EXPECT_TRUE(g->LineCommentAt(0).caseSensitive);
  EXPECT_EQ(g->MatchBlockCommentStart("/*", 0), -1);
  EXPECT_FALSE(g->MatchLineComment("//", 0));
}

TEST(LangGrammar, SecondTokenOfAKindConvertsToListsKeepingEverySlot) {
  CLangGrammarBuilder builder;
  builder.AddLineComment("--", 0, false);
  builder.AddEscape("\\");
  builder.AddBlockComment("/*", "*/");
  builder.AddString("\"", "\"");
  builder.AddSingleCharacter("'", "'");
  EXPECT_FALSE(builder.IsListForm());
  builder.AddSingleCharacter("#'", "'");
  EXPECT_TRUE(builder.IsListForm());
  builder.AddSingleCharacter("`", "`");
  auto g = builder.TakeGrammar();

  ASSERT_EQ(g->SingleCharacterCount(), 3);
  EXPECT_EQ(g->SingleCharacterAt(0).start, "'");
  EXPECT_EQ(g->SingleCharacterAt(1).start, "#'");
  EXPECT_EQ(g->SingleCharacterAt(2).start, "`");
  EXPECT_EQ(g->MatchSingleCharacterStart("`x`", 0), 2);
  ASSERT_EQ(g->EscapeCount(), 1);
  EXPECT_EQ(g->EscapeAt(0), "\\");
  ASSERT_EQ(g->LineCommentCount(), 1);
  EXPECT_EQ(g->LineCommentAt(0).startColumn, 0);
  EXPECT_FALSE(g->LineCommentAt(0).caseSensitive);
  EXPECT_EQ(g->BlockCommentCount(), 1);
  EXPECT_EQ(g->StringCount(), 1);
}

TEST(LangGrammar, TwoLineCommentsBothMatchInOrder) {
  CLangGrammarBuilder builder;
  builder.AddLineComment("//", -1, true);
  builder.AddLineComment("#", -1, true);
  auto g = builder.TakeGrammar();
  EXPECT_EQ(g->LineCommentCount(), 2);
  EXPECT_EQ(g->LineCommentAt(0).content, "//");
  EXPECT_EQ(g->LineCommentAt(1).content, "#");
  EXPECT_TRUE(g->MatchLineComment("x // y", 2));
  EXPECT_TRUE(g->MatchLineComment("x # y", 2));
  EXPECT_FALSE(g->MatchLineComment("x / y", 2));
}

TEST(LangGrammar, EmptyTokensInCompactFormLeaveTheSlotFree) {
  CLangGrammarBuilder builder;
  builder.AddBlockComment("", "*/");
  builder.AddLineComment("", 0, true);
  EXPECT_EQ(builder.TakeGrammar()->BlockCommentCount(), 0);

  builder.AddBlockComment("", "");
  builder.AddBlockComment("(*", "*)");
  EXPECT_FALSE(builder.IsListForm());
  auto g = builder.TakeGrammar();
  EXPECT_EQ(g->BlockCommentCount(), 1);
  EXPECT_EQ(g->BlockCommentAt(0).start, "(*");
}

TEST(LangGrammar, EmptyTokensInListFormAreKeptAndNeverMatch) {
  CLangGrammarBuilder builder(true);
  builder.AddString("", "");
  builder.AddString("\"", "\"");
  builder.AddEscape("");
  auto g = builder.TakeGrammar();
  EXPECT_EQ(g->StringCount(), 2);
  EXPECT_EQ(g->MatchStringStart("\"", 0), 1);
  EXPECT_FALSE(g->MatchStringEnd(0, "\"", 0));
  EXPECT_EQ(g->EscapeCount(), 1);
  EXPECT_EQ(g->MatchEscape("x", 0), -1);
}

TEST(LangGrammar, FirstAddedPairWinsOverALongerOne) {
  CLangGrammarBuilder builder;
  builder.AddBlockComment("(*", "*)");
  builder.AddBlockComment("(*)", "(*)");
  auto g = builder.TakeGrammar();
  EXPECT_EQ(g->MatchBlockCommentStart("(*) x", 0), 0);
}

TEST(LangGrammar, EndMatchOutsideTheListIsFalseButTheCompactSlotAnswersAnyIndex) {
  CLangGrammarBuilder list;
  list.AddString("\"", "\"");
  list.AddString("'", "'");
  auto g = list.TakeGrammar();
  EXPECT_FALSE(g->MatchStringEnd(5, "\"", 0));
  EXPECT_FALSE(g->MatchStringEnd(-1, "\"", 0));
  EXPECT_TRUE(g->MatchStringEnd(1, "'", 0));
  EXPECT_TRUE(g->StringAt(7).start.empty());

  CLangGrammarBuilder compact;
  compact.AddString("\"", "\"");
  auto c = compact.TakeGrammar();
  EXPECT_TRUE(c->MatchStringEnd(5, "\"", 0));
  EXPECT_EQ(c->StringAt(5).start, "\"");
}

TEST(LangGrammar, ManyTokensKeepTheirOrder) {
  CLangGrammarBuilder builder;
  for (int i = 0; i < 12; ++i) builder.AddEscape(std::string(1, static_cast<char>('a' + i)));
  auto g = builder.TakeGrammar();
  ASSERT_EQ(g->EscapeCount(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(g->EscapeAt(i), std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(g->MatchEscape(g->EscapeAt(i), 0), i);
  }
}

TEST(LangGrammar, BuilderStartsOverAfterTakeGrammar) {
  CLangGrammarBuilder builder;
  builder.AddEscape("\\");
  builder.AddEscape("??");
  auto first = builder.TakeGrammar();
  EXPECT_EQ(first->EscapeCount(), 2);
  EXPECT_FALSE(builder.IsListForm());
  auto second = builder.TakeGrammar();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->EscapeCount(), 0);
}

}  // namespace
