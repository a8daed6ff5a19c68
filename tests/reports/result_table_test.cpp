#include "reports/result_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ini_file.h"
#include "platform/string_utils.h"
#include "reports/summary.h"

namespace {

constexpr int kName = 0, kExtension = 1, kLines = 2, kCode = 3, kPath = 7;

std::unique_ptr<FileStatistics> Record(const std::string& name, int32_t lines, const std::string& folder = "/src/") {
  auto record = std::make_unique<FileStatistics>();
  record->SetPath(folder + name);
  record->totalLines = lines;
  return record;
}

std::vector<std::string> Names(const CResultTable& table) {
  std::vector<std::string> names;
  for (int row = 0; row < table.GetRowCount(); ++row) names.emplace_back(table.GetRowRecord(row).name());
  return names;
}

// One character per column: '-' no arrow, '^' up, 'v' down.
std::string Arrows(const CResultTable& table) {
  std::string arrows;
  for (int column = 0; column < table.GetColumnCount(); ++column) {
    const SortArrow arrow = table.GetHeaderArrow(column);
    arrows += arrow == SortArrow::None ? '-' : arrow == SortArrow::Up ? '^' : 'v';
  }
  return arrows;
}

std::string Lower(std::string text) {
  for (char& c : text) c = CStringUtils::FoldCase(c);
  return text;
}

TEST(ResultTable, ColumnTableGivesCaptionsKindsAndAlignments) {
  CResultTable table;
  ASSERT_EQ(table.GetColumnCount(), 8);
  std::string captions;
  for (int column = 0; column < table.GetColumnCount(); ++column) {
    captions += (column ? "," : "") + table.GetColumnCaption(column);
    const bool number = column >= 2 && column <= 6;
    EXPECT_EQ(table.GetColumnKind(column), number ? ColumnKind::Number : ColumnKind::Text) << column;
    EXPECT_EQ(table.GetColumnAlignment(column), number ? ColumnAlignment::Right : ColumnAlignment::Left) << column;
    EXPECT_FALSE(table.GetColumnDefaultDescending(column)) << column;
  }
  EXPECT_EQ(captions, "File Name,Extension,Lines,Code,Comment,Mixed,Blank,Path");
  EXPECT_EQ(table.GetColumnCaption(8), "");
  EXPECT_EQ(table.GetColumnCaption(-1), "");
}

TEST(ResultTable, CellsShowNameExtensionCountsAndFolder) {
  CResultTable table;
  auto record = std::make_unique<FileStatistics>();
  record->SetPath("/home/u/src/main.cpp");
  record->totalLines = 120;
  record->codeLines = 80;
  record->commentLines = 30;
  record->blankLines = 15;
  record->mixedLines = -1;
  const FileStatistics* raw = record.get();
  EXPECT_EQ(table.AddRow(std::move(record)), 0);
  EXPECT_EQ(table.AddRow(Record("Makefile", 3)), 1);
  EXPECT_EQ(table.AddRow(nullptr), -1);
  ASSERT_EQ(table.GetRowCount(), 2);

  const std::vector<std::string> expected = {"main.cpp", ".cpp", "120", "80", "30", "-1", "15", "/home/u/src/"};
  for (int column = 0; column < 8; ++column) EXPECT_EQ(table.GetCellText(0, column), expected[column]) << column;
  EXPECT_EQ(table.GetCellText(0, kLines), FormatCount(120));
  EXPECT_EQ(table.GetCellText(1, kExtension), "");
  EXPECT_EQ(&table.GetRowRecord(0), raw);

  EXPECT_EQ(table.GetCellText(2, 0), "");
  EXPECT_EQ(table.GetCellText(0, 8), "");
  EXPECT_EQ(table.GetCellText(-1, 0), "");
  EXPECT_EQ(table.GetRowRecord(5).name(), "");
  EXPECT_EQ(table.GetRowRecord(-1).totalLines, 0);

  table.ClearRows();
  EXPECT_EQ(table.GetRowCount(), 0);
}

// Rows: name, lines, folder.
class ResultTableSort : public ::testing::Test {
 protected:
  void SetUp() override {
    table.AddRow(Record("b.cpp", 10));
    table.AddRow(Record("A.h", 5));
    table.AddRow(Record("c.CPP", 5));
    table.AddRow(Record("a.txt", 20, "/doc/"));
    table.AddRow(Record("D.h", 10));
  }
  CResultTable table;
};

TEST_F(ResultTableSort, HeaderClickSequenceSortsAndShowsArrows) {
  struct Step {
    int column;
    bool ctrl;
    std::vector<std::string> names;
    const char* arrows;
    const char* sortState;
  } steps[] = {
      // Lines ascending, then descending; ties keep their previous order.
      {kLines, false, {"A.h", "c.CPP", "b.cpp", "D.h", "a.txt"}, "--^-----", "0,2,"},
      {kLines, false, {"a.txt", "b.cpp", "D.h", "A.h", "c.CPP"}, "--v-----", "4,2,"},
      // A plain click elsewhere: name ascending, the Lines arrow goes.
      {kName, false, {"A.h", "a.txt", "b.cpp", "c.CPP", "D.h"}, "^-------", "0,0,"},
      // Extension groups case-insensitively, then Ctrl+Lines orders within.
      {kExtension, false, {"b.cpp", "c.CPP", "A.h", "D.h", "a.txt"}, "-^------", "0,1,"},
      {kLines, true, {"c.CPP", "b.cpp", "A.h", "D.h", "a.txt"}, "-^^-----", "0,1,2,"},
      // Ctrl on a key: reversed and moved last; lines first, extension
      // descending breaking its ties.
      {kExtension, true, {"A.h", "c.CPP", "D.h", "b.cpp", "a.txt"}, "-v^-----", "2,2,1,"},
      {kPath, false, {"a.txt", "A.h", "c.CPP", "D.h", "b.cpp"}, "-------^", "0,7,"},
  };
  int index = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(index++);
    EXPECT_TRUE(table.SortByHeaderClick(step.column, step.ctrl));
    EXPECT_EQ(Names(table), step.names);
    EXPECT_EQ(Arrows(table), step.arrows);
    EXPECT_EQ(table.FormatSortState(), step.sortState);
  }
}

