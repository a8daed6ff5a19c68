#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "languages/content_checks.h"

class CFilterTree;
class CLangGrammarRegistry;

// Binds the file-name patterns of the ticked file types of one language
// group to that group's language.
class CFileTypeRule {
 public:
  int32_t languageType = 0;
  std::string languageName;  // the registry's name of the language
  std::vector<std::string> patterns;
  // Interpreters named by the group's checked "#!name" file types, without
  // the "#!": a file that no rule accepts by name is this language when its
  // first line runs one of them.
  std::vector<std::string> interpreters;
  // The language's content checks (shared with the registry): when another
  // rule also accepts a file's name, they help choose between the two.
  // Null when the language has none or the choice is switched off.
  std::shared_ptr<const CContentChecks> contentChecks;
};

// The prefix that marks a file type as an interpreter instead of a pattern.
inline constexpr std::string_view kInterpreterPrefix = "#!";

// The program an interpreter line runs: "#!/bin/sh" gives "sh", and
// "#!/usr/bin/env -S VAR=1 python3 -u" gives "python3". Empty when the line
// is not an interpreter line or names no program.
std::string_view InterpreterOfLine(std::string_view line);

// The name without a version suffix: "python3.11" and "python3" give
// "python", "guile-3.0" gives "guile"; a name of only digits stays as it is.
std::string_view WithoutVersion(std::string_view name);

// Ordered as the groups of the tree; owns its rules.
using CFileTypeRuleList = std::vector<std::unique_ptr<CFileTypeRule>>;

// Appends the non-empty pieces of `text` between separators to `list`.
void SplitPatternList(const std::string& text, char separator, std::vector<std::string>& list);

// Appends one rule per ticked (checked or partly checked) language group
// whose language the registry knows, in tree order, with the patterns of the
// group's checked file types. The tree is not changed. Returns whether the
// walk over the tree completed.
bool BuildFileTypeRules(const CFilterTree& tree, CFileTypeRuleList& list,
                        const CLangGrammarRegistry& registry);

// Every file then goes to the first rule that accepts its name, as when no
// language had content checks (the setting that chooses by content is off).
void DropContentChecks(CFileTypeRuleList& list);
