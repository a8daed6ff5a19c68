#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "cli/cli_host.h"
#include "reports/language_totals.h"

class CResultTable;

// A folder or file that could not be read: the PATH it belongs to (empty for
// a file), the folder or file itself (the PATH or one below it) and the
// system's error code.
struct PathError {
  std::string root;
  std::string folder;
  int code = 0;
};

// The system's description of an error code.
std::string ErrorText(int code);

// Text of one line for a terminal: control and direction characters (a line
// feed in a file name, escape sequences, U+202E) are shown as '?'.
std::string PrintableText(const std::string& text);

// A table to print: captions, which columns hold numbers, the rows; the
// last row may be a Total row.
struct CliGrid {
  std::vector<std::string> header;
  std::vector<bool> right;
  std::vector<std::vector<std::string>> rows;
  bool totalRow = false;
};

// The grid as "table" (aligned columns two blanks apart, the last column
// not padded, a rule above the Total row, control bytes shown as '?'),
// "csv" (RFC 4180 with LF line ends, the bytes as they are) or "markdown"
// (a GitHub table).
std::string RenderGrid(const CliGrid& grid, const std::string& format);

// The per-language table: one row per language and the Total row.
CliGrid LanguageGrid(const std::vector<LanguageTotals>& sortedLanguages, const LanguageTotals& total);

// One row per file and a Total row: name, extension, language, the counts
// and the folder last.
CliGrid FileGrid(const std::vector<const FileStatistics*>& files, const LanguageTotals& total);

// The per-language table as aligned columns; a note when some PATHs could
// not be read.
std::string FormatLanguageTable(const std::vector<LanguageTotals>& sortedLanguages, const LanguageTotals& total,
                                std::size_t unreadablePaths, std::size_t pathCount);

// The note that some PATHs could not be read completely, or some files not
// at all; empty when all could.
std::string UnreadableNote(std::size_t unreadablePaths, std::size_t pathCount, std::size_t unreadFiles = 0,
                           std::size_t skippedFiles = 0);

// The line that says, in words, which counting rules a mode stands for;
// empty for the shipped rules.
std::string CountingRulesLine(int32_t mode);

// The JSON document: files in the table's row order, each with its language
// (`rowLanguages[i]` is the index into `languages` of row i), the languages
// most code first, the total and the folders and files that could not be
// read.
std::string FormatJson(const CResultTable& table, const std::vector<int>& rowLanguages,
                       const std::vector<LanguageTotals>& languages, const LanguageTotals& total,
                       const std::vector<PathError>& errors, int32_t mode, std::size_t fileLimit = SIZE_MAX,
                       const std::vector<std::string>& skipped = {});
