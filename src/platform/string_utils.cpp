#include "platform/string_utils.h"

void CStringUtils::Split(std::string_view text, char separator, std::vector<std::string>& list,
                         int escapeDoubled, int keepEmpty) {
  if (text.empty()) return;
  std::string piece;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c != separator) {
      piece.push_back(c);
      continue;
    }
    if (escapeDoubled && i + 1 < n && text[i + 1] == separator) {
      piece.push_back(separator);
      ++i;
      continue;
    }
    if (keepEmpty || !piece.empty()) list.push_back(piece);
    piece.clear();
  }
  if (keepEmpty || !piece.empty()) list.push_back(piece);
}

int CStringUtils::IndexOf(std::string_view text, char ch) {
  const std::size_t pos = text.find(ch);
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

int CStringUtils::wildicmp(std::string_view pattern, std::string_view name) {
  // Every file name of a walk meets every pattern, and most patterns are a
  // plain name or a star before a plain ending ("*.c"): those are decided
  // by one comparison of the name's length and its ending.
  const std::size_t firstStar = pattern.find('*');
  const bool plain = firstStar == std::string_view::npos;
  if (plain || (firstStar == 0 && pattern.find_first_of("*?", 1) == std::string_view::npos)) {
    const std::string_view literal = plain ? pattern : pattern.substr(1);
    if (plain ? name.size() != literal.size() : name.size() < literal.size()) return 0;
    const std::string_view tail = name.substr(name.size() - literal.size());
    for (std::size_t i = 0; i < literal.size(); ++i) {
      if (literal[i] != '?' && FoldCase(literal[i]) != FoldCase(tail[i])) return 0;
    }
    return 1;
  }
  // Greedy scan with backtracking to the last star: linear in practice and
  // never worse than pattern length times name length.
  std::size_t p = 0, s = 0;
  std::size_t starP = std::string_view::npos, starS = 0;
  while (s < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starS = s;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[s]))) {
      ++p;
      ++s;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      s = ++starS;
    } else {
      return 0;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size() ? 1 : 0;
}

bool CStringUtils::EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}
