#include "reports/language_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "reports/result_table.h"

namespace {

std::unique_ptr<FileStatistics> Record(const std::string& name, int32_t type, const std::string& language,
                                       int32_t code, int32_t comment = 0, int32_t mixed = 0, int32_t blank = 0) {
  auto record = std::make_unique<FileStatistics>();
  record->SetPath("/src/" + name);
  record->languageType = type;
  record->SetLanguage(language);
  record->codeLines = code;
  record->commentLines = comment;
  record->mixedLines = mixed;
  record->blankLines = blank;
  record->totalLines = code + comment + mixed + blank;
  return record;
}

// "name:files:code" per row, the Total row last.
std::string Rows(const CLanguageTable& table) {
  std::string out;
  for (int row = 0; row < table.GetRowCount(); ++row) {
    out += (row ? " " : "") + table.GetCellText(row, 0) + ":" + table.GetCellText(row, 1) + ":" +
           table.GetCellText(row, 3);
  }
  return out;
}

class LanguageTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Interleaved, as a walk through mixed folders delivers them.
    results.AddRow(Record("a.c", 1, "C", 10, 2, 1, 3));
    results.AddRow(Record("a.py", 2, "Python", 40, 4));
    results.AddRow(Record("b.c", 1, "C", 5));
    results.AddRow(Record("x.asm", 3, "asm", 5, 0, 0, 9));
    results.AddRow(Record("c.c", 1, "C", 30));
    table.Refresh(results.Languages());
  }
  CResultTable results{true};
  CLanguageTable table;
};

TEST_F(LanguageTableTest, AddsUpEveryRowPerLanguageMostCodeFirstWithATotal) {
  EXPECT_EQ(Rows(table), "C:3:45 Python:1:40 asm:1:5 Total:5:90");
  const LanguageTotals& c = table.GetRow(0);
  EXPECT_EQ(c.lines, 51);
  EXPECT_EQ(c.comment, 2);
  EXPECT_EQ(c.mixed, 1);
  EXPECT_EQ(c.blank, 3);
  EXPECT_TRUE(table.IsTotalRow(3));
  EXPECT_EQ(table.GetCellText(0, 7), "50.00%");
  EXPECT_EQ(table.GetCellText(3, 7), "100.00%");
  EXPECT_EQ(table.GetCellText(3, 2), "109");

  // Clearing the results empties the tally; a table of no files has no Total row.
  results.ClearRows();
  table.Refresh(results.Languages());
  EXPECT_EQ(table.GetRowCount(), 0);
  EXPECT_EQ(CLanguageTable::ShareText(LanguageTotals{}, LanguageTotals{}), "0.00%");
}

TEST_F(LanguageTableTest, HeaderClicksSortAsTheFileTableDoesAndTheTotalStaysLast) {
  struct Step {
    int column;
    bool ctrl;
    const char* rows;
    const char* arrows;  // per column: - none, ^ up, v down
  };
  const std::vector<Step> steps = {
      {0, false, "asm:1:5 C:3:45 Python:1:40 Total:5:90", "^-------"},   // names fold case
      {0, false, "Python:1:40 C:3:45 asm:1:5 Total:5:90", "v-------"},
      {1, false, "Python:1:40 asm:1:5 C:3:45 Total:5:90", "-^------"},   // stable: ties keep the order
      {3, true, "asm:1:5 Python:1:40 C:3:45 Total:5:90", "-^-^----"},    // files, then code
      {3, true, "Python:1:40 asm:1:5 C:3:45 Total:5:90", "-^-v----"},    // code reversed
      {1, true, "C:3:45 Python:1:40 asm:1:5 Total:5:90", "-v-v----"},    // files reversed, now the lowest key
      {7, false, "asm:1:5 Python:1:40 C:3:45 Total:5:90", "-------^"},   // the share sorts as a number
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(table.SortByHeaderClick(step.column, step.ctrl));
    EXPECT_EQ(Rows(table), step.rows) << step.column;
    std::string arrows;
    for (int column = 0; column < table.GetColumnCount(); ++column) {
      const SortArrow arrow = table.GetHeaderArrow(column);
      arrows += arrow == SortArrow::None ? '-' : arrow == SortArrow::Up ? '^' : 'v';
    }
    EXPECT_EQ(arrows, step.arrows) << step.column;
  }
  EXPECT_FALSE(table.SortByHeaderClick(8, false));
  // Rows that come later are sorted by the keys in force.
  results.AddRow(Record("z.c", 1, "C", 1000));
  table.Refresh(results.Languages());
  EXPECT_EQ(Rows(table), "asm:1:5 Python:1:40 C:4:1045 Total:6:1090");
}

TEST(ResultTableColumns, TheWindowsTableShowsTheLanguageButReportsKeepTheirEightColumns) {
  CResultTable view(true);
  CResultTable report;
  ASSERT_EQ(view.GetColumnCount(), 9);
  EXPECT_EQ(view.GetColumnCaption(8), "Language");
  EXPECT_EQ(view.GetReportColumnCount(), 8);
  EXPECT_EQ(report.GetColumnCount(), 8);
  EXPECT_EQ(report.GetReportColumnCount(), 8);
  view.AddRow(Record("b.rs", 4, "Rust", 1));
  view.AddRow(Record("a.c", 1, "C", 1));
  EXPECT_EQ(view.GetCellText(0, 8), "Rust");
  view.SortByHeaderClick(8, false);
  EXPECT_EQ(view.GetRowRecord(0).name(), "a.c");

  // An order saved with eight columns still loads; the new column follows.
  struct Case {
    const char* stored;
    std::vector<int> order;
  };
  const std::vector<Case> cases = {
      {"7,0,1,2,3,4,5,6,", {7, 0, 1, 2, 3, 4, 5, 6, 8}},
      {"8,7,0,1,2,3,4,5,6,", {8, 7, 0, 1, 2, 3, 4, 5, 6}},
      {"0,1,2,3,4,5,6,", {8, 7, 0, 1, 2, 3, 4, 5, 6}},  // too short: unchanged
      {"0,1,2,3,4,5,6,6,", {8, 7, 0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    view.RestoreColumnOrder(c.stored);
    EXPECT_EQ(view.GetColumnOrder(), c.order) << c.stored;
  }
  // Widths saved with eight columns leave the new one its built-in width.
  const int languageWidth = view.GetColumnWidth(8);
  view.RestoreColumnWidths("10,20,30,40,50,60,70,80,");
  EXPECT_EQ(view.GetColumnWidth(7), 80);
  EXPECT_EQ(view.GetColumnWidth(8), languageWidth);
}

}  // namespace

namespace {

TEST(ResultTableRows, TakenRowsLeaveTheTableAndItsTallyEmptyAndKeepTheirOrder) {
  CResultTable table(true);
  table.AddRow(Record("b.c", 1, "C", 2));
  table.AddRow(Record("a.py", 2, "Python", 3));
  table.SortByHeaderClick(0, false);
  std::vector<std::unique_ptr<FileStatistics>> rows = table.TakeRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->name(), "a.py");
  EXPECT_EQ(rows[1]->name(), "b.c");
  EXPECT_EQ(table.GetRowCount(), 0);
  EXPECT_TRUE(table.Languages().Languages().empty());
  EXPECT_EQ(table.Languages().Total().files, 0);
  EXPECT_EQ(table.GetSortKeys(), std::vector<int>{0});  // the sort state stays, as with ClearRows
}

}  // namespace
