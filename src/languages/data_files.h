#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TiXmlDocument;

enum DataFileMode { DATA_FILE_READ = 0, DATA_FILE_USER = 1, DATA_FILE_DEFAULT = 2 };

constexpr const char* DATA_FILE_VERSION = "1.0.1.183";

// Where this process finds its data files.
struct DataFolders {
  // How they were found: data beside the program (a build tree or a
  // portable copy), an installed tree (bin/ beside share/tallyfox/), or
  // nothing at all (a program copied on its own).
  enum class Kind { Beside, Installed, NotFound };

  std::string app;       // the application folder, without a trailing '/'
  std::string defaults;  // the shipped copies, never written
  std::string user;      // user copies, preferences.ini and the application profile
  std::string help;      // the help pages
  Kind kind = Kind::Beside;
};

// The folders of a program at `executablePath`:
// - dat/default/filter_tree.xml beside it or beside its parent folder: that
//   folder is the application folder, with its dat/default and help; the
//   user folder is its dat/user when that folder exists, else the user's
//   configuration folder;
// - else share/tallyfox/filter_tree.xml beside its parent folder: an installed
//   program, with the shipped data and help/ in share/tallyfox and the user
//   folder in the user's configuration folder;
// - else NotFound: the parent folder as application folder (its dat/default
//   missing) and the user's configuration folder.
// `configHome` and `home` stand for $XDG_CONFIG_HOME and $HOME (empty when unset).
DataFolders DataFoldersForExecutable(const std::string& executablePath, const std::string& configHome,
                                     const std::string& home);
// <configuration folder>/tallyfox: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config, else the home folder of the user's account.
std::string UserConfigFolder(const std::string& configHome, const std::string& home);

// The process's folders. The first use finds them (FindAppFolder) when
// neither FindAppFolder nor a setter has run yet.
const DataFolders& GetDataFolders();
void SetDataFolders(const DataFolders& folders);

// The application folder (GetDataFolders().app).
const std::string& AppFolder();
// Finds the process's folders from the running executable and the environment.
void FindAppFolder();
// The application folder rule alone, for a given executable path: its folder
// when dat/default/filter_tree.xml is beside it, else its parent folder.
std::string AppFolderForExecutable(const std::string& executablePath);
// Sets the folders to those of an application folder of the old layout:
// folder/dat/default, folder/dat/user and folder/help (tests, portable use).
void SetAppFolder(const std::string& folder);

// Data files built into the program itself, read in place of the default
// copies when no data folder was found. The texts must outlive the process.
// A program that has them registers them at start-up; their paths are then
// kBuiltInFolder + "/" + name.
constexpr const char* kBuiltInFolder = "(built-in)";
struct BuiltInDataFile {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};
void RegisterBuiltInDataFiles(const BuiltInDataFile* files, std::size_t count);
// The built-in text at `path`, or nullptr.
const BuiltInDataFile* FindBuiltInDataFile(const std::string& path);
// When no data folder was found and built-in files are registered, the
// default copies are taken from them (GetDataFolders().defaults becomes
// kBuiltInFolder). True when that happened.
bool UseBuiltInDataWhenNoneFound();

// Full path of a data file: the user copy, the default copy, or for
// DATA_FILE_READ the user copy only when it exists and carries an accepted
// version header. Empty for an unknown mode. With a base folder the copies
// are base/dat/user and base/dat/default; without one, those of
// GetDataFolders().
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
// What a data file may hold, so that memory stays bounded whatever it says:
// a parsed element costs about 250 bytes however short its text, so beyond
// a few thousand elements a file needs 16 bytes of text per element (real
// files have 50 or more), which keeps memory within some 16 times the
// file's size.
constexpr std::size_t kMaxDataFileElements = 1000000;
constexpr std::size_t kFreeDataFileElements = 10000;
constexpr std::size_t kMinBytesPerDataFileElement = 16;
constexpr std::size_t kMaxLanguages = 100000;
constexpr std::size_t kMaxTokensPerLanguage = 10000;
constexpr std::size_t kMaxFilePatterns = 1000000;

// Reads and parses an XML data file. Bytes are taken as they stand (8-bit
// text, no UTF-8 decoding), except that character references above U+007F
// become their UTF-8 bytes; a UTF-8 byte order mark is skipped and line ends
// become '\n'. A missing, unreadable, huge, binary or too deeply nested
// file, one of more than kMaxDataFileElements elements, or one that does not
// parse, gives false and the reason in `error` (with the line and column of a
// parse error).
bool LoadDataDocument(TiXmlDocument& document, const std::string& path, std::string& error);

// Writes a data document to a user copy. The folder is created when missing
// and the file is replaced only once the new text is complete, so a failed
// save leaves the previous copy as it was. A previous copy that would not be
// accepted for reading (damaged, unreadable, from an older release) is kept
// beside it as <path>.bak before it is replaced; when that cannot be done
// the save is refused. False with the reason in `error`.
bool SaveDataDocument(const TiXmlDocument& document, const std::string& path, std::string& error);
