#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "cli/cli_options.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/walk_filter.h"
#include "languages/lang_grammar_registry.h"

// What a count runs with: the languages, the file types and their rules,
// the mode and the subfolder setting, found as the application finds them
// (or the shipped ones alone with --defaults) and changed by the options.
struct CliSettings {
  std::string grammarPath;
  std::string filtersPath;
  CLangGrammarRegistry registry;
  CFilterTree tree;
  CFileTypeRuleList rules;
  std::set<int32_t> excludedTypes;  // --exclude-lang
  int32_t mode = 255;
  bool subfolders = true;
  bool detect = true;  // content checks choose among languages of a shared name
  WalkSettings walk;  // ignore rules, excluded folders, each file once
};

// Fills `settings`. On failure prints why and returns the exit status; 0
// when all is well. The rules are left empty with --list-languages.
int LoadCliSettings(const CliOptions& options, CliSettings& settings);

// "tallyfox-cli: " and the message, on standard error.
void PrintCliError(const std::string& message);
// The same, pointing at --help; returns the usage error's status.
int CliUsageError(const std::string& message);
