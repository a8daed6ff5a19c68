#include "reports/excel_exporter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <sstream>

#include "report_test_support.h"
#include "support/temp_dir.h"

namespace {

using report_testing::ReportFixture;
using report_testing::RowSpec;
using testing_support::ReadFile;
using testing_support::TempDir;

constexpr int kText = 1;
constexpr int kNumber = 2;
constexpr int kBlank = 6;

struct XlsCell {
  int type = 0;
  bool bold = false;
  std::string value;
};

struct XlsSheet {
  std::string name;
  int rows = 0;
  int columns = 0;
  std::map<std::pair<int, int>, XlsCell> cells;
  const XlsCell& at(int row, int column) const {
    static const XlsCell missing{-1, false, "<missing>"};
    const auto found = cells.find({row, column});
    return found == cells.end() ? missing : found->second;
  }
};

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Reads the workbook back with xlrd (tests/reports/read_xls.py).
std::vector<XlsSheet> ReadWorkbook(const std::string& xls, const TempDir& dir, const char* mode = "cells") {
  static const std::string python = report_testing::PythonWithXlrd();
  if (python.empty()) {
    ADD_FAILURE() << "no python3 with xlrd (python3-xlrd) found";
    return {};
  }
  const std::string dump = dir / "dump.txt";
  const std::string log = dir / "xlrd.log";
  const int status = report_testing::RunProgram(
      {python, std::string(TALLYFOX_SOURCE_DIR) + "/tests/reports/read_xls.py", xls, dump, mode}, log);
  if (status != 0) {
    ADD_FAILURE() << "xlrd could not read " << xls << ":\n" << ReadFile(log);
    return {};
  }
  std::vector<XlsSheet> sheets;
  std::istringstream in(ReadFile(dump));
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = SplitTabs(line);
    if (f[0] == "sheet" && f.size() == 4) {
      sheets.push_back({Unescape(f[1]), std::stoi(f[2]), std::stoi(f[3]), {}});
    } else if (f[0] == "cell" && f.size() == 6 && !sheets.empty()) {
      sheets.back().cells[{std::stoi(f[1]), std::stoi(f[2])}] = {std::stoi(f[3]), f[4] == "1", Unescape(f[5])};
    } else {
      ADD_FAILURE() << "unexpected dump line: " << line;
    }
  }
  return sheets;
}

std::string Export(ReportFixture& fixture, const std::string& path) {
  CExcelExporter exporter(fixture.table, fixture.totals(), fixture.sink);
  EXPECT_TRUE(exporter.Export(path));
  return fixture.sink.warnings.empty() ? std::string() : fixture.sink.warnings.front();
}

void ExpectRow(const XlsSheet& sheet, int row, const std::vector<std::pair<int, std::string>>& cells) {
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const XlsCell& cell = sheet.at(row, static_cast<int>(c));
    EXPECT_EQ(cell.type, cells[c].first) << sheet.name << " row " << row << " column " << c;
    EXPECT_EQ(cell.value, cells[c].second) << sheet.name << " row " << row << " column " << c;
  }
}

