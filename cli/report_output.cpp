#include "cli/report_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "cli/cli_output.h"
#include "cli/interrupt.h"
#include "platform/string_utils.h"
#include "reports/csv_exporter.h"
#include "reports/excel_exporter.h"
#include "reports/html_exporter.h"
#include "reports/report_exporter.h"
#include "reports/xlsx_exporter.h"
#include "reports/xml_exporter.h"

namespace {

class CollectingSink : public ReportMessageSink {
 public:
  void ShowWarning(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

std::unique_ptr<CReportExporter> MakeExporter(const std::string& format, const CResultTable& table,
                                              const SummaryTotals& totals, ReportMessageSink& sink) {
  if (format == "csv") return std::make_unique<CCsvExporter>(table, totals, sink);
  if (format == "xls") return std::make_unique<CExcelExporter>(table, totals, sink);
  if (format == "xlsx") return std::make_unique<CXlsxExporter>(table, totals, sink);
  if (format == "xml") return std::make_unique<CXmlExporter>(table, totals, sink);
  if (format == "html") return std::make_unique<CHtmlExporter>(table, totals, sink);
  return nullptr;
}

// Runs the writer on `path` (or into `memory` when it is set).
bool Export(const std::string& format, const CResultTable& table, const SummaryTotals& totals,
            const std::string& path, std::string* memory, std::vector<std::string>& messages) {
  CollectingSink sink;
  std::unique_ptr<CReportExporter> exporter = MakeExporter(format, table, totals, sink);
  if (!exporter) {
    messages.push_back("unknown report format '" + format + "'");
    return false;
  }
  ReportDestination destination;
  destination.memory = memory;
  // A stop that came while the report was written keeps the old file.
  destination.mayReplace = [] { return InterruptSignal() == 0; };
  exporter->SetDestination(destination);
  const bool ok = exporter->Export(path);
  if (!ok && InterruptSignal() != 0) return false;
  for (const std::string& message : sink.messages) messages.push_back(PrintableText(message));
  if (!ok && sink.messages.empty()) messages.push_back("cannot write the report to '" + PrintableText(path) + "'");
  return ok;
}

bool WriteAll(int fd, const char* data, std::size_t size, int& error) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool CheckReportTarget(const std::string& output, std::string& message) {
  struct stat st;
  if (::stat(output.c_str(), &st) != 0) return true;  // a new name (or a dangling link)
  if (S_ISREG(st.st_mode)) return true;
  const std::string shown = "'" + PrintableText(output) + "'";
  message = S_ISDIR(st.st_mode) ? "cannot write the report to " + shown + ": it is a folder"
                                : "cannot write the report to " + shown +
                                      ": it is not a regular file (a pipe, a device or a socket); give a file name";
  return false;
}

bool WriteReport(const std::string& format, const CResultTable& table, const SummaryTotals& totals,
                 const std::string& output, std::vector<std::string>& messages) {
  if (output.empty()) {
    // Built in memory, so that nothing depends on a temporary folder and
    // only a finished report reaches standard output.
    std::string report;
    if (!Export(format, table, totals, "standard output", &report, messages)) return false;
    if (InterruptSignal() != 0) return false;
    if (::isatty(STDOUT_FILENO)) report = brindle::TerminalSafeText(report);
    int error = 0;
    if (!WriteAll(STDOUT_FILENO, report.data(), report.size(), error)) {
      messages.push_back("cannot write the report to standard output: " + ErrorText(error));
      return false;
    }
    return true;
  }
  std::string message;
  if (!CheckReportTarget(output, message)) {
    messages.push_back(message);
    return false;
  }
  return Export(format, table, totals, output, nullptr, messages);
}
