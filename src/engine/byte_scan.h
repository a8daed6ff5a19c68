#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A set of bytes. Counters use it to jump over the ordinary bytes of a line
// and look closely only at the bytes that can begin a token. A set of up to
// eight bytes is searched sixteen bytes at a time; a larger one byte by byte
// through its table. Nothing is ever read outside [pos, n).
class ByteSet {
 public:
  ByteSet() = default;
  ByteSet(std::initializer_list<unsigned char> bytes) {
    for (unsigned char b : bytes) Add(b);
  }

  void Add(unsigned char b) {
    if (m_in[b]) return;
    m_in[b] = 1;
    if (m_count < kVectorBytes) m_bytes[m_count] = b;
    ++m_count;
#if defined(__SSE2__)
    if (m_count <= kVectorBytes) {
      // Unused slots repeat the first byte, so every slot can be compared.
      for (int i = 0; i < kVectorBytes; ++i) {
        m_vec[i] = _mm_set1_epi8(static_cast<char>(m_bytes[i < m_count ? i : 0]));
      }
    }
#endif
  }

  bool Has(unsigned char b) const { return m_in[b] != 0; }
  int Size() const { return m_count; }

  // The first position from `pos` whose byte is in the set, or `n`.
  std::size_t FindFirst(const unsigned char* s, std::size_t pos, std::size_t n) const {
    if (m_count == 0) return n;
#if defined(__SSE2__)
    switch (m_count) {
      case 1:
        return FindVector<1>(s, pos, n);
      case 2:
        return FindVector<2>(s, pos, n);
      case 3:
      case 4:
        return FindVector<4>(s, pos, n);
      default:
        break;
    }
    if (m_count <= kVectorBytes) return FindVector<kVectorBytes>(s, pos, n);
#endif
    return FindTable(s, pos, n);
  }

 private:
  static constexpr int kVectorBytes = 8;

  std::size_t FindTable(const unsigned char* s, std::size_t pos, std::size_t n) const {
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

#if defined(__SSE2__)
  template <int K>
  unsigned Hits(const unsigned char* at) const {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hit = _mm_cmpeq_epi8(v, m_vec[0]);
    for (int i = 1; i < K; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, m_vec[i]));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }

  template <int K>
  std::size_t FindVector(const unsigned char* s, std::size_t pos, std::size_t n) const {
    if (n - pos < 16) {
      if (n < 16) return FindTable(s, pos, n);
      // The last sixteen bytes of the line, ignoring those before pos.
      const std::size_t start = n - 16;
      const unsigned mask = Hits<K>(s + start) >> (pos - start);
      return mask ? pos + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
    }
    for (; pos + 16 <= n; pos += 16) {
      const unsigned mask = Hits<K>(s + pos);
      if (mask) return pos + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    if (pos == n) return n;
    const std::size_t start = n - 16;
    const unsigned mask = Hits<K>(s + start) >> (pos - start);
    return mask ? pos + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
  }

  __m128i m_vec[kVectorBytes] = {};
#endif

  uint8_t m_in[256] = {};
  unsigned char m_bytes[kVectorBytes] = {};
  int m_count = 0;
};

// White space inside a line: space and tab only.
inline bool IsLineBlank(unsigned char b) { return b == ' ' || b == '\t'; }

// A set of bytes fixed at compile time, for the built-in counters: the
// comparisons are constants and need no table.
template <unsigned char... B>
struct FixedByteSet {
  static bool Has(unsigned char b) { return ((b == B) || ...); }

  static std::size_t FindFirst(const unsigned char* s, std::size_t pos, std::size_t n) {
#if defined(__SSE2__)
    if (n >= 16) {
      for (; pos + 16 <= n; pos += 16) {
        const unsigned mask = Hits(s + pos);
        if (mask) return pos + static_cast<std::size_t>(__builtin_ctz(mask));
      }
      if (pos == n) return n;
      // The last sixteen bytes, ignoring those before pos.
      const std::size_t start = n - 16;
      const unsigned mask = Hits(s + start) >> (pos - start);
      return mask ? pos + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
    }
#endif
    while (pos < n && !kTable.in[s[pos]]) ++pos;
    return pos;
  }

 private:
  struct Table {
    bool in[256];
  };
  static constexpr Table kTable = [] {
    Table t{};
    ((t.in[B] = true), ...);
    return t;
  }();

#if defined(__SSE2__)
  static unsigned Hits(const unsigned char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(B))))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
#endif
};

// Skips from `pos` to the first byte in `stops` (or `n`). Skipped bytes are
// ordinary code: one that is not a space or tab sets `hasCode`.
template <typename Stops>
inline std::size_t SkipCode(const unsigned char* s, std::size_t pos, std::size_t n, const Stops& stops,
                            bool& hasCode) {
  const std::size_t stop = stops.FindFirst(s, pos, n);
  if (!hasCode) {
    for (std::size_t i = pos; i < stop; ++i) {
      if (!IsLineBlank(s[i])) {
        hasCode = true;
        break;
      }
    }
  }
  return stop;
}
