#include "app/options.h"

#include <cerrno>
#include <mutex>

#include "languages/data_files.h"
#include "platform/c_number.h"
#include "platform/ini_file.h"
#include "platform/save_failures.h"

namespace {

constexpr const char* kSection = "Options";
constexpr const char* kPreferencesFile = "preferences.ini";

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
  const bool saved = ini.Save(path, &error);
  return brindle::NoteSave(path, saved, error);
}

bool ReadOptions() {
  ReadOptionsFrom(PreferencesPath(), GetOptions());
  return true;
}

bool WriteOptions() { return WriteOptionsTo(PreferencesPath(), GetOptions()); }
