#include "languages/data_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/c_number.h"
#include "platform/file_replacer.h"
#include "platform/file_utils.h"
#include "platform/string_utils.h"
#include "platform/trace.h"

namespace {

std::mutex g_foldersMutex;
DataFolders g_folders;
bool g_foldersSet = false;

const BuiltInDataFile* g_builtIn = nullptr;
std::size_t g_builtInCount = 0;

std::string SystemErrorText(int code) { return std::strerror(code); }

// Path of the running executable, as the kernel knows it.
std::string ExecutablePath() {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return std::string();
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

void StripTrailingSlashes(std::string& folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
}

std::string ExecutableFolder(const std::string& executablePath) {
  const std::size_t slash = executablePath.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : executablePath.substr(0, slash + 1);
  StripTrailingSlashes(folder);
  return folder;
}

std::string ParentOf(const std::string& folder) {
  const std::size_t parent = folder.find_last_of('/');
  return parent == std::string::npos ? folder : folder.substr(0, parent);
}

std::string AccountHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
    return std::string();
  }
  return found->pw_dir;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

DataFolders OldLayout(const std::string& folder) {
  DataFolders folders;
  folders.app = folder;
  folders.defaults = folder + "/dat/default";
  folders.user = folder + "/dat/user";
  folders.help = folder + "/help";
  folders.kind = DataFolders::Kind::Beside;
  return folders;
}

}  // namespace

std::string UserConfigFolder(const std::string& configHome, const std::string& home) {
  std::string base;
  if (!configHome.empty() && configHome.front() == '/') {
    base = configHome;
  } else {
    std::string h = !home.empty() && home.front() == '/' ? home : AccountHome();
    // Without any home the user copies stay in the working folder's
    // .config rather than at the root of the file system.
    base = (h.empty() ? std::string(".") : h);
    StripTrailingSlashes(base);
    base += "/.config";
  }
  StripTrailingSlashes(base);
  return base + "/tallyfox";
}

std::string AppFolderForExecutable(const std::string& executablePath) {
  const std::string folder = ExecutableFolder(executablePath);
  if (brindle::FileExists(folder + "/dat/default/filter_tree.xml")) return folder;
  // Only one level up is tried, and it is not tested: a binary in bin/ beside
  // dat/ finds the tree above it.
  return ParentOf(folder);
}

DataFolders DataFoldersForExecutable(const std::string& executablePath, const std::string& configHome,
                                     const std::string& home) {
  const std::string app = AppFolderForExecutable(executablePath);
  DataFolders folders = OldLayout(app);
  if (brindle::FileExists(folders.defaults + "/filter_tree.xml")) {
    if (!brindle::IsDirectory(folders.user)) folders.user = UserConfigFolder(configHome, home);
    return folders;
  }
  const std::string share = app + "/share/tallyfox";
  folders.user = UserConfigFolder(configHome, home);
  if (brindle::FileExists(share + "/filter_tree.xml")) {
    folders.defaults = share;
    folders.help = share + "/help";
    folders.kind = DataFolders::Kind::Installed;
  } else {
    folders.kind = DataFolders::Kind::NotFound;
  }
  return folders;
}

void FindAppFolder() {
  std::string exe = ExecutablePath();
  if (exe.empty()) {
    // No /proc: the working folder stands in for the executable's folder
    // rather than the file system root.
    std::vector<char> cwd(PATH_MAX + 1);
    exe = (::getcwd(cwd.data(), cwd.size()) ? std::string(cwd.data()) : std::string(".")) + "/tallyfox";
    brindle::Trace("Cannot read /proc/self/exe; application folder taken from %s\n", exe.c_str());
  }
  SetDataFolders(DataFoldersForExecutable(exe, Environment("XDG_CONFIG_HOME"), Environment("HOME")));
}

void SetDataFolders(const DataFolders& folders) {
  std::lock_guard<std::mutex> lock(g_foldersMutex);
  g_folders = folders;
  g_foldersSet = true;
}

void SetAppFolder(const std::string& folder) { SetDataFolders(OldLayout(folder)); }

