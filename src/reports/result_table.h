#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/file_statistics.h"
#include "reports/language_totals.h"

namespace brindle {
class CIniDocument;
}

enum class ColumnKind { Text, Number };
enum class ColumnAlignment { Left, Right };

// One entry of the result table's column table; its position is the column index.
struct ResultColumn {
  const char* caption;
  ColumnKind kind;
  bool defaultDescending;
  int extraWidth;
  ColumnAlignment alignment;
};

// "File Name", "Extension", "Lines", "Code", "Comment", "Mixed", "Blank", "Path":
// the columns of the reports.
const std::vector<ResultColumn>& ResultColumns();
// The same and "Language" after them: the columns of the window's table.
const std::vector<ResultColumn>& ViewColumns();

// The arrow a header item shows.
enum class SortArrow { None, Up, Down };

// The header click rule on a list of sort keys (primary first) and its
// descending set (bit c: column c descends):
//  - plain: a key column reverses its direction, any other gets its default
//    one; it becomes the only key;
//  - Ctrl on a new column: appended as the lowest key, default direction;
//  - Ctrl on a key: direction reversed, moved to the end of the keys.
void ApplyHeaderClick(std::vector<int>& keys, uint64_t& descending, int column, bool ctrlHeld,
                      bool defaultDescending);

// Lets a view mirror the table. Every change is announced before and after it
// happens, so an item-model adapter can bracket it; all calls come on the
// thread that changes the table.
class CResultTableObserver {
 public:
  virtual ~CResultTableObserver() = default;

  // Rows first..last (inclusive) are about to be / have been appended.
  virtual void RowsAboutToBeAppended(int /*first*/, int /*last*/) {}
  virtual void RowsAppended(int /*first*/, int /*last*/) {}
  virtual void RowsAboutToBeCleared() {}
  virtual void RowsCleared() {}
  virtual void RowsAboutToBeReordered() {}
  // previousPositions[i] is where the row now at position i stood before.
  virtual void RowsReordered(const std::vector<int>& /*previousPositions*/) {}
  // Some header item gained, lost or changed its arrow.
  virtual void HeaderArrowsChanged() {}
};

// The rows of the result table, each owning its record, in display order.
// The list view shows this model; the summary and the reports read it.
class CResultTable {
 public:
  static constexpr int kMaxSortKeys = 63;
  static constexpr int kMinColumnWidth = 40;
  static constexpr int kColumnWidthPadding = 15;
  static constexpr const char* kWidthsSection = "ColumnWidths";
  static constexpr const char* kOrderSection = "ColumnOrder";
  static constexpr const char* kSortSection = "ColumnSort";
  static constexpr const char* kResultTableEntry = "Result-Table";

  // With the language column the table has the columns of the window;
  // without it, those of the reports.
  explicit CResultTable(bool withLanguageColumn = false);
  ~CResultTable();
  CResultTable(const CResultTable&) = delete;
  CResultTable& operator=(const CResultTable&) = delete;

  // Appends a row (never re-sorts); returns its position. A null record adds
  // nothing and gives -1.
  int AddRow(std::unique_ptr<FileStatistics> record);
  // Appends several rows in order with one notification; null records are
  // skipped. Returns the position of the first new row, or -1 when none.
  int AddRows(std::vector<std::unique_ptr<FileStatistics>> records);
  // Deletes every record and removes all rows. The sort state stays.
  void ClearRows();
  // Removes all rows as ClearRows does, but hands their records to the
  // caller (in display order), who may free them where it costs nothing.
  std::vector<std::unique_ptr<FileStatistics>> TakeRows();

  int GetColumnCount() const;
  // The columns the reports write: the first eight, whatever else the table shows.
  int GetReportColumnCount() const;
  std::string GetColumnCaption(int column) const;
  ColumnKind GetColumnKind(int column) const;
  int GetRowCount() const;
  // The text the table shows in a cell: name, extension, the five counts
  // (FormatCount), folder. Empty outside the table.
  std::string GetCellText(int row, int column) const;
  // Rows are addressed by display position. Outside the table an empty
  // record is returned.
  const FileStatistics& GetRowRecord(int row) const;

  ColumnAlignment GetColumnAlignment(int column) const;
  bool GetColumnDefaultDescending(int column) const;

