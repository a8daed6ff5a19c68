#include "platform/string_utils.h"

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::string>;

struct SplitCase {
  const char* text;
  char separator;
  int escapeDoubled;
  int keepEmpty;
  Pieces expected;
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesPiecesInOrder) {
  const SplitCase& c = GetParam();
  Pieces pieces{"kept"};
  CStringUtils::Split(c.text, c.separator, pieces, c.escapeDoubled, c.keepEmpty);
  Pieces expected{"kept"};
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(pieces, expected) << "text: " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    testing::Values(
        // version texts: '.', 0, 1
        SplitCase{"1.0.1.183", '.', 0, 1, {"1", "0", "1", "183"}},
        SplitCase{"1.0.1", '.', 0, 1, {"1", "0", "1"}},
        SplitCase{"1..2.3", '.', 0, 1, {"1", "", "2", "3"}},
        SplitCase{"1.0.1.", '.', 0, 1, {"1", "0", "1", ""}},
        SplitCase{"", '.', 0, 1, {}},
        // token lists: ',', 1, 0
        SplitCase{"//,#", ',', 1, 0, {"//", "#"}},
        SplitCase{",,", ',', 1, 0, {","}},
        SplitCase{"a,,b,c", ',', 1, 0, {"a,b", "c"}},
        SplitCase{"a,,,b", ',', 1, 0, {"a,", "b"}},
        SplitCase{",a,,", ',', 1, 0, {"a,"}},
        SplitCase{"a, b", ',', 1, 0, {"a", " b"}},
        SplitCase{"", ',', 1, 0, {}}));

TEST(StringUtils, IndexOfFindsFirstOccurrence) {
  EXPECT_EQ(CStringUtils::IndexOf("main.c", '.'), 4);
  EXPECT_EQ(CStringUtils::IndexOf("a.b.c", '.'), 1);
  EXPECT_EQ(CStringUtils::IndexOf("Makefile", '.'), -1);
  EXPECT_EQ(CStringUtils::IndexOf("", '.'), -1);
  EXPECT_EQ(CStringUtils::IndexOf(".profile", '.'), 0);
}

struct WildCase {
  const char* pattern;
  const char* name;
  bool match;
};

class WildTest : public testing::TestWithParam<WildCase> {};

TEST_P(WildTest, Matches) {
  const WildCase& c = GetParam();
  EXPECT_EQ(CStringUtils::wildicmp(c.pattern, c.name) != 0, c.match) << c.pattern << " vs " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WildTest,
                         testing::Values(WildCase{"*.c", "main.c", true}, WildCase{"*.c", "MAIN.C", true},
                                         WildCase{"*.C", "main.c", true}, WildCase{"*.c", "main.cpp", false},
                                         WildCase{"*.c", ".c", true}, WildCase{"*", "", true},
                                         WildCase{"*", "anything", true}, WildCase{"", "", true},
                                         WildCase{"", "a", false}, WildCase{"Makefile", "makefile", true},
                                         WildCase{"Makefile", "Makefile.am", false},
                                         WildCase{"Makefile*", "Makefile.am", true},
                                         WildCase{"*.tar.gz", "x.tar.gz", true},
                                         WildCase{"*a*b*c", "xaxbxc", true}, WildCase{"*a*b*c", "xaxcxb", false},
                                         WildCase{"?.c", "a.c", true}, WildCase{"?.c", "ab.c", false},
                                         WildCase{"a**b", "ab", true}, WildCase{"*x", "xxxxxxxxxxxxxxxxy", false},
                                         WildCase{"*.c", "c", false}, WildCase{"*.h", "a.H", true},
                                         WildCase{"a?c", "ABC", true}, WildCase{"a?c", "abcd", false},
                                         WildCase{"*.c?", "x.CC", true}, WildCase{"*?", "", false},
                                         WildCase{"**.c", "a.c", true}, WildCase{"Kconfig*", "kconfig", true},
                                         // bytes beyond ASCII are compared as they are
                                         WildCase{"\xc3\xa9*", "\xc3\xa9t\xc3\xa9.c", true},
                                         WildCase{"\xc3\x89*", "\xc3\xa9t\xc3\xa9.c", false}));

TEST(StringUtils, WildcardScanStaysLinearOnHostileInput) {
  // A pattern of many stars against a long name that never matches must
  // finish at once rather than explode combinatorially.
  const std::string pattern = std::string(50, '*') + "a" + std::string(50, '*') + "b";
  const std::string name(20000, 'a');
  EXPECT_EQ(CStringUtils::wildicmp(pattern, name), 0);
}

}  // namespace

namespace {

TEST(TerminalSafeText, ControlAndDirectionCharactersBecomeQuestionMarks) {
  const struct {
    std::string text;
    std::string keepingLines;  // keepLineEnds true
    std::string oneLine;       // keepLineEnds false
  } cases[] = {
      {"plain caf\xc3\xa9.c", "plain caf\xc3\xa9.c", "plain caf\xc3\xa9.c"},
      {"\x1b]0;title\x07", "?]0;title?", "?]0;title?"},
      {"a\tb\nc\r\nd\re", "a\tb\nc\r\nd?e", "a?b?c??d?e"},
      {"del\x7f", "del?", "del?"},
      {"c1 \xc2\x9b \xc2\x9d \xc2\x80 \xc2\xa0", "c1 ? ? ? \xc2\xa0", "c1 ? ? ? \xc2\xa0"},
      {"raw \x9b \x80 \xe9", "raw ? ? \xe9", "raw ? ? \xe9"},
      {"bidi \xe2\x80\xae \xe2\x80\x8f \xe2\x81\xa6 \xd8\x9c", "bidi ? ? ? ?", "bidi ? ? ? ?"},
      {"cut \xe2\x80", "cut \xe2?", "cut \xe2?"},
      {"\xe2\x80\x94 dash", "\xe2\x80\x94 dash", "\xe2\x80\x94 dash"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brindle::TerminalSafeText(c.text), c.keepingLines) << c.text;
    EXPECT_EQ(brindle::TerminalSafeText(c.text, false), c.oneLine) << c.text;
  }
}

}  // namespace
