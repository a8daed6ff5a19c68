#pragma once

#include <cstdint>
#include <string>

// Why a file has no counts of its own although the walk found it.
enum class NotCounted : uint8_t {
  No = 0,
  Unreadable,  // it could not be opened or read to its end; the reason is an errno value
  NotText,     // a NUL byte in its first bytes, and no UTF-16 byte order mark: skipped
};

// The result of counting one source file.
struct FileStatistics {
  std::string path;       // full path, as the walk built it
  std::string folder;     // directory part of path, ending with '/'
  std::string name;       // file name with extension
  std::string extension;  // from the last dot of the name, dot included; empty without a dot
  int32_t totalLines = 0;
  int32_t codeLines = 0;
  int32_t commentLines = 0;
  int32_t blankLines = 0;
  int32_t mixedLines = 0;
  int32_t languageType = 0;  // the language it was counted as (0: none)
  std::string language;      // that language's name
  // When not No, every count is 0 and the file belongs in no total.
  NotCounted notCounted = NotCounted::No;
  int16_t notCountedReason = 0;

  // Sets path and derives folder, name and extension from it.
  void SetPath(std::string fullPath);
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
