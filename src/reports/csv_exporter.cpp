#include "reports/csv_exporter.h"

#include <exception>

#include "reports/report_text.h"
#include "reports/result_table.h"
#include "reports/summary.h"

bool CCsvExporter::Export(const std::string& path) {
  try {
    CReportTextFile file(path, &m_destination);
    if (!file.Open()) {
      m_messages.ShowWarning(file.ErrorMessage());
      return false;
    }

    // Columns in creation order, whatever order the view shows them in.
    const int columns = m_table.GetReportColumnCount();
    std::string line;
    for (int column = 0; column < columns; ++column) {
      if (column > 0) line += ',';
      report_text::AppendCsvField(line, m_table.GetColumnCaption(column));
    }
    line += "\r\n";
    file.Raw(line);

    const int rows = m_table.GetRowCount();
    for (int row = 0; row < rows && !file.Failed(); ++row) {
      line.clear();
      for (int column = 0; column < columns; ++column) {
        if (column > 0) line += ',';
        report_text::AppendCsvField(line, m_table.GetCellText(row, column));
      }
      line += "\r\n";
      file.Raw(line);
    }

    file.Text("\n\n\n");
    file.Format("%s\n", "Total");
    file.Format("%s,%s,%s\n", "Type", "Count", "Percentage(%)");
    for (const report_text::TotalRow& total : report_text::TotalRows(m_totals))
      file.Format("%s,%d,%s\n", total.label, total.count, total.percent.c_str());

    if (!file.Close()) {
      m_messages.ShowWarning(file.ErrorMessage());
      return false;
    }
    return true;
  } catch (const std::exception&) {
    m_messages.ShowWarning(report_text::kGenericWriteError);
    return false;
  }
}
