#include "cli/cli_output.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "cli/json_writer.h"
#include "engine/file_statistics.h"
#include "platform/string_utils.h"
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
// not padded, and no line ends in blanks. A rule as wide as the widest
// line goes before row `ruleBefore`.
std::string LayOut(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& rightAligned,
                   std::size_t ruleBefore) {
  std::vector<std::size_t> widths(rightAligned.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
  }
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  std::size_t widest = 0;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      if (c > 0) line += "  ";
      const bool last = c + 1 == row.size();
      AppendPadded(line, row[c], last && !rightAligned[c] ? 0 : widths[c], rightAligned[c]);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    widest = std::max(widest, DisplayWidth(line));
    lines.push_back(std::move(line));
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == ruleBefore) out += std::string(widest, '-') + "\n";
    out += lines[i];
    out += '\n';
  }
  return out;
}

void AppendCsvField(std::string& out, const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Markdown would read these as emphasis, code or a cell's end.
std::string MarkdownCell(const std::string& text) {
  std::string out;
  for (const char c : PrintableText(text)) {
    if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`') out += '\\';
    out += c;
  }
  return out;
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

std::string PrintableText(const std::string& text) { return brindle::TerminalSafeText(text, false); }

std::string UnreadableNote(std::size_t unreadablePaths, std::size_t pathCount, std::size_t unreadFiles,
                           std::size_t skippedFiles) {
  std::string note;
  if (unreadablePaths > 0) {
    note += "Note: " + std::to_string(unreadablePaths) + " of " + std::to_string(pathCount) +
            (pathCount == 1 ? " PATH" : " PATHs") + " could not be read completely.\n";
  }
  if (unreadFiles > 0) {
    note += "Note: " + std::to_string(unreadFiles) + (unreadFiles == 1 ? " file" : " files") +
            " could not be read and " + (unreadFiles == 1 ? "is" : "are") + " not counted.\n";
  }
  if (skippedFiles > 0) {
    note += "Note: " + std::to_string(skippedFiles) + (skippedFiles == 1 ? " file is" : " files are") +
            " not text and " + (skippedFiles == 1 ? "was" : "were") + " skipped.\n";
  }
  return note;
}

std::string RenderGrid(const CliGrid& grid, const std::string& format) {
  std::string out;
  if (format == "csv") {
    auto line = [&out](const std::vector<std::string>& cells) {
      for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) out += ',';
        AppendCsvField(out, cells[c]);
      }
      out += '\n';
    };
    line(grid.header);
    for (const auto& row : grid.rows) line(row);
    return out;
  }
  if (format == "markdown") {
    auto line = [&out](const std::vector<std::string>& cells) {
      out += '|';
      for (const std::string& cell : cells) out += " " + MarkdownCell(cell) + " |";
      out += '\n';
    };
    line(grid.header);
    out += '|';
    for (std::size_t c = 0; c < grid.header.size(); ++c) {
      out += c < grid.right.size() && grid.right[c] ? " ---: |" : " --- |";
    }
    out += '\n';
    for (const auto& row : grid.rows) line(row);
    return out;
  }
  std::vector<std::vector<std::string>> rows;
  rows.reserve(grid.rows.size() + 1);
  rows.push_back(grid.header);
  for (const auto& row : grid.rows) {
    std::vector<std::string> cells;
    cells.reserve(row.size());
    for (const std::string& cell : row) cells.push_back(PrintableText(cell));
    rows.push_back(std::move(cells));
  }
  return LayOut(rows, grid.right, grid.totalRow ? rows.size() - 1 : std::string::npos);
}

CliGrid LanguageGrid(const std::vector<LanguageTotals>& sortedLanguages, const LanguageTotals& total) {
  CliGrid grid;
  grid.header = {"Language", "Files", "Lines", "Code", "Comment", "Mixed", "Blank"};
  grid.right = {false, true, true, true, true, true, true};
  auto row = [](const std::string& name, const LanguageTotals& t) {
    return std::vector<std::string>{name,
                                    std::to_string(t.files),
                                    std::to_string(t.lines),
                                    std::to_string(t.code),
                                    std::to_string(t.comment),
                                    std::to_string(t.mixed),
                                    std::to_string(t.blank)};
  };
  for (const LanguageTotals& language : sortedLanguages) grid.rows.push_back(row(language.name, language));
  grid.rows.push_back(row("Total", total));
  grid.totalRow = true;
  return grid;
}

CliGrid FileGrid(const std::vector<const FileStatistics*>& files, const LanguageTotals& total) {
  CliGrid grid;
  grid.header = {"File Name", "Extension", "Language", "Lines", "Code", "Comment", "Mixed", "Blank", "Path"};
  grid.right = {false, false, false, true, true, true, true, true, false};
  grid.rows.reserve(files.size() + 1);
  for (const FileStatistics* f : files) {
    grid.rows.push_back({std::string(f->name()), std::string(f->extension()), f->language(), std::to_string(f->totalLines),
                         std::to_string(f->codeLines), std::to_string(f->commentLines),
                         std::to_string(f->mixedLines), std::to_string(f->blankLines), std::string(f->folder())});
  }
  grid.rows.push_back({"Total", "", "", std::to_string(total.lines), std::to_string(total.code),
                       std::to_string(total.comment), std::to_string(total.mixed), std::to_string(total.blank),
                       std::to_string(total.files) + (total.files == 1 ? " file" : " files")});
  grid.totalRow = true;
  return grid;
}

std::string FormatLanguageTable(const std::vector<LanguageTotals>& sortedLanguages, const LanguageTotals& total,
                                std::size_t unreadablePaths, std::size_t pathCount) {
  return RenderGrid(LanguageGrid(sortedLanguages, total), "table") + UnreadableNote(unreadablePaths, pathCount);
}

std::string CountingRulesLine(int32_t mode) {
  const int32_t all = StatisticsMode::BlankInBlockCommentAsComment | StatisticsMode::MixedAsCode |
                      StatisticsMode::MixedAsComment | StatisticsMode::StringSpansLines |
                      StatisticsMode::BlankInStringAsBlank;
  if ((mode & all) == all) return std::string();
  const bool asCode = (mode & StatisticsMode::MixedAsCode) != 0;
  const bool asComment = (mode & StatisticsMode::MixedAsComment) != 0;
  std::string line = "Counting rules (mode " + std::to_string(mode) + ", not the default 255): ";
  line += asCode && asComment ? "a line with code and a comment counts as code and as comment"
          : asCode            ? "a line with code and a comment counts as code, not as comment"
          : asComment         ? "a line with code and a comment counts as comment, not as code"
                              : "a line with code and a comment counts only in Mixed";
  line += (mode & StatisticsMode::BlankInBlockCommentAsComment) ? "; blank lines in block comments count as comment"
                                                                 : "; blank lines in block comments count as blank";
  if (mode & StatisticsMode::StringSpansLines) {
    line += (mode & StatisticsMode::BlankInStringAsBlank)
                ? "; strings go on across lines, and blank lines in them count as blank"
                : "; strings go on across lines, and blank lines in them count as code";
  } else {
    line += "; a string ends with its line";
  }
  return line + ".\n";
}

std::string FormatJson(const CResultTable& table, const std::vector<int>& rowLanguages,
                       const std::vector<LanguageTotals>& languages, const LanguageTotals& total,
                       const std::vector<PathError>& errors, int32_t mode, std::size_t fileLimit,
                       const std::vector<std::string>& skipped) {
  std::string out = "{\"files\":[";
  const int rows = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(table.GetRowCount()), fileLimit));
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
    AppendJsonString(out, record.name());
    out += ",\"extension\":";
    AppendJsonString(out, record.extension());
    out += ",\"folder\":";
    AppendJsonString(out, record.folder());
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
  out += "},\n\"mode\":" + std::to_string(mode) + ",\n\"rules\":";
  const std::string rules = CountingRulesLine(mode);
  AppendJsonString(out, rules.empty() ? std::string("default") : rules.substr(0, rules.size() - 1));
  out += ",\n\"errors\":[";
  for (std::size_t i = 0; i < errors.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += "{\"path\":";
    AppendJsonString(out, errors[i].folder);
    out += ",\"code\":" + std::to_string(errors[i].code) + ",\"message\":";
    AppendJsonString(out, ErrorText(errors[i].code));
    out += "}";
  }
  out += errors.empty() ? "]" : "\n]";
  out += ",\n\"skipped\":[";
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    out += i == 0 ? "\n{\"path\":" : ",\n{\"path\":";
    AppendJsonString(out, skipped[i]);
    out += ",\"reason\":\"not text\"}";
  }
  out += skipped.empty() ? "]}\n" : "\n]}\n";
  return out;
}
