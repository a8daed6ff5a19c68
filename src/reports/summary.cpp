#include "reports/summary.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <limits>

#include "reports/result_table.h"

std::string FormatPercent(uint32_t part, uint32_t whole) {
  if (part == 0 || whole == 0) return "0%";
  if (part == whole) return "100%";
  // Rounded on the exact quotient part*100/whole rather than on its double:
  // the double of a quotient such as 0.075 lies just below the halfway point
  // and printf would round it down. Off the halfway points both agree, as the
  // quotient never lies close enough to a rounding boundary for the double's
  // error to cross it. 20000 * part fits easily in 64 bits.
  const uint64_t hundredths = (uint64_t{part} * 20000u + whole) / (uint64_t{whole} * 2u);
  char buffer[32];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, hundredths / 100).ptr;
  const auto cents = static_cast<unsigned>(hundredths % 100);
  *end++ = '.';
  *end++ = static_cast<char>('0' + cents / 10);
  *end++ = static_cast<char>('0' + cents % 10);
  *end++ = '%';
  return std::string(buffer, end);
}

std::string FormatCount(int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local) && !gmtime_r(&now, &local)) return std::string();
  char buffer[64];
  const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(buffer, length);
}

const std::array<SummaryGridColumn, 6>& SummaryGridColumns() {
  static const std::array<SummaryGridColumn, 6> columns = {{
      {"Number", 1019, 1035},
      {"Lines", 1020, 1036},
      {"Code", 1030, 1037},
      {"Comment", 1031, 1038},
      {"Mixed", 1032, 1039},
      {"Blank", 1033, 1040},
  }};
  return columns;
}

namespace {

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

// Sums stop at the largest count, as the counts of one file do: a total
// that wrapped would print as a small or negative number in every report.
int32_t AddSaturating(int32_t sum, int64_t value) {
  const int64_t total = int64_t{sum} + value;
  return static_cast<int32_t>(std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

const std::string& CSummary::GetCountText(int column) const {
  return column >= 0 && column < ColumnCount ? m_countTexts[static_cast<std::size_t>(column)] : EmptyText();
}

const std::string& CSummary::GetPercentText(int column) const {
  return column >= 0 && column < ColumnCount ? m_percentTexts[static_cast<std::size_t>(column)] : EmptyText();
}

void CSummary::ShowSummaryRow(int column, int32_t value, int32_t whole) {
  if (column < 0 || column >= ColumnCount) return;
  const auto i = static_cast<std::size_t>(column);
  if (value < 0) {
    m_countTexts[i].clear();
    m_percentTexts[i].clear();
    return;
  }
  m_countTexts[i] = FormatCount(value);
  m_percentTexts[i] = FormatPercent(static_cast<uint32_t>(value), static_cast<uint32_t>(whole));
}

void CSummary::UpdateSummary(const CResultTable& table, int32_t fileCount) {
  const int rows = table.GetRowCount();
  m_totals.files = fileCount > 0 ? fileCount : rows;
  // The table keeps 64-bit sums of its rows as they come; counts are never
  // negative, so adding them up saturated is the sum, saturated once.
  const LanguageTotals& sums = table.Languages().Total();
  m_totals.lines = AddSaturating(m_totals.lines, sums.lines);
  m_totals.code = AddSaturating(m_totals.code, sums.code);
  m_totals.comment = AddSaturating(m_totals.comment, sums.comment);
  m_totals.mixed = AddSaturating(m_totals.mixed, sums.mixed);
  m_totals.blank = AddSaturating(m_totals.blank, sums.blank);
  ShowSummaryRow(Number, m_totals.files, m_totals.files);
  ShowSummaryRow(Lines, m_totals.lines, m_totals.lines);
  ShowSummaryRow(Code, m_totals.code, m_totals.lines);
  ShowSummaryRow(Comment, m_totals.comment, m_totals.lines);
  ShowSummaryRow(Mixed, m_totals.mixed, m_totals.lines);
  ShowSummaryRow(Blank, m_totals.blank, m_totals.lines);
}

void CSummary::ClearSummary() {
  m_totals = SummaryTotals{};
  for (int column = 0; column < ColumnCount; ++column) ShowSummaryRow(column, -1, 0);
}
