#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// A report file opened for writing (created, or emptied when present), with
// buffered large writes. Text() turns every LF into CR LF; Raw() writes bytes
// unchanged. The first failure is kept: later writes are dropped and Close()
// returns false. What was written before a failure stays in the file.
class CReportTextFile {
 public:
  explicit CReportTextFile(std::string path);
  ~CReportTextFile();
  CReportTextFile(const CReportTextFile&) = delete;
  CReportTextFile& operator=(const CReportTextFile&) = delete;

  bool Open();
  void Text(std::string_view text);
  void Raw(std::string_view bytes);
  // printf-style into Text(); the arguments are expected already escaped.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Flushes and closes; false when anything failed since Open().
  bool Close();

  bool Failed() const { return m_error != 0; }
  // The system's description of the first failure, with the file name.
  const std::string& ErrorMessage() const { return m_message; }

 private:
  void Fail(const char* what, int error);
  bool Flush();

  std::string m_path;
  int m_fd = -1;
  int m_error = 0;
  std::string m_message;
  std::string m_buffer;
  std::string m_scratch;
};
