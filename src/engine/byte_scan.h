#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// A set of bytes as a 256-entry table. Counters use it to jump over the
// ordinary bytes of a line in one tight loop and look closely only at the
// bytes that can begin a token.
class ByteSet {
 public:
  ByteSet() = default;
  ByteSet(std::initializer_list<unsigned char> bytes) {
    for (unsigned char b : bytes) Add(b);
  }

  void Add(unsigned char b) { m_in[b] = 1; }
  bool Has(unsigned char b) const { return m_in[b] != 0; }

  // The first position from `pos` whose byte is in the set, or `n`.
  std::size_t FindFirst(const unsigned char* s, std::size_t pos, std::size_t n) const {
    while (pos + 4 <= n) {
      if (m_in[s[pos]]) return pos;
      if (m_in[s[pos + 1]]) return pos + 1;
      if (m_in[s[pos + 2]]) return pos + 2;
      if (m_in[s[pos + 3]]) return pos + 3;
      pos += 4;
    }
    while (pos < n && !m_in[s[pos]]) ++pos;
    return pos;
  }

 private:
  uint8_t m_in[256] = {};
};

// White space inside a line: space and tab only.
inline bool IsLineBlank(unsigned char b) { return b == ' ' || b == '\t'; }

// Skips from `pos` to the first byte in `stops` (or `n`). Skipped bytes are
// ordinary code: the first one that is not a space or tab sets `hasCode`.
inline std::size_t SkipCode(const unsigned char* s, std::size_t pos, std::size_t n, const ByteSet& stops,
                            bool& hasCode) {
  if (!hasCode) {
    for (; pos < n && !stops.Has(s[pos]); ++pos) {
      if (!IsLineBlank(s[pos])) {
        hasCode = true;
        break;
      }
    }
  }
  return stops.FindFirst(s, pos, n);
}
