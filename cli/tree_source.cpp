#include "cli/tree_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <memory>

#include "cli/interrupt.h"
#include "job/dir_enum.h"

namespace {

class Collect : public FileVisitor {
 public:
  Collect(std::size_t prefix, std::vector<TreeFile>& files) : m_prefix(prefix), m_files(files) {}
  int Visit(const std::string& path, const CFileTypeRule& rule) override {
    m_files.push_back(TreeFile{path.substr(std::min(m_prefix, path.size())), &rule});
    return 0;
  }
  int GetCount() const override { return static_cast<int>(m_files.size()); }

 private:
  std::size_t m_prefix;
  std::vector<TreeFile>& m_files;
};

// The walk stops when Ctrl+C or SIGTERM asked to.
class StopOnSignal : public CancelPoll {
 public:
  bool ShouldStop() override { return InterruptSignal() != 0; }
  void Restart() override {}
};

// The files of a revision with the blobs that hold them.
class CollectBlobs : public FileVisitor {
 public:
  CollectBlobs(std::size_t prefix, std::vector<TreeFile>& files, std::unordered_map<std::string, BlobRef>& blobs)
      : m_prefix(prefix), m_files(files), m_blobs(blobs) {}
  int Visit(const std::string&, const CFileTypeRule&) override { return 0; }
  int VisitContent(const std::string& path, const CFileTypeRule& rule, const BlobRef& blob) override {
    std::string below = path.substr(std::min(m_prefix, path.size()));
    m_blobs[below] = blob;
    m_files.push_back(TreeFile{std::move(below), &rule});
    return 0;
  }
  int GetCount() const override { return static_cast<int>(m_files.size()); }

 private:
  std::size_t m_prefix;
  std::vector<TreeFile>& m_files;
  std::unordered_map<std::string, BlobRef>& m_blobs;
};

}  // namespace

CRevisionTreeSource::CRevisionTreeSource(std::string folder, std::string revision)
    : m_folder(std::move(folder)), m_revision(std::move(revision)) {
  while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
}

bool CRevisionTreeSource::Open(std::string& error) {
  m_tree = CGitRevisionTree::Open(m_folder, m_revision, error);
  return m_tree != nullptr;
}

int CRevisionTreeSource::ListFiles(const CFileTypeRuleList& rules, bool subfolders, const WalkSettings& walk,
                                   std::vector<TreeFile>& files, std::string& failed) {
  if (!m_tree) {
    failed = Name();
    return EIO;
  }
  CollectBlobs visitor(m_folder.size() + 1, files, m_blobs);
  StopOnSignal poll;
  std::unique_ptr<CWalkFilter> filter;
  if (walk.Active()) {
    filter = std::make_unique<CWalkFilter>(walk);
    filter->StartPhase();
  }
  std::string error;
  const int result = m_tree->Walk(m_folder, rules, subfolders, visitor, poll, filter.get(), error);
  if (result > 0) failed = error;
  return result > 0 ? result : 0;
}

bool CRevisionTreeSource::Read(const std::string& path, std::string& bytes, int& error) const {
  const auto it = m_blobs.find(path);
  if (it == m_blobs.end()) {
    error = ENOENT;
    return false;
  }
  return ReadBlob(it->second, bytes, error);
}

CFolderTreeSource::CFolderTreeSource(std::string folder, int readAheadThreads)
    : m_folder(std::move(folder)), m_readAheadThreads(readAheadThreads) {
  while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
}

int CFolderTreeSource::ListFiles(const CFileTypeRuleList& rules, bool subfolders, const WalkSettings& walk,
                                 std::vector<TreeFile>& files, std::string& failed) {
  struct stat st;
  if (::stat(m_folder.c_str(), &st) != 0) {
    failed = m_folder;
    return errno;
  }
  if (!S_ISDIR(st.st_mode)) {
    failed = m_folder;
    return ENOTDIR;
  }
  Collect visitor(m_folder == "/" ? 1 : m_folder.size() + 1, files);
  StopOnSignal poll;
  // The walk of a count: the same ignore rules and excluded folders.
  std::unique_ptr<CWalkFilter> filter;
  if (walk.Active()) {
    filter = std::make_unique<CWalkFilter>(walk);
    filter->StartPhase();
  }
  const int result = EnumDirectoryIt(m_folder, rules, subfolders, visitor, poll, &failed,
                                     subfolders ? m_readAheadThreads : 0, filter.get());
  return result > 0 ? result : 0;  // a stop is seen by the caller
}

bool CFolderTreeSource::Read(const std::string& path, std::string& bytes, int& error) const {
  return ReadRegularFile(m_folder == "/" ? "/" + path : m_folder + "/" + path, bytes, error);
}

bool CFolderTreeSource::ReadRegularFile(const std::string& fullPath, std::string& bytes, int& error) {
  bytes.clear();
  const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = ::fstat(fd, &st) != 0 ? errno : EINVAL;
    ::close(fd);
    return false;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  while (true) {
    if (have == bytes.size()) bytes.resize(bytes.size() + (1 << 16));  // the file grew
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
  ::close(fd);
  return true;
}
