#include "cli/tree_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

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