const DataFolders& GetDataFolders() {
  bool set;
  {
    std::lock_guard<std::mutex> lock(g_foldersMutex);
    set = g_foldersSet;
  }
  if (!set) FindAppFolder();
  return g_folders;
}

const std::string& AppFolder() { return GetDataFolders().app; }

void RegisterBuiltInDataFiles(const BuiltInDataFile* files, std::size_t count) {
  std::lock_guard<std::mutex> lock(g_foldersMutex);
  g_builtIn = files;
  g_builtInCount = count;
}

const BuiltInDataFile* FindBuiltInDataFile(const std::string& path) {
  const std::string_view prefix = kBuiltInFolder;
  if (path.size() <= prefix.size() + 1 || path.compare(0, prefix.size(), prefix) != 0 ||
      path[prefix.size()] != '/') {
    return nullptr;
  }
  const std::string_view name = std::string_view(path).substr(prefix.size() + 1);
  std::lock_guard<std::mutex> lock(g_foldersMutex);
  for (std::size_t i = 0; i < g_builtInCount; ++i) {
    if (name == g_builtIn[i].name) return &g_builtIn[i];
  }
  return nullptr;
}

bool UseBuiltInDataWhenNoneFound() {
  DataFolders folders = GetDataFolders();
  if (folders.kind != DataFolders::Kind::NotFound || !FindBuiltInDataFile(std::string(kBuiltInFolder) + "/filter_tree.xml")) {
    return false;
  }
  folders.defaults = kBuiltInFolder;
  SetDataFolders(folders);
  return true;
}

