#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_replacer.h"

struct SummaryTotals;

// Pieces shared by the text report writers (CSV, XML, HTML).
namespace report_text {

// Appends `text` as XML / HTML character data that is always well-formed:
// & < > and the double quote become entity references; tab, CR and LF become
// character references (so attribute normalisation and the CR LF line ends of
// the report leave them as they are); invalid UTF-8 sequences, control
// characters XML forbids and U+FFFE / U+FFFF become U+FFFD.
void AppendMarkupEscaped(std::string& out, std::string_view text);
std::string MarkupEscaped(std::string_view text);

// Appends one CSV field: as it is, or in double quotes with inner quotes
// doubled when it holds a comma, a double quote, CR or LF.
void AppendCsvField(std::string& out, std::string_view field);

// printf into a new string, of any length.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Error writing to file!": a failure that is not a file error.
extern const char* const kGenericWriteError;

// One line of the totals block the CSV and Excel reports end with (the HTML
// summary shows the last five).
struct TotalRow {
  const char* label;
  int32_t count;
  std::string percent;
};
// "Total File Count:", "Total Lines:" (both "100%" always), then code,
// comment, mixed and blank as shares of the lines.
std::array<TotalRow, 6> TotalRows(const SummaryTotals& totals);

}  // namespace report_text

// Where a report goes instead of a file of its own, and what may stop it.
struct ReportDestination {
  // When set, the report's bytes are appended here and no file is written
  // (the command line's standard output).
  std::string* memory = nullptr;
  // Asked just before the finished report replaces the target; false keeps
  // the target as it was (a stop was asked for meanwhile).
  bool (*mayReplace)() = nullptr;
};

// A report file being written: its bytes go to a temporary file beside the
// target (brindle::CFileReplacer), which replaces the target when Close()
// finds everything written, so a failure never leaves half a report and the
// previous file stays as it was. Text() turns every LF into CR LF; Raw()
// writes bytes unchanged; writes are buffered. The first failure is kept:
// later writes are dropped and Close() returns false.
class CReportTextFile {
 public:
  explicit CReportTextFile(std::string path, const ReportDestination* destination = nullptr);
  ~CReportTextFile();
  CReportTextFile(const CReportTextFile&) = delete;
  CReportTextFile& operator=(const CReportTextFile&) = delete;

  bool Open();
  void Text(std::string_view text);
  void Raw(std::string_view bytes);
  // printf-style into Text(); the arguments are expected already escaped.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Flushes and puts the report in place; false when anything failed since
  // Open() (the target is then unchanged).
  bool Close();

  bool Failed() const { return m_error != 0; }
  // The description of the first failure, with the file name.
  const std::string& ErrorMessage() const { return m_message; }

 private:
  void Fail(const char* what, int error);
  void FailFromReplacer();
  bool Flush();

  std::string m_path;
  ReportDestination m_destination;
  brindle::CFileReplacer m_file;
  bool m_open = false;
  int m_error = 0;
  std::string m_message;
  std::string m_buffer;
  std::string m_scratch;
};
