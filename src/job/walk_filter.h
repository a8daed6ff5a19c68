#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "job/git_work_tree.h"
#include "job/ignore_patterns.h"

// What a walk leaves out beyond hidden names. All off: the walk is the
// plain one.
struct WalkSettings {
  bool gitIgnore = false;                 // skip what Git ignores
  std::vector<std::string> excludeDirs;   // folder names or patterns never entered
  std::vector<std::string> excludeGlobs;  // paths below the walked folder left out
  bool eachFileOnce = false;              // overlapping folders count a file once

  bool Active() const { return gitIgnore || !excludeDirs.empty() || !excludeGlobs.empty() || eachFileOnce; }
};

// One folder of a filtered walk: where it is relative to the walked folder
// and to its Git work tree, and the ignore file it holds.
struct CWalkScope {
  std::shared_ptr<const CWalkScope> parent;
  std::string real;       // its real path (each file once)
  std::string belowRoot;  // below the walked folder: "" or "a/b/"
  std::shared_ptr<CGitWorkTree> repo;  // null: not in a work tree
  std::string belowRepo;  // below the work tree's root: "" or "a/b/"
  std::size_t depth = 0;  // the number of '/' in belowRepo
  // Its .gitignore; null when there is none or it holds no pattern, as in
  // most folders.
  std::unique_ptr<CIgnorePatternList> gitignore;
  // The nearest scope of the same work tree, this one included, whose
  // .gitignore holds patterns.
  const CWalkScope* ignoreScope = nullptr;
  const CWalkScope* ignoreUp = nullptr;  // the same for the parent
  bool trackedOnly = false;  // inside an ignored folder: only what Git tracks
  // Which ignore lists have patterns with a '/' that may match an entry
  // of this folder: bit 0 the repository's exclude file, bit 1 the user's,
  // bit 2 + k the k-th list up from ignoreScope (all beyond the last bit).
  uint64_t pathLists = 0;
};

// What a folder's own listing tells about it, so that no file is looked
// for that is not there.
struct FolderHints {
  bool known = false;  // false: look on disk
  bool gitignore = false;
  bool git = false;
};

// Decides, for one job, which folders a walk enters and which files it
// visits. Lives on the walking thread; work trees found stay open for both
// phases.
class CWalkFilter {
 public:
  explicit CWalkFilter(WalkSettings settings);

  // Each phase walks anew: forgets the folders and files already taken.
  void StartPhase();

  // The scope of a walked folder, or null when nothing in it is to be
  // taken (ignored, or walked already).
  std::shared_ptr<const CWalkScope> EnterRoot(const std::string& folder);
  enum class Verdict { Take, Skip, TrackedOnly };
  // Whether to queue the subfolder `name` of `scope` (TrackedOnly: an
  // ignored folder that holds tracked files, entered for those alone).
  Verdict TakeFolder(const CWalkScope& scope, std::string_view name);
  // The scope of a queued subfolder when the walk comes to it, or null
  // when it was walked already.
  std::shared_ptr<const CWalkScope> EnterFolder(const std::shared_ptr<const CWalkScope>& parent,
                                                const std::string& path, Verdict verdict,
                                                const FolderHints& hints = FolderHints());
  // Whether to visit the file `name` of `scope`.
  bool TakeFile(const CWalkScope& scope, std::string_view name);
  // A path given as a file: whether to visit it (each file once).
  bool TakeSingleFile(const std::string& path);
  // A folder of a revision, named by repository, commit and path: false
  // when it was taken already (each file once).
  bool TakeRevisionPath(const std::string& key);

  const WalkSettings& Settings() const { return m_settings; }

 private:
  Verdict Judge(const CWalkScope& scope, std::string_view name, bool isDir);
  std::shared_ptr<CGitWorkTree> WorkTreeFor(const std::string& folder, bool here);
  std::shared_ptr<const CWalkScope> BuildScope(const std::string& real);
  std::shared_ptr<CWalkScope> ChildScope(const std::shared_ptr<const CWalkScope>& parent, std::string_view name,
                                         const std::string& path, Verdict verdict, const FolderHints& hints);

  WalkSettings m_settings;
  CIgnorePatternList m_excludeDirs;
  CIgnorePatternList m_excludeGlobs;
  std::vector<std::shared_ptr<CGitWorkTree>> m_trees;  // opened so far, by root
  std::unordered_set<std::string> m_seenFolders;
  std::unordered_set<std::string> m_seenFiles;
  std::string m_scratch;
};
