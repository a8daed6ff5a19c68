#pragma once

#include <string>
#include <string_view>
#include <utility>

// The application profile: the window framework's own settings (the main
// window's placement, the result table's layout). It is an INI file of its
// own in the user data folder, beside preferences.ini but never that file.
class CAppProfile {
 public:
  CAppProfile() = default;
  explicit CAppProfile(std::string path) : m_path(std::move(path)) {}

  // Full path of the INI file. Without a path, reads give the default and
  // writes fail.
  void SetPath(std::string path) { m_path = std::move(path); }
  const std::string& GetPath() const { return m_path; }

  // The entry's text; `defaultValue` when the file, the section or the entry
  // is absent or the entry is empty.
  std::string GetProfileString(std::string_view section, std::string_view entry,
                               std::string_view defaultValue = {}) const;
  // Replaces the one entry and keeps every other line of the file; the file
  // is replaced atomically (a failed write leaves the old file) and a missing
  // folder is created. False when nothing was written: no path, an entry or
  // value holding a line break, a file that exists but cannot be read, or a
  // failed write.
  bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);

 private:
  std::string m_path;
};

// The process's profile; the application sets its path at start-up.
CAppProfile& AppProfile();

// File name of the profile in the user data folder.
constexpr const char* APP_PROFILE_FILE_NAME = "tallyfox.ini";

// A window placement as the profile stores it, "%d,%d,%d,%d,%d,%d": the
// normal (restored) rectangle with exclusive right and bottom edges, the show
// state and the placement flags.
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int showCmd = SHOW_NORMAL;
  int flags = 0;

  static constexpr int SHOW_NORMAL = 1;
  static constexpr int SHOW_MINIMIZED = 2;
  static constexpr int SHOW_MAXIMIZED = 3;
  static constexpr int FLAG_SET_MIN_POSITION = 1;
  static constexpr int FLAG_RESTORE_TO_MAXIMIZED = 2;

  bool operator==(const WindowPlacement&) const = default;
};

// Reads six integers the way "%d,%d,%d,%d,%d,%d" scans them: blanks before a
// number are skipped, each comma must follow its number at once, and text
// after the sixth number is not looked at. False (and `out` untouched) when
// fewer than six are read or a number does not fit in an int.
bool ParseWindowPlacement(std::string_view text, WindowPlacement& out);
std::string FormatWindowPlacement(const WindowPlacement& placement);
