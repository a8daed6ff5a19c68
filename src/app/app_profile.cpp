#include "app/app_profile.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/ini_file.h"
#include "platform/save_failures.h"

std::string CAppProfile::GetProfileString(std::string_view section, std::string_view entry,
                                          std::string_view defaultValue) const {
  if (m_path.empty()) return std::string(defaultValue);
  std::string value = brindle::GetKeyValue(m_path, section, entry);
  if (value.empty()) return std::string(defaultValue);
  return value;
}

bool CAppProfile::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
  if (m_path.empty()) return false;
  brindle::CIniDocument doc;
  int error = 0;
  // An existing file that cannot be read must not be replaced by one that
  // holds only this entry.
  if (!doc.Load(m_path, &error) && error != ENOENT && error != ENOTDIR) {
    return brindle::NoteUnreadable(m_path, error);
  }
  if (!doc.SetValue(section, entry, value)) return false;
  const bool saved = doc.Save(m_path, &error);
  return brindle::NoteSave(m_path, saved, error);
}

CAppProfile& AppProfile() {
  static CAppProfile profile;
  return profile;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One "%d": blanks, an optional sign, at least one digit.
bool ScanInt(std::string_view text, size_t& pos, int& value) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const size_t digitsStart = pos;
  long long magnitude = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
    ++pos;
  }
  if (pos == digitsStart) return false;
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) return false;
  value = static_cast<int>(signedValue);
  return true;
}

}  // namespace

bool ParseWindowPlacement(std::string_view text, WindowPlacement& out) {
  int values[6] = {};
  size_t pos = 0;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != ',') return false;
      ++pos;
    }
    if (!ScanInt(text, pos, values[i])) return false;
  }
  out = WindowPlacement{values[0], values[1], values[2], values[3], values[4], values[5]};
  return true;
}

std::string FormatWindowPlacement(const WindowPlacement& p) {
  char buffer[6 * 12 + 8];
  std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d,%d,%d", p.left, p.top, p.right, p.bottom, p.showCmd, p.flags);
  return buffer;
}
