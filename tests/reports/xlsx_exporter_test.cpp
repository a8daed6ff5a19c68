#include "reports/xlsx_exporter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "report_test_support.h"
#include "support/temp_dir.h"

namespace {

using report_testing::ReportFixture;
using testing_support::ReadFile;
using testing_support::TempDir;

struct Cell {
  std::string type;  // n or s
  bool bold = false;
  std::string format;
  std::string value;
};

struct Sheet {
  std::string name;
  int rows = 0;
  int columns = 0;
  std::map<std::pair<int, int>, Cell> cells;
  // "type:value" per cell of a row, joined by '|'; "-" for an empty cell.
  std::string Row(int row) const {
    std::string out;
    for (int column = 0; column < columns; ++column) {
      const auto it = cells.find({row, column});
      out += (column ? "|" : "") + (it == cells.end() ? std::string("-") : it->second.type + ":" + it->second.value);
    }
    return out;
  }
};

std::string Python() {
  static const std::string python = [] {
    TempDir probe;
    for (const char* candidate : {"python3", "/usr/bin/python3"})
      if (report_testing::RunProgram({candidate, "-c", "import openpyxl"}, probe / "log") == 0) return std::string(candidate);
    return std::string();
  }();
  return python;
}

std::string Script() { return std::string(TALLYFOX_SOURCE_DIR) + "/tests/reports/read_xlsx.py"; }

std::vector<Sheet> ReadBack(const std::string& path, const TempDir& dir) {
  if (Python().empty()) {
    ADD_FAILURE() << "no python3 with openpyxl (python3-openpyxl) found";
    return {};
  }
  const std::string dump = dir / "dump.txt";
  if (report_testing::RunProgram({Python(), Script(), "dump", path, dump}, dir / "py.log") != 0) {
    ADD_FAILURE() << "openpyxl could not read " << path << ":\n" << ReadFile(dir / "py.log");
    return {};
  }
  std::vector<Sheet> sheets;
  std::istringstream in(ReadFile(dump));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      f.push_back(line.substr(start, tab - start));
    f.push_back(line.substr(start));
    if (f[0] == "sheet") {
      sheets.push_back({f[1], std::stoi(f[2]), std::stoi(f[3]), {}});
    } else if (f[0] == "cell" && !sheets.empty()) {
      sheets.back().cells[{std::stoi(f[1]), std::stoi(f[2])}] = {f[3], f[4] == "1", f[5], f[6]};
    }
  }
  return sheets;
}

// Three files of two languages.
void AddLanguageRows(ReportFixture& fixture) {
  struct Row {
    const char* path;
    const char* language;
    int32_t type, code, comment, mixed, blank;
  };
  for (const Row& r : {Row{"/src/a.c", "C", 1, 6, 2, 1, 1}, Row{"/src/inc/b.h", "C", 1, 3, 1, 0, 2},
                       Row{"/src/t.py", "Python", 2, 20, 0, 0, 5}}) {
    auto record = std::make_unique<FileStatistics>();
    record->SetPath(r.path);
    record->SetLanguage(r.language);
    record->languageType = r.type;
    record->codeLines = r.code;
    record->commentLines = r.comment;
    record->mixedLines = r.mixed;
    record->blankLines = r.blank;
    record->totalLines = r.code + r.comment + r.mixed + r.blank;
    fixture.table.AddRow(std::move(record));
  }
  fixture.UpdateTotals();
}