TEST(ExcelReportTest, TwoSheetsWithTypedCells) {
  TempDir dir;
  ReportFixture fixture(report_testing::TwoFileRows());
  const std::string path = dir / "report.xls";
  EXPECT_EQ(Export(fixture, path), "");
  EXPECT_EQ(ReadFile(path).substr(0, 8), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << "an OLE2 compound file";

  const auto sheets = ReadWorkbook(path, dir);
  ASSERT_EQ(sheets.size(), 2u);
  const XlsSheet& result = sheets[0];
  EXPECT_EQ(result.name, "StatResult");
  EXPECT_EQ(result.rows, 3);
  EXPECT_EQ(result.columns, 8);
  ExpectRow(result, 0,
            {{kText, "File Name"}, {kText, "Extension"}, {kText, "Lines"}, {kText, "Code"}, {kText, "Comment"},
             {kText, "Mixed"}, {kText, "Blank"}, {kText, "Path"}});
  for (int c = 0; c < 8; ++c) EXPECT_TRUE(result.at(0, c).bold) << c;
  ExpectRow(result, 1,
            {{kText, "a.c"}, {kText, ".c"}, {kNumber, "10.0"}, {kNumber, "6.0"}, {kNumber, "2.0"},
             {kNumber, "1.0"}, {kNumber, "1.0"}, {kText, "/src/"}});
  EXPECT_FALSE(result.at(1, 0).bold);
  ExpectRow(result, 2,
            {{kText, "b.h"}, {kText, ".h"}, {kNumber, "6.0"}, {kNumber, "3.0"}, {kNumber, "1.0"},
             {kNumber, "0.0"}, {kNumber, "2.0"}, {kText, "/src/inc/"}});

  const XlsSheet& total = sheets[1];
  EXPECT_EQ(total.name, "Total");
  EXPECT_EQ(total.rows, 7);
  EXPECT_EQ(total.columns, 3);
  ExpectRow(total, 0, {{kText, "Type"}, {kText, "Count"}, {kText, "Percentage"}});
  ExpectRow(total, 1, {{kText, "Total File Count:"}, {kNumber, "2.0"}, {kText, "100%"}});
  ExpectRow(total, 2, {{kText, "Total Lines:"}, {kNumber, "16.0"}, {kText, "100%"}});
  ExpectRow(total, 3, {{kText, "Total Code:"}, {kNumber, "9.0"}, {kText, "56.25%"}});
  ExpectRow(total, 4, {{kText, "Total Comment:"}, {kNumber, "3.0"}, {kText, "18.75%"}});
  ExpectRow(total, 5, {{kText, "Total Mixed:"}, {kNumber, "1.0"}, {kText, "6.25%"}});
  ExpectRow(total, 6, {{kText, "Total Blank:"}, {kNumber, "3.0"}, {kText, "18.75%"}});
}

TEST(ExcelReportTest, EmptyTableGivesHeaderRowAndFullTotals) {
  TempDir dir;
  ReportFixture fixture;
  const std::string path = dir / "empty.xls";
  EXPECT_EQ(Export(fixture, path), "");
  const auto sheets = ReadWorkbook(path, dir);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].rows, 1);
  EXPECT_EQ(sheets[0].at(7, 0).type, -1);
  ExpectRow(sheets[0], 0, {{kText, "File Name"}});
  EXPECT_EQ(sheets[1].rows, 7);
  ExpectRow(sheets[1], 1, {{kText, "Total File Count:"}, {kNumber, "0.0"}, {kText, "100%"}});
  ExpectRow(sheets[1], 2, {{kText, "Total Lines:"}, {kNumber, "0.0"}, {kText, "100%"}});
  ExpectRow(sheets[1], 6, {{kText, "Total Blank:"}, {kNumber, "0.0"}, {kText, "0%"}});
}

TEST(ExcelReportTest, NamesKeepEveryCharacter) {
  TempDir dir;
  ReportFixture fixture({{"/home/O'Brien/O'Brien.c", 1, 1, 0, 0, 0},
                         {"/src/caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.c", 1, 1, 0, 0, 0},
                         {"/lat\xE9n/na\xEFve.c", 1, 1, 0, 0, 0},
                         {"/src/Makefile", 1, 1, 0, 0, 0},
                         {"/src/tab\there, \"quoted\".c", 1, 1, 0, 0, 0}});
  const std::string path = dir / "names.xls";
  EXPECT_EQ(Export(fixture, path), "");
  const auto sheets = ReadWorkbook(path, dir);
  ASSERT_EQ(sheets.size(), 2u);
  const XlsSheet& s = sheets[0];
  ExpectRow(s, 1, {{kText, "O'Brien.c"}, {kText, ".c"}});
  EXPECT_EQ(s.at(1, 7).value, "/home/O'Brien/");
  EXPECT_EQ(s.at(2, 0).value, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.c");
  // Bytes that are not UTF-8 are read as Latin-1.
  EXPECT_EQ(s.at(3, 0).value, "na\xC3\xAFve.c");
  EXPECT_EQ(s.at(3, 7).value, "/lat\xC3\xA9n/");
  // No extension: a blank cell, not an empty string.
  EXPECT_EQ(s.at(4, 1).type, kBlank);
  EXPECT_EQ(s.at(5, 0).value, "tab\there, \"quoted\".c");
}

TEST(ExcelReportTest, ThousandsOfLongNamesNeedContinueRecords) {
  TempDir dir;
  ReportFixture fixture;
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "file_" + std::to_string(i) + (i % 3 == 0 ? "_\xC3\xA9t\xC3\xA9_" : "_") +
                       std::string(static_cast<std::size_t>(60 + i % 140), static_cast<char>('a' + i % 26)) + ".c";
    names.push_back(name);
    fixture.Add({"/deep/folder/number/" + std::to_string(i % 40) + "/" + name, i, i / 2, i / 4, 0, i - i / 2 - i / 4});
  }
  const std::string longFolder = "/" + std::string(12000, 'L') + "\xE2\x82\xAC" + std::string(9000, 'M') + "/";
  fixture.Add({longFolder + "long.c", 1, 1, 0, 0, 0});
  fixture.UpdateTotals();
  const std::string path = dir / "many.xls";
  EXPECT_EQ(Export(fixture, path), "");

  const auto sheets = ReadWorkbook(path, dir);
  ASSERT_EQ(sheets.size(), 2u);
  const XlsSheet& s = sheets[0];
  ASSERT_EQ(s.rows, 3002);
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(s.at(i + 1, 0).value, names[static_cast<std::size_t>(i)]) << i;
    ASSERT_EQ(s.at(i + 1, 2).value, std::to_string(i) + ".0") << i;
    ASSERT_EQ(s.at(i + 1, 7).value, "/deep/folder/number/" + std::to_string(i % 40) + "/") << i;
  }
  EXPECT_EQ(s.at(3001, 7).value, longFolder);
  EXPECT_EQ(sheets[1].at(1, 1).value, "3001.0");
}