TEST_F(ResultTableSort, ClickOutsideTheColumnsChangesNothing) {
  table.SortByHeaderClick(kLines, false);
  const auto before = Names(table);
  EXPECT_FALSE(table.SortByHeaderClick(8, false));
  EXPECT_FALSE(table.SortByHeaderClick(-1, true));
  EXPECT_EQ(Names(table), before);
  EXPECT_EQ(Arrows(table), "--^-----");
}

TEST(ResultTable, EqualRowsKeepTheirOrderInBothDirections) {
  CResultTable table;
  for (const char* name : {"e.x", "c.x", "a.x", "d.x", "b.x"}) table.AddRow(Record(name, 7));
  const std::vector<std::string> delivery = {"e.x", "c.x", "a.x", "d.x", "b.x"};
  table.SortByHeaderClick(kLines, false);
  EXPECT_EQ(Names(table), delivery);
  table.SortByHeaderClick(kLines, false);
  EXPECT_EQ(Names(table), delivery);
  table.SortByHeaderClick(kExtension, true);
  EXPECT_EQ(Names(table), delivery);
}

// Names that agree in their first bytes, or are the start of another, sort
// as their whole folded text does, and equal ones keep their order.
TEST(ResultTable, TextsThatShareALongBeginningSortByTheirWholeText) {
  CResultTable table;
  const std::vector<std::string> names = {
      "common_prefix_b.c", "Common_Prefix_a.c", "common_prefix",     "common_prefiy",  "COMMON_PREFIX_A.c",
      "common_prefix_\xC3\xA9", "common_pre",        "common_prefix_b.c", "common_prefix_",  "commoN",
      "zz",                 "common_prefix_b.C", "common_prefix_B.c", "a",              "common_prefix_\x7F"};
  for (const std::string& name : names) table.AddRow(Record(name, 0));
  std::vector<std::string> expected = names;
  const auto folded = [](std::string text) {
    for (char& c : text) c = CStringUtils::FoldCase(c);
    return text;
  };
  std::stable_sort(expected.begin(), expected.end(),
                   [&](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
  table.SortByHeaderClick(kName, false);
  EXPECT_EQ(Names(table), expected);
  std::stable_sort(expected.begin(), expected.end(),
                   [&](const std::string& a, const std::string& b) { return folded(b) < folded(a); });
  table.SortByHeaderClick(kName, false);
  // Descending from the ascending order: equal names in that order still.
  EXPECT_EQ(Names(table), expected);
}

TEST(ResultTable, TextSortsFoldAsciiLettersAndCompareBytesUnsigned) {
  CResultTable table;
  for (const char* name : {"Zeta", "_under", "alpha", "ALPHA2", "\xC3\xA9t\xC3\xA9", "beta", "Alpha", "\xC3\x89T"}) {
    table.AddRow(Record(name, 0));
  }
  table.SortByHeaderClick(kName, false);
  // '_' lies between the upper- and the lower-case letters, so only folding
  // to lower case puts it first; bytes above 127 come last and are not folded.
  const std::vector<std::string> ascending = {"_under", "alpha",  "Alpha",         "ALPHA2",
                                              "beta",   "Zeta",   "\xC3\x89T", "\xC3\xA9t\xC3\xA9"};
  EXPECT_EQ(Names(table), ascending);
  table.SortByHeaderClick(kName, false);
  const std::vector<std::string> descending = {"\xC3\xA9t\xC3\xA9", "\xC3\x89T", "Zeta",  "beta",
                                               "ALPHA2",            "alpha",     "Alpha", "_under"};
  EXPECT_EQ(Names(table), descending);
}

TEST(ResultTable, NumberColumnsSortByValueNotText) {
  CResultTable table;
  const int32_t lines[] = {100, 9, -3, 25, 9, 2147483647, -2147483647 - 1, 0};
  for (std::size_t i = 0; i < std::size(lines); ++i) table.AddRow(Record("r" + std::to_string(i), lines[i]));
  table.SortByHeaderClick(kLines, false);
  std::vector<std::string> cells;
  for (int row = 0; row < table.GetRowCount(); ++row) cells.push_back(table.GetCellText(row, kLines));
  const std::vector<std::string> expected = {"-2147483648", "-3", "0", "9", "9", "25", "100", "2147483647"};
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(table.GetRowRecord(3).name(), "r1");  // the first 9 delivered stays first
  EXPECT_EQ(table.GetRowRecord(4).name(), "r4");
}

TEST(ResultTable, NumberSortValueDropsCommasAndReadsTheLeadingNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1,234", 1234},  {"1,2,3", 123},   {",5", 5},       {"12.5abc", 12.5}, {"  42", 42},
      {"-7", -7},       {"-1,000.5", -1000.5}, {"1e3", 1000}, {"", 0},       {"abc", 0},
      {"nan", 0},       {",", 0},         {"3 4", 3},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(CResultTable::NumberSortValue(c.text), c.value) << c.text;
}

TEST_F(ResultTableSort, RowsAddedAfterASortStayAtTheEnd) {
  table.SortByHeaderClick(kLines, false);
  table.SortByHeaderClick(kLines, false);
  table.AddRow(Record("late-big", 1000));
  table.AddRow(Record("late-small", 1));
  const std::vector<std::string> appended = {"a.txt", "b.cpp", "D.h", "A.h", "c.CPP", "late-big", "late-small"};
  EXPECT_EQ(Names(table), appended);
  EXPECT_EQ(Arrows(table), "--v-----");

  table.SortByHeaderClick(kLines, true);  // Ctrl on the only key: reversed
  EXPECT_EQ(table.GetRowRecord(0).name(), "late-small");
  EXPECT_EQ(table.GetRowRecord(6).name(), "late-big");
}

TEST_F(ResultTableSort, RestoredSortStateShowsNoArrowUntilTheNextClick) {
  table.SortByHeaderClick(kName, false);
  const auto sortedByName = Names(table);

  table.RestoreSortState("4,2,");  // Lines, descending
  EXPECT_EQ(Arrows(table), "--------");
  EXPECT_EQ(Names(table), sortedByName);
  EXPECT_EQ(table.GetSortKeys(), std::vector<int>{kLines});
  EXPECT_TRUE(table.IsSortDescending(kLines));

  // A plain click on a restored key reverses its restored direction.
  table.SortByHeaderClick(kLines, false);
  EXPECT_EQ(Arrows(table), "--^-----");
  EXPECT_EQ(table.GetRowRecord(0).totalLines, 5);

  // A Ctrl-click keeps the restored keys, and every key shows its arrow.
  table.RestoreSortState("2,1,");
  EXPECT_EQ(Arrows(table), "--------");
  table.SortByHeaderClick(kLines, true);
  EXPECT_EQ(Arrows(table), "-v^-----");
  EXPECT_EQ(table.GetSortKeys(), (std::vector<int>{kExtension, kLines}));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"a.txt", "A.h", "D.h", "c.CPP", "b.cpp"}));
}

