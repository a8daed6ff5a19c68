#include "job/git_work_tree.h"

#include <git2.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/trace.h"

namespace {

std::string RealPath(const char* path) {
  char buffer[PATH_MAX];
  if (!::realpath(path, buffer)) return std::string();
  return buffer;
}

std::string LastGitError() {
  const git_error* e = git_error_last();
  return e && e->message ? e->message : "unknown error";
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
  });
}

struct CGitWorkTree::Repo {
  git_repository* repo = nullptr;
  ~Repo() {
    if (repo) git_repository_free(repo);
  }
};

CGitWorkTree::~CGitWorkTree() = default;

std::string DefaultGlobalExcludesPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/git/ignore";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/git/ignore";
  return std::string();
}

std::shared_ptr<CGitWorkTree> CGitWorkTree::Discover(const std::string& folder, bool here, std::string* error) {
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

void CGitWorkTree::LoadIndex() {
  m_indexLoaded = true;
  git_index* index = nullptr;
  if (git_repository_index(&index, m_repo->repo) != 0) {
    brindle::Trace("Git index of %s not read: %s", m_root.c_str(), LastGitError().c_str());
    return;
  }
  const std::size_t count = git_index_entrycount(index);
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const git_index_entry* entry = git_index_get_byindex(index, i);
    if (entry && entry->path) bytes += std::char_traits<char>::length(entry->path);
  }
  m_indexNames.reserve(bytes);
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  spans.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const git_index_entry* entry = git_index_get_byindex(index, i);
    if (!entry || !entry->path) continue;
    const std::size_t at = m_indexNames.size();
    m_indexNames.append(entry->path);
    spans.emplace_back(at, m_indexNames.size() - at);
  }
  git_index_free(index);
  m_tracked.reserve(spans.size());
  for (const auto& [at, size] : spans) m_tracked.emplace_back(m_indexNames.data() + at, size);
  std::sort(m_tracked.begin(), m_tracked.end());
  m_tracked.erase(std::unique(m_tracked.begin(), m_tracked.end()), m_tracked.end());
}

bool CGitWorkTree::IsTracked(std::string_view path) {
  if (!m_indexLoaded) LoadIndex();
  return std::binary_search(m_tracked.begin(), m_tracked.end(), path);
}

bool CGitWorkTree::HasTrackedBelow(std::string_view dir) {
  if (!m_indexLoaded) LoadIndex();
  const auto it = std::lower_bound(m_tracked.begin(), m_tracked.end(), dir);
  return it != m_tracked.end() && it->substr(0, dir.size()) == dir;
}
