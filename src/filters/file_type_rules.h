#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
