#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFilterTree;
class CLangGrammarRegistry;

// Binds the file-name patterns of the ticked file types of one language
// group to that group's language.
class CFileTypeRule {
 public:
  int32_t languageType = 0;
  std::string languageName;  // the registry's name of the language
  std::vector<std::string> patterns;
};

// Ordered as the groups of the tree; owns its rules.
using CFileTypeRuleList = std::vector<std::unique_ptr<CFileTypeRule>>;

// Appends the non-empty pieces of `text` between separators to `list`.
void SplitPatternList(const std::string& text, char separator, std::vector<std::string>& list);

// Appends one rule per ticked (checked or partly checked) language group
// whose language the registry knows, in tree order, with the patterns of the
// group's checked file types. The tree is not changed. Returns whether the
// walk over the tree completed.
bool BuildFileTypeRules(const CFilterTree& tree, CFileTypeRuleList& list, const CLangGrammarRegistry& registry);
