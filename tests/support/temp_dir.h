#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// A fresh folder under $TMPDIR, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  // path() + "/" + relative
  std::string operator/(std::string_view relative) const;

  // Writes a file below the folder (parents created) and returns its full path.
  std::string Write(std::string_view relative, std::string_view content) const;
  std::string MakeDir(std::string_view relative) const;

 private:
  std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view content);
void RemoveTree(const std::string& path);
bool RunningAsRoot();

}  // namespace testing_support
