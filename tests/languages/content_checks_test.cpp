#include "languages/content_checks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "languages/lang_grammar_registry.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

std::shared_ptr<const CContentChecks> Built(std::vector<ContentCheck> checks) {
  std::string error;
  auto built = CContentChecks::Build(std::move(checks), error);
  EXPECT_TRUE(error.empty()) << error;
  return built;
}

int32_t ScoreOf(const std::vector<ContentCheck>& checks, std::string_view head) {
  const auto built = Built(checks);
  return built ? built->Score(head) : 0;
}

ContentCheck At(std::string text, int32_t weight, bool start, bool end, bool word = false, bool cased = true) {
  return ContentCheck{std::move(text), weight, start, end, word, cased};
}

// UTF-16 with its byte order mark, of code points (surrogates as given).
std::string Utf16(const std::vector<uint32_t>& points, bool big) {
  std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
  const auto Put = [&](uint32_t unit) {
    const char hi = static_cast<char>(unit >> 8);
    const char lo = static_cast<char>(unit & 0xFF);
    out += big ? std::string{hi, lo} : std::string{lo, hi};
  };
  for (const uint32_t c : points) {
    if (c >= 0x10000) {
      Put(0xD800 + ((c - 0x10000) >> 10));
      Put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      Put(c);
    }
  }
  return out;
}

