#include "app/source_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/options.h"
#include "platform/c_number.h"
#include "platform/file_utils.h"
#include "platform/string_utils.h"
#include "platform/save_failures.h"
#include "platform/trace.h"

namespace {

constexpr const char* kLastFolderKey = "LastSelectedSrcFolder";
constexpr const char* kSpaces = " \t\r\n\v\f";

std::string NumberedKey(const char* name, int n) { return std::string(name) + std::to_string(n); }

// A blank path would be stored as an empty value, which ends the list when it
// is read back and so would lose every later row.
bool IsBlank(std::string_view text) { return text.find_first_not_of(kSpaces) == std::string_view::npos; }

// The section is read and written in one pass over the file, following the
// same line rules as brindle's INI document, whose key-by-key access would
// make a long list quadratic in the number of rows.
std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = CStringUtils::FoldCase(c);
  return out;
}

struct IniLine {
  std::string_view text;  // without its line end
  std::string_view end;   // "\n", "\r\n" or "" for a last line without one
};

std::vector<IniLine> SplitLines(std::string_view text) {
  std::vector<IniLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back({text.substr(start), {}});
      break;
    }
    std::size_t stop = nl;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back({text.substr(start, stop - start), text.substr(stop, nl + 1 - stop)});
    start = nl + 1;
  }
  return lines;
}

std::optional<std::string_view> HeaderName(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return !key.empty();
}

// Index of the first header line of the section, or -1.
int FindSection(const std::vector<IniLine>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = HeaderName(lines[i].text);
    if (name && CStringUtils::EqualsNoCase(*name, section)) return static_cast<int>(i);
  }
  return -1;
}

std::size_t SectionEnd(const std::vector<IniLine>& lines, int header) {
  std::size_t i = static_cast<std::size_t>(header) + 1;
  while (i < lines.size() && !HeaderName(lines[i].text)) ++i;
  return i;
}

// The keys of the section, by lower-case name; the first of a repeated key counts.
std::unordered_map<std::string, std::string> ReadSection(std::string_view text, std::string_view section) {
  std::unordered_map<std::string, std::string> keys;
  const std::vector<IniLine> lines = SplitLines(text);
  const int header = FindSection(lines, section);
  if (header < 0) return keys;
  const std::size_t end = SectionEnd(lines, header);
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
    std::string_view key, value;
    if (SplitKeyLine(lines[i].text, key, value)) keys.emplace(Lower(key), std::string(value));
  }
  return keys;
}

// The text with every key line of the section replaced by `entries`, placed
// after the section's last non-blank line (the section is appended when the
// file has none); every other line is kept as it was.
std::string ReplaceSection(std::string_view text, std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
  const std::vector<IniLine> lines = SplitLines(text);
  std::string eol = "\n";
  for (const IniLine& line : lines) {
    if (!line.end.empty()) {
      eol = std::string(line.end);
      break;
    }
  }
  std::string block;
  for (const auto& [key, value] : entries) block.append(key).append("=").append(value).append(eol);

  std::string out;
  out.reserve(text.size() + block.size() + section.size() + 4);
  const int header = FindSection(lines, section);
  if (header < 0) {
    out.assign(text);
    if (!lines.empty() && lines.back().end.empty()) out.append(eol);
    out.append("[").append(section).append("]").append(eol).append(block);
    return out;
  }
  const std::size_t end = SectionEnd(lines, header);
  // Insert after the last line of the section that stays and is not blank.
  std::size_t insert = static_cast<std::size_t>(header) + 1;
  for (std::size_t i = insert; i < end; ++i) {
    std::string_view key, value;
    if (!SplitKeyLine(lines[i].text, key, value) && !Trim(lines[i].text).empty()) insert = i + 1;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == insert) out.append(block);
    std::string_view key, value;
    if (static_cast<int>(i) > header && i < end && SplitKeyLine(lines[i].text, key, value)) continue;
    out.append(lines[i].text);
    out.append(lines[i].end.empty() && i + 1 == lines.size() && insert == lines.size() ? std::string_view(eol)
                                                                                        : lines[i].end);
  }
  if (insert == lines.size()) out.append(block);
  return out;
}

}  // namespace

int CSourceFolderList::AddSourceFolder(const std::string& path, int32_t state, COptions& options) {
  m_rows.push_back(Row{path, state});
  options.LastSelectedSrcFolder = path;
  const int row = Count() - 1;
  Notify(Change::Inserted, row);
  return row;
}

void CSourceFolderList::AddSourceFolders(std::vector<Row> rows, COptions& options) {
  if (rows.empty()) return;
  const int first = Count();
  options.LastSelectedSrcFolder = rows.back().path;
  m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  Notify(Change::Appended, first);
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
  std::string text;
  brindle::ReadWholeFile(iniPath, text);  // an unreadable file reads as empty
  const auto keys = ReadSection(text, kSection);
  const auto value = [&keys](const std::string& key) {
    auto found = keys.find(Lower(key));
    return found == keys.end() ? std::string() : found->second;
  };
  std::vector<Row> rows;
  for (int n = 0;; ++n) {
    std::string path = value(NumberedKey("Dir", n));
    if (path.empty()) break;
    std::string checked = value(NumberedKey("Checked", n));
    if (checked.empty()) checked = "2";
    rows.push_back(Row{std::move(path), brindle::ParseDecimalInt(checked)});
  }
  AddSourceFolders(std::move(rows), options);
  options.LastSelectedSrcFolder = value(kLastFolderKey);
}

bool CSourceFolderList::SaveSourceFolders(const std::string& iniPath, const COptions& options) const {
  std::string text;
  int error = 0;
  // A file that exists but cannot be read is left alone, not replaced.
  if (!brindle::ReadWholeFile(iniPath, text, &error) && error != ENOENT && error != ENOTDIR) return brindle::NoteUnreadable(iniPath, error);
  const auto storable = [](const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; };
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(2 * m_rows.size() + 1);
  int n = 0;
  for (const Row& row : m_rows) {
    // Numbered only among the rows stored, so that loading does not stop at a gap.
    if (IsBlank(row.path) || !storable(row.path)) {
      brindle::Trace("Source folder [%s] cannot be stored and is left out.\n", row.path.c_str());
      continue;
    }
    entries.emplace_back(NumberedKey("Dir", n), std::string(Trim(row.path)));
    entries.emplace_back(NumberedKey("Checked", n), std::to_string(row.state));
    ++n;
  }
  const std::string& last = options.LastSelectedSrcFolder;
  entries.emplace_back(kLastFolderKey, storable(last) ? std::string(Trim(last)) : std::string());
  const bool saved = brindle::WriteFileAtomically(iniPath, ReplaceSection(text, kSection, entries), &error);
  return brindle::NoteSave(iniPath, saved, error);
}

void CSourceFolderList::LoadSourceFolders() { LoadSourceFolders(PreferencesPath(), GetOptions()); }

bool CSourceFolderList::SaveSourceFolders() const { return SaveSourceFolders(PreferencesPath(), GetOptions()); }

bool SplitRevisionRow(const std::string& text, std::string& folder, std::string& revision) {
  static constexpr std::string_view kSeparator = " @ ";
  const std::size_t at = text.rfind(kSeparator);
  if (at == std::string::npos || at == 0 || at + kSeparator.size() >= text.size()) return false;
  struct stat st;
  if (::stat(text.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  folder = text.substr(0, at);
  revision = text.substr(at + kSeparator.size());
  return revision.find_first_of(" \t") == std::string::npos;
}

std::string RevisionRow(const std::string& folder, const std::string& revision) { return folder + " @ " + revision; }
