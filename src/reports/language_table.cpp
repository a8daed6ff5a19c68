#include "reports/language_table.h"

#include <algorithm>
#include <cstdio>

#include "platform/string_utils.h"

namespace {

constexpr int kShareColumn = 7;

std::string Folded(const std::string& text) {
  std::string folded(text);
  for (char& c : folded) c = CStringUtils::FoldCase(c);
  return folded;
}

}  // namespace

const std::vector<ResultColumn>& CLanguageTable::Columns() {
  static const std::vector<ResultColumn> columns = {
      {"Language", ColumnKind::Text, false, 60, ColumnAlignment::Left},
      {"Files", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Lines", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Code", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Comment", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Mixed", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Blank", ColumnKind::Number, false, 20, ColumnAlignment::Right},
      {"Share of Code", ColumnKind::Number, false, 20, ColumnAlignment::Right},
  };
  return columns;
}

void CLanguageTable::Refresh(const CLanguageTally& tally) {
  m_rows = SortedLanguages(tally.Languages());
  m_total = tally.Total();
  m_total.name = "Total";
  SortRows();
}

void CLanguageTable::Clear() {
  m_rows.clear();
  m_total = LanguageTotals{};
}

std::string CLanguageTable::GetColumnCaption(int column) const {
  return column >= 0 && column < GetColumnCount() ? Columns()[static_cast<std::size_t>(column)].caption : "";
}

ColumnKind CLanguageTable::GetColumnKind(int column) const {
  return column >= 0 && column < GetColumnCount() ? Columns()[static_cast<std::size_t>(column)].kind
                                                  : ColumnKind::Text;
}

const LanguageTotals& CLanguageTable::GetRow(int row) const {
  if (row >= 0 && row < GetLanguageCount()) return m_rows[static_cast<std::size_t>(row)];
  return m_total;
}

std::string CLanguageTable::ShareText(const LanguageTotals& language, const LanguageTotals& total) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f%%", CodeShare(language, total));
  return buffer;
}

double CLanguageTable::NumberOf(const LanguageTotals& row, int column) const {
  switch (column) {
    case 1: return static_cast<double>(row.files);
    case 2: return static_cast<double>(row.lines);
    case 3: return static_cast<double>(row.code);
    case 4: return static_cast<double>(row.comment);
    case 5: return static_cast<double>(row.mixed);
    case 6: return static_cast<double>(row.blank);
    case kShareColumn: return CodeShare(row, m_total);
    default: return 0.0;
  }
}

std::string CLanguageTable::GetCellText(int row, int column) const {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return std::string();
  const LanguageTotals& totals = GetRow(row);
  if (column == 0) return totals.name;
  if (column == kShareColumn) return ShareText(totals, m_total);
  return std::to_string(static_cast<int64_t>(NumberOf(totals, column)));
}

bool CLanguageTable::SortByHeaderClick(int column, bool ctrlHeld) {
  if (column < 0 || column >= GetColumnCount()) return false;
  ApplyHeaderClick(m_sortKeys, m_descending, column, ctrlHeld, Columns()[static_cast<std::size_t>(column)].defaultDescending);
  SortRows();
  return true;
}

SortArrow CLanguageTable::GetHeaderArrow(int column) const {
  if (std::find(m_sortKeys.begin(), m_sortKeys.end(), column) == m_sortKeys.end()) return SortArrow::None;
  return ((m_descending >> column) & 1u) != 0 ? SortArrow::Down : SortArrow::Up;
}

void CLanguageTable::SortRows() {
  // Lowest key first, each pass stable, so the primary key decides.
  for (auto key = m_sortKeys.rbegin(); key != m_sortKeys.rend(); ++key) {
    const int column = *key;
    const bool descending = ((m_descending >> column) & 1u) != 0;
    if (GetColumnKind(column) == ColumnKind::Text) {
      std::stable_sort(m_rows.begin(), m_rows.end(), [&](const LanguageTotals& a, const LanguageTotals& b) {
        return descending ? Folded(b.name) < Folded(a.name) : Folded(a.name) < Folded(b.name);
      });
    } else {
      std::stable_sort(m_rows.begin(), m_rows.end(), [&](const LanguageTotals& a, const LanguageTotals& b) {
        return descending ? NumberOf(b, column) < NumberOf(a, column) : NumberOf(a, column) < NumberOf(b, column);
      });
    }
  }
}
