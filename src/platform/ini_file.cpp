#include "platform/ini_file.h"

#include "platform/file_utils.h"
#include "platform/string_utils.h"

#include <cerrno>

namespace brindle {
namespace {

std::string_view Trim(std::string_view s) {
  const char* spaces = " \t\r\n\v\f";
  const std::size_t first = s.find_first_not_of(spaces);
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(spaces);
  return s.substr(first, last - first + 1);
}

bool IsComment(std::string_view trimmed) {
  return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#');
}

// The section name of a header line, or nothing.
std::optional<std::string_view> HeaderName(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

// Splits a key line into key and value; false for other lines.
bool SplitKeyLine(std::string_view text, std::string_view& key, std::string_view& value) {
  const std::string_view t = Trim(text);
  if (t.empty() || IsComment(t) || t.front() == '[') return false;
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return !key.empty();
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool CIniDocument::Load(const std::string& path, int* error) {
  std::string content;
  if (!ReadWholeFile(path, content, error)) {
    m_lines.clear();
    return false;
  }
  Parse(content);
  return true;
}

void CIniDocument::Parse(std::string_view text) {
  m_lines.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    Line line;
    if (nl == std::string_view::npos) {
      line.text.assign(text.substr(start));
      start = text.size();
    } else {
      std::size_t stop = nl;
      line.end = "\n";
      if (stop > start && text[stop - 1] == '\r') {
        --stop;
        line.end = "\r\n";
      }
      line.text.assign(text.substr(start, stop - start));
      start = nl + 1;
    }
    m_lines.push_back(std::move(line));
  }
}

int CIniDocument::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    const auto name = HeaderName(m_lines[i].text);
    if (name && CStringUtils::EqualsNoCase(*name, Trim(section))) return static_cast<int>(i);
  }
  return -1;
}

int CIniDocument::SectionEnd(int header) const {
  std::size_t i = static_cast<std::size_t>(header) + 1;
  while (i < m_lines.size() && !HeaderName(m_lines[i].text)) ++i;
  return static_cast<int>(i);
}

int CIniDocument::FindKey(int header, std::string_view key) const {
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    std::string_view k, v;
    if (SplitKeyLine(m_lines[static_cast<std::size_t>(i)].text, k, v) &&
        CStringUtils::EqualsNoCase(k, Trim(key))) {
      return i;
    }
  }
  return -1;
}

bool CIniDocument::HasSection(std::string_view section) const { return FindSection(section) >= 0; }

std::optional<std::string> CIniDocument::GetValue(std::string_view section, std::string_view key) const {
  const int header = FindSection(section);
  if (header < 0) return std::nullopt;
  const int line = FindKey(header, key);
  if (line < 0) return std::nullopt;
  std::string_view k, v;
  SplitKeyLine(m_lines[static_cast<std::size_t>(line)].text, k, v);
  return std::string(v);
}

const char* CIniDocument::NewLineEnd() const {
  for (const Line& line : m_lines) {
    if (*line.end) return line.end;
  }
  return "\n";
}

bool CIniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view k = Trim(key);
  const std::string_view s = Trim(section);
  // A key line that began with '[', ';' or '#' would read back as a header
  // or a comment, and the value would be lost.
  if (k.empty() || s.empty() || k.find('=') != std::string_view::npos || HasLineBreak(k) ||
      k.front() == '[' || IsComment(k) ||
      HasLineBreak(value) || HasLineBreak(s) || s.find(']') != std::string_view::npos) {
    return false;
  }
  std::string text;
  text.append(k).append("=").append(Trim(value));
  const char* eol = NewLineEnd();

  int header = FindSection(s);
  if (header < 0) {
    if (!m_lines.empty() && !*m_lines.back().end) m_lines.back().end = eol;
    std::string sectionLine;
    sectionLine.reserve(s.size() + 2);
    sectionLine.append("[").append(s).append("]");
    m_lines.push_back({std::move(sectionLine), eol});
    m_lines.push_back({text, eol});
    return true;
  }
  const int existing = FindKey(header, k);
  if (existing >= 0) {
    m_lines[static_cast<std::size_t>(existing)].text = text;
    return true;
  }
  // After the last non-blank line of the section, so a blank line that
  // separates it from the next section stays where it is.
  int insert = SectionEnd(header);
  while (insert > header + 1 && Trim(m_lines[static_cast<std::size_t>(insert - 1)].text).empty()) --insert;
  const std::size_t at = static_cast<std::size_t>(insert);
  if (at == m_lines.size() && !m_lines.empty() && !*m_lines.back().end) m_lines.back().end = eol;
  m_lines.insert(m_lines.begin() + insert, Line{text, eol});
  return true;
}

void CIniDocument::ClearSection(std::string_view section) {
  const int header = FindSection(section);
  if (header < 0) return;
  const int end = SectionEnd(header);
  std::vector<Line> kept;
  kept.reserve(m_lines.size());
  for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
    std::string_view k, v;
    if (i > header && i < end && SplitKeyLine(m_lines[static_cast<std::size_t>(i)].text, k, v)) continue;
    kept.push_back(std::move(m_lines[static_cast<std::size_t>(i)]));
  }
  m_lines = std::move(kept);
}

std::string CIniDocument::Text() const {
  std::string out;
  for (const Line& line : m_lines) out.append(line.text).append(line.end);
  return out;
}

bool CIniDocument::Save(const std::string& path, int* error) const {
  return WriteFileAtomically(path, Text(), error);
}

std::string GetKeyValue(const std::string& file, std::string_view section, std::string_view key) {
  CIniDocument doc;
  if (!doc.Load(file)) return std::string();
  return doc.GetValue(section, key).value_or(std::string());
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value) {
  // A file that exists but cannot be read is left alone rather than replaced.
  CIniDocument doc;
  int error = 0;
  if (!doc.Load(file, &error) && error != ENOENT) return false;
  if (!doc.SetValue(section, key, value)) return false;
  return doc.Save(file);
}

bool EmptyProfileSection(const std::string& file, std::string_view section) {
  CIniDocument doc;
  if (!doc.Load(file)) return true;
  doc.ClearSection(section);
  return doc.Save(file);
}

}  // namespace brindle
