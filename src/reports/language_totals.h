#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/file_statistics.h"

// The counts of one language (or of everything), in 64 bits: a large tree
// can hold more lines than one file's 32-bit counts.
struct LanguageTotals {
  int32_t type = 0;
  std::string name;
  int64_t files = 0;
  int64_t lines = 0;
  int64_t code = 0;
  int64_t comment = 0;
  int64_t mixed = 0;
  int64_t blank = 0;

  void Add(const FileStatistics& record);
};

// Adds counted files up per language, in the order each language's first
// file came. The command line's per-language table and the window's
// Languages tab both come from here.
class CLanguageTally {
 public:
  // Adds the record to the language of `type` (named `name` when it is new)
  // and to the total; returns the language's index.
  int Add(int32_t type, const std::string& name, const FileStatistics& record);
  // The same with the language the record was counted as.
  int Add(const FileStatistics& record) { return Add(record.languageType, record.language(), record); }
  void Clear();

  const std::vector<LanguageTotals>& Languages() const { return m_languages; }
  const LanguageTotals& Total() const { return m_total; }

 private:
  std::vector<LanguageTotals> m_languages;
  std::unordered_map<int32_t, int> m_index;
  int m_last = -1;
  LanguageTotals m_total;
};

// Languages with files, most code lines first (then most lines, then by name
// and type, so that equal rows always come in the same order).
std::vector<LanguageTotals> SortedLanguages(const std::vector<LanguageTotals>& languages);

// The share of all code, in percent (0 when there is no code at all).
double CodeShare(const LanguageTotals& language, const LanguageTotals& total);

// The bars of the languages chart: the `largest` languages with the most
// code (in the order of SortedLanguages), then one bar named "Other" that
// adds up all the rest (only when there is a rest).
std::vector<LanguageTotals> ChartLanguages(const std::vector<LanguageTotals>& languages, std::size_t largest = 12);
