#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_statistics.h"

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

// "File Name", "Extension", "Lines", "Code", "Comment", "Mixed", "Blank", "Path".
const std::vector<ResultColumn>& ResultColumns();

// The rows of the result table, each owning its record, in display order.
// The list view shows this model; the summary and the reports read it.
class CResultTable {
 public:
  CResultTable();
  ~CResultTable();
  CResultTable(const CResultTable&) = delete;
  CResultTable& operator=(const CResultTable&) = delete;

  // Appends a row (never re-sorts); returns its position.
  int AddRow(std::unique_ptr<FileStatistics> record);
  void ClearRows();

  int GetColumnCount() const;
  std::string GetColumnCaption(int column) const;
  ColumnKind GetColumnKind(int column) const;
  int GetRowCount() const;
  // The text the table shows in a cell: name, extension, the five counts
  // (FormatCount), folder.
  std::string GetCellText(int row, int column) const;
  const FileStatistics& GetRowRecord(int row) const;

  // The sort state, header clicks and the layout strings are declared by
  // the owner of this model below; the reading operations above are what
  // the summary and the report writers rely on.
};
