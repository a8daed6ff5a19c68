#include "reports/report_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <ostream>

#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

struct EscapeCase {
  const char* name;
  std::string input;
  std::string expected;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class MarkupEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(MarkupEscapeTest, GivesWellFormedCharacterData) {
  EXPECT_EQ(report_text::MarkupEscaped(GetParam().input), GetParam().expected);
}

const std::string kFffd = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupEscapeTest,
    testing::Values(
        EscapeCase{"plain", "src/main.c", "src/main.c"},
        EscapeCase{"entities", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
        EscapeCase{"already_escaped_text_is_escaped_again", "&amp;", "&amp;amp;"},
        EscapeCase{"tab_cr_lf_as_references", "a\tb\rc\nd", "a&#9;b&#13;c&#10;d"},
        EscapeCase{"forbidden_controls", std::string("a\x01" "b\x1F" "c", 5) + std::string(1, '\0'),
                   "a" + kFffd + "b" + kFffd + "c" + kFffd},
        EscapeCase{"valid_utf8_kept", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                   "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        EscapeCase{"latin1_byte", "caf\xE9.c", "caf" + kFffd + ".c"},
        EscapeCase{"truncated_sequence_then_ascii", "\xE2\x82" "A", kFffd + "A"},
        EscapeCase{"truncated_at_end", "x\xF0\x9F\x98", "x" + kFffd},
        EscapeCase{"lone_continuation_bytes", "\x80\xBF", kFffd + kFffd},
        EscapeCase{"overlong_slash", "\xC0\xAF", kFffd + kFffd},
        EscapeCase{"overlong_three_byte", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        EscapeCase{"utf8_surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        EscapeCase{"above_unicode", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        EscapeCase{"non_characters_fffe_ffff", "\xEF\xBF\xBE\xEF\xBF\xBF", kFffd + kFffd},
        EscapeCase{"del_and_c1_allowed", "\x7F\xC2\x85", "\x7F\xC2\x85"}),
    [](const testing::TestParamInfo<EscapeCase>& param) { return std::string(param.param.name); });

TEST(CsvFieldTest, QuotesOnlyWhereAFieldWouldSplit) {
  const struct {
    std::string field;
    std::string expected;
  } cases[] = {
      {"plain.c", "plain.c"},
      {"", ""},
      {"it's.c", "it's.c"},
      {" spaced ", " spaced "},
      {"caf\xE9.c", "caf\xE9.c"},
      {"a,b.c", "\"a,b.c\""},
      {"say \"hi\".c", "\"say \"\"hi\"\".c\""},
      {"\"", "\"\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"cr\rhere", "\"cr\rhere\""},
  };
  for (const auto& c : cases) {
    std::string out = "x,";
    report_text::AppendCsvField(out, c.field);
    EXPECT_EQ(out, "x," + c.expected) << c.field;
  }
}

TEST(ReportTextFileTest, TextGetsCrLfRawStaysAndLargeOutputIsComplete) {
  TempDir dir;
  const std::string path = dir / "out.txt";
  CReportTextFile file(path);
  ASSERT_TRUE(file.Open());
  file.Text("a\nb\n\n");
  file.Raw("raw\nline\r\n");
  file.Format("%s=%d%%\n", "n", 42);
  std::string big(200000, 'x');
  big[100000] = '\n';
  file.Text(big);
  ASSERT_TRUE(file.Close()) << file.ErrorMessage();

  std::string expectedBig(big.begin(), big.begin() + 100000);
  expectedBig += "\r\n";
  expectedBig.append(big.begin() + 100001, big.end());
  EXPECT_EQ(ReadFile(path), "a\r\nb\r\n\r\nraw\nline\r\nn=42%\r\n" + expectedBig);
}

TEST(ReportTextFileTest, ReplacesTheContentOfAnExistingFile) {
  TempDir dir;
  const std::string path = dir.Write("out.txt", "old content that is longer than the new one");
  CReportTextFile file(path);
  ASSERT_TRUE(file.Open());
  file.Text("new\n");
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(ReadFile(path), "new\r\n");
}

TEST(ReportTextFileTest, OpenFailureNamesTheFileAndTheSystemError) {
  TempDir dir;
  const std::string path = dir / "missing/out.txt";
  CReportTextFile file(path);
  EXPECT_FALSE(file.Open());
  EXPECT_TRUE(file.Failed());
  EXPECT_NE(file.ErrorMessage().find(path), std::string::npos) << file.ErrorMessage();
  EXPECT_NE(file.ErrorMessage().find(std::strerror(ENOENT)), std::string::npos) << file.ErrorMessage();
  file.Text("dropped\n");
  EXPECT_FALSE(file.Close());
}

TEST(ReportTextFileTest, AFailedWriteIsReportedAtTheLatestOnCloseAndKeepsThePreviousFile) {
  TempDir dir;
  const std::string path = dir.Write("report.txt", "the previous report");
  CReportTextFile file(path);
  ASSERT_TRUE(file.Open());
  {
    testing_support::FileSizeLimit limit(8);
    file.Text("a short text that stays in the buffer\n");
    EXPECT_FALSE(file.Close());
  }
  EXPECT_NE(file.ErrorMessage().find(std::strerror(EFBIG)), std::string::npos) << file.ErrorMessage();
  EXPECT_NE(file.ErrorMessage().find(path), std::string::npos) << file.ErrorMessage();
  EXPECT_EQ(ReadFile(path), "the previous report");
  EXPECT_EQ(testing_support::FolderEntries(dir.path()), std::vector<std::string>{"report.txt"});
}

TEST(ReportTextFileTest, TheReportAppearsOnlyWhenClosed) {
  TempDir dir;
  const std::string path = dir.Write("report.txt", "old");
  {
    CReportTextFile file(path);
    ASSERT_TRUE(file.Open());
    file.Text(std::string(200000, 'x'));  // past the buffer: written out already
    EXPECT_EQ(ReadFile(path), "old");
    // Dropped without Close(): a stop in the middle of a report.
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(testing_support::FolderEntries(dir.path()), std::vector<std::string>{"report.txt"});

  CReportTextFile file(path);
  ASSERT_TRUE(file.Open());
  file.Text("a\nb");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile(path), "a\r\nb");
}

TEST(ReportTextFileTest, DestinationMayKeepTheTargetOrTakeTheBytes) {
  TempDir dir;
  const std::string path = dir.Write("report.txt", "old");
  ReportDestination stop;
  stop.mayReplace = [] { return false; };
  CReportTextFile stopped(path, &stop);
  ASSERT_TRUE(stopped.Open());
  stopped.Text("new");
  EXPECT_FALSE(stopped.Close());
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(testing_support::FolderEntries(dir.path()), std::vector<std::string>{"report.txt"});

  std::string bytes;
  ReportDestination memory;
  memory.memory = &bytes;
  CReportTextFile inMemory(dir / "never-created.txt", &memory);
  ASSERT_TRUE(inMemory.Open());
  inMemory.Text("x\n");
  EXPECT_TRUE(inMemory.Close());
  EXPECT_EQ(bytes, "x\r\n");
  EXPECT_EQ(testing_support::FolderEntries(dir.path()), std::vector<std::string>{"report.txt"});
}

TEST(PrintfTest, HasNoLengthLimit) {
  const std::string longText(5000, 'q');
  EXPECT_EQ(report_text::Printf("<%s>%d", longText.c_str(), 7), "<" + longText + ">7");
  EXPECT_EQ(report_text::Printf("%s", ""), "");
}

}  // namespace
