#pragma once

#include "reports/report_exporter.h"

// An HTML page with a title block, a summary table with a bar per share of
// the lines, one detail row per file and a totals row.
class CHtmlExporter : public CReportExporter {
 public:
  using CReportExporter::CReportExporter;
  bool Export(const std::string& path) override;
};
