#pragma once

#include <string>
#include <string_view>

namespace brindle {

bool FileExists(const std::string& path);  // any kind of file, links followed
bool IsDirectory(const std::string& path);

// Creates the folder and every missing parent. True when it exists afterwards;
// else errno says why (ENOTDIR when a file stands in the way).
bool MakeDirectories(const std::string& path);

// Reads a whole file. False (with errno in `error`) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content, int* error = nullptr);

// Writes `content` through CFileReplacer (file_replacer.h): a failed write
// never destroys the previous file, a link stays a link, a read-only or
// non-regular target is refused. Missing parent folders are created. On
// failure `error` gets errno.
bool WriteFileAtomically(const std::string& path, std::string_view content, int* error = nullptr);

// Folder part of a path, without its trailing '/'; "" when there is none.
std::string ParentFolder(const std::string& path);

}  // namespace brindle
