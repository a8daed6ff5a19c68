#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_exporter.h"
#include "reports/result_table.h"
#include "reports/summary.h"

namespace report_testing {

// Collects the warnings a writer shows.
class RecordingSink : public ReportMessageSink {
 public:
  void ShowWarning(const std::string& message) override { warnings.push_back(message); }
  std::vector<std::string> warnings;
};

struct RowSpec {
  std::string path;
  int32_t total, code, comment, mixed, blank;
};

// A result table holding the rows in order, and its totals as the summary
// computes them after a count.
struct ReportFixture {
  explicit ReportFixture(const std::vector<RowSpec>& rows = {});
  void Add(const RowSpec& row);
  void UpdateTotals();

  CResultTable table;
  CSummary summary;
  RecordingSink sink;
  const SummaryTotals& totals() const { return summary.Totals(); }
};

// The two files of the small CSV example, folders in Linux form.
std::vector<RowSpec> TwoFileRows();

// Replaces every "YYYY-MM-DD hh:mm:ss" time stamp with 2011-09-07 04:09:38.
std::string NormaliseTimestamps(std::string text);

// Drops the white space between a '>' and the next '<'.
std::string CollapseSpaceBetweenTags(const std::string& html);

std::string GoldenPath(const std::string& name);

// Runs a program found on PATH with an argument list (no shell), its
// standard output and standard error going to `outputPath`. Returns the exit
// status, or -1 when it could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& argv, const std::string& outputPath);

// A python3 that can import xlrd: first on PATH, then the system one; empty
// when there is none.
std::string PythonWithXlrd();

}  // namespace report_testing
