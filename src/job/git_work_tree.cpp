#include "job/git_work_tree.h"

#include <git2.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/trace.h"

namespace {

std::string RealPath(const char* path) {
  char buffer[PATH_MAX];
  if (!::realpath(path, buffer)) return std::string();
  return buffer;
}

// Whether `folder` can lie in a Git repository: a ".git" in it or in a
// folder above it, or a folder on the way that is a repository's own (HEAD
// and objects/ in it). A few stats, so that a count outside every
// repository never starts the Git library, whose start reads the system's
// certificates. When it cannot tell, it says yes.
bool MayBeInRepository(const std::string& folder, bool here) {
  std::string path = RealPath(folder.c_str());
  if (path.empty()) return true;
  struct stat st;
  const auto Has = [&](const char* name, bool dir) {
    const std::size_t size = path.size();
    path.append(path.back() == '/' ? "" : "/").append(name);
    const bool found = ::lstat(path.c_str(), &st) == 0 && (!dir || S_ISDIR(st.st_mode));
    path.resize(size);
    return found;
  };
  for (;;) {
    if (Has(".git", false) || (Has("HEAD", false) && Has("objects", true))) return true;
    if (here || path == "/") return false;
    const std::size_t slash = path.rfind('/');
    path.resize(slash == 0 ? 1 : slash);
  }
}

std::string LastGitError() {
  const git_error* e = git_error_last();
  return e && e->message ? e->message : "unknown error";
}

uint32_t Be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The paths of an index of version 2, 3 or 4 (SHA-1 object names), read
// straight from its bytes: libgit2 would parse every entry whole, which
// costs as much as a walk of a large tree. Version 4 paths are built in
// `names`, the others are views into `data`. A split index names its shared
// part in `shared` (as hex); its entries count as tracked too (a removal
// recorded only in the split part is not looked at). False for anything
// else, which then goes to libgit2.
bool ReadIndexPaths(const unsigned char* p, std::size_t size, std::string& names,
                    std::vector<std::string_view>& paths, std::string* shared, const std::atomic<bool>& stop) {
  if (size < 12 + 20 || std::memcmp(p, "DIRC", 4) != 0) return false;
  const uint32_t version = Be32(p + 4);
  const uint32_t count = Be32(p + 8);
  if (version < 2 || version > 4) return false;
  const std::size_t end = size - 20;  // the checksum
  std::size_t at = 12;
  std::string previous;
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  if (count <= (end - at) / 62) paths.reserve(paths.size() + count);
  for (uint32_t n = 0; n < count; ++n) {
    if ((n & 4095) == 0 && stop.load(std::memory_order_relaxed)) return false;
    const std::size_t start = at;
    if (at + 62 > end) return false;
    const uint16_t flags = static_cast<uint16_t>((p[at + 60] << 8) | p[at + 61]);
    at += 62;
    if (flags & 0x4000) {
      if (version < 3) return false;
      at += 2;
    }
    std::size_t strip = 0;
    if (version == 4) {
      // How much of the previous path to drop, as Git's offset varint.
      if (at >= end) return false;
      unsigned char c = p[at++];
      strip = c & 127;
      while (c & 128) {
        if (at >= end || strip > (SIZE_MAX >> 8)) return false;
        c = p[at++];
        strip = ((strip + 1) << 7) | (c & 127);
      }
      if (strip > previous.size()) return false;
    }
    if (at >= end) return false;
    // The flags hold the length of the name unless it is long; a version 4
    // name is only the part that differs from the previous one.
    std::size_t length = flags & 0xFFF;
    if (version == 4 || length == 0xFFF) {
      const void* nul = std::memchr(p + at, 0, end - at);
      if (!nul) return false;
      length = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - (p + at));
    } else if (length >= end - at || p[at + length] != 0) {
      return false;
    }
    const char* text = reinterpret_cast<const char*>(p + at);
    if (version == 4) {
      previous.resize(previous.size() - strip);
      previous.append(text, length);
      spans.emplace_back(names.size(), previous.size());
      names.append(previous);
      at += length + 1;
    } else {
      // A split index leaves the names of replaced entries empty.
      if (length > 0) paths.emplace_back(text, length);
      at = start + ((at - start + length + 8) & ~std::size_t{7});
      if (at > end) return false;
    }
  }
  // Extensions follow; a split index keeps entries elsewhere.
  while (at + 8 <= end) {
    const uint32_t length = Be32(p + at + 4);
    if (std::memcmp(p + at, "link", 4) == 0) {
      if (!shared || length < 20 || at + 8 + 20 > end) return false;
      static const char kHex[] = "0123456789abcdef";
      for (std::size_t i = 0; i < 20; ++i) {
        shared->push_back(kHex[p[at + 8 + i] >> 4]);
        shared->push_back(kHex[p[at + 8 + i] & 15]);
      }
    }
    at += 8 + std::size_t{length};
  }
  for (const auto& [offset, length] : spans) paths.emplace_back(names.data() + offset, length);
  return true;
}

}  // namespace

void GitLibraryInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    git_libgit2_init();
    // Only reads happen here, and nothing in a repository's configuration
    // is ever run: a repository of another user is as safe to count as
    // its files are to read.
    git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
    // Blobs are counted once and dropped: caching them only costs locks
    // and evictions. The objects' own checksums guard what is read (zlib's
    // and the pack's), so hashing each object once more is left out.
    git_libgit2_opts(GIT_OPT_SET_CACHE_OBJECT_LIMIT, GIT_OBJECT_BLOB, static_cast<size_t>(0));
    git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    // Large windows into the packs: fewer remappings under libgit2's lock.
    git_libgit2_opts(GIT_OPT_SET_MWINDOW_SIZE, static_cast<size_t>(1) << 30);
  });
}

struct CGitWorkTree::Repo {
  git_repository* repo = nullptr;
  ~Repo() {
    if (repo) git_repository_free(repo);
  }
};


std::string DefaultGlobalExcludesPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/git/ignore";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/git/ignore";
  return std::string();
}

std::shared_ptr<CGitWorkTree> CGitWorkTree::Discover(const std::string& folder, bool here, std::string* error) {
  if (!MayBeInRepository(folder, here)) return nullptr;
  GitLibraryInit();
  git_repository* raw = nullptr;
  const unsigned flags = here ? GIT_REPOSITORY_OPEN_NO_SEARCH : 0;
  // As for Git, the search upwards stops below GIT_CEILING_DIRECTORIES.
  const char* ceiling = std::getenv("GIT_CEILING_DIRECTORIES");
  const int rc = git_repository_open_ext(&raw, folder.c_str(), flags, ceiling && *ceiling ? ceiling : nullptr);
  if (rc != 0) {
    if (rc != GIT_ENOTFOUND && error) *error = LastGitError();
    return nullptr;
  }
  std::shared_ptr<CGitWorkTree> tree(new CGitWorkTree());
  tree->m_repo = std::make_unique<Repo>();
  tree->m_repo->repo = raw;
  const char* workdir = git_repository_workdir(raw);
  if (!workdir) return nullptr;
  tree->m_root = RealPath(workdir);
  if (tree->m_root.empty()) return nullptr;
  if (tree->m_root.back() != '/') tree->m_root.push_back('/');

  const char* common = git_repository_commondir(raw);
  if (common) LoadIgnoreFile(std::string(common) + "/info/exclude", tree->m_infoExclude);

  std::string excludes;
  git_config* config = nullptr;
  if (git_repository_config_snapshot(&config, raw) == 0) {
    git_buf buf = GIT_BUF_INIT;
    if (git_config_get_path(&buf, config, "core.excludesfile") == 0 && buf.ptr) excludes = buf.ptr;
    git_buf_dispose(&buf);
    git_config_free(config);
  }
  if (excludes.empty()) excludes = DefaultGlobalExcludesPath();
  if (!excludes.empty()) LoadIgnoreFile(excludes, tree->m_globalExcludes);
  return tree;
}