TEST(XlsxReport, FilesLanguagesAndTotalSheetsWithTypedCells) {
  TempDir dir;
  ReportFixture fixture;
  AddLanguageRows(fixture);
  const std::string path = dir / "report.xlsx";
  CXlsxExporter exporter(fixture.table, fixture.totals(), fixture.sink);
  ASSERT_TRUE(exporter.Export(path));
  EXPECT_TRUE(fixture.sink.warnings.empty());

  const std::vector<Sheet> sheets = ReadBack(path, dir);
  ASSERT_EQ(sheets.size(), 3u);
  const Sheet& files = sheets[0];
  EXPECT_EQ(files.name, "Files");
  EXPECT_EQ(files.rows, 4);
  EXPECT_EQ(files.columns, 8);
  EXPECT_EQ(files.Row(0), "s:File Name|s:Extension|s:Lines|s:Code|s:Comment|s:Mixed|s:Blank|s:Path");
  EXPECT_TRUE(files.cells.at({0, 7}).bold);
  EXPECT_EQ(files.Row(1), "s:a.c|s:.c|n:10|n:6|n:2|n:1|n:1|s:/src/");
  EXPECT_EQ(files.Row(3), "s:t.py|s:.py|n:25|n:20|n:0|n:0|n:5|s:/src/");
  EXPECT_FALSE(files.cells.at({1, 0}).bold);

  const Sheet& languages = sheets[1];
  EXPECT_EQ(languages.name, "Languages");
  EXPECT_EQ(languages.Row(0), "s:Language|s:Files|s:Lines|s:Code|s:Comment|s:Mixed|s:Blank|s:Share of Code");
  EXPECT_EQ(languages.Row(1), "s:Python|n:1|n:25|n:20|n:0|n:0|n:5|n:0.6896551724137931");
  EXPECT_EQ(languages.Row(2), "s:C|n:2|n:16|n:9|n:3|n:1|n:3|n:0.3103448275862069");
  EXPECT_EQ(languages.Row(3), "s:Total|n:3|n:41|n:29|n:3|n:1|n:8|n:1");
  EXPECT_EQ(languages.cells.at({1, 7}).format, "0.00%");
  EXPECT_TRUE(languages.cells.at({3, 0}).bold);

  const Sheet& total = sheets[2];
  EXPECT_EQ(total.name, "Total");
  EXPECT_EQ(total.Row(0), "s:Type|s:Count|s:Percentage");
  EXPECT_EQ(total.Row(1), "s:Total File Count:|n:3|s:100%");
  EXPECT_EQ(total.rows, 7);
}

TEST(XlsxReport, NamesThatAreNoTextInAWorkbookStillGiveAReadableFile) {
  TempDir dir;
  ReportFixture fixture;
  fixture.Add({"/src/bad\xff\xfe" "name\x01.c", 1, 1, 0, 0, 0});
  fixture.Add({"/src/caf\xc3\xa9\xef\xbf\xbe.c", 1, 1, 0, 0, 0});
  fixture.UpdateTotals();
  const std::string path = dir / "odd.xlsx";
  CXlsxExporter exporter(fixture.table, fixture.totals(), fixture.sink);
  ASSERT_TRUE(exporter.Export(path));
  const std::vector<Sheet> sheets = ReadBack(path, dir);
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].cells.at({1, 0}).value, "bad\xEF\xBF\xBD\xEF\xBF\xBDname\xEF\xBF\xBD.c");
  EXPECT_EQ(sheets[0].cells.at({2, 0}).value, "caf\xc3\xa9\xEF\xBF\xBD.c");
}

TEST(XlsxReport, ReplacesAFileWholeKeepingItsModeAndRefusesWhatIsNoFile) {
  TempDir dir;
  ReportFixture fixture;
  AddLanguageRows(fixture);
  const std::string path = dir / "keep.xlsx";
  testing_support::WriteFile(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  {
    CXlsxExporter exporter(fixture.table, fixture.totals(), fixture.sink);
    ASSERT_TRUE(exporter.Export(path));
  }
  EXPECT_EQ(ReadFile(path).substr(0, 4), "PK\x03\x04");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A folder in the way, or a folder that does not exist: a message, and
  // nothing left behind.
  const std::string folder = dir.MakeDir("a folder.xlsx");
  for (const std::string& target : {folder, dir / "missing/report.xlsx"}) {
    fixture.sink.warnings.clear();
    CXlsxExporter exporter(fixture.table, fixture.totals(), fixture.sink);
    EXPECT_FALSE(exporter.Export(target)) << target;
    ASSERT_EQ(fixture.sink.warnings.size(), 1u) << target;
    EXPECT_NE(fixture.sink.warnings[0].find(target), std::string::npos) << fixture.sink.warnings[0];
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // Only the report and the folder: no scratch file stayed.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a folder.xlsx", "keep.xlsx"}));
}

}  // namespace
