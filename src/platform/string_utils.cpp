#include "platform/string_utils.h"

#include <cstdint>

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

namespace brindle {

int DecodeUtf8(const unsigned char* p, std::size_t left, uint32_t& codePoint) {
  const unsigned char lead = p[0];
  int length;
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < static_cast<std::size_t>(length)) return 0;
  for (int i = 1; i < length; ++i) {
    const unsigned char c = p[i];
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
    codePoint = (codePoint << 6) | (c & 0x3F);
  }
  return length;
}

namespace {

bool IsHiddenControl(uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string TerminalSafeText(std::string_view text, bool keepLineEnds) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      bool keep = c >= 0x20 && c != 0x7F;
      if (keepLineEnds && (c == '\t' || c == '\n' || (c == '\r' && i + 1 < n && text[i + 1] == '\n'))) keep = true;
      out += keep ? static_cast<char>(c) : '?';
      ++i;
      continue;
    }
    uint32_t codePoint = 0;
    const auto length = static_cast<std::size_t>(
        DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()) + i, n - i, codePoint));
    if (length == 0) {
      out += c <= 0x9F ? '?' : static_cast<char>(c);
      ++i;
    } else {
      if (IsHiddenControl(codePoint))
        out += '?';
      else
        out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace brindle
