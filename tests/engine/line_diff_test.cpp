// The line diff: shortest edit scripts, checked against a plain dynamic
// programme on many small texts, and the line classes a counter records for
// the diff to class added and removed lines with.

#include "engine/line_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "counting.h"
#include "platform/stdio_ex_file.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::size_t LongestCommon(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    }
  }
  return t[0][0];
}

// The lines a script keeps must read the same on both sides.
void ExpectValidScript(const std::string& oldText, const std::string& newText, const LineDiff& d) {
  const std::vector<std::string> a = Lines(oldText), b = Lines(newText);
  ASSERT_EQ(d.removed.size(), a.size());
  ASSERT_EQ(d.added.size(), b.size());
  std::vector<std::string> keptA, keptB;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!d.removed[i]) keptA.push_back(a[i]);
  }
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (!d.added[j]) keptB.push_back(b[j]);
  }
  EXPECT_EQ(keptA, keptB) << oldText << "|" << newText;
  EXPECT_EQ(d.removedCount, a.size() - keptA.size());
  EXPECT_EQ(d.addedCount, b.size() - keptB.size());
}

TEST(LineDiff, SmallCases) {
  struct Case {
    const char* oldText;
    const char* newText;
    std::size_t removed, added;
  };
  const std::vector<Case> cases = {
      {"", "", 0, 0},
      {"a\nb\n", "a\nb\n", 0, 0},
      {"", "a\nb\n", 0, 2},
      {"a\nb\n", "", 2, 0},
      {"a\nb", "a\nb\n", 1, 1},        // the last line gains its line feed
      {"a\r\nb\n", "a\nb\n", 1, 1},    // a carriage return is part of the line
      {"a\nb\nc\n", "a\nx\nc\n", 1, 1},
      {"a\nb\nc\nd\n", "c\nd\na\nb\n", 2, 2},  // a moved block
      {"x\n\n\ny\n", "\ny\n\nx\n", 2, 2},
      {"\n", "\n\n", 0, 1},
  };
  for (const Case& c : cases) {
    const LineDiff d = DiffLines(c.oldText, c.newText);
    EXPECT_EQ(d.removedCount, c.removed) << c.oldText << "|" << c.newText;
    EXPECT_EQ(d.addedCount, c.added) << c.oldText << "|" << c.newText;
    EXPECT_TRUE(d.shortest);
    ExpectValidScript(c.oldText, c.newText, d);
    EXPECT_EQ(CountTextLines(c.oldText), d.removed.size());
  }
}

TEST(LineDiff, ShortestOnRandomTexts) {
  // Few distinct lines make many equal candidates: the hard case for the
  // middle snake and for dropping one-sided lines.
  std::mt19937 random(12345);
  const std::vector<std::string> pool = {"a\n", "b\n", "c\n", "\n", "d"};
  for (int round = 0; round < 3000; ++round) {
    auto make = [&](std::size_t count, std::size_t alphabet) {
      std::string text;
      for (std::size_t i = 0; i < count; ++i) {
        const std::string& line = pool[random() % alphabet];
        if (line == "d" && i + 1 != count) continue;  // only a last line may lack its line feed
        text += line;
      }
      return text;
    };
    const std::size_t alphabet = 1 + random() % pool.size();
    const std::string oldText = make(random() % 25, alphabet);
    const std::string newText = make(random() % 25, alphabet);
    const LineDiff d = DiffLines(oldText, newText);
    const std::vector<std::string> a = Lines(oldText), b = Lines(newText);
    const std::size_t common = LongestCommon(a, b);
    ASSERT_EQ(d.removedCount, a.size() - common) << oldText << "|" << newText;
    ASSERT_EQ(d.addedCount, b.size() - common) << oldText << "|" << newText;
    ExpectValidScript(oldText, newText, d);
  }
}

TEST(LineDiff, BudgetBoundsTheWorkAndKeepsAValidScript) {
  std::string oldText, newText;
  for (int i = 0; i < 400; ++i) {
    oldText += (i % 2 ? "a\n" : "b\n");
    newText += (i % 3 ? "b\n" : "a\n");
  }
  const LineDiff full = DiffLines(oldText, newText);
  EXPECT_TRUE(full.shortest);
  const LineDiff cut = DiffLines(oldText, newText, 1000);
  EXPECT_FALSE(cut.shortest);
  ExpectValidScript(oldText, newText, cut);
  EXPECT_GT(cut.removedCount + cut.addedCount, full.removedCount + full.addedCount);
}

// Every counter records one class per line, and the classes add up to the
// record's counts.
TEST(LineClasses, AddUpToTheCountsForEveryCounter) {
  using namespace engine_test;
  const std::unique_ptr<CLangGrammar> c = MakeCGrammar();
  const std::vector<std::pair<const char*, CounterMaker>> counters = {
      {"apostrophe", Apostrophe()}, {"slash", Slash()},         {"slash 248", Slash(248)},
      {"leading", Leading("#")},    {"block flag", BlockFlag()}, {"state table", StateTable()},
      {"grammar", Grammar(*c)},     {"grammar 248", Grammar(*c, 248)}};
  const std::string text =
      "int a; // both\n\n/* block\n\n end */\n' quote\n# hash\n\"open\n\n string\"\nx = 1 /* c */ + 2;\n  \nlast";
  for (const auto& [name, make] : counters) {
    FileStatistics record;
    std::unique_ptr<CLineCounter> counter = make(record);
    std::vector<uint8_t> classes;
    counter->RecordLineClasses(&classes);
    CStdioExFile reader;
    reader.OpenMemory(text);
    counter->CountLines(reader);
    ASSERT_EQ(classes.size(), static_cast<std::size_t>(record.totalLines)) << name;
    Counts sum;
    sum.total = record.totalLines;
    for (const uint8_t k : classes) {
      sum.code += (k & LineClass::Code) ? 1 : 0;
      sum.comment += (k & LineClass::Comment) ? 1 : 0;
      sum.blank += (k & LineClass::Blank) ? 1 : 0;
      sum.mixed += (k & LineClass::Mixed) ? 1 : 0;
    }
    EXPECT_EQ(sum, CountsOf(record)) << name;
    EXPECT_EQ(classes[1], LineClass::Blank) << name;  // the empty second line
    // Without the hook the counts are the same.
    FileStatistics plain;
    std::unique_ptr<CLineCounter> again = make(plain);
    CStdioExFile reader2;
    reader2.OpenMemory(text);
    again->CountLines(reader2);
    EXPECT_EQ(CountsOf(plain), CountsOf(record)) << name;
  }
}

}  // namespace
