#include "engine/line_counter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "counting.h"
#include "platform/stdio_ex_file.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace {

using engine_test::CounterMaker;
using engine_test::CountPath;
using engine_test::CountsOf;
using engine_test::Counts;
using engine_test::CountText;
using testing_support::TempDir;

// Every reading loop: the standard one (grammar and built-in counters) and
// the two counters with loops of their own.
struct Kind {
  const char* name;
  CounterMaker make;
  std::string comment;  // a comment line in this counter's language
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

const CLangGrammar& CGrammar() {
  static const std::unique_ptr<CLangGrammar> grammar = engine_test::MakeCGrammar();
  return *grammar;
}

class EveryLoop : public testing::TestWithParam<Kind> {};

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST_P(EveryLoop, MissingFileCountsAsEmptyWithATraceLine) {
  TempDir dir;
  const std::string path = dir.Write("gone.c", "x = 1;\n");
  ASSERT_EQ(std::remove(path.c_str()), 0);  // deleted between the search and the count
  brindle::ScopedTraceCapture trace;
  EXPECT_EQ(CountPath(path, GetParam().make), Counts{});
  EXPECT_TRUE(trace.Contains("Failed to Open file " + path)) << testing::PrintToString(trace.Lines());
}

TEST_P(EveryLoop, FoldersAndPipesAreNotRead) {
  TempDir dir;
  const std::string folder = dir.MakeDir("sub.c");
  const std::string fifo = dir / "pipe.c";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder, fifo}) {
    brindle::ScopedTraceCapture trace;
    EXPECT_EQ(CountPath(path, GetParam().make), Counts{}) << path;
    EXPECT_TRUE(trace.Contains("Failed to Open file " + path));
  }
}

TEST_P(EveryLoop, UnreadableFileCountsAsEmpty) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const std::string path = dir.Write("locked.c", "x = 1;\n");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  brindle::ScopedTraceCapture trace;
  EXPECT_EQ(CountPath(path, GetParam().make), Counts{});
  EXPECT_TRUE(trace.Contains("Failed to Open file " + path));
}

TEST_P(EveryLoop, ReadErrorEndsTheFileWithAFileExceptionTraceLine) {
  // Reading this process's memory at offset 0 fails with EIO: a file that
  // opens and then cannot be read.
  const std::string path = "/proc/self/mem";
  {
    CStdioExFile probe;
    std::string_view line;
    if (!probe.Open(path) || probe.ReadLine(line) || probe.Error() == 0)
      GTEST_SKIP() << "no failing file here";
  }
  brindle::ScopedTraceCapture trace;
  EXPECT_EQ(CountPath(path, GetParam().make), Counts{});
  EXPECT_TRUE(trace.Contains("[CFileException]-/proc/self/mem: Input/output error\n"))
      << testing::PrintToString(trace.Lines());
}

// A file that does not open, or fails part-way, is marked as not counted
// with its reason, and keeps no counts: part of a file is not its count.
TEST_P(EveryLoop, FilesThatCannotBeReadAreMarkedWithTheReason) {
  TempDir dir;
  const std::string readable = dir.Write("fine.c", "x = 1;\n");
  struct Row {
    std::string path;
    int reason;  // 0: counted
  };
  std::vector<Row> rows = {{readable, 0}, {dir / "missing.c", ENOENT}, {dir.MakeDir("folder.c"), EISDIR}};
  {
    // Reading this process's memory at offset 0 fails with EIO after the open.
    CStdioExFile probe;
    std::string_view line;
    if (probe.Open("/proc/self/mem") && !probe.ReadLine(line) && probe.Error() == EIO) {
      rows.push_back({"/proc/self/mem", EIO});
    }
  }
  for (const Row& row : rows) {
    FileStatistics record;
    record.SetPath(row.path);
    GetParam().make(record)->CountFile();
    if (row.reason == 0) {
      EXPECT_EQ(record.notCounted, NotCounted::No) << row.path;
      EXPECT_EQ(record.totalLines, 1) << row.path;
    } else {
      EXPECT_EQ(record.notCounted, NotCounted::Unreadable) << row.path;
      EXPECT_EQ(record.notCountedReason, row.reason) << row.path;
      EXPECT_EQ(CountsOf(record), Counts{}) << row.path;
    }
  }
}

TEST_P(EveryLoop, LineEndsDoNotChangeTheCounts) {
  const std::string lf =
      "x = 1; " + GetParam().comment + "\n/* a\n\n b */\n\ns = \"q\";\n" + GetParam().comment + "\n";
  const Counts expected = CountText(lf, GetParam().make);
  EXPECT_EQ(expected.total, 7);
  EXPECT_EQ(CountText(Replace(lf, "\n", "\r\n"), GetParam().make), expected);
  // The last line without a line end is a line like any other.
  EXPECT_EQ(CountText(lf.substr(0, lf.size() - 1), GetParam().make), expected);
  EXPECT_EQ(CountText(Replace(lf, "\n", "\r\n").substr(0, lf.size() + 6), GetParam().make), expected);

  TempDir dir;
  EXPECT_EQ(CountPath(dir.Write("crlf.c", Replace(lf, "\n", "\r\n")), GetParam().make), expected);
}

TEST_P(EveryLoop, BlankLinesOfWhiteSpaceAndCarriageReturns) {
  EXPECT_EQ(CountText("\r\n \t\r\n\r\n\f\v\n\r", GetParam().make), (Counts{5, 0, 0, 0, 5}));
}

TEST_P(EveryLoop, NulBytesAreOrdinaryCode) {
  EXPECT_EQ(CountText(std::string_view("\0\n \0 \n", 6), GetParam().make), (Counts{2, 2, 0, 0, 0}));
}

