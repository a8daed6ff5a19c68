#include "reports/excel_exporter.h"

#include <sys/stat.h>

#include <charconv>
#include <exception>

#include "reports/biff8_workbook.h"
#include "reports/report_text.h"
#include "reports/result_table.h"
#include "reports/summary.h"

namespace {

using Style = CBiff8Workbook::CellStyle;

bool AddNumberCell(CBiff8Workbook& book, int sheet, const std::string& text) {
  // A number column holds the shown decimal digits; anything else stays text
  // rather than turning into a wrong number.
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  if (!text.empty() && status == std::errc() && stop == end) return book.AddNumber(sheet, static_cast<double>(value));
  return book.AddText(sheet, text);
}

bool BuildResultSheet(CBiff8Workbook& book, const CResultTable& table) {
  const int sheet = book.AddSheet("StatResult");
  if (sheet < 0 || !book.NewRow(sheet)) return false;
  const int columns = table.GetReportColumnCount();
  for (int column = 0; column < columns; ++column)
    if (!book.AddText(sheet, table.GetColumnCaption(column), Style::Header)) return false;
  const int rows = table.GetRowCount();
  for (int row = 0; row < rows; ++row) {
    if (!book.NewRow(sheet)) return false;
    for (int column = 0; column < columns; ++column) {
      const std::string text = table.GetCellText(row, column);
      const bool added = table.GetColumnKind(column) == ColumnKind::Number ? AddNumberCell(book, sheet, text)
                                                                            : book.AddText(sheet, text);
      if (!added) return false;
    }
  }
  return true;
}

bool BuildTotalSheet(CBiff8Workbook& book, const SummaryTotals& totals) {
  const int sheet = book.AddSheet("Total");
  if (sheet < 0 || !book.NewRow(sheet)) return false;
  for (const char* caption : {"Type", "Count", "Percentage"})
    if (!book.AddText(sheet, caption, Style::Header)) return false;
  for (const report_text::TotalRow& total : report_text::TotalRows(totals)) {
    if (!book.NewRow(sheet) || !book.AddText(sheet, total.label) ||
        !book.AddNumber(sheet, static_cast<double>(total.count)) || !book.AddText(sheet, total.percent))
      return false;
  }
  return true;
}

}  // namespace

bool CExcelExporter::Export(const std::string& path) {
  try {
    // Refuse what a sheet cannot hold before touching an existing file.
    const int rows = m_table.GetRowCount();
    if (static_cast<long long>(rows) + 1 > static_cast<long long>(CBiff8Workbook::kMaxRows)) {
      m_messages.ShowWarning(report_text::Printf(
          "The result table has %d rows, but an Excel 97-2003 worksheet holds at most 65,536 rows "
          "(65,535 besides the header row). Nothing was written; export the results as CSV, XML or "
          "HTML instead.",
          rows));
      return false;
    }
    if (m_table.GetReportColumnCount() > static_cast<int>(CBiff8Workbook::kMaxColumns)) {
      m_messages.ShowWarning("An Excel 97-2003 worksheet holds at most 256 columns. Nothing was written.");
      return false;
    }

    CBiff8Workbook book;
    if (!BuildResultSheet(book, m_table) || !BuildTotalSheet(book, m_totals)) {
      m_messages.ShowWarning(book.LastError() + ". Nothing was written.");
      return false;
    }

    // Only a regular file (or a new name) is replaced, and only once the new
    // workbook is complete: a device or a folder at the path is never
    // touched, and a failed write keeps the previous workbook.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      m_messages.ShowWarning(report_text::Printf("Failed to overwrite the file: %s", path.c_str()));
      return false;
    }

    std::string error;
    if (!book.Save(path, error, &m_destination)) {
      m_messages.ShowWarning(error);
      return false;
    }
    return true;
  } catch (const std::exception&) {
    m_messages.ShowWarning(report_text::kGenericWriteError);
    return false;
  }
}
