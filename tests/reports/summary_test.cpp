#include "reports/summary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "reports/result_table.h"

namespace {

TEST(FormatPercent, RoundsTheDecimalQuotientHalfAwayFromZero) {
  const struct {
    uint32_t part;
    uint32_t whole;
    const char* text;
  } cases[] = {
      {0, 0, "0%"},
      {0, 7, "0%"},
      {7, 0, "0%"},
      {7, 7, "100%"},
      {4294967295u, 4294967295u, "100%"},
      {1, 3, "33.33%"},
      {2, 3, "66.67%"},
      {3, 8, "37.50%"},
      {1, 20, "5.00%"},
      {1, 1250, "0.08%"},
      {7, 3, "233.33%"},
      // Exact halfway quotients, representable as doubles.
      {1, 800, "0.13%"},
      {1, 8, "12.50%"},
      {1, 16, "6.25%"},
      {1, 32, "3.13%"},
      {1, 160, "0.63%"},
      {3, 800, "0.38%"},
      {7, 800, "0.88%"},
      {5, 4000, "0.13%"},
      {1, 20000, "0.01%"},
      // Exact halfway quotients whose double lies just below the halfway
      // point: printf("%.2f") would round these down.
      {3, 4000, "0.08%"},
      {7, 4000, "0.18%"},
      {29, 20000, "0.15%"},
      {3999, 4000, "99.98%"},
      // Not the whole, but rounding to it, keeps its decimals.
      {4294967294u, 4294967295u, "100.00%"},
      {19999, 20000, "100.00%"},
      {1, 4294967295u, "0.00%"},
      {4294967295u, 8, "53687091187.50%"},
      {4294967295u, 1, "429496729500.00%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPercent(c.part, c.whole), c.text) << c.part << " of " << c.whole;
  }
}

// Away from the halfway points the text is the double's, as printed by a
// correctly rounding printf.
TEST(FormatPercent, AgreesWithTheDoubleOffTheHalfwayPoints) {
  uint64_t seed = 0x9E3779B97F4A7C15u;
  const auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  const uint32_t ranges[] = {10, 1000, 100000, 4294967295u};
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    const uint32_t range = ranges[i % 4];
    const auto part = static_cast<uint32_t>(next() % range) + 1;
    const auto whole = static_cast<uint32_t>(next() % ranges[(i / 4) % 4]) + 1;
    if (part == whole) continue;
    const uint64_t scaled = uint64_t{part} * 20000u;
    if (scaled % whole == 0 && (scaled / whole) % 2 == 1) continue;  // a halfway case
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f%%", part * 100.0 / whole);
    ASSERT_EQ(FormatPercent(part, whole), expected) << part << " of " << whole;
    ++compared;
  }
  EXPECT_GT(compared, 100000);
}

TEST(FormatCount, PrintsSignedDecimals) {
  EXPECT_EQ(FormatCount(0), "0");
  EXPECT_EQ(FormatCount(1234567), "1234567");
  EXPECT_EQ(FormatCount(-5), "-5");
  EXPECT_EQ(FormatCount(2147483647), "2147483647");
  EXPECT_EQ(FormatCount(-2147483647 - 1), "-2147483648");
}

TEST(FormatNow, PrintsTheLocalTime) {
  const std::time_t before = std::time(nullptr);
  const std::string text = FormatNow();
  const std::time_t after = std::time(nullptr);
  const std::string shape = "dddd-dd-dd dd:dd:dd";
  ASSERT_EQ(text.size(), shape.size()) << text;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    ASSERT_TRUE(shape[i] == 'd' ? digit : text[i] == shape[i]) << text;
  }
  std::tm parsed{};
  ASSERT_EQ(std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &parsed.tm_year, &parsed.tm_mon, &parsed.tm_mday,
                        &parsed.tm_hour, &parsed.tm_min, &parsed.tm_sec),
            6);
  parsed.tm_year -= 1900;
  parsed.tm_mon -= 1;
  parsed.tm_isdst = -1;
  const std::time_t shown = std::mktime(&parsed);
  EXPECT_GE(shown, before - 1);
  EXPECT_LE(shown, after + 1);
}

std::unique_ptr<FileStatistics> Counts(int32_t total, int32_t code, int32_t comment, int32_t mixed, int32_t blank) {
  auto record = std::make_unique<FileStatistics>();
  record->SetPath("f.c");
  record->totalLines = total;
  record->codeLines = code;
  record->commentLines = comment;
  record->mixedLines = mixed;
  record->blankLines = blank;
  return record;
}

// The twelve value texts, count row then percentage row.
std::vector<std::string> Grid(const CSummary& summary) {
  std::vector<std::string> cells;
  for (int column = 0; column < CSummary::ColumnCount; ++column) cells.push_back(summary.GetCountText(column));
  for (int column = 0; column < CSummary::ColumnCount; ++column) cells.push_back(summary.GetPercentText(column));
  return cells;
}

