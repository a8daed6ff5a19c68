#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// Names in a folder, "." and ".." left out, sorted.
std::vector<std::string> FolderEntries(const std::string& path);

// While it lives, no file of the process may grow beyond `bytes` (writes
// past it fail with EFBIG, as on a full disk, and SIGXFSZ is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long m_previous = 0;
  void (*m_handler)(int) = nullptr;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view content);
void RemoveTree(const std::string& path);
bool RunningAsRoot();

}  // namespace testing_support
