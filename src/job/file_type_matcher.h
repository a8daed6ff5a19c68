#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "filters/file_type_rules.h"

class CStdioExFile;

// FindFileTypeRule for many names against one rule list: the same answer
// (the first rule in list order whose patterns accept the name), without
// trying every pattern. Plain names and "*ending" patterns, the usual kinds,
// are looked up in tables by the folded name and its extension; only the
// other patterns are tried one by one, and only those of rules before the
// best match found so far. The rules must outlive the matcher.
class CFileTypeMatcher {
 public:
  explicit CFileTypeMatcher(const CFileTypeRuleList& rules);

  // `scratch` is reused between calls, so a lookup allocates nothing once warm.
  const CFileTypeRule* Find(std::string_view name, std::string& scratch) const;

  // Whether some rule names interpreters: only then is FindByFirstLine
  // worth a read.
  bool HasInterpreters() const { return !m_interpreters.empty(); }
  // The first rule (in list order) that names the program of this
  // interpreter line: by its exact name, else without its version suffix.
  const CFileTypeRule* FindInterpreter(std::string_view program) const;
  // The rule of the file's interpreter line: opens `path` with `reader` and
  // reads one small block of it; null when it is not such a file or cannot
  // be read. A name with an extension is read only when the file is
  // executable.
  const CFileTypeRule* FindByFirstLine(const std::string& path, CStdioExFile& reader) const;
  // The same on a file's first bytes (up to kFirstLineBytes of them).
  const CFileTypeRule* FindByHead(std::string_view head) const;
  // Bytes read by FindByFirstLine: far more than any interpreter line.
  static constexpr std::size_t kFirstLineBytes = 4096;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
  };
  template <class Value>
  using Index = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

  // The patterns "*.ext" and "*something.ext" that end in one extension.
  struct Extension {
    uint32_t rule;                                         // of "*.ext"; NO_RULE when none
    std::vector<std::pair<std::string, uint32_t>> longer;  // longer endings, folded
  };

  // Patterns of one kind: whole names, endings by the extension they end
  // in, and endings without a dot by their lengths.
  struct Tables {
    Index<uint32_t> exact;
    Index<Extension> extensions;
    Index<uint32_t> endings;
    std::vector<std::size_t> endingLengths;  // ascending, distinct

    void Add(std::string_view pattern, uint32_t rule);
    uint32_t Find(std::string_view folded, uint32_t best) const;
  };
  struct General {
    uint32_t rule;
    std::string pattern;  // a "name." pattern without its final dot
    bool dotless;         // accepts only names without a dot
  };

  std::vector<const CFileTypeRule*> m_rules;
  Tables m_any;
  Tables m_dotless;                                              // "name." patterns
  std::vector<General> m_general;                                // in rule order
  std::vector<std::pair<std::string, uint32_t>> m_interpreters;  // in rule order
};
