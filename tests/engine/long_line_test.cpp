// Lines longer than the reader's block are counted from windows of them,
// never held whole: every counter must give exactly the record, line by
// line, that it gives with the same lines held whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "counting.h"
#include "engine/builtin_counters.h"
#include "engine/grammar_counter.h"
#include "engine/state_table_counter.h"
#include "platform/stdio_ex_file.h"
#include "support/temp_dir.h"

namespace {

using engine_test::CounterMaker;
using testing_support::TempDir;

// Line by line classes and the record's counts.
struct Result {
  std::vector<uint8_t> classes;
  int total = 0, code = 0, comment = 0, mixed = 0, blank = 0;
  int notCounted = 0;
  bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Result& r) {
  os << "total=" << r.total << " code=" << r.code << " comment=" << r.comment << " mixed=" << r.mixed
     << " blank=" << r.blank << " notCounted=" << r.notCounted << " classes=";
  for (uint8_t c : r.classes) os << int(c) << ',';
  return os;
}

Result Finish(const FileStatistics& record, std::vector<uint8_t> classes) {
  return Result{std::move(classes), record.totalLines, record.codeLines, record.commentLines, record.mixedLines,
                record.blankLines, static_cast<int>(record.notCounted)};
}

// The lines held whole: the reader over memory never splits a line.
Result CountWhole(std::string_view text, const CounterMaker& make) {
  FileStatistics record;
  std::vector<uint8_t> classes;
  auto counter = make(record);
  counter->RecordLineClasses(&classes);
  CStdioExFile memory;
  memory.OpenMemory(text);
  counter->CountLines(memory);
  return Finish(record, std::move(classes));
}

// The file read in blocks of `block` bytes, long lines in parts.
Result CountInBlocks(const std::string& path, std::size_t block, const CounterMaker& make) {
  FileStatistics record;
  std::vector<uint8_t> classes;
  auto counter = make(record);
  counter->RecordLineClasses(&classes);
  CStdioExFile file(block);
  file.SetLongLineParts(true);
  EXPECT_TRUE(file.Open(path));
  counter->CountLines(file);
  EXPECT_EQ(file.Error(), 0);
  return Finish(record, std::move(classes));
}

// The whole of CountFile (text check, UTF-16) with the given block.
Result CountFileInBlocks(const std::string& path, std::size_t block, const CounterMaker& make) {
  FileStatistics record;
  record.SetPath(path);
  std::vector<uint8_t> classes;
  auto counter = make(record);
  counter->RecordLineClasses(&classes);
  counter->SetReadBlockSize(block);
  counter->CountFile();
  return Finish(record, std::move(classes));
}

// Grammars of every shape the counter scans differently.
std::unique_ptr<CLangGrammar> ListGrammar() {
  CLangGrammarBuilder b(true);
  b.AddLineComment("//", -1, true);
  b.AddLineComment("#", 0, true);
  b.AddLineComment(LineCommentToken{"rem", -1, false, true});
  b.AddEscape("\\");
  b.AddEscape("``");
  b.AddBlockComment("/*", "*/");
  b.AddBlockComment("(*", "*)");
  b.AddString("\"", "\"");
  b.AddString("'''", "'''");
  b.AddSingleCharacter("'", "'");
  b.AddSingleCharacter("c'", "'");
  return b.TakeGrammar();
}

std::unique_ptr<CLangGrammar> ExtrasGrammar() {
  CLangGrammarBuilder b(true);
  TokenPair longComment{"--[[", "]]"};
  longComment.longBracket = true;
  b.AddBlockComment(longComment);
  TokenPair nested{"/+", "+/"};
  nested.nested = true;
  b.AddBlockComment(nested);
  TokenPair pod{"=begin", "=end"};
  pod.startColumn = 0;
  b.AddBlockComment(pod);
  b.AddBlockComment("/*", "*/");
  b.AddLineComment("--", -1, true);
  b.AddLineComment(LineCommentToken{"REM", -1, false, true});
  TokenPair longString{"[[", "]]"};
  longString.longBracket = true;
  b.AddString(longString);
  b.AddString("\"", "\"");
  b.AddEscape("\\");
  b.AddSingleCharacter("'", "'");
  return b.TakeGrammar();
}

struct Kind {
  const char* name;
  std::function<CounterMaker(int32_t mode)> maker;
};

const CLangGrammar& CGrammar() {
  static const auto* g = engine_test::MakeCGrammar().release();
  return *g;
}
const CLangGrammar& TheListGrammar() {
  static const auto* g = ListGrammar().release();
  return *g;
}
const CLangGrammar& TheExtrasGrammar() {
  static const auto* g = ExtrasGrammar().release();
  return *g;
}

std::vector<Kind> Kinds() {
  return {
      {"Apostrophe", [](int32_t m) { return engine_test::Apostrophe(m); }},
      {"Slash", [](int32_t m) { return engine_test::Slash(m); }},
      {"Semicolon", [](int32_t m) { return engine_test::Leading(";", m); }},
      {"LongToken", [](int32_t m) { return engine_test::Leading("REM--", m); }},
      {"BlockFlag", [](int32_t) { return engine_test::BlockFlag(); }},
      {"StateTable", [](int32_t) { return engine_test::StateTable(); }},
      {"CGrammar", [](int32_t m) { return engine_test::Grammar(CGrammar(), m); }},
      {"ListGrammar", [](int32_t m) { return engine_test::Grammar(TheListGrammar(), m); }},
      {"ExtrasGrammar", [](int32_t m) { return engine_test::Grammar(TheExtrasGrammar(), m); }},
  };
}

// Random text in which every token of the grammars above, their first
// bytes, runs of '=' and of white space, and line ends of every kind can
// fall on any boundary of a window.
class TextMaker {
 public:
  explicit TextMaker(uint32_t seed) : m_random(seed) {}

