#include "platform/file_replacer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/file_utils.h"

namespace brindle {

namespace {

// Temporary files in progress, for RemovePendingTemporaryFiles. A handful
// is enough: a process replaces one file at a time per thread.
constexpr int kPendingSlots = 16;
std::atomic<const char*> g_pending[kPendingSlots];

int Register(const char* path) {
  for (int i = 0; i < kPendingSlots; ++i) {
    const char* expected = nullptr;
    if (g_pending[i].compare_exchange_strong(expected, path)) return i;
  }
  return -1;
}

void Unregister(int& slot) {
  if (slot >= 0) g_pending[slot].store(nullptr);
  slot = -1;
}

// Room for ".", the name, "." and six random characters in a name of at
// most NAME_MAX bytes.
constexpr std::size_t kTempStemMax = 200;

std::string Quote(const std::string& path) { return "'" + path + "'"; }

}  // namespace

void RemovePendingTemporaryFiles() {
  for (auto& slot : g_pending) {
    const char* path = slot.exchange(nullptr);
    if (path) ::unlink(path);
  }
}

bool ResolveLinks(const std::string& path, std::string& resolved, int& error) {
  resolved = path;
  // The limit the kernel itself sets on links followed in one lookup.
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st;
    if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(resolved.c_str(), buffer, sizeof buffer);
    if (n < 0) {
      error = errno;
      return false;
    }
    if (static_cast<std::size_t>(n) >= sizeof buffer) {
      error = ENAMETOOLONG;
      return false;
    }
    std::string link(buffer, static_cast<std::size_t>(n));
    if (link.empty()) {
      error = ENOENT;
      return false;
    }
    if (link[0] != '/') {
      const std::string folder = ParentFolder(resolved);
      if (!folder.empty()) link = (folder == "/" ? folder : folder + "/") + link;
    }
    resolved = std::move(link);
  }
  error = ELOOP;
  return false;
}

CFileReplacer::~CFileReplacer() { Abort(); }

bool CFileReplacer::Fail(Failure failure, int error) {
  m_failure = failure;
  m_error = error != 0 ? error : EIO;
  Abort();
  return false;
}

bool CFileReplacer::Open(const std::string& path, bool createFolders) {
  Abort();
  m_failure = Failure::None;
  m_error = 0;
  m_target = path;
  int error = 0;
  if (path.empty()) return Fail(Failure::Resolve, ENOENT);
  if (!ResolveLinks(path, m_target, error)) return Fail(Failure::Resolve, error);

  struct stat st;
  const bool exists = ::stat(m_target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return Fail(Failure::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  if (exists && ((st.st_mode & 0222) == 0 || ::access(m_target.c_str(), W_OK) != 0)) {
    return Fail(Failure::ReadOnly, EACCES);
  }
  if (!exists && errno != ENOENT) return Fail(Failure::Resolve, errno);

  std::string folder = ParentFolder(m_target);
  const std::size_t slash = m_target.rfind('/');
  std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
  if (name.empty()) return Fail(Failure::NotRegular, EISDIR);
  if (createFolders && !folder.empty() && !MakeDirectories(folder)) return Fail(Failure::Resolve, errno);
  if (name.size() > kTempStemMax) name.resize(kTempStemMax);

  std::string temp = folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/");
  temp += "." + name + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(Failure::Temporary, errno);
  m_fd = fd;
  m_temp = std::move(temp);
  m_slot = Register(m_temp.c_str());

  if (exists) {
    m_mode = st.st_mode & 07777;
    m_uid = static_cast<int>(st.st_uid);
    m_gid = static_cast<int>(st.st_gid);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    m_mode = 0666 & ~mask;
    m_uid = m_gid = -1;
  }
  return true;
}

bool CFileReplacer::Write(std::string_view bytes) {
  if (m_fd < 0) return m_failure != Failure::None ? false : Fail(Failure::Write, EBADF);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(m_fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(Failure::Write, errno);
    }
    if (n == 0) return Fail(Failure::Write, EIO);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool CFileReplacer::Commit() {
  if (m_fd < 0) return m_failure != Failure::None ? false : Fail(Failure::Write, EBADF);
  // Owner first: changing it clears set-id bits, which the mode puts back.
  if (m_uid >= 0 && ::fchown(m_fd, static_cast<uid_t>(m_uid), static_cast<gid_t>(m_gid)) != 0) {
    // Only root may give a file away; ours keeps our name.
  }
  if (::fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0) return Fail(Failure::Write, errno);
  if (::fsync(m_fd) != 0) return Fail(Failure::Write, errno);
  const int fd = m_fd;
  m_fd = -1;
  // close() can be the first to report a failed write (quota, network file
  // systems); EINTR leaves the descriptor closed on Linux.
  if (::close(fd) != 0 && errno != EINTR) return Fail(Failure::Write, errno);
  if (::rename(m_temp.c_str(), m_target.c_str()) != 0) return Fail(Failure::Replace, errno);
  Unregister(m_slot);
  m_temp.clear();
  return true;
}

void CFileReplacer::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  Unregister(m_slot);
  m_temp.clear();
}

std::string CFileReplacer::Describe(const std::string& shownPath) const {
  const std::string shown = Quote(shownPath);
  const std::string reason = std::strerror(m_error);
  switch (m_failure) {
    case Failure::None: return std::string();
    case Failure::NotRegular:
      return "cannot replace " + shown + ": it is not a regular file (only a regular file or a new name is written)";
    case Failure::ReadOnly: return "cannot replace " + shown + ": it is read-only";
    case Failure::Resolve: return "cannot write " + shown + ": " + reason;
    case Failure::Temporary: {
      const std::string folder = ParentFolder(m_target);
      return "cannot write " + shown + ": no temporary file can be made in its folder " +
             Quote(folder.empty() ? std::string(".") : folder) + " (" + reason +
             "); nothing was written and the file is unchanged";
    }
    case Failure::Write: return "cannot write " + shown + ": " + reason + "; the file is unchanged";
    case Failure::Replace: return "cannot replace " + shown + ": " + reason + "; the file is unchanged";
  }
  return std::string();
}

}  // namespace brindle
