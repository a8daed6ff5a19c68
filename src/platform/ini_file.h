#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// An INI file held as its lines, so that changing one key keeps every other
// line (comments, blank lines, other sections, the line ends) as it was.
// Section and key names are compared without regard to ASCII letter case.
class CIniDocument {
 public:
  // Reads the file; a missing or unreadable file gives an empty document and
  // false, with errno in `error`.
  bool Load(const std::string& path, int* error = nullptr);
  void Parse(std::string_view text);

  std::optional<std::string> GetValue(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;

  // Replaces the key's value in place, or appends the key to its section, or
  // appends the section with the key at the end of the file. A key or value
  // holding a line break cannot be stored (it would forge other lines) and
  // gives false; so does an empty key, a key with '=', and one that starts
  // with '[', ';' or '#' (it would read as a header or a comment).
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes every key of the section; its header, comments and blank lines stay.
  void ClearSection(std::string_view section);

  std::string Text() const;
  // Written atomically (see WriteFileAtomically); folders are created.
  bool Save(const std::string& path, int* error = nullptr) const;

 private:
  struct Line {
    std::string text;  // without its line end
    const char* end = "";  // "\n", "\r\n" or "" for a last line without one
  };
  // Index of the section's header line, or -1.
  int FindSection(std::string_view section) const;
  // Index of the key's line within the section starting after `header`, or -1.
  int FindKey(int header, std::string_view key) const;
  int SectionEnd(int header) const;  // index after the last line of the section
  const char* NewLineEnd() const;

  std::vector<Line> m_lines;
};

// The value text of `key` in section `section` of the INI file; empty when
// the file, the section or the key is absent.
std::string GetKeyValue(const std::string& file, std::string_view section, std::string_view key);

// Writes one key (as described for CIniDocument::SetValue) and replaces the
// file atomically. False when the file could not be written.
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);
// Removes every key of a section, replacing the file atomically.
bool EmptyProfileSection(const std::string& file, std::string_view section);

}  // namespace brindle
