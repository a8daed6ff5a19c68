#include "job/walk_filter.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/trace.h"

namespace {

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) return std::string();
  return buffer;
}

std::string_view LastPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void JoinTo(std::string& out, std::string_view folder, std::string_view name) {
  out.assign(folder);
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(name);
}

bool HoldsGitEntry(const std::string& folder) {
  struct stat st;
  return ::lstat((folder + "/.git").c_str(), &st) == 0;
}

// Which lists of the scope's work tree have patterns with a '/' that may
// match an entry of its folder (see CWalkScope::pathLists).
void MarkPathLists(CWalkScope& scope) {
  const std::string_view below = scope.belowRepo;
  const auto mark = [&](const CIgnorePatternList& list, std::string_view folder, std::size_t slashes, unsigned bit) {
    if (list.MayMatchIn(folder, slashes)) scope.pathLists |= uint64_t{1} << std::min(bit, 63u);
  };
  scope.pathLists = 0;
  mark(scope.repo->InfoExclude(), below, scope.depth, 0);
  mark(scope.repo->GlobalExcludes(), below, scope.depth, 1);
  unsigned bit = 2;
  for (const CWalkScope* s = scope.ignoreScope; s; s = s->ignoreUp, ++bit) {
    mark(*s->gitignore, below.substr(s->belowRepo.size()), scope.depth - s->depth, bit);
  }
}

// The patterns of the folder's .gitignore, or null when it has none.
std::unique_ptr<CIgnorePatternList> LoadGitignore(std::string_view folder) {
  std::string file(folder);
  if (file.empty() || file.back() != '/') file.push_back('/');
  file.append(".gitignore");
  auto list = std::make_unique<CIgnorePatternList>();
  LoadIgnoreFile(file, *list);
  if (list->Empty()) list.reset();
  return list;
}

}  // namespace

CWalkFilter::CWalkFilter(WalkSettings settings) : m_settings(std::move(settings)) {
  for (const std::string& dir : m_settings.excludeDirs) {
    std::string line = dir;
    while (line.size() > 1 && line.back() == '/') line.pop_back();
    m_excludeDirs.Add(line + "/");
  }
  for (const std::string& glob : m_settings.excludeGlobs) m_excludeGlobs.Add(glob);
}

void CWalkFilter::StartPhase() {
  m_seenFolders.clear();
  m_seenFiles.clear();
}

std::shared_ptr<CGitWorkTree> CWalkFilter::WorkTreeFor(const std::string& folder, bool here) {
  std::string error;
  std::shared_ptr<CGitWorkTree> found = CGitWorkTree::Discover(folder, here, &error);
  if (!found) {
    if (!error.empty()) brindle::Trace("Git repository at %s not used: %s", folder.c_str(), error.c_str());
    return nullptr;
  }
  for (const auto& known : m_trees) {
    if (known->Root() == found->Root()) return known;
  }
  m_trees.push_back(found);
  found->ReadIndexAhead();
  return found;
}

CWalkFilter::Verdict CWalkFilter::Judge(const CWalkScope& scope, std::string_view name, bool isDir) {
  if (!m_settings.gitIgnore || !scope.repo) return Verdict::Take;
  CGitWorkTree& repo = *scope.repo;
  std::string& path = m_scratch;
  // Most entries meet no pattern that could match their name: they are
  // taken without putting their path together.
  if (!scope.trackedOnly) {
    const auto mayIn = [&](const CIgnorePatternList& list, unsigned bit) {
      return !list.Empty() && (((scope.pathLists >> std::min(bit, 63u)) & 1) != 0 || list.MayMatchName(name));
    };
    bool may = mayIn(repo.InfoExclude(), 0) || mayIn(repo.GlobalExcludes(), 1);
    unsigned bit = 2;
    for (const CWalkScope* s = scope.ignoreScope; s && !may; s = s->ignoreUp, ++bit) {
      may = s->gitignore->Reaches(scope.depth - s->depth) && mayIn(*s->gitignore, bit);
    }
    if (!may) return Verdict::Take;
  }
  path.assign(scope.belowRepo).append(name);
  const auto tracked = [&]() {
    if (!isDir) return repo.IsTracked(path) ? Verdict::Take : Verdict::Skip;
    path.push_back('/');
    return repo.HasTrackedBelow(path) ? Verdict::TrackedOnly : Verdict::Skip;
  };
  if (scope.trackedOnly) return tracked();

  CIgnorePatternList::Result result = CIgnorePatternList::None;
  for (const CWalkScope* s = scope.ignoreScope; s && result == CIgnorePatternList::None; s = s->ignoreUp) {
    const std::size_t slashes = scope.depth - s->depth;
    if (!s->gitignore->Reaches(slashes)) continue;  // its paths all end above this folder
    result = s->gitignore->MatchAt(std::string_view(path).substr(s->belowRepo.size()), name, isDir, slashes);
  }
  if (result == CIgnorePatternList::None && !repo.InfoExclude().Empty()) {
    result = repo.InfoExclude().MatchAt(path, name, isDir, scope.depth);
  }
  if (result == CIgnorePatternList::None && !repo.GlobalExcludes().Empty()) {
    result = repo.GlobalExcludes().MatchAt(path, name, isDir, scope.depth);
  }
  // Git keeps tracking what it tracks, whatever the patterns say.
  return result == CIgnorePatternList::Ignored ? tracked() : Verdict::Take;
}

