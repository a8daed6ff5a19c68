#pragma once

#include "reports/report_exporter.h"

// An Excel 97-2003 workbook with the sheets "StatResult" (the result table,
// typed columns) and "Total" (the six totals of the count).
class CExcelExporter : public CReportExporter {
 public:
  using CReportExporter::CReportExporter;
  bool Export(const std::string& path) override;
};