TEST(ExcelReportTest, MoreRowsThanASheetHoldsIsRefusedAndTheOldFileKept) {
  TempDir dir;
  const std::string path = dir.Write("big.xls", "the previous workbook");
  ReportFixture fixture;
  for (int i = 0; i < 65536; ++i) fixture.Add({"/p/f.c", 1, 1, 0, 0, 0});
  CExcelExporter exporter(fixture.table, fixture.totals(), fixture.sink);
  EXPECT_FALSE(exporter.Export(path));
  ASSERT_EQ(fixture.sink.warnings.size(), 1u);
  EXPECT_NE(fixture.sink.warnings[0].find("65,536 rows"), std::string::npos) << fixture.sink.warnings[0];
  EXPECT_NE(fixture.sink.warnings[0].find("65536"), std::string::npos) << "names the table's row count";
  EXPECT_EQ(ReadFile(path), "the previous workbook");
}

TEST(ExcelReportTest, AFullSheetStillFits) {
  TempDir dir;
  ReportFixture fixture;
  for (int i = 0; i < 65535; ++i) fixture.Add({"/p/f" + std::to_string(i) + ".c", i, 1, 0, 0, 0});
  fixture.UpdateTotals();
  const std::string path = dir / "full.xls";
  EXPECT_EQ(Export(fixture, path), "");
  const auto sheets = ReadWorkbook(path, dir, "shape");
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].rows, 65536);
  ExpectRow(sheets[0], 65535, {{kText, "f65534.c"}, {kText, ".c"}, {kNumber, "65534.0"}});
  ExpectRow(sheets[1], 6, {{kText, "Total Blank:"}});
}

TEST(ExcelReportTest, ReplacesAnExistingFileAndExportsTwice) {
  TempDir dir;
  const std::string path = dir.Write("again.xls", std::string(100000, 'z'));
  ReportFixture first({{"/p/first.c", 1, 1, 0, 0, 0}});
  EXPECT_EQ(Export(first, path), "");
  ReportFixture second({{"/p/second.c", 2, 1, 1, 0, 0}});
  EXPECT_EQ(Export(second, path), "");
  const auto sheets = ReadWorkbook(path, dir);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].rows, 2);
  EXPECT_EQ(sheets[0].at(1, 0).value, "second.c");
}

TEST(ExcelReportTest, PathThatCannotBeDeletedIsNotOverwritten) {
  TempDir dir;
  const std::string path = dir.MakeDir("taken.xls");
  dir.Write("taken.xls/inside.txt", "keep");
  ReportFixture fixture(report_testing::TwoFileRows());
  CExcelExporter exporter(fixture.table, fixture.totals(), fixture.sink);
  EXPECT_FALSE(exporter.Export(path));
  ASSERT_EQ(fixture.sink.warnings.size(), 1u);
  EXPECT_EQ(fixture.sink.warnings[0], "Failed to overwrite the file: " + path);
  EXPECT_EQ(ReadFile(path + "/inside.txt"), "keep");
}

TEST(ExcelReportTest, SomethingOtherThanAFileIsNeverRemoved) {
  // A pipe (like a device) could be unlinked; it must stay where it is.
  TempDir dir;
  const std::string path = dir / "pipe.xls";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  ReportFixture fixture(report_testing::TwoFileRows());
  CExcelExporter exporter(fixture.table, fixture.totals(), fixture.sink);
  EXPECT_FALSE(exporter.Export(path));
  ASSERT_EQ(fixture.sink.warnings.size(), 1u);
  EXPECT_EQ(fixture.sink.warnings[0], "Failed to overwrite the file: " + path);
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
