#pragma once

#include <cstdint>
#include <string>

class TiXmlDocument;

enum DataFileMode { DATA_FILE_READ = 0, DATA_FILE_USER = 1, DATA_FILE_DEFAULT = 2 };

constexpr const char* DATA_FILE_VERSION = "1.0.1.183";

// The application folder, without a trailing '/'. Set by FindAppFolder.
const std::string& AppFolder();
// Finds the application folder from the running executable: its folder when
// dat/default/filter_tree.xml is beside it, else its parent folder.
void FindAppFolder();
// The rule itself, for a given executable path (used by FindAppFolder).
std::string AppFolderForExecutable(const std::string& executablePath);
// Sets the application folder directly (tests).
void SetAppFolder(const std::string& folder);

// Full path of a data file: the user copy (dat/user), the default copy
// (dat/default), or for DATA_FILE_READ the user copy only when it exists and
// carries an accepted version header. Empty for an unknown mode. An empty
// base folder means AppFolder().
std::string ResolveDataFile(const std::string& fileName, int mode, const std::string& baseFolder = std::string());

bool ReadDataFileVersion(const std::string& path, std::string& version);
bool ParseDataFileVersion(const std::string& version, uint32_t& packed, int32_t& build);
// Appends <header version="1.0.1.183"/> to the document.
bool AddDataFileHeader(TiXmlDocument& document);
