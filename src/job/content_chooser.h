#pragma once

#include <bitset>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "filters/file_type_rules.h"

class CFileTypeMatcher;

// The rules a shared file name leaves to the file's content, by value so
// that the walk can hand it on with the path.
struct ContentCandidates {
  const CFileTypeRule* first = nullptr;  // the rule the name alone gives
  // Later rules with content checks that accept the name too, by their
  // position among the chooser's rules with checks.
  std::bitset<256> others;
  bool operator==(const ContentCandidates&) const = default;
};

// Chooses among the rules that accept the same file name by the languages'
// content checks. Built once per walk from the rule list (which must
// outlive it); inactive when no rule has checks, so that every file then
// goes to the first rule that accepts its name, as it always did.
class CContentChooser {
 public:
  // Rules with checks beyond this many are never chosen by content.
  static constexpr std::size_t kMaxRulesWithChecks = 256;

  explicit CContentChooser(const CFileTypeRuleList& rules);
  ~CContentChooser();
  CContentChooser(const CContentChooser&) = delete;
  CContentChooser& operator=(const CContentChooser&) = delete;

  bool Active() const { return !m_rules.empty(); }
  // Whether the file's head must choose between `first` (the first rule
  // that accepts the name) and other rules that accept it; fills `out`
  // when it must. Two table lookups for a name that is not shared.
  bool Shared(std::string_view name, const CFileTypeRule& first, ContentCandidates& out) const;
  // The candidate whose checks the head fits best; `first` unless another
  // scores higher (null only when `first` is). No input or output, no
  // allocation.
  const CFileTypeRule* Choose(const ContentCandidates& candidates, std::string_view head) const;

 private:
  std::vector<const CFileTypeRule*> m_rules;    // with checks, in list order
  std::vector<std::size_t> m_position;          // of each in the whole list
  std::unordered_map<const CFileTypeRule*, std::size_t> m_positionOf;  // every rule of the list
  // What the walk asks of every name first, on its own thread: the last two
  // bytes (folded) that the checked rules' patterns end in, one bit each,
  // and the patterns that end in a wildcard. A name that ends in none of
  // them is shared by no rule with checks.
  std::vector<uint64_t> m_tails;
  std::vector<std::string> m_wildTails;
  // The patterns of m_rules (with the rule's index) by their tails, and
  // those that end in a wildcard: a shared name tries only the patterns
  // that may take it.
  using RulePattern = std::pair<std::size_t, std::string>;
  std::unordered_map<unsigned, std::vector<RulePattern>> m_patternsByTail;
  std::vector<RulePattern> m_wildPatterns;
};
