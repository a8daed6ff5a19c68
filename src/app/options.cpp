#include "app/options.h"

#include <cerrno>
#include <mutex>

#include "job/walk_filter.h"
#include "languages/data_files.h"
#include "platform/c_number.h"
#include "platform/ini_file.h"
#include "platform/save_failures.h"

namespace {

constexpr const char* kSection = "Options";
constexpr const char* kPreferencesFile = "preferences.ini";
constexpr const char* kExcludedSection = "EXCLUDED_DIR_LIST";
constexpr int kExcludedMax = 1000;

// A boolean key of section Options: "0" is off, any other number on;
// absent or not a number keeps the default.
void ReadFlag(const brindle::CIniDocument& ini, const char* key, int32_t& flag) {
  const std::string text = ini.GetValue(kSection, key).value_or(std::string());
  if (text.empty() || text.find_first_not_of("+-0123456789 \t") != std::string::npos) return;
  flag = brindle::ParseDecimalInt(text) != 0 ? 1 : 0;
}

void WriteFlag(brindle::CIniDocument& ini, const char* key, int32_t flag, int32_t defaultValue) {
  if (flag == defaultValue && !ini.GetValue(kSection, key)) return;
  ini.SetValue(kSection, key, flag != 0 ? "1" : "0");
}

std::mutex g_pathMutex;
std::string g_preferencesPath;
bool g_pathSet = false;

}  // namespace

COptions& GetOptions() {
  static COptions options;
  return options;
}

const std::string& PreferencesPath() {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  if (!g_pathSet) {
    g_preferencesPath = ResolveDataFile(kPreferencesFile, DATA_FILE_USER);
    g_pathSet = true;
  }
  return g_preferencesPath;
}

void SetPreferencesPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  g_preferencesPath = path;
  g_pathSet = !path.empty();
}

void ReadOptionsFrom(const std::string& path, COptions& options) {
  brindle::CIniDocument ini;
  ini.Load(path);  // an absent or unreadable file reads as empty
  const auto text = [&ini](const char* key) { return ini.GetValue(kSection, key).value_or(std::string()); };

  const std::string subFolders = text("SearchIncludeSubFolders");
  if (!subFolders.empty()) options.SearchIncludeSubFolders = brindle::ParseDecimalInt(subFolders) != 0 ? 1 : 0;

  const std::string maxItems = text("MaxItemsInFilterComboBox");
  if (!maxItems.empty()) options.MaxItemsInFilterComboBox = brindle::ParseDecimalInt(maxItems);

  options.StatisticsMode = 255;
  const std::string mode = text("StatisticsMode");
  if (!mode.empty()) {
    const int32_t value = brindle::ParseDecimalInt(mode);
    if (value > 0) options.StatisticsMode = value;
  }

  ReadFlag(ini, "SkipGitIgnored", options.SkipGitIgnored);
  ReadFlag(ini, "CountEachFileOnce", options.CountEachFileOnce);
  ReadFlag(ini, "ChooseLanguageByContent", options.ChooseLanguageByContent);
  options.ExcludedFolders.clear();
  for (int n = 0; n < kExcludedMax; ++n) {
    const std::string folder = ini.GetValue(kExcludedSection, "Dir" + std::to_string(n)).value_or(std::string());
    if (folder.empty()) break;
    options.ExcludedFolders.push_back(folder);
  }
}

void ApplyWalkOptions(const COptions& options, WalkSettings& walk) {
  walk.gitIgnore = options.SkipGitIgnored != 0;
  walk.eachFileOnce = options.CountEachFileOnce != 0;
  walk.excludeDirs = options.ExcludedFolders;
}

bool WriteOptionsTo(const std::string& path, const COptions& options) {
  brindle::CIniDocument ini;
  int error = 0;
  // A file that exists but cannot be read is left alone, not replaced.
  if (!ini.Load(path, &error) && error != ENOENT && error != ENOTDIR) {
    return brindle::NoteUnreadable(path, error);
  }
  ini.SetValue(kSection, "SearchIncludeSubFolders", std::to_string(options.SearchIncludeSubFolders));
  ini.SetValue(kSection, "MaxItemsInFilterComboBox", std::to_string(options.MaxItemsInFilterComboBox));
  ini.SetValue(kSection, "StatisticsMode", std::to_string(options.StatisticsMode));
  WriteFlag(ini, "SkipGitIgnored", options.SkipGitIgnored, 1);
  WriteFlag(ini, "CountEachFileOnce", options.CountEachFileOnce, 1);
  WriteFlag(ini, "ChooseLanguageByContent", options.ChooseLanguageByContent, 1);
  if (!options.ExcludedFolders.empty() || ini.HasSection(kExcludedSection)) {
    ini.ClearSection(kExcludedSection);
    int n = 0;
    for (const std::string& folder : options.ExcludedFolders) {
      // Blank entries and line breaks cannot be stored (a blank one would
      // end the list when read back).
      if (folder.find_first_not_of(" \t") == std::string::npos || folder.find_first_of("\r\n") != std::string::npos) {
        continue;
      }
      if (!ini.SetValue(kExcludedSection, "Dir" + std::to_string(n), folder)) continue;
      if (++n == kExcludedMax) break;
    }
  }
  const bool saved = ini.Save(path, &error);
  return brindle::NoteSave(path, saved, error);
}

bool ReadOptions() {
  ReadOptionsFrom(PreferencesPath(), GetOptions());
  return true;
}

bool WriteOptions() { return WriteOptionsTo(PreferencesPath(), GetOptions()); }