  std::string Make(std::size_t size) {
    static const char* const kPieces[] = {
        "//",  "/*",     "*/",   "/+",  "+/",     "(*",   "*)",   "\"",   "'",     "'''", "\\",  "``",  "#",
        "--",  "--[",    "--[[", "[[",  "]]",     "[",    "]",    "=",    "REM",   "rem", "Rem", "REMx", "rem_",
        "c'",  "'a'",    "'\\n'", "=begin", "=end", ";",   "REM--", "*",    "/",     "+",   "a",   "x = 1",
        " ",   "\t",     "\r",   "\v",  "\f",     "\n",   "\r\n", "\n\n", "\xC3\xA9",
    };
    std::string text;
    while (text.size() < size) {
      const uint32_t pick = Below(100);
      if (pick < 6) {
        text.append(Below(40), '=');
      } else if (pick < 10) {
        Run(text, " \t", 1 + Below(90));
      } else if (pick < 12) {
        Run(text, " \t\r\v\f", 1 + Below(90));
      } else if (pick < 15) {
        Run(text, "abcxyz_09", 1 + Below(200));
      } else if (pick < 17) {
        // A long bracket of some level, opened and maybe closed.
        const std::string level(Below(30), '=');
        text += (Below(2) ? "--[" : "[") + level + "[";
        Run(text, "ab ]=", Below(30));
        if (Below(3)) text += "]" + level + "]";
      } else {
        text += kPieces[Below(sizeof kPieces / sizeof kPieces[0])];
      }
    }
    return text;
  }

  uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_random); }

 private:
  void Run(std::string& text, std::string_view bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) text += bytes[Below(static_cast<uint32_t>(bytes.size()))];
  }

  std::mt19937 m_random;
};

constexpr int32_t kModes[] = {StatisticsMode::Default, 248, 0xF7, 0xEF};
constexpr std::size_t kBlocks[] = {7, 16, 64};

TEST(LongLines, EveryCounterCountsLinesInPartsAsItCountsThemWhole) {
  TempDir dir;
  const std::vector<Kind> kinds = Kinds();
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    TextMaker maker(seed);
    const std::string text = maker.Make(300 + maker.Below(3000));
    const std::string path = dir.Write("t" + std::to_string(seed) + ".src", text);
    const int32_t mode = kModes[seed % 4];
    for (const Kind& kind : kinds) {
      const CounterMaker make = kind.maker(mode);
      const Result whole = CountWhole(text, make);
      for (std::size_t block : kBlocks) {
        ASSERT_EQ(CountInBlocks(path, block, make), whole)
            << kind.name << " seed " << seed << " block " << block << " mode " << mode;
      }
    }
  }
}

// Lines that are nothing but white space, or end in a great deal of it,
// and runs of '=' longer than any window.
TEST(LongLines, WhiteSpaceAndLongRunsLongerThanTheWindow) {
  const std::string spaces(500, ' ');
  const std::string equals(300, '=');
  const std::string texts[] = {
      spaces + "\n" + spaces + "\t\r\n",
      "x" + spaces + "\n" + spaces + "\v" + spaces + "\n",
      "/*" + spaces + "\n" + spaces + "\n*/",
      "\"" + spaces + "\n" + spaces + "\nx\"",
      "--[" + equals + "[ a\n" + spaces + "\n]" + equals + "] x",
      "--[" + equals + "[ a ]" + equals + "=] still\n]" + equals + "]",
      "[" + equals + "[ s ]" + equals + "]" + spaces + "\n" + "y",
      "--[" + equals + spaces + "\n--[" + equals + "\n",
      "[" + equals + "[" + spaces + "]" + equals + spaces + "\n",
      "a" + spaces + "//" + spaces + "\r\n",
      "/+ " + spaces + "/+" + spaces + "+/" + spaces + "+/ x",
      "REM" + spaces + "\nREMx" + spaces + "\n" + spaces + "rem",
      spaces + "=begin" + spaces + "\n" + spaces + "=end\nx",
      std::string(2000, '\r') + "\n" + "'" + std::string(1000, '\\') + "'",
  };
  TempDir dir;
  int i = 0;
  for (const std::string& text : texts) {
    const std::string path = dir.Write("w" + std::to_string(++i), text);
    for (const Kind& kind : Kinds()) {
      const CounterMaker make = kind.maker(StatisticsMode::Default);
      const Result whole = CountWhole(text, make);
      for (std::size_t block : kBlocks) {
        EXPECT_EQ(CountInBlocks(path, block, make), whole) << kind.name << " text " << i << " block " << block;
      }
    }
  }
}

