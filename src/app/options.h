#pragma once

#include <cstdint>
#include <string>

// The options record of the process.
struct COptions {
  int32_t SearchIncludeSubFolders = 1;
  int32_t MaxItemsInFilterComboBox = 10;
  int32_t StatisticsMode = 255;
  std::string LastSelectedSrcFolder;
};

COptions& GetOptions();

// Full path of preferences.ini (dat/user below the application folder).
const std::string& PreferencesPath();
void SetPreferencesPath(const std::string& path);

// Reads and writes section "Options" of PreferencesPath().
bool ReadOptions();
bool WriteOptions();
// The same on an explicit file and record (tests, the command-line counter).
void ReadOptionsFrom(const std::string& path, COptions& options);
bool WriteOptionsTo(const std::string& path, const COptions& options);
