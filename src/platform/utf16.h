#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// UTF-16 code units to UTF-8, as the reader decodes a file with a UTF-16
// byte order mark and as the first lines of such a file are looked at.

inline uint32_t Utf16Unit(const char* p, bool bigEndian) {
  const auto a = static_cast<unsigned char>(p[0]);
  const auto b = static_cast<unsigned char>(p[1]);
  return static_cast<uint32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
}

inline bool IsHighSurrogate(uint32_t c) { return c >= 0xD800 && c < 0xDC00; }
inline bool IsLowSurrogate(uint32_t c) { return c >= 0xDC00 && c < 0xE000; }

// Writes code point `c` as UTF-8 (at most 4 bytes); returns the bytes written.
inline std::size_t PutUtf8(char* out, uint32_t c) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | c >> 6);
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | c >> 12);
    out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | c >> 18);
  out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Decodes the units of `in` into `out` after its first `produced` bytes,
// while a character still fits (4 bytes), and returns how many bytes of `in`
// it took. A surrogate that is not half of a pair is U+FFFD; a high
// surrogate that ends `in` waits for more unless `last` (nothing follows).
// An odd last byte is left in `in`.
inline std::size_t DecodeUtf16Units(std::string_view in, bool bigEndian, bool last, char* out, std::size_t room,
                                    std::size_t& produced) {
  std::size_t at = 0;
  while (at + 2 <= in.size() && produced + 4 <= room) {
    const uint32_t c = Utf16Unit(in.data() + at, bigEndian);
    if (IsHighSurrogate(c)) {
      if (at + 4 <= in.size()) {
        const uint32_t low = Utf16Unit(in.data() + at + 2, bigEndian);
        if (IsLowSurrogate(low)) {
          produced += PutUtf8(out + produced, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
          at += 4;
          continue;
        }
      } else if (!last) {
        break;
      }
    }
    produced += PutUtf8(out + produced, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    at += 2;
  }
  return at;
}
