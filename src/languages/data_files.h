#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TiXmlDocument;

enum DataFileMode { DATA_FILE_READ = 0, DATA_FILE_USER = 1, DATA_FILE_DEFAULT = 2 };

constexpr const char* DATA_FILE_VERSION = "1.0.1.183";

// The application folder, without a trailing '/'. Set by FindAppFolder (or
// SetAppFolder); the first use finds it when neither has run yet.
const std::string& AppFolder();
// Finds the application folder from the running executable: its folder when
// dat/default/filter_tree.xml is beside it, else its parent folder.
void FindAppFolder();
// The rule itself, for a given executable path (used by FindAppFolder).
std::string AppFolderForExecutable(const std::string& executablePath);
// Sets the application folder directly (tests, the command-line counter).
void SetAppFolder(const std::string& folder);

// Full path of a data file: the user copy (dat/user), the default copy
// (dat/default), or for DATA_FILE_READ the user copy only when it exists and
// carries an accepted version header. Empty for an unknown mode. An empty
// base folder means AppFolder().
std::string ResolveDataFile(const std::string& fileName, int mode, const std::string& baseFolder = std::string());

bool ReadDataFileVersion(const std::string& path, std::string& version);
bool ParseDataFileVersion(const std::string& version, uint32_t& packed, int32_t& build);
// Whether the file exists, parses and carries a version header of release
// 1.0 or later: the test that lets DATA_FILE_READ pick a user copy.
bool IsAcceptedDataFile(const std::string& path);
// Appends <header version="1.0.1.183"/> to the document.
bool AddDataFileHeader(TiXmlDocument& document);

// Data files larger than this, or with elements nested deeper than this,
// are refused rather than parsed.
constexpr std::size_t kMaxDataFileSize = 64u << 20;
constexpr std::size_t kMaxDataFileDepth = 256;

// Reads and parses an XML data file. Bytes are taken as they stand (8-bit
// text, no UTF-8 decoding), a UTF-8 byte order mark is skipped and line ends
// become '\n'. A missing, unreadable, huge, binary or too deeply nested
// file, or one that does not parse, gives false and the reason in `error` (with the line and column
// of a parse error).
bool LoadDataDocument(TiXmlDocument& document, const std::string& path, std::string& error);

// Writes a data document to a user copy. The folder is created when missing
// and the file is replaced only once the new text is complete, so a failed
// save leaves the previous copy as it was. A previous copy that would not be
// accepted for reading (damaged, unreadable, from an older release) is kept
// beside it as <path>.bak before it is replaced; when that cannot be done
// the save is refused. False with the reason in `error`.
bool SaveDataDocument(const TiXmlDocument& document, const std::string& path, std::string& error);
