#pragma once

#include <array>
#include <cstdint>
#include <string>

class CResultTable;

struct SummaryTotals {
  int32_t files = 0;
  int32_t lines = 0;
  int32_t code = 0;
  int32_t comment = 0;
  int32_t blank = 0;
  int32_t mixed = 0;
};

// "0%", "100%" or the share with two decimals, rounded half away from zero
// on the decimal expansion ("37.50%", "0.13%").
std::string FormatPercent(uint32_t part, uint32_t whole);
// "%d".
std::string FormatCount(int32_t value);
// Local time as "%Y-%m-%d %H:%M:%S".
std::string FormatNow();

// One column of the summary grid: its caption and the dialog identifiers of
// its count cell and its percentage cell.
struct SummaryGridColumn {
  const char* caption;
  int countCellId;
  int percentCellId;
};

// Number, Lines, Code, Comment, Mixed, Blank, left to right.
const std::array<SummaryGridColumn, 6>& SummaryGridColumns();

// Labels of the grid's caption row, count row and percentage row.
inline constexpr const char* kSummaryCaptionRowLabel = "Total:";
inline constexpr const char* kSummaryCountRowLabel = "#:";
inline constexpr const char* kSummaryPercentRowLabel = "%:";

// The totals of the shown count and the twelve value texts of the summary
// grid. A view only displays the texts; the report writers read Totals().
class CSummary {
 public:
  enum Column { Number, Lines, Code, Comment, Mixed, Blank, ColumnCount };

  const SummaryTotals& Totals() const { return m_totals; }
  // Empty outside the grid.
  const std::string& GetCountText(int column) const;
  const std::string& GetPercentText(int column) const;

  // Fills one grid column: empty texts for a negative value, otherwise the
  // value ("%d") and its share of the whole.
  void ShowSummaryRow(int column, int32_t value, int32_t whole);
  // After a count: files is fileCount when above 0, else the table's row
  // count; every row's counts are added to the totals (which the count's
  // start has cleared; sums stop at 2147483647 rather than wrap), then the
  // grid is filled.
  void UpdateSummary(const CResultTable& table, int32_t fileCount);
  // All totals 0 and all twelve value texts empty.
  void ClearSummary();

 private:
  SummaryTotals m_totals;
  std::array<std::string, ColumnCount> m_countTexts;
  std::array<std::string, ColumnCount> m_percentTexts;
};
