#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/language_totals.h"
#include "reports/result_table.h"

// The per-language table: one row per language with files, then a Total row
// that never moves. Its rows start most code first and sort by header clicks
// with the rules of the result table (plain click one key, Ctrl click more).
class CLanguageTable {
 public:
  // "Language", "Files", "Lines", "Code", "Comment", "Mixed", "Blank",
  // "Share of Code".
  static const std::vector<ResultColumn>& Columns();

  // Takes the languages of the tally, in its sort order.
  void Refresh(const CLanguageTally& tally);
  void Clear();

  int GetColumnCount() const { return static_cast<int>(Columns().size()); }
  std::string GetColumnCaption(int column) const;
  ColumnKind GetColumnKind(int column) const;
  // Language rows, without the Total row.
  int GetLanguageCount() const { return static_cast<int>(m_rows.size()); }
  // Rows shown: the languages and the Total row; 0 while there is no file.
  int GetRowCount() const { return m_rows.empty() ? 0 : GetLanguageCount() + 1; }
  bool IsTotalRow(int row) const { return !m_rows.empty() && row == GetLanguageCount(); }
  // The language of a row (the total for the Total row).
  const LanguageTotals& GetRow(int row) const;
  const LanguageTotals& Total() const { return m_total; }
  std::string GetCellText(int row, int column) const;

  bool SortByHeaderClick(int column, bool ctrlHeld);
  const std::vector<int>& GetSortKeys() const { return m_sortKeys; }
  SortArrow GetHeaderArrow(int column) const;

  // The share cell's text of a language, "12.34%".
  static std::string ShareText(const LanguageTotals& language, const LanguageTotals& total);

 private:
  void SortRows();
  double NumberOf(const LanguageTotals& row, int column) const;

  std::vector<LanguageTotals> m_rows;
  LanguageTotals m_total;
  std::vector<int> m_sortKeys;
  uint64_t m_descending = 0;
};
