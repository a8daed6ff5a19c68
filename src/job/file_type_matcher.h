#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "filters/file_type_rules.h"

// FindFileTypeRule for many names against one rule list: the same answer
// (the first rule in list order whose patterns accept the name), without
// trying every pattern. Plain names and "*ending" patterns, the usual kinds,
// are looked up in tables by the folded name and its endings; only the
// other patterns are tried one by one, and only those of rules before the
// best match found so far. The rules must outlive the matcher.
class CFileTypeMatcher {
 public:
  explicit CFileTypeMatcher(const CFileTypeRuleList& rules);

  // `scratch` is reused between calls, so a lookup allocates nothing once warm.
  const CFileTypeRule* Find(std::string_view name, std::string& scratch) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using Index = std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>>;

  // Patterns of one kind: whole names, extensions ("*.c": the name from
  // its last dot), and other endings with their lengths.
  struct Tables {
    Index exact;
    Index extensions;
    Index endings;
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
  Tables m_dotless;  // "name." patterns
  std::vector<General> m_general;  // in rule order
};
