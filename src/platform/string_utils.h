#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CStringUtils {
 public:
  // Appends the pieces of `text` between separators to `list`, in order.
  // escapeDoubled: a doubled separator stands for one separator character
  //   inside a piece (",," in a token list is a comma of the token).
  // keepEmpty: empty pieces are appended too (between two separators, and
  //   before the first or after the last one); otherwise they are dropped.
  //   An empty text gives no piece either way.
  // Pieces are not trimmed.
  static void Split(std::string_view text, char separator, std::vector<std::string>& list,
                    int escapeDoubled, int keepEmpty);

  // Position of the first `ch` in `text`, or -1.
  static int IndexOf(std::string_view text, char ch);

  // Non-zero when `name` matches the wildcard `pattern`, ASCII letter case
  // ignored: '*' stands for any run of characters (also none), '?' for
  // exactly one character.
  static int wildicmp(std::string_view pattern, std::string_view name);

  // ASCII-only case folding, A-Z to a-z; every other byte unchanged.
  static char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
  static bool EqualsNoCase(std::string_view a, std::string_view b);
};

namespace brindle {

// Length (1 to 4) and code point of the valid UTF-8 sequence at `p`, of
// which `left` bytes are there; 0 when the byte at `p` does not start one.
int DecodeUtf8(const unsigned char* p, std::size_t left, uint32_t& codePoint);

// Text for a terminal: every control character (C0 but tab and line feed, a
// carriage return unless it ends a line, DEL, C1 such as U+009B and U+009D),
// every direction control (U+061C, U+200E/U+200F, U+202A-U+202E,
// U+2066-U+2069) and every stray byte 0x80-0x9F (a C1 control to an 8-bit
// terminal) becomes one '?'. Other bytes, invalid UTF-8 included, stay.
// With `keepLineEnds` false, tab and line ends become '?' too (one line).
std::string TerminalSafeText(std::string_view text, bool keepLineEnds = true);

}  // namespace brindle
