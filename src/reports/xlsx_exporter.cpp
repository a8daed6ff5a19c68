#include "reports/xlsx_exporter.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

#include "platform/file_replacer.h"
#include "platform/file_utils.h"
#include "reports/language_table.h"
#include "reports/language_totals.h"
#include "reports/report_text.h"
#include "reports/result_table.h"
#include "reports/summary.h"

namespace {

constexpr std::size_t kMaxCellChars = 32767;

// Cell text as a workbook can hold it: valid UTF-8 without the control
// characters XML forbids (each bad piece becomes U+FFFD), at most 32,767
// characters.
std::string CellText(std::string_view text) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  std::size_t chars = 0;
  std::size_t i = 0;
  while (i < text.size() && chars < kMaxCellChars) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    uint32_t code = 0;
    if (b < 0x80) {
      length = 1;
      code = b;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2;
      code = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3;
      code = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4;
      code = b & 0x07;
    }
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      valid = (c & 0xC0) == 0x80;
      code = (code << 6) | (c & 0x3F);
    }
    const bool wellFormed = valid;
    if (valid) {
      const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
      valid = code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) &&
              code != 0xFFFE && code != 0xFFFF && (code >= 0x20 || code == '\t' || code == '\n' || code == '\r');
    }
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += kReplacement;
      // A broken sequence loses one byte; a whole character that may not
      // stand in a cell goes as a whole.
      i += wellFormed ? length : 1;
    }
    ++chars;
  }
  return out;
}

struct Book {
  lxw_workbook* workbook = nullptr;
  lxw_format* header = nullptr;
  lxw_format* percent = nullptr;
  lxw_error error = LXW_NO_ERROR;

  bool Ok() const { return error == LXW_NO_ERROR; }
  void Keep(lxw_error result) {
    if (error == LXW_NO_ERROR) error = result;
  }
  void Text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format = nullptr) {
    if (!Ok()) return;
    // An empty string cell would be dropped by the writer; a blank keeps the place.
    if (text.empty()) return;
    Keep(worksheet_write_string(sheet, row, column, CellText(text).c_str(), format));
  }
  void Number(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, double value, lxw_format* format = nullptr) {
    if (Ok()) Keep(worksheet_write_number(sheet, row, column, value, format));
  }
};

void WriteFilesSheet(Book& book, const CResultTable& table) {
  lxw_worksheet* sheet = workbook_add_worksheet(book.workbook, "Files");
  if (!sheet) {
    book.Keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return;
  }
  const int columns = table.GetReportColumnCount();
  for (int column = 0; column < columns; ++column)
    book.Text(sheet, 0, static_cast<lxw_col_t>(column), table.GetColumnCaption(column), book.header);
  const int rows = table.GetRowCount();
  for (int row = 0; row < rows && book.Ok(); ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::string text = table.GetCellText(row, column);
      const auto at = static_cast<lxw_row_t>(row + 1);
      const auto col = static_cast<lxw_col_t>(column);
      long long value = 0;
      const char* end = text.data() + text.size();
      const auto [stop, status] = std::from_chars(text.data(), end, value);
      // A number column holds the shown digits; anything else stays text.
      if (table.GetColumnKind(column) == ColumnKind::Number && !text.empty() && status == std::errc() && stop == end)
        book.Number(sheet, at, col, static_cast<double>(value));
      else
        book.Text(sheet, at, col, text);
    }
  }
}