TEST(Summary, StartsAndClearsEmpty) {
  CSummary summary;
  const std::vector<std::string> empty(12, "");
  EXPECT_EQ(Grid(summary), empty);

  CResultTable table;
  table.AddRow(Counts(10, 6, 3, 1, 2));
  summary.UpdateSummary(table, 0);
  ASSERT_NE(Grid(summary), empty);
  summary.ClearSummary();
  EXPECT_EQ(Grid(summary), empty);
  const SummaryTotals& totals = summary.Totals();
  EXPECT_EQ(totals.files + totals.lines + totals.code + totals.comment + totals.mixed + totals.blank, 0);
  EXPECT_EQ(summary.GetCountText(6), "");
  EXPECT_EQ(summary.GetPercentText(-1), "");
}

TEST(Summary, FillsTheGridFromTheTable) {
  const struct {
    const char* name;
    std::vector<std::array<int32_t, 5>> rows;  // total, code, comment, mixed, blank
    int32_t fileCount;
    std::vector<std::string> grid;
  } cases[] = {
      {"nothing counted", {}, 0, {"0", "0", "0", "0", "0", "0", "0%", "0%", "0%", "0%", "0%", "0%"}},
      {"only empty files",
       {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
       0,
       {"3", "0", "0", "0", "0", "0", "100%", "0%", "0%", "0%", "0%", "0%"}},
      {"thirds and the whole",
       {{2, 2, 1, 0, 0}, {1, 1, 0, 0, 1}},
       0,
       {"2", "3", "3", "1", "0", "1", "100%", "100%", "100%", "33.33%", "0%", "33.33%"}},
      {"mixed counted three times",
       {{800, 700, 1, 1, 98}},
       0,
       {"1", "800", "700", "1", "1", "98", "100%", "100%", "87.50%", "0.13%", "0.13%", "12.25%"}},
      {"file count given", {{3, 2, 1, 0, 0}}, 5, {"5", "3", "2", "1", "0", "0", "100%", "100%", "66.67%", "33.33%", "0%", "0%"}},
      // Cancelled while counting: only the rows delivered so far count.
      {"cancelled after two",
       {{10, 5, 5, 0, 0}, {30, 20, 5, 0, 5}},
       0,
       {"2", "40", "25", "10", "0", "5", "100%", "100%", "62.50%", "25.00%", "0%", "12.50%"}},
      // Sums stop at the largest count instead of wrapping to a negative one.
      {"saturating sums",
       {{2147483647, 1, 0, 0, 0}, {2, 0, 0, 0, 0}},
       0,
       {"2", "2147483647", "1", "0", "0", "0", "100%", "100%", "0.00%", "0%", "0%", "0%"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CResultTable table;
    for (const auto& r : c.rows) table.AddRow(Counts(r[0], r[1], r[2], r[3], r[4]));
    CSummary summary;
    summary.ClearSummary();
    summary.UpdateSummary(table, c.fileCount);
    EXPECT_EQ(Grid(summary), c.grid);
  }
}

TEST(Summary, TotalsFeedTheReports) {
  CResultTable table;
  table.AddRow(Counts(10, 6, 3, 1, 2));
  table.AddRow(Counts(4, 1, 1, 0, 2));
  CSummary summary;
  summary.UpdateSummary(table, 0);
  const SummaryTotals& t = summary.Totals();
  EXPECT_EQ(t.files, 2);
  EXPECT_EQ(t.lines, 14);
  EXPECT_EQ(t.code, 7);
  EXPECT_EQ(t.comment, 4);
  EXPECT_EQ(t.mixed, 1);
  EXPECT_EQ(t.blank, 4);

  CResultTable huge;
  huge.AddRow(Counts(2147483647, 2147483000, 0, 0, 0));
  huge.AddRow(Counts(2147483647, 2147483000, 0, 0, 0));
  huge.AddRow(Counts(2, 1, 0, 0, 0));
  summary.ClearSummary();
  summary.UpdateSummary(huge, 0);
  EXPECT_EQ(summary.Totals().lines, 2147483647);  // 4294967296 lines: as many as a count holds
  EXPECT_EQ(summary.Totals().code, 2147483647);
}

TEST(Summary, ShowSummaryRowEmptiesNegativeValues) {
  CSummary summary;
  summary.ShowSummaryRow(CSummary::Code, 1, 3);
  EXPECT_EQ(summary.GetCountText(CSummary::Code), "1");
  EXPECT_EQ(summary.GetPercentText(CSummary::Code), "33.33%");
  summary.ShowSummaryRow(CSummary::Code, 5, -1);  // whole read as 4294967295
  EXPECT_EQ(summary.GetPercentText(CSummary::Code), "0.00%");
  summary.ShowSummaryRow(CSummary::Code, -1, 3);
  EXPECT_EQ(summary.GetCountText(CSummary::Code), "");
  EXPECT_EQ(summary.GetPercentText(CSummary::Code), "");
  summary.ShowSummaryRow(9, 1, 1);  // outside the grid: ignored
  EXPECT_EQ(summary.GetCountText(9), "");
}

}  // namespace