TEST_F(ResultTableSort, CtrlClickOnANewColumnUsesItsDefaultDirection) {
  // A restored set may mark columns that are not keys; a new key still
  // starts in its default direction.
  table.RestoreSortState("-1,2,");
  table.SortByHeaderClick(kName, true);
  EXPECT_FALSE(table.IsSortDescending(kName));
  EXPECT_TRUE(table.IsSortDescending(kLines));
  EXPECT_EQ(Arrows(table), "^-v-----");
  // A plain click on a column that is no key ignores its stale bit too.
  table.SortByHeaderClick(kCode, false);
  EXPECT_EQ(table.GetDescendingSet(), 0u);
}

TEST(ResultTable, LargeTableSortsCorrectlyAndKeepsItsRecords) {
  CResultTable table;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const char* extensions[] = {".cpp", ".CPP", ".h", ".Hpp", ".c"};
  constexpr int kRows = 100000;
  std::set<const FileStatistics*> records;
  for (int i = 0; i < kRows; ++i) {
    std::string name;
    for (int k = 0; k < 3; ++k) name += static_cast<char>((next() % 2 ? 'a' : 'A') + next() % 4);
    auto record = Record(name + extensions[next() % 5], static_cast<int32_t>(next() % 300));
    records.insert(record.get());
    table.AddRow(std::move(record));
  }
  table.SortByHeaderClick(kExtension, false);
  table.SortByHeaderClick(kLines, true);
  table.SortByHeaderClick(kLines, true);  // lines descending, now the lowest key

  std::map<const FileStatistics*, int> before;
  for (int row = 0; row < kRows; ++row) before[&table.GetRowRecord(row)] = row;
  table.SortByHeaderClick(kName, true);  // keys: extension, lines (desc), name

  std::set<const FileStatistics*> after;
  for (int row = 0; row < kRows; ++row) after.insert(&table.GetRowRecord(row));
  EXPECT_EQ(after, records);
  const auto key = [&](int row) {
    const FileStatistics& r = table.GetRowRecord(row);
    return std::make_tuple(Lower(std::string(r.extension())), -r.totalLines, Lower(std::string(r.name())), before.at(&r));
  };
  int misordered = 0;
  for (int row = 1; row < kRows; ++row) misordered += key(row - 1) < key(row) ? 0 : 1;
  EXPECT_EQ(misordered, 0);
  EXPECT_EQ(Arrows(table), "^^v-----");
}