void WriteLanguagesSheet(Book& book, const CResultTable& table) {
  lxw_worksheet* sheet = workbook_add_worksheet(book.workbook, "Languages");
  if (!sheet) {
    book.Keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return;
  }
  CLanguageTable languages;
  languages.Refresh(table.Languages());
  const int columns = languages.GetColumnCount();
  for (int column = 0; column < columns; ++column)
    book.Text(sheet, 0, static_cast<lxw_col_t>(column), languages.GetColumnCaption(column), book.header);
  for (int row = 0; row < languages.GetRowCount() && book.Ok(); ++row) {
    const LanguageTotals& t = languages.GetRow(row);
    const auto at = static_cast<lxw_row_t>(row + 1);
    lxw_format* format = languages.IsTotalRow(row) ? book.header : nullptr;
    book.Text(sheet, at, 0, t.name, format);
    const int64_t counts[] = {t.files, t.lines, t.code, t.comment, t.mixed, t.blank};
    for (int i = 0; i < 6; ++i) book.Number(sheet, at, static_cast<lxw_col_t>(i + 1), static_cast<double>(counts[i]), format);
    book.Number(sheet, at, 7, CodeShare(t, languages.Total()) / 100.0, book.percent);
  }
}

void WriteTotalSheet(Book& book, const SummaryTotals& totals) {
  lxw_worksheet* sheet = workbook_add_worksheet(book.workbook, "Total");
  if (!sheet) {
    book.Keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return;
  }
  const char* captions[] = {"Type", "Count", "Percentage"};
  for (int column = 0; column < 3; ++column) book.Text(sheet, 0, static_cast<lxw_col_t>(column), captions[column], book.header);
  lxw_row_t row = 1;
  for (const report_text::TotalRow& total : report_text::TotalRows(totals)) {
    book.Text(sheet, row, 0, total.label);
    book.Number(sheet, row, 1, static_cast<double>(total.count));
    book.Text(sheet, row, 2, total.percent);
    ++row;
  }
}

}  // namespace

bool CXlsxExporter::Export(const std::string& path) {
  try {
    const int rows = m_table.GetRowCount();
    if (static_cast<int64_t>(rows) + 1 > kMaxRows) {
      m_messages.ShowWarning(report_text::Printf(
          "The result table has %d rows, but an Excel worksheet holds at most 1,048,576 rows "
          "(1,048,575 besides the header row). Nothing was written; export the results as CSV, XML or "
          "HTML instead.",
          rows));
      return false;
    }
    // Written beside the target and renamed over it only when complete, as
    // every report is; the library writes the temporary file by its name.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      m_messages.ShowWarning(report_text::Printf("Failed to overwrite the file: %s", path.c_str()));
      return false;
    }
    brindle::CFileReplacer file;
    const auto failed = [&file, &path, this] {
      std::string message = file.Describe(path);
      if (!message.empty()) message[0] = 'C';  // a sentence of its own here
      m_messages.ShowWarning(message);
      return false;
    };
    if (!file.Open(path)) return failed();
    const std::string folder = brindle::ParentFolder(file.Target());

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // a million rows go to disk as they come
    char tmpdir[PATH_MAX];
    std::snprintf(tmpdir, sizeof tmpdir, "%s", folder.empty() ? "." : folder.c_str());
    options.tmpdir = tmpdir;
    Book book;
    book.workbook = workbook_new_opt(file.TemporaryPath().c_str(), &options);
    if (!book.workbook) {
      m_messages.ShowWarning(report_text::Printf("Failed to create the file: %s", path.c_str()));
      return false;
    }
    book.header = workbook_add_format(book.workbook);
    format_set_bold(book.header);
    book.percent = workbook_add_format(book.workbook);
    format_set_num_format(book.percent, "0.00%");
    WriteFilesSheet(book, m_table);
    WriteLanguagesSheet(book, m_table);
    WriteTotalSheet(book, m_totals);
    const lxw_error closed = workbook_close(book.workbook);
    book.Keep(closed);
    if (!book.Ok()) {
      m_messages.ShowWarning(report_text::Printf("Failed to write the file: %s (%s). Nothing was written.",
                                                 path.c_str(), lxw_strerror(book.error)));
      return false;
    }
    if (m_destination.mayReplace && !m_destination.mayReplace()) return false;
    if (!file.Commit()) return failed();
    return true;
  } catch (const std::exception&) {
    m_messages.ShowWarning(report_text::kGenericWriteError);
    return false;
  }
}
