#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WalkSettings;

// The options record of the process.
struct COptions {
  int32_t SearchIncludeSubFolders = 1;
  int32_t MaxItemsInFilterComboBox = 10;
  int32_t StatisticsMode = 255;
  std::string LastSelectedSrcFolder;
  // Beyond the first three keys; each is written only once it is set or
  // differs from its default, so a file that never had them keeps its bytes.
  int32_t SkipGitIgnored = 1;     // "Skip files that Git ignores"
  int32_t CountEachFileOnce = 1;  // overlapping folders count a file once
  // "Choose the language of shared file names from their content"
  int32_t ChooseLanguageByContent = 1;
  // Folder names or patterns the walk never enters (section EXCLUDED_DIR_LIST).
  std::vector<std::string> ExcludedFolders;
};

// The walk settings these options give.
void ApplyWalkOptions(const COptions& options, WalkSettings& walk);

// The one options record; created with the defaults on the first call.
COptions& GetOptions();

// Full path of preferences.ini (dat/user below the application folder),
// computed on first use unless set before.
const std::string& PreferencesPath();
// An empty path makes the next PreferencesPath() call compute it again.
void SetPreferencesPath(const std::string& path);

// Reads section "Options" of PreferencesPath() into GetOptions(). Missing or
// malformed values keep the defaults; always true.
bool ReadOptions();
// Writes the three keys of section "Options" (SearchIncludeSubFolders,
// MaxItemsInFilterComboBox, StatisticsMode, as "%d") and keeps every other
// line of the file. False when the file could not be written; the previous
// file is then unchanged.
bool WriteOptions();
// The same on an explicit file and record (tests, the command-line counter).
void ReadOptionsFrom(const std::string& path, COptions& options);
bool WriteOptionsTo(const std::string& path, const COptions& options);
