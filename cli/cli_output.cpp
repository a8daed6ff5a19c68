#include "cli/cli_output.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "cli/json_writer.h"
#include "reports/result_table.h"

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text) {
    if (!IsContinuationByte(c)) ++width;
  }
  return width;
}

void AppendPadded(std::string& out, const std::string& text, std::size_t width, bool right) {
  const std::size_t shown = DisplayWidth(text);
  const std::size_t pad = width > shown ? width - shown : 0;
  if (right) out.append(pad, ' ');
  out += text;
  if (!right) out.append(pad, ' ');
}

// Rows of cells laid out in columns two blanks apart; the last column is
// not padded, and no line ends in blanks.
std::string LayOut(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& rightAligned) {
  std::vector<std::size_t> widths(rightAligned.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      if (c > 0) line += "  ";
      const bool last = c + 1 == row.size();
      AppendPadded(line, row[c], last && !rightAligned[c] ? 0 : widths[c], rightAligned[c]);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

std::string Note(std::size_t unreadablePaths, std::size_t pathCount) {
  if (unreadablePaths == 0) return std::string();
  return "Note: " + std::to_string(unreadablePaths) + " of " + std::to_string(pathCount) +
         (pathCount == 1 ? " PATH" : " PATHs") + " could not be read completely.\n";
}

void AppendCounts(std::string& out, const LanguageTotals& t, bool withFiles) {
  if (withFiles) out += "\"files\":" + std::to_string(t.files) + ",";
  out += "\"lines\":" + std::to_string(t.lines) + ",\"code\":" + std::to_string(t.code) +
         ",\"comment\":" + std::to_string(t.comment) + ",\"mixed\":" + std::to_string(t.mixed) +
         ",\"blank\":" + std::to_string(t.blank);
}

}  // namespace

std::string ErrorText(int code) {
  char buffer[256];
  return strerror_r(code, buffer, sizeof buffer);
}

std::string PrintableText(const std::string& text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return out;
}

std::string FormatLanguageTable(const std::vector<LanguageTotals>& sortedLanguages, const LanguageTotals& total,
                                std::size_t unreadablePaths, std::size_t pathCount) {
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"Language", "Files", "Lines", "Code", "Comment", "Mixed", "Blank"});
  auto row = [](const std::string& name, const LanguageTotals& t) {
    return std::vector<std::string>{PrintableText(name),   std::to_string(t.files),   std::to_string(t.lines),
                                    std::to_string(t.code), std::to_string(t.comment), std::to_string(t.mixed),
                                    std::to_string(t.blank)};
  };
  for (const LanguageTotals& language : sortedLanguages) rows.push_back(row(language.name, language));
  rows.push_back(row("Total", total));

  const std::vector<bool> right{false, true, true, true, true, true, true};
  std::string table = LayOut(rows, right);
  // A rule above the Total row, as wide as the table (every line is: the
  // last column is right-aligned).
  const std::size_t lastLineStart = table.rfind('\n', table.size() - 2) + 1;
  const std::size_t width = DisplayWidth(table.substr(0, table.find('\n')));
  table.insert(lastLineStart, std::string(width, '-') + "\n");
  return table + Note(unreadablePaths, pathCount);
}

std::string FormatFileTable(const CResultTable& table, std::size_t unreadablePaths, std::size_t pathCount) {
  const int columns = table.GetColumnCount();
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<std::size_t>(table.GetRowCount()) + 1);
  std::vector<std::string> header;
  std::vector<bool> right;
  for (int c = 0; c < columns; ++c) {
    header.push_back(table.GetColumnCaption(c));
    right.push_back(table.GetColumnKind(c) == ColumnKind::Number);
  }
  rows.push_back(std::move(header));
  for (int r = 0; r < table.GetRowCount(); ++r) {
    std::vector<std::string> cells;
    cells.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) cells.push_back(PrintableText(table.GetCellText(r, c)));
    rows.push_back(std::move(cells));
  }
  return LayOut(rows, right) + Note(unreadablePaths, pathCount);
}

std::string FormatJson(const CResultTable& table, const std::vector<int>& rowLanguages,
                       const std::vector<LanguageTotals>& languages, const LanguageTotals& total,
                       const std::vector<PathError>& errors) {
  std::string out = "{\"files\":[";
  const int rows = table.GetRowCount();
  for (int r = 0; r < rows; ++r) {
    const FileStatistics& record = table.GetRowRecord(r);
    const LanguageTotals* language = nullptr;
    if (static_cast<std::size_t>(r) < rowLanguages.size()) {
      const auto index = static_cast<std::size_t>(rowLanguages[static_cast<std::size_t>(r)]);
      if (index < languages.size()) language = &languages[index];
    }
    out += r == 0 ? "\n" : ",\n";
    out += "{\"path\":";
    AppendJsonString(out, record.path);
    out += ",\"name\":";
    AppendJsonString(out, record.name);
    out += ",\"extension\":";
    AppendJsonString(out, record.extension);
    out += ",\"folder\":";
    AppendJsonString(out, record.folder);
    out += ",\"language\":";
    AppendJsonString(out, language ? language->name : std::string());
    out += ",\"type\":" + std::to_string(language ? language->type : 0);
    out += ",\"lines\":" + std::to_string(record.totalLines) + ",\"code\":" + std::to_string(record.codeLines) +
           ",\"comment\":" + std::to_string(record.commentLines) + ",\"mixed\":" + std::to_string(record.mixedLines) +
           ",\"blank\":" + std::to_string(record.blankLines) + "}";
  }
  out += rows > 0 ? "\n],\n" : "],\n";

  out += "\"languages\":[";
  const std::vector<LanguageTotals> sorted = SortedLanguages(languages);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += "{\"name\":";
    AppendJsonString(out, sorted[i].name);
    out += ",\"type\":" + std::to_string(sorted[i].type) + ",";
    AppendCounts(out, sorted[i], true);
    out += "}";
  }
  out += sorted.empty() ? "],\n" : "\n],\n";

  out += "\"total\":{";
  AppendCounts(out, total, true);
  out += "},\n\"errors\":[";
  for (std::size_t i = 0; i < errors.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += "{\"path\":";
    AppendJsonString(out, errors[i].folder);
    out += ",\"code\":" + std::to_string(errors[i].code) + ",\"message\":";
    AppendJsonString(out, ErrorText(errors[i].code));
    out += "}";
  }
  out += errors.empty() ? "]}\n" : "\n]}\n";
  return out;
}
