#pragma once

#include <cstdint>

#include "reports/report_exporter.h"

// An Excel workbook (.xlsx) with three sheets: "Files" (the result table's
// report columns, numbers as numbers), "Languages" (the per-language totals,
// most code first, and a Total row) and "Total" (the six totals of the
// count). It is written beside the target under another name and renamed
// over it when complete, so a failed export leaves the old file as it was.
class CXlsxExporter : public CReportExporter {
 public:
  // Rows of one sheet, the header row included.
  static constexpr int64_t kMaxRows = 1048576;

  using CReportExporter::CReportExporter;
  bool Export(const std::string& path) override;
};
