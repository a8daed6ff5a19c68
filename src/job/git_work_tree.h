#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "job/ignore_patterns.h"

// Makes libgit2 ready for this process (once; safe from any thread).
void GitLibraryInit();

// The Git working tree a folder belongs to: its root, the exclude files
// that apply everywhere in it, and which paths its index tracks. Used by
// one walking thread at a time.
class CGitWorkTree {
 public:
  // The work tree holding `folder` (the folder itself or one above it), or
  // null when there is none (also for a bare repository). With `here` set
  // only `folder` itself is tried. A repository that cannot be opened gives
  // null and its reason in `error`.
  static std::shared_ptr<CGitWorkTree> Discover(const std::string& folder, bool here, std::string* error = nullptr);

  ~CGitWorkTree();
  CGitWorkTree(const CGitWorkTree&) = delete;
  CGitWorkTree& operator=(const CGitWorkTree&) = delete;

  // Real path of the work tree, ending with '/'.
  const std::string& Root() const { return m_root; }
  // .git/info/exclude and the user's excludes file, in that order of
  // precedence; paths relative to the root.
  const CIgnorePatternList& InfoExclude() const { return m_infoExclude; }
  const CIgnorePatternList& GlobalExcludes() const { return m_globalExcludes; }

  // Whether the index holds `path` (relative to the root), or any path
  // below the folder `dir` ("a/b/"). The index is read on first use, or
  // ahead on a thread of its own after ReadIndexAhead.
  bool IsTracked(std::string_view path);
  bool HasTrackedBelow(std::string_view dir);
  // Starts reading the index while the walk goes on: a large one takes as
  // long as walking a few thousand folders, and it is only needed once
  // something is ignored. Without a thread it is read on first use.
  void ReadIndexAhead();

 private:
  CGitWorkTree() = default;
  void WaitForIndex();
  void LoadIndex();
  bool MapIndex(const std::string& file);

  struct Repo;
  std::unique_ptr<Repo> m_repo;
  std::string m_root;
  CIgnorePatternList m_infoExclude;
  CIgnorePatternList m_globalExcludes;
  bool m_indexLoaded = false;  // by the walking thread, once the index is there
  std::thread m_indexReader;
  std::atomic<bool> m_stopReading{false};  // set when the tree is dropped before its index is read
  std::string m_indexNames;
  std::string m_sharedNames;
  std::vector<std::pair<void*, std::size_t>> m_indexMaps;  // the index files, mapped
  std::vector<std::string_view> m_tracked;  // sorted, into m_indexNames
};

// The user's excludes file as Git finds it: core.excludesFile of the
// configuration given, else $XDG_CONFIG_HOME/git/ignore, else
// ~/.config/git/ignore. Empty when there is no home to look in.
std::string DefaultGlobalExcludesPath();