namespace {

struct ElementShape {
  std::size_t deepest = 0;
  std::size_t elements = 0;
};

// Deepest element nesting and number of elements in the text, counted the
// way the parser nests: comments, declarations, CDATA and quoted attribute
// values hold no tags. The parser recurses once per level, so a deep enough
// file would exhaust the stack, and every element costs memory: both are
// measured before parsing.
ElementShape MeasureElements(std::string_view text) {
  ElementShape shape;
  std::size_t depth = 0, i = 0;
  const auto skipPast = [&text](std::size_t from, std::string_view end) {
    const std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      const std::size_t tag = text.find('<', i);
      i = tag == std::string_view::npos ? text.size() : tag;
    } else if (text.compare(i, 4, "<!--") == 0) {
      i = skipPast(i + 4, "-->");
    } else if (text.compare(i, 9, "<![CDATA[") == 0) {
      i = skipPast(i + 9, "]]>");
    } else if (text.compare(i, 2, "<?") == 0) {
      i = skipPast(i + 2, "?>");
    } else if (text.compare(i, 2, "<!") == 0) {
      i = skipPast(i + 2, ">");
    } else if (text.compare(i, 2, "</") == 0) {
      if (depth > 0) --depth;
      i = skipPast(i + 2, ">");
    } else {
      char quote = 0;
      std::size_t j = i + 1;
      for (; j < text.size(); ++j) {
        const char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      ++shape.elements;
      if (j >= text.size() || text[j - 1] != '/') shape.deepest = std::max(shape.deepest, ++depth);
      i = j + 1;
    }
  }
  return shape;
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

// The parser, reading bytes as they stand, keeps only the low byte of a
// character reference (&#x263A; would read as ':'): references to
// characters above U+007F are turned into their UTF-8 bytes first, outside
// comments, CDATA sections and processing instructions. A reference that
// names no character is left to the parser.
std::string DecodeWideReferences(std::string text) {
  if (text.find("&#") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  const auto copyPast = [&](std::string_view end) {
    const std::size_t at = text.find(end, i);
    const std::size_t stop = at == std::string::npos ? text.size() : at + end.size();
    out.append(text, i, stop - i);
    i = stop;
  };
  while (i < text.size()) {
    if (text.compare(i, 4, "<!--") == 0) {
      copyPast("-->");
    } else if (text.compare(i, 9, "<![CDATA[") == 0) {
      copyPast("]]>");
    } else if (text.compare(i, 2, "<?") == 0) {
      copyPast("?>");
    } else if (text.compare(i, 2, "&#") == 0) {
      const bool hex = i + 2 < text.size() && (text[i + 2] == 'x' || text[i + 2] == 'X');
      std::size_t j = i + (hex ? 3 : 2);
      uint32_t value = 0;
      std::size_t digits = 0;
      for (; j < text.size() && digits <= 8; ++j, ++digits) {
        const char c = text[j];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      }
      const bool valid = digits > 0 && digits <= 8 && j < text.size() && text[j] == ';' && value > 0x7F &&
                         value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
      if (valid) {
        AppendUtf8(out, value);
        i = j + 1;
      } else {
        out += text[i++];
      }
    } else if (text[i] == '<' || text[i] == '&') {
      out += text[i++];
    } else {
      // Up to the next byte that can begin anything of the above.
      std::size_t next = i;
      while (next < text.size() && text[next] != '<' && text[next] != '&') ++next;
      out.append(text, i, next - i);
      i = next;
    }
  }
  return out;
}

}  // namespace

bool LoadDataDocument(TiXmlDocument& document, const std::string& path, std::string& error) {
  error.clear();
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<unsigned long long>(st.st_size) > kMaxDataFileSize) {
    error = "Failed to open file: the file is too large (" + std::to_string(st.st_size) + " bytes)";
    return false;
  }
  std::string text;
  int code = 0;
  if (const BuiltInDataFile* builtIn = FindBuiltInDataFile(path)) {
    text.assign(reinterpret_cast<const char*>(builtIn->bytes), builtIn->size);
  } else if (!brindle::ReadWholeFile(path, text, &code)) {
    error = "Failed to open file: " + (code == EINVAL ? std::string("not a regular file") : SystemErrorText(code));
    return false;
  }
  if (text.size() > kMaxDataFileSize) {
    error = "Failed to open file: the file is too large (" + std::to_string(text.size()) + " bytes)";
    return false;
  }
  // The parser stops at a NUL byte, which would hide the rest of the file.
  if (text.find('\0') != std::string::npos) {
    error = "Not a text file: it holds a NUL byte";
    return false;
  }
  const ElementShape shape = MeasureElements(text);
  if (shape.deepest > kMaxDataFileDepth) {
    error = "Elements are nested more than " + std::to_string(kMaxDataFileDepth) + " levels deep";
    return false;
  }
  const std::size_t allowed =
      std::min(kMaxDataFileElements, kFreeDataFileElements + text.size() / kMinBytesPerDataFileElement);
  if (shape.elements > allowed) {
    error = "The file holds " + std::to_string(shape.elements) + " elements in " + std::to_string(text.size()) +
            " bytes; a data file may hold at most " + std::to_string(kMaxDataFileElements) +
            ", and beyond " + std::to_string(kFreeDataFileElements) + " at most one per " +
            std::to_string(kMinBytesPerDataFileElement) + " bytes";
    return false;
  }
  std::size_t begin = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) begin = 3;
  // Line ends as the parser's own file loading normalises them.
  std::string normalised;
  if (text.find('\r', begin) == std::string::npos) {
    text.erase(0, begin);
    normalised.swap(text);
  } else {
    normalised.reserve(text.size() - begin);
    for (std::size_t i = begin; i < text.size(); ++i) {
      if (text[i] == '\r') {
        normalised.push_back('\n');
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        normalised.push_back(text[i]);
      }
    }
  }
  std::string().swap(text);  // only one copy of a large file at a time
  document.ClearError();
  document.Clear();
  // Legacy encoding: every byte stands for itself, as the rest of the system
  // treats text, and no multi-byte sequence can swallow a closing quote.
  normalised = DecodeWideReferences(std::move(normalised));
  document.Parse(normalised.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  if (document.Error()) {
    error = document.ErrorDesc();
    if (document.ErrorRow() > 0) {
      error += " (line " + std::to_string(document.ErrorRow()) + ", column " +
               std::to_string(document.ErrorCol()) + ")";
    }
    return false;
  }
  return true;
}

bool ReadDataFileVersion(const std::string& path, std::string& version) {
  TiXmlDocument document(path);
  std::string error;
  if (!LoadDataDocument(document, path, error)) return false;
  const TiXmlElement* header = document.FirstChildElement("header");
  if (!header) return false;
  const char* value = header->Attribute("version");
  if (!value) return false;
  version = value;
  return true;
}

bool ParseDataFileVersion(const std::string& version, uint32_t& packed, int32_t& build) {
  std::vector<std::string> pieces;
  CStringUtils::Split(version, '.', pieces, 0, 1);
  if (pieces.size() != 4) return false;
  uint32_t value = 0;
  for (int i = 0; i < 3; ++i) {
    const int32_t part = brindle::ParseDecimalInt(pieces[static_cast<std::size_t>(i)]);
    if (part < 0 || part > 255) return false;
    value = (value | static_cast<uint32_t>(part)) << 8;
  }
  const int32_t buildNumber = brindle::ParseDecimalInt(pieces[3]);
  if (buildNumber <= 0) return false;
  packed = value;
  build = buildNumber;
  return true;
}

namespace {

// The version test of DATA_FILE_READ; traces what it found.
bool AcceptedVersion(const std::string& path) {
  std::string version;
  if (!ReadDataFileVersion(path, version)) return false;
  uint32_t packed = 0;
  int32_t build = 0;
  if (!ParseDataFileVersion(version, packed, build)) return false;
  brindle::Trace("File: [%s], Version: [%08X], Build: [%d]\n", path.c_str(), packed, build);
  return (packed & 0xFFFF0000u) >= 0x01000000u;
}

}  // namespace

bool IsAcceptedDataFile(const std::string& path) {
  return brindle::FileExists(path) && AcceptedVersion(path);
}

std::string ResolveDataFile(const std::string& fileName, int mode, const std::string& baseFolder) {
  std::string user, fallback;
  if (baseFolder.empty()) {
    const DataFolders& folders = GetDataFolders();
    user = folders.user + "/" + fileName;
    fallback = folders.defaults + "/" + fileName;
  } else {
    user = baseFolder + "/dat/user/" + fileName;
    fallback = baseFolder + "/dat/default/" + fileName;
  }
  switch (mode) {
    case DATA_FILE_READ:
      return IsAcceptedDataFile(user) ? user : fallback;
    case DATA_FILE_USER:
      return user;
    case DATA_FILE_DEFAULT:
      return fallback;
    default:
      return std::string();
  }
}

bool AddDataFileHeader(TiXmlDocument& document) {
  auto* header = new TiXmlElement("header");
  header->SetAttribute("version", DATA_FILE_VERSION);
  return document.LinkEndChild(header) != nullptr;
}

namespace {

// Keeps a copy that would not be read back (and so would be lost by the
// save) as <path>.bak. A hard link keeps even a copy we cannot read.
bool KeepRejectedCopy(const std::string& path, std::string& error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return true;
  if (IsAcceptedDataFile(path)) return true;
  const std::string backup = path + ".bak";
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
    error = "Cannot replace " + backup + ": " + SystemErrorText(errno);
    return false;
  }
  if (::link(path.c_str(), backup.c_str()) == 0) return true;
  std::string content;
  int code = 0;
  if (brindle::ReadWholeFile(path, content, &code) && brindle::WriteFileAtomically(backup, content, &code)) {
    return true;
  }
  error = "Cannot keep the previous copy as " + backup + ": " + SystemErrorText(code);
  return false;
}

}  // namespace

bool SaveDataDocument(const TiXmlDocument& document, const std::string& path, std::string& error) {
  error.clear();
  TiXmlPrinter printer;
  if (!document.Accept(&printer)) {
    error = "The document could not be printed";
    return false;
  }
  const std::string folder = brindle::ParentFolder(path);
  if (!folder.empty() && !brindle::MakeDirectories(folder)) {
    error = "Cannot create the folder " + folder + ": " + SystemErrorText(errno);
    return false;
  }
  // Checked and opened before the old copy is kept: a read-only copy or a
  // link that leads nowhere is refused with nothing changed, and the copy
  // kept is the file a link names, beside it.
  brindle::CFileReplacer file;
  const auto failed = [&file, &path, &error] {
    error = file.Describe(path);
    if (!error.empty()) error[0] = 'C';
    return false;
  };
  if (!file.Open(path)) return failed();
  if (!KeepRejectedCopy(file.Target(), error)) return false;
  if (!file.Write(printer.Str()) || !file.Commit()) return failed();
  return true;
}
