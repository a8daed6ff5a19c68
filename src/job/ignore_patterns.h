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
  // Glob: literal bytes that a text holds `tailRunFromEnd` bytes before its
  // end, and the length it must have when there is no star (0: any).
  std::string tailRun;
  uint32_t tailRunFromEnd = 0;
  uint32_t fixedLength = 0;
  // Literal and Glob with a '/': how many parts between '/' a path it
  // matches has; 0 when a "**" part lets it match at any depth.
  uint32_t segments = 0;
  uint32_t folderEnd = 0;  // Literal and Glob with a '/': where the part after its last '/' starts
  Kind kind = Glob;
  bool negative = false;
  bool mustBeDir = false;
  bool basename = false;  // no '/' inside: matches the name at any depth
  bool broken = false;    // a class left open or a '\' at the end: matches nothing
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
  // The same, with the number of '/' in `path` known.
  Result MatchAt(std::string_view path, std::string_view name, bool isDir, std::size_t slashes) const;
  // False when no pattern without a '/' can match this name: a test on
  // the name alone that most names fail.
  bool MayMatchName(std::string_view name) const;
  // False when no pattern with a '/' can match an entry of the folder
  // `folder` ("" or "a/b/", with `slashes` '/'): asked once a folder.
  bool MayMatchIn(std::string_view folder, std::size_t slashes) const;

  bool Empty() const { return m_patterns.empty(); }
  // Whether a pattern may match a path with `slashes` '/' or more: false
  // for a list of paths with fewer parts, which is passed over below them.
  bool Reaches(std::size_t slashes) const {
    if (!m_indexed) BuildIndex();
    return slashes < m_reach;
  }
  const std::vector<IgnorePattern>& Patterns() const { return m_patterns; }

 private:
  // Most patterns are names or "*.ext": those are found by a lookup
  // instead of being tried one by one. The others are filed under the
  // bytes a text must start or end with to match, where the pattern fixes
  // few of them. Built on the first match.
  void BuildIndex() const;
  void BuildGate() const;
  bool Applies(int index, bool isDir) const {
    return !m_patterns[static_cast<std::size_t>(index)].mustBeDir || isDir;
  }

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using LiteralMap = std::unordered_map<std::string, std::vector<int>, TextHash, std::equal_to<>>;
  // Entries (key, pattern index), sorted.
  using Buckets = std::vector<std::pair<uint16_t, int>>;
  enum : unsigned { kFirstByte = 0, kLastByte = 256 };

  std::vector<IgnorePattern> m_patterns;
  mutable bool m_indexed = false;
  mutable LiteralMap m_names;  // basename literals
  mutable LiteralMap m_paths;  // path literals
  // Which (length, last byte) pairs the basename literals have, as bits:
  // most names are ruled out without hashing them.
  mutable uint64_t m_nameShapes[64] = {};
  mutable uint64_t m_pathDepths = 0;  // which numbers of parts the path literals have
  mutable std::size_t m_reach = 0;  // the most parts a pattern matches; SIZE_MAX: any
  mutable Buckets m_suffixes;  // by last byte
  mutable uint64_t m_suffixKeys[4] = {};
  // Basename globs by a byte the name must start with (kFirstByte + byte)
  // or end with (kLastByte + byte), where the glob fixes few of them; the
  // others in order.
  mutable Buckets m_nameGlobs;
  mutable uint64_t m_nameGlobKeys[8] = {};
  mutable std::vector<int> m_nameOthers;
  // Path globs by their number of parts, and those with a "**" part.
  mutable Buckets m_pathGlobs;
  mutable Buckets m_pathParts;  // path literals and globs by their number of parts
  mutable uint64_t m_pathGlobDepths = 0;
  mutable std::vector<int> m_deepGlobs;
  // A first test that most names fail: the endings (else the beginnings)
  // of one to four bytes that the basename patterns fix, as hashed bits,
  // and the literal parts of those that fix neither. Names that pass are
  // tried in full.
  bool NameMayMatch(std::string_view name) const;
  // The last basename pattern that matches the name, or -1.
  int LastForName(std::string_view name, bool isDir) const;
  mutable std::vector<uint64_t> m_gate;
  mutable unsigned m_gateShift = 64;
  // By the name's last (first) byte, which lengths of endings (beginnings)
  // to look up: bit l - 1 for l bytes.
  mutable std::vector<uint8_t> m_endLengths;
  mutable std::vector<uint8_t> m_startLengths;
  mutable std::vector<int> m_gateNeedles;  // patterns whose needle a name must hold, by its first byte
  struct NeedleGroup {
    char first;            // the needles' first byte
    std::size_t shortest;  // the shortest of them
    std::size_t from, to;  // in m_gateNeedles
  };
  mutable std::vector<NeedleGroup> m_needleGroups;
  mutable bool m_gateOpen = true;  // no test: every name is tried in full
};

// Reads an ignore file into `list`; a missing or unreadable file gives an
// empty list (as for Git). Files beyond a few megabytes are read no further.
void LoadIgnoreFile(const std::string& path, CIgnorePatternList& list);
