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
