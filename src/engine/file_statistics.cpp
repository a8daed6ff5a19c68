#include "engine/file_statistics.h"

void FileStatistics::SetPath(std::string fullPath) {
  path = std::move(fullPath);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder.assign(path, 0, slash + 1);
    name.assign(path, slash + 1, std::string::npos);
  }
  // A name that is all extension (".profile") keeps it as its extension too,
  // as a base-name/extension split gives.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    extension.clear();
  } else {
    extension.assign(name, dot, std::string::npos);
  }
}
