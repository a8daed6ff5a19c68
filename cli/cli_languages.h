#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "filters/file_type_rules.h"

class CFilterTree;
class CLangGrammarRegistry;

// One language of the registry as --list-languages shows it.
struct LanguageListing {
  int32_t type = 0;
  std::string name;
  std::string ticked;  // "yes", "partly" or "no"
  // The patterns a count would use for it: those of its ticked file types
  // when its group is ticked, else those of all its file types (what --lang
  // counts with).
  std::vector<std::string> patterns;
  // The interpreters ("#!name" items, without the "#!") whose scripts it
  // takes, chosen the same way.
  std::vector<std::string> interpreters;
};

// Every language of the registry, by type.
std::vector<LanguageListing> ListLanguages(const CFilterTree& tree, const CLangGrammarRegistry& registry);

// The types of the named languages (letter case ignored). An unknown name
// gives false and a message that suggests the nearest names.
bool FindLanguages(const std::vector<std::string>& names, const CLangGrammarRegistry& registry, const char* option,
                   std::set<int32_t>& types, std::string& error);

// The rules of a count of these languages alone, in the order of the tree's
// groups, with the patterns and interpreters ListLanguages gives them.
void BuildLanguageRules(const CFilterTree& tree, const CLangGrammarRegistry& registry,
                        const std::set<int32_t>& types, CFileTypeRuleList& rules);

// Up to three names nearest to `wanted` by edit distance (letter case
// ignored), nearest first; only names near enough to be a likely typo, or
// that hold it as a part.
std::vector<std::string> NearestNames(const std::string& wanted, const std::vector<std::string>& names);