TEST_P(EveryLoop, LinesOfSeveralMegabytes) {
  const std::size_t big = 6u << 20;
  std::string code(big, 'x');
  for (std::size_t i = 7; i < big; i += 8) code[i] = ' ';
  const std::string comment = GetParam().comment + std::string(big, 'c');
  const std::string text = code + "\n" + comment + "\n" + code;
  TempDir dir;
  EXPECT_EQ(CountPath(dir.Write("big.c", text), GetParam().make), (Counts{3, 2, 1, 0, 0}));
  EXPECT_EQ(CountText(text, GetParam().make), (Counts{3, 2, 1, 0, 0}));
}

TEST_P(EveryLoop, EmptyFile) {
  TempDir dir;
  EXPECT_EQ(CountPath(dir.Write("empty.c", ""), GetParam().make), Counts{});
}

INSTANTIATE_TEST_SUITE_P(Counters, EveryLoop,
                         testing::Values(Kind{"Grammar", engine_test::Grammar(CGrammar()), "// c"},
                                         Kind{"Apostrophe", engine_test::Apostrophe(), "' c"},
                                         Kind{"Slash", engine_test::Slash(), "// c"},
                                         Kind{"Semicolon", engine_test::Leading(";"), "; c"},
                                         Kind{"Hash", engine_test::Leading("#"), "# c"},
                                         Kind{"BlockFlag", engine_test::BlockFlag(), "// c"},
                                         Kind{"StateTable", engine_test::StateTable(), "// c"}),
                         [](const testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

// A parser that records what the standard loop hands it.
class RecordingCounter : public CLineCounter {
 public:
  using CLineCounter::CLineCounter;
  void ParseLine(std::string_view line, ParseState& state, bool& hasCode, bool& hasComment) override {
    seen.emplace_back(line);
    states.push_back(state.m_nMajorState);
    hasCode = line.find('c') != std::string_view::npos;
    hasComment = line.find('k') != std::string_view::npos;
    if (line == "open-string") state = {1, 0};
    if (line == "open-comment") state = {2, 0};
    if (line == "close") state = {0, 0};
  }
  std::vector<std::string> seen;
  std::vector<int32_t> states;
};

TEST(StandardLoop, HandsOnlyTrimmedNonBlankLinesToTheParserAndTalliesItsFlags) {
  FileStatistics record;
  RecordingCounter counter(record, 255);
  CStdioExFile file;
  file.OpenMemory("  c  \n\t\n k\r\nck\nx\nopen-comment\n \nclose\nopen-string\n\nclose\n");
  counter.CountLines(file);
  EXPECT_EQ(counter.seen,
            (std::vector<std::string>{"c", "k", "ck", "x", "open-comment", "close", "open-string", "close"}));
  EXPECT_EQ(counter.states, (std::vector<int32_t>{0, 0, 0, 0, 0, 2, 0, 1}));
  // "x" and "open-string" report neither flag: they add to the total only.
  // The blank in the comment is comment, the blank in the string is blank
  // (mode 255).
  EXPECT_EQ(engine_test::CountsOf(record), (Counts{11, 5, 3, 1, 2}));
}

TEST(StandardLoop, OpenStringIsClosedAtTheNextLineWithoutStringSpansLines) {
  FileStatistics record;
  RecordingCounter counter(record, 255 & ~StatisticsMode::StringSpansLines);
  CStdioExFile file;
  file.OpenMemory("open-string\n\nopen-string\nnext\n");
  counter.CountLines(file);
  EXPECT_EQ(counter.states, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(record.blankLines, 1);
}

}  // namespace

namespace {

// Text or not is told from the first 8 KiB: a NUL byte there skips the file,
// unless it starts with a UTF-16 byte order mark, which is decoded.
TEST(TextCheck, NulBytesNearTheStartSkipTheFileAndUtf16IsDecoded) {
  TempDir dir;
  const auto utf16 = [](std::string_view text, bool bigEndian) {
    std::string out = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
    for (char c : text) {
      out += bigEndian ? '\0' : c;
      out += bigEndian ? c : '\0';
    }
    return out;
  };
  const std::string late = std::string(CLineCounter::kTextCheckBytes, 'x') + "\n" + std::string("a\0b\n", 4);
  const struct {
    const char* name;
    std::string content;
    NotCounted outcome;
    Counts counts;
  } cases[] = {
      {"nul.c", std::string("x;\n\0", 4), NotCounted::NotText, {}},
      {"bom_nul.c", std::string("\xEF\xBB\xBFx;\0\n", 7), NotCounted::NotText, {}},
      {"late_nul.c", late, NotCounted::No, {2, 2, 0, 0, 0}},
      {"le.c", utf16("x; // c\n\n/* d */\n", false), NotCounted::No, {3, 1, 2, 1, 1}},
      {"be.c", utf16("x; // c\n\n/* d */\n", true), NotCounted::No, {3, 1, 2, 1, 1}},
      // A character beyond the basic plane (a surrogate pair) and an odd last byte.
      {"pair.c", std::string("\xFF\xFEx\0\x3D\xD8\x00\xDE\n\0y", 11), NotCounted::No, {2, 2, 0, 0, 0}},
      {"mark_only.c", std::string("\xFF\xFE", 2), NotCounted::No, {}},
      {"empty.c", "", NotCounted::No, {}},
  };
  for (const auto& c : cases) {
    FileStatistics record;
    record.SetPath(dir.Write(c.name, c.content));
    engine_test::Slash()(record)->CountFile();
    EXPECT_EQ(record.notCounted, c.outcome) << c.name;
    EXPECT_EQ(CountsOf(record), c.counts) << c.name;
  }
}

}  // namespace
