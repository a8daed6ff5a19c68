#include "job/dir_enum.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "job/dir_read_ahead.h"
#include "job/file_type_matcher.h"
#include "job/walk_filter.h"
#include "platform/stdio_ex_file.h"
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

int FileVisitor::VisitPending(const std::string& path, const HeadQuery& query) {
  CStdioExFile reader;
  const CFileTypeRule* rule = ReadHeadAndDecide(path, query, reader);
  return rule ? Visit(path, *rule) : GetCount();
}

const CFileTypeRule* FindFileTypeRuleOfFile(const CFileTypeRuleList& rules, const std::string& path,
                                            const std::string& name) {
  const CFileTypeMatcher matcher(rules);
  std::string scratch;
  const NameMatch match = matcher.Match(name, scratch);
  if (!match.byHead) return match.rule;
  CStdioExFile reader;
  return ReadHeadAndDecide(path, match.head, reader);
}

const CFileTypeRule* FindFileTypeRule(const CFileTypeRuleList& rules, const std::string& name) {
  for (const auto& rule : rules) {
    if (rule && MatchPatternList(rule->patterns, name)) return rule.get();
  }
  return nullptr;
}

namespace {

// The entries of one folder: read now with readdir, or from a listing read
// ahead. Both give the same entries in the same order and end with the same
// error.
class EntrySource {
 public:
  explicit EntrySource(const std::string& path) {
    m_dir.emplace(path);
    if (!m_dir->get()) m_error = errno;
  }
  explicit EntrySource(DirListing listing) : m_own(std::move(listing)), m_listing(&m_own), m_fromListing(true) {}
  // A listing that outlives the source.
  explicit EntrySource(const DirListing* listing) : m_listing(listing), m_fromListing(true) {}

  // False at the end; Error() then tells why it ended.
  bool Next(const char*& name, unsigned char& type) {
    if (m_fromListing) {
      if (m_next == m_listing->entries.size()) {
        m_error = m_listing->error;
        return false;
      }
      name = m_listing->NameAt(m_next);
      type = m_listing->entries[m_next].second;
      ++m_next;
      return true;
    }
    if (!m_dir->get()) return false;
    errno = 0;
    const dirent* entry = ::readdir(m_dir->get());
    if (!entry) {
      m_error = errno;
      return false;
    }
    name = entry->d_name;
    type = entry->d_type;
    return true;
  }
  int Error() const { return m_error; }

 private:
  std::optional<DirHandle> m_dir;
  int m_error = 0;
  DirListing m_own;
  const DirListing* m_listing = nullptr;
  bool m_fromListing = false;
  std::size_t m_next = 0;
};

struct QueuedFolder {
  std::string path;
  bool requested = false;  // asked of the read-ahead
  // Filtered walks: the scope of the folder holding it (null for the
  // walked folder itself) and how the filter took it.
  std::shared_ptr<const CWalkScope> parent = nullptr;
  CWalkFilter::Verdict verdict = CWalkFilter::Verdict::Take;
};

}  // namespace