struct RecordingObserver : CResultTableObserver {
  void RowsAboutToBeAppended(int first, int last) override { Log("about-append", first, last); }
  void RowsAppended(int first, int last) override { Log("append", first, last); }
  void RowsAboutToBeCleared() override { events.push_back("about-clear"); }
  void RowsCleared() override { events.push_back("clear"); }
  void RowsAboutToBeReordered() override { events.push_back("about-reorder"); }
  void RowsReordered(const std::vector<int>& previous) override {
    std::string text = "reorder";
    for (int p : previous) text += " " + std::to_string(p);
    events.push_back(text);
  }
  void HeaderArrowsChanged() override { events.push_back("arrows"); }
  void Log(const char* what, int first, int last) {
    events.push_back(std::string(what) + " " + std::to_string(first) + ".." + std::to_string(last));
  }
  std::vector<std::string> events;
};

TEST(ResultTable, ObserverSeesEveryChangeBeforeAndAfter) {
  CResultTable table;
  RecordingObserver observer;
  table.SetObserver(&observer);

  table.AddRow(Record("c", 3));
  std::vector<std::unique_ptr<FileStatistics>> batch;
  batch.push_back(Record("a", 1));
  batch.push_back(nullptr);
  batch.push_back(Record("b", 2));
  EXPECT_EQ(table.AddRows(std::move(batch)), 1);
  EXPECT_EQ(table.AddRows({}), -1);
  table.AddRow(nullptr);
  table.SortByHeaderClick(kLines, false);
  table.RestoreSortState("0,");
  table.RestoreSortState("0,");  // no arrow left to remove
  table.ClearRows();

  const std::vector<std::string> expected = {
      "about-append 0..0", "append 0..0", "about-append 1..2", "append 1..2", "about-reorder",
      "reorder 1 2 0",     "arrows",      "arrows",            "about-clear", "clear",
  };
  EXPECT_EQ(observer.events, expected);
  EXPECT_EQ(table.GetRowCount(), 0);

  table.SetObserver(nullptr);
  table.AddRow(Record("d", 4));
  EXPECT_EQ(observer.events.size(), expected.size());
}

