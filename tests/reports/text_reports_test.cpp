#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "languages/data_files.h"
#include "report_test_support.h"
#include "reports/csv_exporter.h"
#include "reports/excel_exporter.h"
#include "reports/html_exporter.h"
#include "reports/xlsx_exporter.h"
#include "reports/xml_exporter.h"
#include "support/temp_dir.h"

namespace {

using report_testing::GoldenPath;
using report_testing::NormaliseTimestamps;
using report_testing::ReportFixture;
using report_testing::RowSpec;
using report_testing::RunProgram;
using testing_support::ReadFile;
using testing_support::TempDir;

using MakeExporter =
    std::function<std::unique_ptr<CReportExporter>(const CResultTable&, const SummaryTotals&, ReportMessageSink&)>;

template <typename T>
MakeExporter Maker() {
  return [](const CResultTable& table, const SummaryTotals& totals, ReportMessageSink& sink) {
    return std::make_unique<T>(table, totals, sink);
  };
}

struct Format {
  const char* name;
  const char* extension;
  MakeExporter make;
};

void PrintTo(const Format& format, std::ostream* os) { *os << format.name; }

const Format kCsv{"csv", ".csv", Maker<CCsvExporter>()};
const Format kXml{"xml", ".xml", Maker<CXmlExporter>()};
const Format kHtml{"html", ".html", Maker<CHtmlExporter>()};
const Format kExcel{"excel", ".xls", Maker<CExcelExporter>()};
const Format kXlsx{"xlsx", ".xlsx", Maker<CXlsxExporter>()};

// Exports the fixture and returns the file's bytes; the export must succeed.
std::string ExportText(const Format& format, ReportFixture& fixture, const TempDir& dir) {
  const std::string path = dir / (std::string("report") + format.extension);
  auto exporter = format.make(fixture.table, fixture.totals(), fixture.sink);
  EXPECT_TRUE(exporter->Export(path));
  EXPECT_TRUE(fixture.sink.warnings.empty()) << fixture.sink.warnings.front();
  return ReadFile(path);
}

class TextReportTest : public testing::TestWithParam<Format> {
 protected:
  // A fixed application folder, so the stylesheet path in the XML report is
  // the same on every machine.
  void SetUp() override { SetAppFolder("/opt/tallyfox"); }
};

TEST_P(TextReportTest, MatchesGoldenFiles) {
  const Format& format = GetParam();
  for (const char* golden : {"two_files", "empty"}) {
    SCOPED_TRACE(golden);
    TempDir dir;
    ReportFixture fixture(std::string(golden) == "empty" ? std::vector<RowSpec>{} : report_testing::TwoFileRows());
    const std::string written = ExportText(format, fixture, dir);
    EXPECT_EQ(written.find('\n'), written.find("\r\n") + 1) << "line ends must be CR LF";
    EXPECT_EQ(NormaliseTimestamps(written), ReadFile(GoldenPath(std::string(golden) + format.extension)));
  }
}

TEST_P(TextReportTest, RowsFollowTheSortAndFieldsTheCreationOrder) {
  const Format& format = GetParam();
  TempDir dir;
  ReportFixture fixture({{"/p/large.c", 300, 200, 50, 25, 25},
                         {"/p/small.c", 3, 1, 1, 0, 1},
                         {"/p/medium.c", 30, 20, 5, 0, 5}});
  ASSERT_TRUE(fixture.table.SortByHeaderClick(2, false));  // Lines, ascending
  ASSERT_TRUE(fixture.table.SetColumnOrder({7, 6, 5, 4, 3, 2, 1, 0}));
  ASSERT_EQ(fixture.table.GetRowRecord(0).name(), "small.c");

  const std::string written = ExportText(format, fixture, dir);
  const auto small = written.find("small.c");
  const auto medium = written.find("medium.c");
  const auto large = written.find("large.c");
  ASSERT_NE(small, std::string::npos);
  EXPECT_LT(small, medium);
  EXPECT_LT(medium, large);

  if (std::string(format.name) == "csv") {
    EXPECT_EQ(written.substr(0, written.find("\r\n")), "File Name,Extension,Lines,Code,Comment,Mixed,Blank,Path");
    EXPECT_NE(written.find("\r\nsmall.c,.c,3,1,1,0,1,/p/\r\nmedium.c,.c,30,20,5,0,5,/p/\r\n"), std::string::npos);
  }
}

// Names with every character that needs care; the bytes 0xE9 and 0xFF are
// not UTF-8.
std::vector<RowSpec> AwkwardRows() {
  return {{"/odd & <dir>/say \"hi\" it's,here.c", 4, 1, 1, 1, 1},
          {"/lat\xE9n/caf\xE9\xFF.c", 2, 1, 0, 0, 1},
          {"/ctl/bell\x07" "and\ttab.c", 1, 1, 0, 0, 0}};
}

TEST(XmlReportTest, StaysWellFormedWithAwkwardNames) {
  SetAppFolder("/opt/tallyfox & co");
  TempDir dir;
  ReportFixture fixture(AwkwardRows());
  const std::string written = ExportText(kXml, fixture, dir);

  EXPECT_NE(written.find("href=\"/opt/tallyfox &amp; co/dat/default/report_stylesheet.xsl\""), std::string::npos);
  EXPECT_NE(written.find("<file id=\"/odd &amp; &lt;dir&gt;/say &quot;hi&quot; it's,here.c\">"), std::string::npos);
  EXPECT_NE(written.find("<name>caf\xEF\xBF\xBD\xEF\xBF\xBD.c</name>"), std::string::npos);
  EXPECT_NE(written.find("<name>bell\xEF\xBF\xBD" "and&#9;tab.c</name>"), std::string::npos);

  // xmllint checks well-formedness and the encoding; its dump of the name
  // shows the tab came through as a tab.
  const std::string report = dir / "report.xml";
  const std::string lint = dir / "lint.txt";
  EXPECT_EQ(RunProgram({"xmllint", "--noout", report}, lint), 0) << ReadFile(lint);
  const auto xpath = [&](const char* expression) {
    EXPECT_EQ(RunProgram({"xmllint", "--xpath", expression, report}, lint), 0) << ReadFile(lint);
    std::string value = ReadFile(lint);
    if (!value.empty() && value.back() == '\n') value.pop_back();  // newer xmllint ends the value with one
    return value;
  };
  EXPECT_EQ(xpath("string(/statistics/file[3]/name)"), "bell\xEF\xBF\xBD" "and\ttab.c");
  EXPECT_EQ(xpath("string(/statistics/file[1]/@id)"), "/odd & <dir>/say \"hi\" it's,here.c");
}

TEST(HtmlReportTest, EscapesNamesAndFoldersAndStaysUtf8) {
  TempDir dir;
  ReportFixture fixture(AwkwardRows());
  const std::string written = ExportText(kHtml, fixture, dir);
  EXPECT_NE(written.find("<TD>say &quot;hi&quot; it's,here.c</TD>"), std::string::npos);
  EXPECT_NE(written.find("<TD>/odd &amp; &lt;dir&gt;/</TD>"), std::string::npos);
  EXPECT_NE(written.find("<TD>caf\xEF\xBF\xBD\xEF\xBF\xBD.c</TD>"), std::string::npos);
  EXPECT_NE(written.find("<TD>/lat\xEF\xBF\xBDn/</TD>"), std::string::npos);
  EXPECT_EQ(written.find('\x07'), std::string::npos);
  EXPECT_EQ(written.find('\xE9'), std::string::npos);
  // xmllint's HTML parser reports encoding errors (and nothing else here).
  const std::string lint = dir / "lint.txt";
  EXPECT_EQ(RunProgram({"xmllint", "--html", "--noout", dir / "report.html"}, lint), 0) << ReadFile(lint);
  EXPECT_EQ(ReadFile(lint), "");
}

TEST(HtmlReportTest, FileWithoutLinesShowsZeroShares) {
  TempDir dir;
  ReportFixture fixture({{"/p/empty.c", 0, 0, 0, 0, 0}});
  const std::string written = ExportText(kHtml, fixture, dir);
  EXPECT_NE(written.find("\t\t<TR>\r\n\t\t\t<TD>empty.c</TD>\r\n\t\t\t<TD>0</TD>\r\n\t\t\t<TD>0(0%)</TD>\r\n"
                         "\t\t\t<TD>0(0%)</TD>\r\n\t\t\t<TD>0(0%)</TD>\r\n\t\t\t<TD>0(0%)</TD>\r\n"),
            std::string::npos);
  EXPECT_NE(written.find("Totally 1 files"), std::string::npos);
  EXPECT_NE(written.find("WIDTH=\"100%\"><TR BGCOLOR=\"#7F0055\">"), std::string::npos);
  EXPECT_NE(written.find("WIDTH=\"0%\"><TR BGCOLOR=\"#FF8000\">"), std::string::npos);
}

TEST(CsvReportTest, QuotesFieldsThatWouldSplitAndKeepsBytes) {
  TempDir dir;
  ReportFixture fixture(AwkwardRows());
  const std::string written = ExportText(kCsv, fixture, dir);
  EXPECT_NE(written.find("\r\n\"say \"\"hi\"\" it's,here.c\",.c,4,1,1,1,1,/odd & <dir>/\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\ncaf\xE9\xFF.c,.c,2,1,0,0,1,/lat\xE9n/\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\nbell\x07" "and\ttab.c,.c,1,1,0,0,0,/ctl/\r\n"), std::string::npos);
}

TEST(CsvReportTest, CodeEqualToAllLinesIsAHundredPercent) {
  TempDir dir;
  ReportFixture fixture({{"/p/all.c", 7, 7, 0, 0, 0}});
  const std::string written = ExportText(kCsv, fixture, dir);
  EXPECT_NE(written.find("\r\nTotal Code:,7,100%\r\nTotal Comment:,0,0%\r\n"), std::string::npos);
}

TEST(XmlReportTest, ValidUserStylesheetIsReferenced) {
  TempDir dir;
  SetAppFolder(dir.path());
  const std::string user = dir.Write("dat/user/report_stylesheet.xsl",
                                     "<header version=\"1.0.1.183\"/>\n<xsl:stylesheet "
                                     "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\"/>\n");
  ReportFixture fixture(report_testing::TwoFileRows());
  const std::string written = ExportText(kXml, fixture, dir);
  EXPECT_NE(written.find("href=\"" + user + "\"?>"), std::string::npos) << written.substr(0, 600);
}

TEST(XmlReportTest, ShippedStylesheetRendersTheReport) {
  SetAppFolder(std::string(TALLYFOX_SOURCE_DIR) + "/data");
  TempDir dir;
  ReportFixture fixture(report_testing::TwoFileRows());
  fixture.Add({"/src/x&y/one of 800.c", 800, 1, 0, 0, 799});
  fixture.UpdateTotals();
  ExportText(kXml, fixture, dir);

  // xsltproc follows the report's own stylesheet instruction.
  const std::string page = dir / "page.html";
  ASSERT_EQ(RunProgram({"xsltproc", "--nonet", "-o", page, dir / "report.xml"}, dir / "xslt.txt"), 0)
      << ReadFile(dir / "xslt.txt");
  const std::string html = ReadFile(page);
  EXPECT_NE(html.find("<title>Statistics Result - Tallyfox</title>"), std::string::npos) << html;
  EXPECT_NE(html.find("Summary: 3 files"), std::string::npos);
  // Totals computed by the stylesheet: 816 lines, 10 code (1.23%), 3
  // comment, 1 mixed (1 of 816 = 0.12%), 802 blank.
  for (const char* expected : {"<td>a.c</td>", "<td>one of 800.c</td>", "<td>/src/x&amp;y/</td>",
                               "<td class=\"number\">816</td>", "<td class=\"number\">1.23%</td>",
                               "<td class=\"number\">0.12%</td>", "<td class=\"number\">802</td>",
                               "<td class=\"number\">98.28%</td>", "<td class=\"number\">100%</td>"})
    EXPECT_NE(html.find(expected), std::string::npos) << expected;
  EXPECT_NE(report_testing::CollapseSpaceBetweenTags(html).find(
                "<tr class=\"total\"><td>Total:</td><td></td><td class=\"number\">816</td>"
                "<td class=\"number\">10</td><td class=\"number\">3</td><td class=\"number\">1</td>"
                "<td class=\"number\">802</td><td></td></tr>"),
            std::string::npos)
      << html;
}

TEST(XmlReportTest, StylesheetRoundsHalfwaySharesUp) {
  SetAppFolder(std::string(TALLYFOX_SOURCE_DIR) + "/data");
  TempDir dir;
  ReportFixture fixture({{"/p/a.c", 800, 1, 799, 0, 0}});
  ExportText(kXml, fixture, dir);
  const std::string page = dir / "page.html";
  ASSERT_EQ(RunProgram({"xsltproc", "--nonet", "-o", page, dir / "report.xml"}, dir / "xslt.txt"), 0);
  const std::string html = ReadFile(page);
  EXPECT_NE(html.find("<td class=\"number\">" + FormatPercent(1, 800) + "</td>"), std::string::npos) << html;
  EXPECT_NE(html.find("<td class=\"number\">" + FormatPercent(799, 800) + "</td>"), std::string::npos) << html;
}

INSTANTIATE_TEST_SUITE_P(Writers, TextReportTest, testing::Values(kCsv, kXml, kHtml),
                         [](const testing::TestParamInfo<Format>& param) { return std::string(param.param.name); });

class WriteFailureTest : public testing::TestWithParam<Format> {};

TEST_P(WriteFailureTest, MissingFolderIsReportedWithTheSystemErrorAndTheFileName) {
  TempDir dir;
  ReportFixture fixture(report_testing::TwoFileRows());
  const std::string path = dir / (std::string("no such folder/report") + GetParam().extension);
  auto exporter = GetParam().make(fixture.table, fixture.totals(), fixture.sink);
  EXPECT_FALSE(exporter->Export(path));
  ASSERT_EQ(fixture.sink.warnings.size(), 1u);
  EXPECT_NE(fixture.sink.warnings[0].find(path), std::string::npos) << fixture.sink.warnings[0];
  EXPECT_NE(fixture.sink.warnings[0].find(std::strerror(ENOENT)), std::string::npos) << fixture.sink.warnings[0];
}

TEST_P(WriteFailureTest, ReadOnlyFolderIsReported) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root may write anywhere";
  TempDir dir;
  const std::string folder = dir.MakeDir("locked");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  ReportFixture fixture(report_testing::TwoFileRows());
  auto exporter = GetParam().make(fixture.table, fixture.totals(), fixture.sink);
  EXPECT_FALSE(exporter->Export(folder + "/report" + GetParam().extension));
  ::chmod(folder.c_str(), 0755);
  ASSERT_EQ(fixture.sink.warnings.size(), 1u);
  EXPECT_NE(fixture.sink.warnings[0].find(std::strerror(EACCES)), std::string::npos) << fixture.sink.warnings[0];
}

