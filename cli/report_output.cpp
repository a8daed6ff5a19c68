#include "cli/report_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "cli/cli_output.h"
#include "cli/interrupt.h"
#include "platform/file_utils.h"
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

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Runs the writer on `path`; its messages name `shownPath` instead.
bool Export(const std::string& format, const CResultTable& table, const SummaryTotals& totals,
            const std::string& path, const std::string& shownPath, std::vector<std::string>& messages) {
  CollectingSink sink;
  std::unique_ptr<CReportExporter> exporter = MakeExporter(format, table, totals, sink);
  if (!exporter) {
    messages.push_back("unknown report format '" + format + "'");
    return false;
  }
  const bool ok = exporter->Export(path);
  for (std::string message : sink.messages) {
    ReplaceAll(message, path, shownPath);
    messages.push_back(PrintableText(message));
  }
  if (!ok && sink.messages.empty()) messages.push_back("cannot write the report to '" + PrintableText(shownPath) + "'");
  return ok;
}

// A new empty file with a name of its own below `folder`, closed again.
bool MakeTempFile(const std::string& folder, const std::string& stem, std::string& path, int& error) {
  std::string pattern = (folder.empty() ? std::string(".") : folder) + "/" + stem + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = errno;
    return false;
  }
  ::close(fd);
  path = pattern;
  return true;
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return (tmp && *tmp) ? std::string(tmp) : std::string("/tmp");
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

bool CopyFileTo(const std::string& from, int to, int& error) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  std::unique_ptr<char[]> buffer(new char[1 << 16]);
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.get(), 1 << 16);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      ok = false;
      break;
    }
    if (got == 0) break;
    if (!WriteAll(to, buffer.get(), static_cast<std::size_t>(got), error)) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

// Writes the report to a scratch file, then hands its bytes to `fd`.
bool ExportThroughScratch(const std::string& format, const CResultTable& table, const SummaryTotals& totals,
                          const std::string& shownPath, int fd, std::vector<std::string>& messages) {
  std::string scratch;
  int error = 0;
  if (!MakeTempFile(TempFolder(), "tallyfox-report", scratch, error)) {
    messages.push_back("cannot create a scratch file in '" + PrintableText(TempFolder()) + "': " + ErrorText(error));
    return false;
  }
  bool ok = Export(format, table, totals, scratch, shownPath, messages);
  if (ok && InterruptSignal() != 0) ok = false;
  if (ok && !CopyFileTo(scratch, fd, error)) {
    messages.push_back("cannot write the report to " + PrintableText(shownPath) + ": " + ErrorText(error));
    ok = false;
  }
  ::unlink(scratch.c_str());
  return ok;
}

}  // namespace

bool WriteReport(const std::string& format, const CResultTable& table, const SummaryTotals& totals,
                 const std::string& output, std::vector<std::string>& messages) {
  if (output.empty()) return ExportThroughScratch(format, table, totals, "standard output", STDOUT_FILENO, messages);

  const std::string shown = "'" + output + "'";
  struct stat st;
  const bool exists = ::stat(output.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    messages.push_back("cannot write the report to " + PrintableText(shown) + ": it is a folder");
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A pipe or a device: it gets the finished report.
    const int fd = ::open(output.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      messages.push_back("cannot open " + PrintableText(shown) + ": " + ErrorText(errno));
      return false;
    }
    const bool ok = ExportThroughScratch(format, table, totals, shown, fd, messages);
    if (::close(fd) != 0 && ok) {
      messages.push_back("cannot write the report to " + PrintableText(shown) + ": " + ErrorText(errno));
      return false;
    }
    return ok;
  }

  // A link is replaced by writing where it leads, as opening it would.
  std::string target = output;
  struct stat lst;
  if (::lstat(output.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && exists) {
    char resolved[PATH_MAX];
    if (::realpath(output.c_str(), resolved)) target = resolved;
  }
  const std::string folder = brindle::ParentFolder(target);
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp;
  int error = 0;
  if (!MakeTempFile(folder.empty() && slash == 0 ? "/" : folder, "." + name, temp, error)) {
    // No room for a scratch copy beside it (a folder we may not create in):
    // the writer opens the target itself, as the application does.
    return Export(format, table, totals, target, output, messages);
  }
  if (!Export(format, table, totals, temp, output, messages) || InterruptSignal() != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::chmod(temp.c_str(), mode) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    messages.push_back("cannot write the report to " + PrintableText(shown) + ": " + ErrorText(errno));
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}
