#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
  // Glob: what a text must start with, or hold, to be worth matching.
  std::string prefix;
  std::string needle;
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
  // Most patterns are names or "*.ext": those are found by a lookup
  // instead of being tried one by one. Built on the first match.
  void BuildIndex() const;
  bool Applies(int index, bool isDir) const {
    return !m_patterns[static_cast<std::size_t>(index)].mustBeDir || isDir;
  }

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using LiteralMap = std::unordered_map<std::string, std::vector<int>, TextHash, std::equal_to<>>;

  std::vector<IgnorePattern> m_patterns;
  mutable bool m_indexed = false;
  mutable LiteralMap m_names;  // basename literals
  mutable LiteralMap m_paths;  // path literals
  mutable std::vector<std::pair<unsigned char, int>> m_suffixes;      // by last byte, then index
  mutable std::vector<int> m_others;                                  // in order
  // Which (length, last byte) pairs the literals have, as bits: most names
  // are ruled out without hashing them.
  mutable uint64_t m_nameShapes[64] = {};
  mutable uint64_t m_pathShapes[64] = {};
};

// Reads an ignore file into `list`; a missing or unreadable file gives an
// empty list (as for Git). Files beyond a few megabytes are read no further.
void LoadIgnoreFile(const std::string& path, CIgnorePatternList& list);
