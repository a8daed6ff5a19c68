#include "app/source_folders.h"

#include <algorithm>
#include <cerrno>

#include "app/options.h"
#include "platform/c_number.h"
#include "platform/file_utils.h"
#include "platform/ini_file.h"
#include "platform/trace.h"

namespace {

constexpr const char* kLastFolderKey = "LastSelectedSrcFolder";

std::string NumberedKey(const char* name, int n) { return std::string(name) + std::to_string(n); }

// A blank path would be stored as an empty value, which ends the list when it
// is read back and so would lose every later row.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

}  // namespace

int CSourceFolderList::AddSourceFolder(const std::string& path, int32_t state, COptions& options) {
  m_rows.push_back(Row{path, state});
  options.LastSelectedSrcFolder = path;
  const int row = Count() - 1;
  Notify(Change::Inserted, row);
  return row;
}

int CSourceFolderList::AddSourceFolder(const std::string& path, int32_t state) {
  return AddSourceFolder(path, state, GetOptions());
}

void CSourceFolderList::RemoveRow(int row) {
  if (row < 0 || row >= Count()) return;
  m_rows.erase(m_rows.begin() + row);
  Notify(Change::Removed, row);
}

void CSourceFolderList::RemoveRows(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // From the last, so that the indexes still to come stay valid.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) RemoveRow(*it);
}

void CSourceFolderList::RemoveAll() {
  m_rows.clear();
  Notify(Change::Reset, -1);
}

void CSourceFolderList::SetState(int row, int32_t state) {
  if (row < 0 || row >= Count()) return;
  Row& target = m_rows[static_cast<std::size_t>(row)];
  if (target.state == state) return;
  target.state = state;
  Notify(Change::StateChanged, row);
}

int CSourceFolderList::CountChecked() const {
  return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.state == kChecked; }));
}

std::vector<std::string> CSourceFolderList::CheckedFolders() const {
  std::vector<std::string> folders;
  for (const Row& row : m_rows) {
    if (row.state == kChecked) folders.push_back(row.path);
  }
  return folders;
}

int CSourceFolderList::AddObserver(Observer observer) {
  const int id = m_nextObserverId++;
  m_observers.emplace_back(id, std::move(observer));
  return id;
}

void CSourceFolderList::RemoveObserver(int id) {
  m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                   [id](const auto& entry) { return entry.first == id; }),
                    m_observers.end());
}

void CSourceFolderList::Notify(Change change, int row) const {
  for (const auto& [id, observer] : m_observers) {
    if (observer) observer(change, row);
  }
}

void CSourceFolderList::LoadSourceFolders(const std::string& iniPath, COptions& options) {
  if (!brindle::FileExists(iniPath)) return;
  brindle::CIniDocument ini;
  ini.Load(iniPath);
  for (int n = 0;; ++n) {
    const std::string path = ini.GetValue(kSection, NumberedKey("Dir", n)).value_or(std::string());
    if (path.empty()) break;
    std::string checked = ini.GetValue(kSection, NumberedKey("Checked", n)).value_or(std::string());
    if (checked.empty()) checked = "2";
    AddSourceFolder(path, brindle::ParseDecimalInt(checked), options);
  }
  options.LastSelectedSrcFolder = ini.GetValue(kSection, kLastFolderKey).value_or(std::string());
}

bool CSourceFolderList::SaveSourceFolders(const std::string& iniPath, const COptions& options) const {
  brindle::CIniDocument ini;
  int error = 0;
  if (!ini.Load(iniPath, &error) && error != ENOENT) return false;
  ini.ClearSection(kSection);
  int n = 0;
  for (const Row& row : m_rows) {
    // Numbered only among the rows stored, so that loading does not stop at a gap.
    if (IsBlank(row.path) || !ini.SetValue(kSection, NumberedKey("Dir", n), row.path)) {
      brindle::Trace("Source folder [%s] cannot be stored and is left out.\n", row.path.c_str());
      continue;
    }
    ini.SetValue(kSection, NumberedKey("Checked", n), std::to_string(row.state));
    ++n;
  }
  if (!ini.SetValue(kSection, kLastFolderKey, options.LastSelectedSrcFolder)) {
    ini.SetValue(kSection, kLastFolderKey, "");
  }
  return ini.Save(iniPath);
}

void CSourceFolderList::LoadSourceFolders() { LoadSourceFolders(PreferencesPath(), GetOptions()); }

bool CSourceFolderList::SaveSourceFolders() const { return SaveSourceFolders(PreferencesPath(), GetOptions()); }