int EnumDirectoryIt(const std::string& folder, const CFileTypeRuleList& rules, bool includeSubfolders,
                    FileVisitor& visitor, CancelPoll& poll, std::string* failedFolder, int readAheadThreads,
                    CWalkFilter* filter, const CFileTypeMatcher* sharedMatcher) {
  std::shared_ptr<const CWalkScope> rootScope;
  if (filter) {
    rootScope = filter->EnterRoot(folder);
    if (!rootScope) return 0;
  }
  std::deque<QueuedFolder> queue;
  queue.push_back({folder, false});
  std::string path;  // reused for every entry
  std::string scratch;
  // Every name meets every rule: the rules are indexed once per walk, or
  // once for all walks of a job.
  std::optional<CFileTypeMatcher> ownMatcher;
  if (!sharedMatcher) ownMatcher.emplace(rules);
  const CFileTypeMatcher& matcher = sharedMatcher ? *sharedMatcher : *ownMatcher;

  // Folders are asked of the read-ahead in queue order, so those asked for
  // are the front of the queue. It starts with the first subfolder.
  std::unique_ptr<CDirReadAhead> readAhead;
  std::size_t requested = 0;
  const auto requestQueued = [&]() {
    if (readAheadThreads <= 0) return;
    if (!readAhead) readAhead = std::make_unique<CDirReadAhead>(readAheadThreads);
    while (requested < queue.size() && readAhead->Request(queue[requested].path)) queue[requested++].requested = true;
  };
  std::shared_ptr<const CWalkScope> scope;
  const auto enqueue = [&](const std::string& subfolder, CWalkFilter::Verdict taken) {
    queue.push_back({subfolder, false, scope, taken});
    requestQueued();
  };
  CWalkFilter::Verdict verdict = CWalkFilter::Verdict::Take;
  DirListing filterListing;  // reused, so that its buffers stay

  while (!queue.empty()) {
    QueuedFolder current = std::move(queue.front());
    queue.pop_front();
    if (current.requested) --requested;
    std::optional<EntrySource> source;
    FolderHints hints;
    if (filter && current.parent) {
      // A filtered walk reads the whole listing first: it tells whether
      // the folder holds ignore rules or a repository of its own.
      DirListing& listing = filterListing;
      if (current.requested) {
        listing = readAhead->TakeOldest();
      } else {
        listing.Read(current.path);
      }
      hints.known = listing.error == 0;
      for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const char* entryName = listing.NameAt(i);
        if (entryName[0] != '.') continue;
        if (std::strcmp(entryName, ".gitignore") == 0) hints.gitignore = true;
        if (std::strcmp(entryName, ".git") == 0) hints.git = true;
      }
      source.emplace(&listing);
    } else if (current.requested) {
      source.emplace(readAhead->TakeOldest());
    } else {
      source.emplace(current.path);
    }
    EntrySource& entries = *source;
    if (readAhead) requestQueued();
    if (filter) {
      scope = current.parent ? filter->EnterFolder(current.parent, current.path, current.verdict, hints) : rootScope;
      if (!scope) continue;  // walked already
    }

    const char* name = nullptr;
    unsigned char type = DT_UNKNOWN;
    while (entries.Next(name, type)) {
      if (poll.ShouldStop()) {
        brindle::Trace("The EnumDirectoryIt process is cancelled\n");
        return -1;
      }
      // Hidden entries (also "." and "..") are skipped with all they hold.
      if (name[0] == '.') continue;

      if (type == DT_DIR) {
        if (includeSubfolders) {
          if (filter && (verdict = filter->TakeFolder(*scope, name)) == CWalkFilter::Verdict::Skip) continue;
          JoinPath(path, current.path, name);
          enqueue(path, verdict);
        }
        continue;
      }
      if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) continue;

      // The name is matched first, so that only entries of interest cost a
      // stat call; an entry of unknown type may still be a folder to walk.
      // A name that no rule accepts may still be a script: its head says,
      // once the entry is known to be a file.
      const NameMatch match = matcher.Match(name, scratch);
      const bool wanted = match.rule || match.byHead;
      if (!wanted && !(type == DT_UNKNOWN && includeSubfolders)) continue;
      JoinPath(path, current.path, name);
      if (type != DT_REG) {
        const EntryKind kind = KindOf(type, path);
        if (kind == EntryKind::Folder) {
          if (includeSubfolders &&
              (!filter || (verdict = filter->TakeFolder(*scope, name)) != CWalkFilter::Verdict::Skip)) {
            enqueue(path, verdict);
          }
          continue;
        }
        if (kind != EntryKind::File) continue;
      }
      if (!wanted) continue;
      if (filter && !filter->TakeFile(*scope, name)) continue;
      const int result = match.byHead ? visitor.VisitPending(path, match.head) : visitor.Visit(path, *match.rule);
      if (result < 0) {
        brindle::Trace("FileVisitor request to quit\n");
        return result;
      }
    }
    const int error = entries.Error();
    if (error != 0) {
      char buffer[256];
      const char* reason = strerror_r(error, buffer, sizeof buffer);
      brindle::Trace("Find File Error: %d, %s, %s, %s\n", error, reason, current.path.c_str(), folder.c_str());
      if (failedFolder) *failedFolder = current.path;
      return error;
    }
  }
  return 0;
}
