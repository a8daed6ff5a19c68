#pragma once

#include <cstddef>
#include <cstdint>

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
