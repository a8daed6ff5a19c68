#pragma once

#include "reports/report_exporter.h"

// One element per counted file under a root naming the product, the export
// time and the version, with a processing instruction that points at the
// report stylesheet. Values are escaped so the report stays well-formed
// whatever bytes a file name holds.
class CXmlExporter : public CReportExporter {
 public:
  using CReportExporter::CReportExporter;
  bool Export(const std::string& path) override;
};