// --- Layout strings -----------------------------------------------------------

TEST(ResultTableLayout, BuiltInWidthsFollowTheCaptionWidth) {
  EXPECT_EQ(CResultTable::BuiltInColumnWidth(10, 20), 45);
  EXPECT_EQ(CResultTable::BuiltInColumnWidth(0, 20), 40);
  EXPECT_EQ(CResultTable::BuiltInColumnWidth(5, 15), 40);
  EXPECT_EQ(CResultTable::BuiltInColumnWidth(100, 300), 415);

  CResultTable table;
  EXPECT_EQ(table.FormatColumnWidths(), "55,40,40,40,40,40,40,315,");
  table.SetBuiltInColumnWidths({60, 55, 30, 28, 50, 40, 35, 30});
  EXPECT_EQ(table.FormatColumnWidths(), "115,95,65,58,85,75,70,345,");
  EXPECT_EQ(table.FormatColumnOrder(), "0,1,2,3,4,5,6,7,");
  EXPECT_EQ(table.FormatSortState(), "0,");
}

TEST(ResultTableLayout, RestoresWidthsPieceByPiece) {
  const struct {
    const char* value;
    const char* widths;
  } cases[] = {
      {"", "115,95,65,58,85,75,70,345,"},
      {"95,73,55,48,70,58,55,330,", "95,73,55,48,70,58,55,330,"},
      {"100,200,", "100,200,65,58,85,75,70,345,"},
      {"100,200", "100,200,65,58,85,75,70,345,"},
      {"100,,-5,abc,0,7x, 9,1,2,3,", "100,95,65,58,0,7,9,1,"},
      {"-1,-1,-1,-1,-1,-1,-1,-1,", "115,95,65,58,85,75,70,345,"},
      {",,,,,,,,", "115,95,65,58,85,75,70,345,"},
  };
  for (const auto& c : cases) {
    CResultTable table;
    table.SetBuiltInColumnWidths({60, 55, 30, 28, 50, 40, 35, 30});
    table.RestoreColumnWidths(c.value);
    EXPECT_EQ(table.FormatColumnWidths(), c.widths) << '"' << c.value << '"';
  }
}

TEST(ResultTableLayout, RestoresOnlyAValidColumnOrder) {
  const struct {
    const char* value;
    const char* order;
  } cases[] = {
      {"", "0,1,2,3,4,5,6,7,"},
      {"7,6,5,4,3,2,1,0,", "7,6,5,4,3,2,1,0,"},
      {"1,0,2,3,4,5,6,7", "1,0,2,3,4,5,6,7,"},
      {"1,0,2,3,4,5,6,7,5,5,", "1,0,2,3,4,5,6,7,"},
      {"0,1,2,", "0,1,2,3,4,5,6,7,"},
      {"0,0,1,2,3,4,5,6,", "0,1,2,3,4,5,6,7,"},
      {"0,1,2,3,4,5,6,8,", "0,1,2,3,4,5,6,7,"},
      {"-1,1,2,3,4,5,6,7,", "0,1,2,3,4,5,6,7,"},
      {"0,1,,2,3,4,5,6,7,", "0,1,2,3,4,5,6,7,"},
      {"a,b,c,d,e,f,g,h,", "0,1,2,3,4,5,6,7,"},
  };
  for (const auto& c : cases) {
    CResultTable table;
    table.RestoreColumnOrder(c.value);
    EXPECT_EQ(table.FormatColumnOrder(), c.order) << '"' << c.value << '"';
  }
}

