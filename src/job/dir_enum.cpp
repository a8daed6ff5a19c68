#include "job/dir_enum.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "job/file_type_matcher.h"
#include "platform/string_utils.h"
#include "platform/trace.h"

namespace {

class DirHandle {
 public:
  explicit DirHandle(const std::string& path) : m_dir(::opendir(path.c_str())) {}
  ~DirHandle() {
    if (m_dir) ::closedir(m_dir);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  DIR* get() const { return m_dir; }

 private:
  DIR* m_dir;
};

enum class EntryKind { Folder, File, Other };

// What an entry is, from d_type where the file system gives it. A link is
// followed only to learn whether it leads to a regular file; a link to a
// folder is never walked (no loops) and a dangling link counts as nothing.
// Only regular files are files: a pipe or a device could block or never end
// when read.
EntryKind KindOf(unsigned char type, const std::string& path) {
  struct stat st;
  switch (type) {
    case DT_DIR:
      return EntryKind::Folder;
    case DT_REG:
      return EntryKind::File;
    case DT_LNK:
      return (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? EntryKind::File : EntryKind::Other;
    case DT_UNKNOWN:
      if (::lstat(path.c_str(), &st) != 0) return EntryKind::Other;
      if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
      if (S_ISREG(st.st_mode)) return EntryKind::File;
      if (S_ISLNK(st.st_mode)) return KindOf(DT_LNK, path);
      return EntryKind::Other;
    default:
      return EntryKind::Other;
  }
}

void JoinPath(std::string& out, const std::string& folder, const char* name) {
  out.assign(folder);
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(name);
}

}  // namespace

bool MatchPatternList(const std::vector<std::string>& patterns, const std::string& name) {
  const bool nameHasDot = CStringUtils::IndexOf(name, '.') >= 0;
  for (const std::string& pattern : patterns) {
    if (!pattern.empty() && pattern.back() == '.') {
      // "name." patterns stand for names without any extension.
      if (nameHasDot) continue;
      if (CStringUtils::wildicmp(std::string_view(pattern).substr(0, pattern.size() - 1), name)) return true;
    } else if (CStringUtils::wildicmp(pattern, name)) {
      return true;
    }
  }
  return false;
}

const CFileTypeRule* FindFileTypeRule(const CFileTypeRuleList& rules, const std::string& name) {
  for (const auto& rule : rules) {
    if (rule && MatchPatternList(rule->patterns, name)) return rule.get();
  }
  return nullptr;
}

int EnumDirectoryIt(const std::string& folder, const CFileTypeRuleList& rules, bool includeSubfolders,
                    FileVisitor& visitor, CancelPoll& poll, std::string* failedFolder) {
  std::deque<std::string> queue;
  queue.push_back(folder);
  std::string path;  // reused for every entry
  std::string scratch;
  // Every name meets every rule: the rules are indexed once per walk.
  const CFileTypeMatcher matcher(rules);

  while (!queue.empty()) {
    const std::string current = std::move(queue.front());
    queue.pop_front();

    DirHandle dir(current);
    int error = dir.get() ? 0 : errno;
    while (dir.get()) {
      errno = 0;
      const dirent* entry = ::readdir(dir.get());
      if (!entry) {
        error = errno;
        break;
      }
      if (poll.ShouldStop()) {
        brindle::Trace("The EnumDirectoryIt process is cancelled\n");
        return -1;
      }
      // Hidden entries (also "." and "..") are skipped with all they hold.
      if (entry->d_name[0] == '.') continue;

      const unsigned char type = entry->d_type;
      if (type == DT_DIR) {
        if (includeSubfolders) {
          JoinPath(path, current, entry->d_name);
          queue.push_back(path);
        }
        continue;
      }
      if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) continue;

      // The name is matched first, so that only entries of interest cost a
      // stat call; an entry of unknown type may still be a folder to walk.
      const CFileTypeRule* rule = matcher.Find(entry->d_name, scratch);
      if (!rule && !(type == DT_UNKNOWN && includeSubfolders)) continue;
      JoinPath(path, current, entry->d_name);
      if (type != DT_REG) {
        const EntryKind kind = KindOf(type, path);
        if (kind == EntryKind::Folder) {
          if (includeSubfolders) queue.push_back(path);
          continue;
        }
        if (kind != EntryKind::File) continue;
      }
      if (!rule) continue;
      const int result = visitor.Visit(path, *rule);
      if (result < 0) {
        brindle::Trace("FileVisitor request to quit\n");
        return result;
      }
    }
    if (error != 0) {
      char buffer[256];
      const char* reason = strerror_r(error, buffer, sizeof buffer);
      brindle::Trace("Find File Error: %d, %s, %s, %s\n", error, reason, current.c_str(), folder.c_str());
      if (failedFolder) *failedFolder = current;
      return error;
    }
  }
  return 0;
}
