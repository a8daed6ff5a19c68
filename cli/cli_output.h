#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_host.h"
#include "reports/language_totals.h"

class CResultTable;

// A folder that could not be read: the PATH it belongs to, the folder itself
// (the PATH or one below it) and the system's error code.
struct PathError {
  std::string root;
  std::string folder;
  int code = 0;
};

// The system's description of an error code.
std::string ErrorText(int code);

// Text for a terminal: control bytes (a line feed in a file name, escape
// sequences) are shown as '?'.
std::string PrintableText(const std::string& text);

// The per-language table: a header, one row per language, a rule and the
// Total row, in aligned columns; a note when some PATHs could not be read.
std::string FormatLanguageTable(const std::vector<LanguageTotals>& sortedLanguages, const LanguageTotals& total,
                                std::size_t unreadablePaths, std::size_t pathCount);

// Every row of the table with the table's captions and cell texts, in
// aligned columns; the folder comes last and is not padded.
std::string FormatFileTable(const CResultTable& table, std::size_t unreadablePaths, std::size_t pathCount);

// The JSON document: files in the table's row order, each with its language
// (`rowLanguages[i]` is the index into `languages` of row i), the languages
// most code first, the total and the folders that could not be read.
std::string FormatJson(const CResultTable& table, const std::vector<int>& rowLanguages,
                       const std::vector<LanguageTotals>& languages, const LanguageTotals& total,
                       const std::vector<PathError>& errors);
