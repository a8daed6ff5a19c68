#include "cli/cli_settings.h"

#include <sys/stat.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "cli/cli_languages.h"
#include "cli/cli_output.h"
#include "cli/cli_app.h"
#include "languages/data_files.h"
#include "platform/trace.h"

namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The filter tree loader reports why it failed in its trace line only; the
// line is caught while it loads.
bool LoadFilters(CFilterTree& tree, const std::string& path, std::string& error) {
  std::vector<std::string> lines;
  brindle::SetTraceSink([&lines](std::string_view line) { lines.emplace_back(line); });
  const bool loaded = tree.LoadFilterTree(path);
  brindle::SetTraceSink(nullptr);
  if (loaded) return true;
  error = "the file could not be loaded";
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const std::size_t at = line->find("Error=");
    if (at == std::string::npos) continue;
    error = line->substr(at + 6);
    while (!error.empty() && (error.back() == '\n' || error.back() == '.')) error.pop_back();
    break;
  }
  return false;
}

bool HasPatterns(const CFileTypeRuleList& rules) {
  for (const auto& rule : rules) {
    if (rule && (!rule->patterns.empty() || !rule->interpreters.empty())) return true;
  }
  return false;
}

// Which copy of a data file is read, and why.
std::string DataFile(const std::optional<std::string>& given, const char* name, bool defaults, std::string& origin) {
  if (given) {
    origin = "given on the command line";
    return *given;
  }
  if (defaults) {
    origin = "the shipped copy, --defaults";
    return ResolveDataFile(name, DATA_FILE_DEFAULT);
  }
  const std::string path = ResolveDataFile(name, DATA_FILE_READ);
  origin = path == ResolveDataFile(name, DATA_FILE_USER) ? "the user's copy"
           : FindBuiltInDataFile(path)                    ? "the shipped copy built into the program"
                                                          : "the shipped copy";
  return path;
}

void Verbose(const CliOptions& options, const std::string& message) {
  if (options.verbose) PrintCliError(message);
}

}  // namespace

void PrintCliError(const std::string& message) {
  const std::string line = "tallyfox-cli: " + PrintableText(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int CliUsageError(const std::string& message) {
  PrintCliError(message + " (see 'tallyfox-cli --help')");
  return kExitUsage;
}

int LoadCliSettings(const CliOptions& options, CliSettings& settings) {
  // The application's own data, found as the application finds it; the
  // command line reads it and never writes any of it.
  // Without any data folder the copies built into the program stand in for
  // the shipped ones.
  FindAppFolder();
  if (UseBuiltInDataWhenNoneFound()) Verbose(options, "no data folder found: the data built into the program is used");
  COptions preferences;
  if (options.defaults) {
    Verbose(options, "preferences.ini not read (--defaults): the default settings apply");
  } else if (FileExists(PreferencesPath())) {
    ReadOptionsFrom(PreferencesPath(), preferences);
    Verbose(options, "settings from " + Quoted(PreferencesPath()) + ": StatisticsMode " +
                         std::to_string(preferences.StatisticsMode) + ", subfolders " +
                         (preferences.SearchIncludeSubFolders != 0 ? "on" : "off"));
  } else {
    Verbose(options, "no preferences at " + Quoted(PreferencesPath()) + ": the default settings apply");
  }
  settings.mode = ApplyMixedOption(options.mode.value_or(preferences.StatisticsMode), options.mixed);
  settings.subfolders = options.subfolders.value_or(preferences.SearchIncludeSubFolders != 0);
  ApplyWalkOptions(preferences, settings.walk);
  if (options.gitIgnore) settings.walk.gitIgnore = *options.gitIgnore;
  if (options.eachFileOnce) settings.walk.eachFileOnce = *options.eachFileOnce;
  settings.detect = options.detect.value_or(preferences.ChooseLanguageByContent != 0);
  settings.walk.excludeDirs.insert(settings.walk.excludeDirs.end(), options.excludeDirs.begin(),
                                   options.excludeDirs.end());
  settings.walk.excludeGlobs = options.excludeGlobs;

  std::string origin;
  settings.grammarPath = DataFile(options.grammarFile, "lang_grammar.xml", options.defaults, origin);
  Verbose(options, "languages from " + Quoted(settings.grammarPath) + " (" + origin + ")");
  if (!settings.registry.LoadGrammarFile(settings.grammarPath)) {
    PrintCliError("cannot read the languages from " + Quoted(settings.grammarPath) + ": " +
                  settings.registry.LastError());
    return kExitFailure;
  }
  if (settings.registry.GetEntries().empty()) {
    PrintCliError(Quoted(settings.grammarPath) +
                  " holds no languages (a lang_grammars element with languages is expected)");
    return kExitFailure;
  }

  settings.filtersPath = DataFile(options.filtersFile, "filter_tree.xml", options.defaults, origin);
  Verbose(options, "file types from " + Quoted(settings.filtersPath) + " (" + origin + ")");
  std::string error;
  if (!LoadFilters(settings.tree, settings.filtersPath, error)) {
    PrintCliError("cannot read the file types from " + Quoted(settings.filtersPath) + ": " + error);
    return kExitFailure;
  }
  if (options.listLanguages) return kExitOk;

  std::set<int32_t> chosen;
  if (!options.languages.empty() &&
      !FindLanguages(options.languages, settings.registry, "--lang", chosen, error)) {
    return CliUsageError(error);
  }
  if (!options.excludedLanguages.empty() &&
      !FindLanguages(options.excludedLanguages, settings.registry, "--exclude-lang", settings.excludedTypes, error)) {
    return CliUsageError(error);
  }
  if (!chosen.empty()) {
    for (const int32_t type : settings.excludedTypes) chosen.erase(type);
    BuildLanguageRules(settings.tree, settings.registry, chosen, settings.rules);
    if (!settings.detect) DropContentChecks(settings.rules);
    if (!HasPatterns(settings.rules)) {
      PrintCliError("no file type of " + Quoted(settings.filtersPath) +
                    " belongs to the languages of --lang; there is nothing to count");
      return kExitFailure;
    }
    return kExitOk;
  }
  BuildFileTypeRules(settings.tree, settings.rules, settings.registry);
  if (!settings.detect) DropContentChecks(settings.rules);
  bool countable = false;
  for (const auto& rule : settings.rules) {
    countable = countable || ((!rule->patterns.empty() || !rule->interpreters.empty()) &&
                              !settings.excludedTypes.count(rule->languageType));
  }
  if (!countable) {
    PrintCliError("no file type ticked in " + Quoted(settings.filtersPath) + " belongs to a language of " +
                  Quoted(settings.grammarPath) + (settings.excludedTypes.empty() ? "" : " but --exclude-lang") +
                  "; there is nothing to count");
    return kExitFailure;
  }
  return kExitOk;
}
