#include "reports/language_totals.h"

#include <algorithm>
#include <tuple>

void LanguageTotals::Add(const FileStatistics& record) {
  ++files;
  lines += record.totalLines;
  code += record.codeLines;
  comment += record.commentLines;
  mixed += record.mixedLines;
  blank += record.blankLines;
}

int CLanguageTally::Add(int32_t type, const std::string& name, const FileStatistics& record) {
  // Files of one folder mostly share their language.
  if (m_last < 0 || m_languages[static_cast<std::size_t>(m_last)].type != type) {
    const auto [it, added] = m_index.try_emplace(type, static_cast<int>(m_languages.size()));
    if (added) {
      LanguageTotals language;
      language.type = type;
      language.name = name;
      m_languages.push_back(std::move(language));
    }
    m_last = it->second;
  }
  m_languages[static_cast<std::size_t>(m_last)].Add(record);
  m_total.Add(record);
  return m_last;
}

void CLanguageTally::Clear() {
  m_languages.clear();
  m_index.clear();
  m_last = -1;
  m_total = LanguageTotals{};
}

std::vector<LanguageTotals> SortedLanguages(const std::vector<LanguageTotals>& languages) {
  std::vector<LanguageTotals> sorted;
  for (const LanguageTotals& language : languages) {
    if (language.files > 0) sorted.push_back(language);
  }
  std::sort(sorted.begin(), sorted.end(), [](const LanguageTotals& a, const LanguageTotals& b) {
    return std::tie(b.code, b.lines, a.name, a.type) < std::tie(a.code, a.lines, b.name, b.type);
  });
  return sorted;
}

double CodeShare(const LanguageTotals& language, const LanguageTotals& total) {
  if (total.code <= 0) return 0.0;
  return 100.0 * static_cast<double>(language.code) / static_cast<double>(total.code);
}

std::vector<LanguageTotals> ChartLanguages(const std::vector<LanguageTotals>& languages, std::size_t largest) {
  std::vector<LanguageTotals> bars = SortedLanguages(languages);
  if (bars.size() <= largest) return bars;
  LanguageTotals rest;
  rest.type = -1;
  rest.name = "Other";
  for (std::size_t i = largest; i < bars.size(); ++i) {
    const LanguageTotals& t = bars[i];
    rest.files += t.files;
    rest.lines += t.lines;
    rest.code += t.code;
    rest.comment += t.comment;
    rest.mixed += t.mixed;
    rest.blank += t.blank;
  }
  bars.resize(largest);
  bars.push_back(std::move(rest));
  return bars;
}