bool CGitWorkTree::MapIndex(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool mapped = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    // Every page is read at once: faulting them in one by one costs more.
    void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map != MAP_FAILED) {
      m_indexMaps.emplace_back(map, static_cast<std::size_t>(st.st_size));
      mapped = true;
    }
  }
  ::close(fd);
  return mapped;
}

CGitWorkTree::~CGitWorkTree() {
  if (m_indexReader.joinable()) {
    m_stopReading.store(true, std::memory_order_relaxed);
    m_indexReader.join();
  }
  for (const auto& [map, size] : m_indexMaps) ::munmap(map, size);
}

void CGitWorkTree::ReadIndexAhead() {
  if (m_indexLoaded || m_indexReader.joinable()) return;
  try {
    m_indexReader = std::thread([this] { LoadIndex(); });
  } catch (const std::system_error& e) {
    brindle::Trace("Git index of %s read when needed: %s", m_root.c_str(), e.what());
  }
}

void CGitWorkTree::WaitForIndex() {
  if (m_indexLoaded) return;
  if (m_indexReader.joinable()) {
    m_indexReader.join();
  } else {
    LoadIndex();
  }
  m_indexLoaded = true;
}

void CGitWorkTree::LoadIndex() {
  const char* gitdir = git_repository_path(m_repo->repo);
  bool read = false;
  std::string shared;
  if (gitdir && MapIndex(std::string(gitdir) + "index")) {
    const auto& [map, size] = m_indexMaps.back();
    read = ReadIndexPaths(static_cast<const unsigned char*>(map), size, m_indexNames, m_tracked, &shared, m_stopReading);
  }
  if (read && !shared.empty()) {
    read = MapIndex(std::string(gitdir) + "sharedindex." + shared);
    if (read) {
      // Version 4 names of the second file go to a string of their own, so
      // that the views into the first stay valid.
      const auto& [map, size] = m_indexMaps.back();
      read = ReadIndexPaths(static_cast<const unsigned char*>(map), size, m_sharedNames, m_tracked, nullptr, m_stopReading);
    }
  }
  if (m_stopReading.load(std::memory_order_relaxed)) return;  // the walk is over
  if (!read) {
    m_tracked.clear();
    m_indexNames.clear();
    m_sharedNames.clear();
    git_index* index = nullptr;
    if (git_repository_index(&index, m_repo->repo) != 0) {
      brindle::Trace("Git index of %s not read: %s", m_root.c_str(), LastGitError().c_str());
      return;
    }
    const std::size_t count = git_index_entrycount(index);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0; i < count; ++i) {
      const git_index_entry* entry = git_index_get_byindex(index, i);
      if (!entry || !entry->path) continue;
      const std::size_t at = m_indexNames.size();
      m_indexNames.append(entry->path);
      spans.emplace_back(at, m_indexNames.size() - at);
    }
    git_index_free(index);
    for (const auto& [at, size] : spans) m_tracked.emplace_back(m_indexNames.data() + at, size);
  }
  // Git keeps its index sorted, a path once for each stage of a merge; only
  // a stray file, or the two files of a split index, need the sort.
  bool sorted = true;
  bool repeats = false;
  for (std::size_t i = 1; i < m_tracked.size() && sorted; ++i) {
    const int order = m_tracked[i - 1].compare(m_tracked[i]);
    sorted = order <= 0;
    repeats = repeats || order == 0;
  }
  if (!sorted) std::sort(m_tracked.begin(), m_tracked.end());
  if (!sorted || repeats) m_tracked.erase(std::unique(m_tracked.begin(), m_tracked.end()), m_tracked.end());
}

bool CGitWorkTree::IsTracked(std::string_view path) {
  WaitForIndex();
  return std::binary_search(m_tracked.begin(), m_tracked.end(), path);
}

bool CGitWorkTree::HasTrackedBelow(std::string_view dir) {
  WaitForIndex();
  const auto it = std::lower_bound(m_tracked.begin(), m_tracked.end(), dir);
  return it != m_tracked.end() && it->substr(0, dir.size()) == dir;
}