// UTF-16 with its mark is decoded a block at a time: surrogate pairs and
// line ends split by any block count as in the UTF-8 text.
std::string Utf8(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(LongLines, Utf16IsDecodedInBlocks) {
  TempDir dir;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TextMaker maker(seed * 7919);
    const std::string ascii = maker.Make(200 + maker.Below(1500));
    const bool big = seed % 2 == 0;
    std::string utf16 = big ? "\xFE\xFF" : "\xFF\xFE";
    std::string utf8;
    const auto unit = [&](uint32_t u) {
      const char hi = static_cast<char>(u >> 8);
      const char lo = static_cast<char>(u & 0xFF);
      utf16 += big ? hi : lo;
      utf16 += big ? lo : hi;
    };
    for (char ch : ascii) {
      const auto b = static_cast<unsigned char>(ch);
      if (b >= 0x80) continue;  // the two bytes of é stand for other characters here
      unit(b);
      utf8 += ch;
      switch (maker.Below(40)) {
        case 0:  // a pair
          unit(0xD83D);
          unit(0xDE00);
          utf8 += Utf8(0x1F600);
          break;
        case 1:  // a lone surrogate
          unit(0xDC00);
          utf8 += Utf8(0xFFFD);
          break;
        case 2:
          unit(0x263A);
          utf8 += Utf8(0x263A);
          break;
        default:
          break;
      }
    }
    if (seed % 5 == 0) {  // an odd last byte
      utf16 += 'x';
      utf8 += Utf8(0xFFFD);
    }
    const std::string path = dir.Write("u" + std::to_string(seed) + ".src", utf16);
    for (const Kind& kind : Kinds()) {
      const CounterMaker make = kind.maker(StatisticsMode::Default);
      const Result whole = CountWhole(utf8, make);
      EXPECT_EQ(CountFileInBlocks(path, CStdioExFile::kReadSize, make), whole) << kind.name << " seed " << seed;
      for (std::size_t block : kBlocks) {
        EXPECT_EQ(CountFileInBlocks(path, block, make), whole) << kind.name << " seed " << seed << " block " << block;
      }
    }
  }
}

// With a block smaller than the text check, lines that do not fit in what
// the first read held are read in parts; a file that is not text stays so.
TEST(LongLines, CountFileReadsInPartsAfterTheTextCheck) {
  TempDir dir;
  TextMaker maker(99);
  const std::string text = maker.Make(30000);
  const std::string path = dir.Write("big.src", text);
  const std::string binary = dir.Write("bin.src", std::string(100, 'a') + '\0' + std::string(20000, 'b'));
  for (const Kind& kind : Kinds()) {
    const CounterMaker make = kind.maker(StatisticsMode::Default);
    const Result whole = CountWhole(text, make);
    for (std::size_t block : kBlocks) {
      EXPECT_EQ(CountFileInBlocks(path, block, make), whole) << kind.name << " block " << block;
      const Result skipped = CountFileInBlocks(binary, block, make);
      EXPECT_EQ(skipped.notCounted, static_cast<int>(NotCounted::NotText)) << kind.name;
      EXPECT_EQ(skipped.total, 0) << kind.name;
    }
  }
}

// The reader hands a long line out in parts and never holds much more than
// two blocks of it.
TEST(LongLines, ReaderHoldsPartsOfBoundedSize) {
  TempDir dir;
  std::string line(100000, 'x');
  for (std::size_t i = 0; i < line.size(); i += 997) line[i] = 'y';
  const std::string path = dir.Write("one.txt", "short\n" + line + "\r\nafter\n");
  CStdioExFile file(64);
  file.SetLongLineParts(true);
  ASSERT_TRUE(file.Open(path));
  std::string_view got;
  ASSERT_TRUE(file.ReadLine(got));
  EXPECT_EQ(got, "short");
  ASSERT_TRUE(file.ReadLine(got));
  ASSERT_TRUE(file.InLongLine());
  std::string joined;
  bool ends = false;
  for (;;) {
    const std::string_view part = file.LinePart(ends);
    EXPECT_LE(part.size(), 3 * 64u);
    if (ends) {
      joined += part;
      break;
    }
    joined += part;
    ASSERT_EQ(file.DropLinePart(part.size()), part.size());
  }
  EXPECT_EQ(joined, line + "\r");
  file.EndLongLine();
  ASSERT_TRUE(file.ReadLine(got));
  EXPECT_FALSE(file.InLongLine());
  EXPECT_EQ(got, "after");
  EXPECT_FALSE(file.ReadLine(got));
  EXPECT_EQ(file.Error(), 0);

  // A reader of lines that leaves a long line alone goes on after it.
  ASSERT_TRUE(file.Open(path));
  std::vector<std::string> lines;
  while (file.ReadLine(got)) lines.emplace_back(got);
  EXPECT_EQ(lines, (std::vector<std::string>{"short", "", "after"}));
}

}  // namespace