std::shared_ptr<CWalkScope> CWalkFilter::ChildScope(const std::shared_ptr<const CWalkScope>& parent,
                                                    std::string_view name, const std::string& path,
                                                    Verdict verdict, const FolderHints& hints) {
  auto scope = std::make_shared<CWalkScope>();
  scope->parent = parent;
  if (m_settings.eachFileOnce && !parent->real.empty()) JoinTo(scope->real, parent->real, name);
  scope->belowRoot.assign(parent->belowRoot).append(name).push_back('/');
  if (!m_settings.gitIgnore) return scope;

  const bool trackedOnly = verdict == Verdict::TrackedOnly || parent->trackedOnly;
  std::shared_ptr<CGitWorkTree> nested;
  // A repository inside the walk has rules of its own.
  if (!trackedOnly && (hints.known ? hints.git : HoldsGitEntry(path))) nested = WorkTreeFor(path, true);
  if (nested) {
    scope->repo = std::move(nested);
  } else {
    scope->repo = parent->repo;
    scope->belowRepo.assign(parent->belowRepo).append(name).push_back('/');
    scope->depth = parent->depth + 1;
    scope->trackedOnly = trackedOnly;
  }
  if (!scope->repo) return scope;
  if (scope->repo == parent->repo) scope->ignoreUp = parent->ignoreScope;
  if (!scope->trackedOnly && (!hints.known || hints.gitignore)) scope->gitignore = LoadGitignore(path);
  scope->ignoreScope = scope->gitignore ? scope.get() : scope->ignoreUp;
  MarkPathLists(*scope);
  return scope;
}

std::shared_ptr<const CWalkScope> CWalkFilter::BuildScope(const std::string& real) {
  auto root = std::make_shared<CWalkScope>();
  root->real = real;
  if (!m_settings.gitIgnore || real.empty()) return root;
  std::shared_ptr<CGitWorkTree> repo = WorkTreeFor(real, false);
  const std::string folder = real.back() == '/' ? real : real + "/";
  if (!repo || folder.compare(0, repo->Root().size(), repo->Root()) != 0) return root;

  // From the work tree's root down to the folder, each step judged by the
  // rules above it, as Git would.
  auto scope = std::make_shared<CWalkScope>();
  scope->repo = repo;
  scope->gitignore = LoadGitignore(repo->Root());
  scope->ignoreScope = scope->gitignore ? scope.get() : nullptr;
  MarkPathLists(*scope);
  std::string path = repo->Root();
  path.pop_back();
  std::string_view rest = std::string_view(folder).substr(repo->Root().size());
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    rest.remove_prefix(slash + 1);
    const Verdict verdict = Judge(*scope, name, true);
    if (verdict == Verdict::Skip) return nullptr;
    path.push_back('/');
    path.append(name);
    std::shared_ptr<CWalkScope> child = ChildScope(scope, name, path, verdict, FolderHints());
    scope = std::move(child);
  }
  scope->real = real;
  scope->belowRoot.clear();
  return scope;
}

std::shared_ptr<const CWalkScope> CWalkFilter::EnterRoot(const std::string& folder) {
  const std::string real = RealPath(folder);
  if (m_settings.eachFileOnce && !real.empty() && !m_seenFolders.insert(real).second) return nullptr;
  return BuildScope(real);
}

CWalkFilter::Verdict CWalkFilter::TakeFolder(const CWalkScope& scope, std::string_view name) {
  if (!m_excludeDirs.Empty() || !m_excludeGlobs.Empty()) {
    std::string& path = m_scratch;
    path.assign(scope.belowRoot).append(name);
    if (m_excludeDirs.Match(path, name, true) == CIgnorePatternList::Ignored) return Verdict::Skip;
    if (m_excludeGlobs.Match(path, name, true) == CIgnorePatternList::Ignored) return Verdict::Skip;
  }
  return Judge(scope, name, true);
}

std::shared_ptr<const CWalkScope> CWalkFilter::EnterFolder(const std::shared_ptr<const CWalkScope>& parent,
                                                           const std::string& path, Verdict verdict,
                                                           const FolderHints& hints) {
  std::shared_ptr<CWalkScope> scope = ChildScope(parent, LastPart(path), path, verdict, hints);
  if (m_settings.eachFileOnce && !scope->real.empty() && !m_seenFolders.insert(scope->real).second) return nullptr;
  return scope;
}

bool CWalkFilter::TakeFile(const CWalkScope& scope, std::string_view name) {
  if (!m_excludeGlobs.Empty()) {
    m_scratch.assign(scope.belowRoot).append(name);
    if (m_excludeGlobs.Match(m_scratch, name, false) == CIgnorePatternList::Ignored) return false;
  }
  if (!m_seenFiles.empty() && !scope.real.empty()) {
    JoinTo(m_scratch, scope.real, name);
    if (m_seenFiles.count(m_scratch) != 0) return false;
  }
  return Judge(scope, name, false) != Verdict::Skip;
}

bool CWalkFilter::TakeSingleFile(const std::string& path) {
  const std::string real = RealPath(path);
  if (real.empty()) return true;
  const std::size_t slash = real.rfind('/');
  const std::string folder = slash == 0 ? std::string("/") : real.substr(0, slash);
  if (m_settings.eachFileOnce) {
    if (m_seenFolders.count(folder) != 0 || !m_seenFiles.insert(real).second) return false;
  }
  if (!m_settings.gitIgnore) return true;
  const std::shared_ptr<const CWalkScope> scope = BuildScope(folder);
  return scope && Judge(*scope, std::string_view(real).substr(slash + 1), false) != Verdict::Skip;
}

bool CWalkFilter::TakeRevisionPath(const std::string& key) {
  // Not a path on disk: a prefix no real path has keeps them apart.
  return !m_settings.eachFileOnce || m_seenFolders.insert("rev:" + key).second;
}
