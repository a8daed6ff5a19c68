#pragma once

#include "reports/report_exporter.h"

// The result table as comma-separated text with a totals block, CR LF line
// ends, the table's bytes unchanged (fields quoted only where a comma, a
// quote or a line break would otherwise split them).
class CCsvExporter : public CReportExporter {
 public:
  using CReportExporter::CReportExporter;
  bool Export(const std::string& path) override;
};