// A write that fails part way (a full disk; here the file size limit) keeps
// the previous report as it was and leaves no temporary file.
TEST_P(WriteFailureTest, AFailedWriteKeepsThePreviousReport) {
  TempDir dir;
  const std::string path = dir.Write(std::string("report") + GetParam().extension, "the previous report");
  std::vector<RowSpec> rows;
  for (int i = 0; i < 300; ++i) rows.push_back({"/some/folder/file" + std::to_string(i) + ".c", 10, 6, 2, 1, 1});
  ReportFixture fixture(rows);
  auto exporter = GetParam().make(fixture.table, fixture.totals(), fixture.sink);
  {
    testing_support::FileSizeLimit limit(2048);
    EXPECT_FALSE(exporter->Export(path));
  }
  ASSERT_EQ(fixture.sink.warnings.size(), 1u);
  EXPECT_NE(fixture.sink.warnings[0].find(path), std::string::npos) << fixture.sink.warnings[0];
  EXPECT_EQ(ReadFile(path), "the previous report");
  EXPECT_EQ(testing_support::FolderEntries(dir.path()).size(), 1u);
}

// Only a regular file or a new name is written: a device (which a report
// once emptied in place), a pipe or a read-only report is refused with a
// message and left as it was.
TEST_P(WriteFailureTest, RefusesTargetsThatAreNotWritableFiles) {
  TempDir dir;
  const std::string readOnly = dir.Write("old-report", "kept");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/full"), fifo, readOnly}) {
    SCOPED_TRACE(path);
    ReportFixture fixture(report_testing::TwoFileRows());
    auto exporter = GetParam().make(fixture.table, fixture.totals(), fixture.sink);
    EXPECT_FALSE(exporter->Export(path));
    ASSERT_EQ(fixture.sink.warnings.size(), 1u);
    EXPECT_NE(fixture.sink.warnings[0].find(path), std::string::npos) << fixture.sink.warnings[0];
  }
  EXPECT_EQ(ReadFile(readOnly), "kept");
  EXPECT_EQ(testing_support::FolderEntries(dir.path()), (std::vector<std::string>{"fifo", "old-report"}));
}

TEST_P(WriteFailureTest, ALinkedReportIsWrittenWhereTheLinkLeads) {
  TempDir dir;
  const std::string real = dir.Write(std::string("kept/report") + GetParam().extension, "old");
  const std::string link = dir / (std::string("link") + GetParam().extension);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  ReportFixture fixture(report_testing::TwoFileRows());
  auto exporter = GetParam().make(fixture.table, fixture.totals(), fixture.sink);
  ASSERT_TRUE(exporter->Export(link)) << fixture.sink.warnings.front();
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_GT(ReadFile(real).size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Writers, WriteFailureTest, testing::Values(kCsv, kXml, kHtml, kExcel, kXlsx),
                         [](const testing::TestParamInfo<Format>& param) { return std::string(param.param.name); });

}  // namespace