std::vector<uint32_t> Points(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

TEST(ContentHead, LinesLoseTheirBlanksAndTheLastLineOnlyWhenTheFileGoesOn) {
  const struct {
    std::string head;
    std::string text;
  } cases[] = {
      {"", "\n"},
      {"a", "\na\n"},
      {"  a b \t\r\n\tc\n", "\na b\nc\n"},
      {"\xEF\xBB\xBFx\r\n", "\nx\n"},
      {"\n\n", "\n\n\n"},
      // More than the window: the line the window cuts is left out.
      {std::string(kContentHeadBytes - 2, 'a') + "\nbbbb", "\n" + std::string(kContentHeadBytes - 2, 'a') + "\n"},
      {std::string(kContentHeadBytes + 5, 'a'), "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head.substr(0, 40));
    EXPECT_EQ(CContentHead(c.head).Text(), c.text);
  }
  // Exactly the window, with nothing after it: the whole file.
  const std::string whole = std::string(kContentHeadBytes - 1, 'x') + "y";
  EXPECT_EQ(CContentHead(whole).Text(), "\n" + whole + "\n");
  // A longer head of the same file reads as the window plus one byte.
  const std::string file = std::string(100, 'a') + "\n" + std::string(kContentHeadBytes, 'b');
  EXPECT_EQ(CContentHead(file).Text(), CContentHead(file.substr(0, kContentHeadBytes + 1)).Text());
}

TEST(ContentChecks, AnchorsWordsAndLetterCase) {
  const struct {
    ContentCheck check;
    const char* head;
    bool found;
  } cases[] = {
      {At("@interface", 1, true, false), "#import <X.h>\n@interface Foo\n", true},
      {At("@interface", 1, true, false), "x @interface Foo\n", false},
      {At("@interface", 1, true, false), "   \t@interface Foo\n", true},  // indented
      {At("@interface", 1, true, false), "@interface", true},               // no line end
      {At(":-", 1, false, true), "foo(X) :-  \r\n  bar(X).\n", true},
      {At(":-", 1, false, true), "foo(X) :- bar(X).\n", false},
      {At(":-", 1, false, false), "foo(X) :- bar(X).\n", true},
      {At("end.", 1, true, true), "begin\nend.\n", true},
      {At("end.", 1, true, true), "begin\n  end. x\n", false},
      {At("function", 1, true, false, true), "function y = f(x)\n", true},
      {At("function", 1, true, false, true), "functions = 1\n", false},
      {At("function", 1, true, false, true), "function_x = 1\n", false},
      {At("use", 1, false, false, true), "misuse of x\n", false},
      {At("use", 1, false, false, true), "x; use strict;\n", true},
      {At("$x", 1, false, false, true), "a$x\n", true},  // not a word byte at its start: no boundary there
      {At("unit", 1, true, false, true, false), "UNIT Foo;\n", true},
      {At("unit", 1, true, false, true, true), "UNIT Foo;\n", false},
      {At("Attribute VB_", 1, true, false), "attribute vb_Name = 1\n", false},
      {At("Attribute VB_", 1, true, false, false, false), "attribute vb_Name = 1\n", true},
      {At("<TS", 1, true, false), "<?xml version=\"1.0\"?>\n<TS version=\"2.1\">\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check.text + " in " + c.head);
    EXPECT_EQ(ScoreOf({c.check}, c.head), c.found ? 1 : 0);
  }
}

TEST(ContentChecks, EachCheckCountsOnceWithItsWeight) {
  const std::vector<ContentCheck> checks = {At("%", 2, true, false), At("function", 3, true, false, true),
                                            At("@", -4, false, false), At("end", 1, true, true)};
  const struct {
    const char* head;
    int32_t score;
  } cases[] = {
      {"% a\n% b\n% c\n", 2},
      {"function f\n% help\nend\n", 6},
      {"function f\n% help\nend\nx = @(y) y;\n", 2},
      {"nothing here\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(ScoreOf(checks, c.head), c.score);
  }
  // Two checks with one text and other flags are told apart.
  EXPECT_EQ(ScoreOf({At("end", 1, true, true), At("END", 10, false, false, true, true)}, "x\nend\n"), 1);
  EXPECT_EQ(ScoreOf({At("end", 1, true, true), At("END", 10, false, false, true, true)}, "x END\nend\n"), 11);
}

// The automaton against the plain definition (every occurrence of every
// check in the head as the checks see it), on random heads over a small
// alphabet, where overlapping and nested matches are the rule.
TEST(ContentChecks, FindWhatAPlainSearchFinds) {
  std::mt19937 random(13);
  // Blanks and carriage returns too: the checks see lines without them at
  // either end, while the window is read in place.
  const std::string alphabet = "aAb_ \n:#\t\r";
  const auto text = [&](std::size_t most) {
    std::string s;
    const std::size_t n = 1 + random() % most;
    for (std::size_t i = 0; i < n; ++i) s.push_back(alphabet[random() % alphabet.size()]);
    return s;
  };
  const auto word = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
  const auto fold = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<ContentCheck> checks;
    for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n; ++i) {
      std::string t;
      ContentCheck check;
      const int32_t weight = (random() % 4 == 0 ? -1 : 1) * (1 + i * 13);
      do check = At(text(4), weight, random() % 2, random() % 2, random() % 2, random() % 2);
      while (!ContentCheckProblem(check).empty());
      checks.push_back(check);
    }
    // Now and then a head about as long as the window, which is read in
    // blocks of 64 bytes and cut after its last whole line.
    std::string head = text(60);
    while (round % 7 == 0 && head.size() < kContentHeadBytes + 100) head += text(60);
    const std::string seen(CContentHead(head).Text());
    int32_t expected = 0;
    for (const ContentCheck& c : checks) {
      for (std::size_t at = 1; at + c.text.size() < seen.size() + 0; ++at) {
        const std::string piece = seen.substr(at, c.text.size());
        if (c.caseSensitive ? piece != c.text : fold(piece) != fold(c.text)) continue;
        const std::size_t end = at + c.text.size();
        if (c.lineStart && seen[at - 1] != '\n') continue;
        if (c.lineEnd && seen[end] != '\n') continue;
        if (c.wholeWord && ((word(c.text.front()) && word(seen[at - 1])) || (word(c.text.back()) && word(seen[end]))))
          continue;
        expected += c.weight;
        break;
      }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(ScoreOf(checks, head), expected) << seen;
    // The same text in UTF-16, as a file with its byte order mark.
    ASSERT_EQ(ScoreOf(checks, Utf16(Points(head), round % 2)), expected) << seen;

    // Many candidates in one pass choose as their scores one by one say.
    std::vector<std::shared_ptr<const CContentChecks>> built;
    std::vector<const CContentChecks*> candidates;
    std::size_t chosen = 0;
    int32_t best = 0;
    for (std::size_t i = 0, n = 1 + random() % 20; i < n; ++i) {
      std::vector<ContentCheck> some;
      for (const ContentCheck& c : checks) {
        if (random() % 2) some.push_back(c);
      }
      built.push_back(some.empty() ? nullptr : Built(some));
      candidates.push_back(built.back().get());
      const int32_t score = built.back() ? built.back()->Score(head) : 0;
      if (score > best) {
        best = score;
        chosen = i;
      }
    }
    ASSERT_EQ(ChooseByContent(candidates, head), chosen) << seen;
  }
}

TEST(ContentChecks, UnusableChecksAreRefusedWithTheirReason) {
  const struct {
    ContentCheck check;
    const char* reason;
  } cases[] = {
      {At("", 1, false, false), "empty"},
      {At("a\nb", 1, false, false), "line break"},
      {At(std::string("a\0b", 3), 1, false, false), "NUL"},
      {At(std::string(kMaxContentCheckText + 1, 'a'), 1, false, false), "longer than"},
      {At("x", 0, false, false), "weight"},
      {At("x", kMaxContentCheckWeight + 1, false, false), "weight"},
      {At("x", -kMaxContentCheckWeight - 1, false, false), "weight"},
      {At(" x", 1, true, false), "blank"},
      {At("x ", 1, false, true), "blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check.text);
    std::string error;
    EXPECT_EQ(CContentChecks::Build({At("fine", 1, false, false), c.check}, error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(CContentChecks::Build({}, error), nullptr);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(CContentChecks::Build(std::vector<ContentCheck>(kMaxContentChecks + 1, At("x", 1, false, false)), error),
            nullptr);
  EXPECT_NE(error.find("more than"), std::string::npos) << error;
  EXPECT_NE(CContentChecks::Build(std::vector<ContentCheck>(kMaxContentChecks, At("x", 1, false, false)), error),
            nullptr);
  EXPECT_EQ(CContentChecks::Build(std::vector<ContentCheck>(kMaxContentChecks, At("x", 1, false, false)), error)
                ->Score("x"),
            static_cast<int32_t>(kMaxContentChecks));
}

TEST(ChooseByContent, HighestScoreAboveZeroElseTheFirst) {
  const auto objc = Built({At("@interface", 4, true, false), At("#import", 4, true, false)});
  const auto matlab = Built({At("function", 3, true, false, true), At("%", 2, true, false)});
  const auto mathematica = Built({At("(*", 3, true, false), At(":=", 2, false, false)});
  const auto weak = Built({At("%", 2, true, false)});
  const auto negative = Built({At("x", -5, false, false)});
  const CContentChecks* all[] = {objc.get(), matlab.get(), mathematica.get()};
  const struct {
    const char* head;
    std::size_t chosen;
  } cases[] = {
      {"#import <Foundation/Foundation.h>\n@interface A : NSObject\n@end\n", 0},
      {"function y = f(x)\n% doc\ny = x;\nend\n", 1},
      {"(* a package *)\nf[x_] := x^2\n", 2},
      {"nothing of any of them\n", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    EXPECT_EQ(ChooseByContent(all, c.head), c.chosen);
  }
  // A tie goes to the earlier candidate; a candidate without checks is 0.
  const CContentChecks* tie[] = {nullptr, weak.get(), matlab.get()};
  EXPECT_EQ(ChooseByContent(tie, "% only a comment\n"), 1u);
  const CContentChecks* below[] = {nullptr, negative.get()};
  EXPECT_EQ(ChooseByContent(below, "x x x\n"), 0u);
  EXPECT_EQ(ChooseByContent({}, "x"), 0u);
}

// A UTF-16 head is read as the counters read its file: decoded, characters
// beyond ASCII and broken surrogates included.
TEST(ContentChecks, AUtf16HeadIsReadAsItsText) {
  const std::vector<ContentCheck> checks = {At("#import", 4, true, false), At("@end", 2, true, true),
                                            At("caf\xC3\xA9", 3, false, false, true)};
  const std::vector<uint32_t> text = {0x1F600, ' ', 'c', 'a', 'f', 0xE9, '\n', '#', 'i', 'm', 'p', 'o', 'r',
                                      't', ' ', 'x', '\n', 0xDC00, '\n', '@', 'e', 'n', 'd', '\r', '\n'};
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    EXPECT_EQ(ScoreOf(checks, Utf16(text, big)), 9);
    // An odd last byte is no character; a lone high surrogate is none either.
    EXPECT_EQ(ScoreOf(checks, Utf16(text, big) + "x"), 9);
    std::vector<uint32_t> cut(text.begin(), text.begin() + 6);
    cut.push_back(0xD800);
    EXPECT_EQ(ScoreOf(checks, Utf16(cut, big)), 3);
    // Bytes that only look like UTF-16 further on are bytes.
    EXPECT_EQ(ScoreOf(checks, "x" + Utf16(text, big)), 0);
  }
  // A long head in UTF-16 reads as the same head in UTF-8: a line the
  // window cuts is left out of both.
  for (const std::size_t before : {314u, 315u}) {
    std::string ascii;
    for (std::size_t i = 0; i < before; ++i) ascii += "line of text\n";
    ascii += "#import x\n";
    while (ascii.size() < kContentHeadBytes + 100) ascii += "line of text\n";
    const int32_t score = before * 13 + 10 <= kContentHeadBytes ? 4 : 0;
    EXPECT_EQ(ScoreOf(checks, ascii), score);
    EXPECT_EQ(ScoreOf(checks, Utf16(Points(ascii), false)), score);
    EXPECT_EQ(ScoreOf(checks, Utf16(Points(ascii), true).substr(0, kContentUtf16HeadBytes)), score);
  }
  // The reader's whole first read of a longer file ends inside a line.
  const std::string cut = std::string(kContentHeadBytes - 17, 'x') + "\n#import " + std::string(40, 'y') + "\n";
  EXPECT_EQ(ScoreOf(checks, cut), 0);
  EXPECT_EQ(ScoreOf(checks, Utf16(Points(cut), false).substr(0, kContentUtf16HeadBytes)), 0);
}

// lang_grammar.xml keeps a language's checks through a load and a save, a
// file without them writes none, and a bad one refuses the file with a
// reason that names the language.
TEST(ContentChecks, GrammarFileRoundTripAndBadData) {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                           "<header version=\"1.0.1.183\" />\n<lang_grammars>\n";
  const std::string objc =
      "    <lang_grammar name=\"Objective-C\" type=\"204\">\n"
      "        <line_comment content=\"//\" />\n"
      "        <content_check text=\"@interface\" weight=\"4\" start_column=\"0\" />\n"
      "        <content_check text=\"end.\" weight=\"-2\" start_column=\"0\" line_end=\"true\" whole_word=\"true\" "
      "case_sensitive=\"false\" />\n"
      "    </lang_grammar>\n";
  const std::string plain =
      "    <lang_grammar name=\"C\" type=\"201\">\n        <line_comment content=\"//\" />\n    </lang_grammar>\n";
  TempDir dir;
  const std::string file = dir.Write("lang_grammar.xml", head + plain + objc + "</lang_grammars>\n");
  CLangGrammarRegistry registry;
  ASSERT_TRUE(registry.LoadGrammarFile(file)) << registry.LastError();
  EXPECT_EQ(registry.FindGrammar(201)->contentChecks, nullptr);
  // A copy: the entry that holds it goes when the grammar is replaced.
  const auto checks = registry.FindGrammar(204)->contentChecks;
  ASSERT_NE(checks, nullptr);
  EXPECT_EQ(checks->Checks(), (std::vector<ContentCheck>{At("@interface", 4, true, false),
                                                          At("end.", -2, true, true, true, false)}));
  const std::string saved = dir / "saved.xml";
  ASSERT_TRUE(registry.SaveGrammarFile(saved));
  EXPECT_EQ(ReadFile(saved), ReadFile(file));

  // The grammar editor replaces an entry without knowing of its checks.
  auto edited = std::make_unique<CLangGrammarEntry>();
  edited->type = 204;
  edited->name = "Objective-C";
  edited->grammar = CLangGrammarBuilder(false).TakeGrammar();
  ASSERT_TRUE(registry.ReplaceGrammar(edited));
  EXPECT_EQ(registry.FindGrammar(204)->contentChecks, checks);

  const struct {
    const char* element;
    const char* reason;
  } bad[] = {
      {"<content_check text=\"\" />", "empty"},
      {"<content_check text=\"x\" weight=\"many\" />", "'many' is not a whole number"},
      {"<content_check text=\"x\" weight=\"3x\" />", "'3x' is not a whole number"},
      {"<content_check text=\"x\" weight=\"1000\" />", "weight"},
      {"<content_check text=\"a&#x0A;b\" />", "line break"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.element);
    const std::string path = dir.Write("bad.xml", head + plain + "    <lang_grammar name=\"Broken\" type=\"7\">" +
                                                      c.element + "</lang_grammar>\n</lang_grammars>\n");
    CLangGrammarRegistry broken;
    EXPECT_FALSE(broken.LoadGrammarFile(path));
    EXPECT_TRUE(broken.LoadFailed());
    EXPECT_TRUE(broken.GetEntries().empty());
    EXPECT_NE(broken.LastError().find("The language 'Broken' has a bad content check"), std::string::npos)
        << broken.LastError();
    EXPECT_NE(broken.LastError().find(c.reason), std::string::npos) << broken.LastError();
  }
}

}  // namespace