TEST(ResultTableLayout, RestoresSortKeysAndDescendingSet) {
  const struct {
    const char* value;
    std::vector<int> keys;
    uint64_t descending;
    const char* formatted;
  } cases[] = {
      {"4,2,", {2}, 4, "4,2,"},
      {"0,", {}, 0, "0,"},
      {"5", {}, 5, "5,"},
      {"0,1,,2,", {1}, 0, "0,1,"},
      {"0,9,2,2,abc,-1,1,", {2, 1}, 0, "0,2,1,"},
      {"6,7,6,5,4,3,2,1,0,7,", {7, 6, 5, 4, 3, 2, 1, 0}, 6, "6,7,6,5,4,3,2,1,0,"},
      {"x,1,", {1}, 0, "0,1,"},
      {"-1,0,", {0}, ~uint64_t{0}, "-1,0,"},
      {"-2147483648,3,", {3}, 0xFFFFFFFF80000000u, "-2147483648,3,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CResultTable table;
    table.SortByHeaderClick(kCode, false);
    table.RestoreSortState(c.value);
    EXPECT_EQ(table.GetSortKeys(), c.keys);
    EXPECT_EQ(table.GetDescendingSet(), c.descending);
    EXPECT_EQ(table.FormatSortState(), c.formatted);
    EXPECT_EQ(Arrows(table), "--------");
  }

  // An empty value leaves the state, arrows included.
  CResultTable table;
  table.SortByHeaderClick(kCode, false);
  table.SortByHeaderClick(kCode, false);
  table.RestoreSortState("");
  EXPECT_EQ(table.FormatSortState(), "8,3,");
  EXPECT_EQ(Arrows(table), "---v----");
}

TEST(ResultTableLayout, SavedLayoutComesBackUnderItsEntry) {
  CResultTable first;
  first.SetColumnWidth(0, 200);
  first.SetColumnWidth(7, 0);
  first.SetColumnWidth(1, -4);  // ignored
  EXPECT_TRUE(first.SetColumnOrder({7, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(first.SetColumnOrder({0, 1, 2}));
  first.SortByHeaderClick(kExtension, false);
  first.SortByHeaderClick(kLines, true);
  first.SortByHeaderClick(kLines, true);

  brindle::CIniDocument profile;
  profile.Parse("[MainDlg]\nWindowPlacement=1,2,3\n");
  first.SaveLayout(profile);
  EXPECT_EQ(profile.GetValue("ColumnWidths", "Result-Table"), "200,40,40,40,40,40,40,0,");
  EXPECT_EQ(profile.GetValue("ColumnOrder", "Result-Table"), "7,0,1,2,3,4,5,6,");
  EXPECT_EQ(profile.GetValue("ColumnSort", "Result-Table"), "4,1,2,");
  EXPECT_EQ(profile.GetValue("MainDlg", "WindowPlacement"), "1,2,3");

  CResultTable second;
  second.AddRow(Record("z", 1));
  second.AddRow(Record("y", 2));
  second.RestoreLayout(profile);
  EXPECT_EQ(second.FormatColumnWidths(), first.FormatColumnWidths());
  EXPECT_EQ(second.GetColumnOrder(), first.GetColumnOrder());
  EXPECT_EQ(second.FormatSortState(), "4,1,2,");
  EXPECT_EQ(Arrows(second), "--------");
  EXPECT_EQ(Names(second), (std::vector<std::string>{"z", "y"}));

  CResultTable other;
  other.SetLayoutEntry("Other-Table");
  other.RestoreLayout(profile);
  EXPECT_EQ(other.FormatColumnWidths(), "55,40,40,40,40,40,40,315,");
  EXPECT_EQ(other.FormatColumnOrder(), "0,1,2,3,4,5,6,7,");
  EXPECT_EQ(other.FormatSortState(), "0,");
}

}  // namespace
