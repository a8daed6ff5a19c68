#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Git's wildcard match: '*' and '?' never match '/' when `pathname` is set,
// "**" between slashes (or at either end) matches across them, "[...]"
// classes with '!' or '^', ranges and [:name:], '\' quotes the next byte.
// Case-sensitive. Bounded work for any pattern: a star that cannot help
// gives up instead of retrying every split.
bool WildMatch(std::string_view pattern, std::string_view text, bool pathname);

// One line of an ignore file, ready to match.
struct IgnorePattern {
  enum Kind : uint8_t {
    Literal,  // no wildcard: compared whole
    Suffix,   // '*' then no wildcard ("*.o"): compared at the end
    Glob,
  };
  std::string text;  // without '!', the leading '/' and the trailing '/'
  std::string suffix;  // Suffix: what follows the star
  Kind kind = Glob;
  bool negative = false;
  bool mustBeDir = false;
  bool basename = false;  // no '/' inside: matches the name at any depth
};

// The patterns of one ignore file (or of a list given by the user), all
// relative to the folder the file sits in. Match answers for a path below
// that folder with the last pattern that matches: Ignored, Included (a '!'
// pattern) or None.
class CIgnorePatternList {
 public:
  enum Result { None, Ignored, Included };

  // Parses the text of an ignore file: blank lines and '#' comments are
  // skipped, unescaped trailing spaces dropped, a byte order mark at the
  // start passed over.
  void Parse(std::string_view text);
  // Adds one pattern line; false when it holds no pattern.
  bool Add(std::string_view line);

  // `path` is relative to this list's folder ("a/b.c"), `name` its last part.
  Result Match(std::string_view path, std::string_view name, bool isDir) const;

  bool Empty() const { return m_patterns.empty(); }
  const std::vector<IgnorePattern>& Patterns() const { return m_patterns; }

 private:
  std::vector<IgnorePattern> m_patterns;
};

// Reads an ignore file into `list`; a missing or unreadable file gives an
// empty list (as for Git). Files beyond a few megabytes are read no further.
void LoadIgnoreFile(const std::string& path, CIgnorePatternList& list);
