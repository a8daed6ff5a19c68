#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Why a file has no counts of its own although the walk found it.
enum class NotCounted : uint8_t {
  No = 0,
  Unreadable,  // it could not be opened or read to its end; the reason is an errno value
  NotText,     // a NUL byte in its first bytes, and no UTF-16 byte order mark: skipped
};

// The result of counting one source file.
//
// A large count keeps a million of these, so a record holds one string of
// its own, the path: its folder, name and extension are read out of it, and
// the language's name is shared by every record of that language.
struct FileStatistics {
  std::string path;  // full path, as the walk built it
  int32_t totalLines = 0;
  int32_t codeLines = 0;
  int32_t commentLines = 0;
  int32_t blankLines = 0;
  int32_t mixedLines = 0;
  int32_t languageType = 0;  // the language it was counted as (0: none)
  // When not No, every count is 0 and the file belongs in no total.
  NotCounted notCounted = NotCounted::No;
  int16_t notCountedReason = 0;

  // Sets the path (its folder, name and extension follow from it).
  void SetPath(std::string fullPath);
  // The directory part of the path, ending with '/'; empty without a '/'.
  std::string_view folder() const;
  // The file name with its extension: the path after its last '/'.
  std::string_view name() const;
  // From the last dot of the name, dot included; empty without a dot. A
  // name that is all extension (".profile") is its own extension too.
  std::string_view extension() const;

  // The name of the language the file was counted as; empty when none.
  const std::string& language() const { return *m_language; }
  void SetLanguage(std::string_view name);

 private:
  // Names are kept for the whole run, one copy of each (they are few).
  const std::string* m_language = &NoLanguage();
  static const std::string& NoLanguage();
};

// Which counts one tally step adds to; 0 adds to totalLines only.
struct LineClass {
  static constexpr int Code = 1;
  static constexpr int Comment = 2;
  static constexpr int Blank = 4;
  static constexpr int Mixed = 8;
};

// Bits of the StatisticsMode option.
struct StatisticsMode {
  static constexpr int32_t BlankInBlockCommentAsComment = 0x01;
  static constexpr int32_t MixedAsCode = 0x02;
  static constexpr int32_t MixedAsComment = 0x04;
  static constexpr int32_t StringSpansLines = 0x08;
  static constexpr int32_t BlankInStringAsBlank = 0x10;
  static constexpr int32_t Default = 255;
};

// Parser state carried from one line of a file to the next.
struct ParseState {
  int32_t m_nMajorState = 0;   // 0 code, 1 inside a string, 2 inside a block comment
  int32_t m_nTokenIndex = -1;  // the open string or block-comment pair, or -1
  // Pairs with extras only: how many openers of a nested comment are open,
  // or the number of '=' of an open long bracket.
  int32_t m_nDepth = 0;
};