  // At most one observer; null detaches it. The table does not own it.
  void SetObserver(CResultTableObserver* observer);
  // The rows added up per language, kept as rows come and go.
  const CLanguageTally& Languages() const { return m_languages; }

  // --- Sorting --------------------------------------------------------------

  // A left click on the header item of `column`, with or without Ctrl held:
  //  - plain: a key column reverses its direction, any other gets its default
  //    one; it becomes the only key, and all other arrows go;
  //  - Ctrl on a new column: appended as the lowest key, default direction;
  //  - Ctrl on a key: direction reversed, moved to the end of the keys.
  // Then the rows are sorted by the keys and every key shows its arrow.
  // False (nothing changes) for a column outside the table.
  bool SortByHeaderClick(int column, bool ctrlHeld);

  // Distinct column indices, primary key first.
  const std::vector<int>& GetSortKeys() const { return m_sortKeys; }
  // Bit c set: column c sorts descending. Columns 0..63.
  uint64_t GetDescendingSet() const { return m_descending; }
  bool IsSortDescending(int column) const;
  SortArrow GetHeaderArrow(int column) const;

  // The number a number cell sorts by: the text without its commas, read as
  // a leading decimal floating-point number; 0 when there is none.
  static double NumberSortValue(std::string_view cellText);

  // --- Layout ---------------------------------------------------------------

  void SetLayoutEntry(std::string entry) { m_layoutEntry = std::move(entry); }
  const std::string& GetLayoutEntry() const { return m_layoutEntry; }

  // Caption pixel width + extra width + padding, at least the minimum width.
  static int BuiltInColumnWidth(int captionPixelWidth, int extraWidth);
  // Sets every column's width from its caption's pixel width in the view's
  // font; missing entries count as 0. Done before restoring stored widths.
  void SetBuiltInColumnWidths(const std::vector<int>& captionPixelWidths);
  int GetColumnWidth(int column) const;
  // Negative widths and columns outside the table are ignored.
  void SetColumnWidth(int column, int width);
  // For each display position, the column shown there.
  const std::vector<int>& GetColumnOrder() const { return m_columnOrder; }
  // Only a permutation of all columns is accepted.
  bool SetColumnOrder(const std::vector<int>& order);

  // The stored forms: "%d," per column width; "%d," per display position;
  // the descending bits of columns 0..31 as a signed number then each key,
  // all "%d,".
  std::string FormatColumnWidths() const;
  std::string FormatColumnOrder() const;
  std::string FormatSortState() const;

  // Empty pieces, pieces without a number and negative widths keep the
  // current width; pieces beyond the columns are ignored.
  void RestoreColumnWidths(std::string_view value);
  // Applied only when the first pieces, one per column, are a permutation of
  // the columns, or of the report's columns (the others then follow them in
  // index order); otherwise the order stays.
  void RestoreColumnOrder(std::string_view value);
  // Replaces the keys and the descending set (a negative number sets the
  // bits of columns 32..63 too); keys end at the first empty piece, and keys
  // that are no column or repeat one are ignored. Removes every arrow and
  // sorts nothing: the next header click decides what is shown.
  void RestoreSortState(std::string_view value);

  // Reads the three values under the layout entry (widths, order, sort state,
  // in that order); absent values change nothing.
  void RestoreLayout(const brindle::CIniDocument& profile);
  // Writes all three values from the current state.
  void SaveLayout(brindle::CIniDocument& profile) const;

 private:
  // Appends the cell's text to `out`; the caller has checked the column.
  static void AppendCellText(const FileStatistics& record, int column, std::string& out);
  // The count a count column shows; false for the other columns.
  static bool CountOf(const FileStatistics& record, int column, int32_t& count);
  void SortRows();
  void SortPass(int column, bool descending, std::vector<int>& order, std::string& scratch) const;
  bool IsColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
  bool IsSortKey(int column) const;
  void SetDescending(int column, bool descending);
  bool ClearArrows();

  const std::vector<ResultColumn>* m_columns;
  std::vector<std::unique_ptr<FileStatistics>> m_rows;
  CResultTableObserver* m_observer = nullptr;
  CLanguageTally m_languages;

  std::vector<int> m_sortKeys;
  uint64_t m_descending = 0;
  std::vector<SortArrow> m_arrows;

  std::string m_layoutEntry = kResultTableEntry;
  std::vector<int> m_columnWidths;
  std::vector<int> m_columnOrder;
};
