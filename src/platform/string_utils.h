#pragma once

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
