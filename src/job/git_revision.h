#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_statistics.h"
#include "filters/file_type_rules.h"

class CancelPoll;
class CLangGrammarRegistry;
class CWalkFilter;
class FileVisitor;
class CFileTypeMatcher;
struct HeadQuery;

// A file of a revision: which blob of which repository holds its bytes.
struct BlobRef {
  std::string gitdir;  // the repository's .git folder
  std::string oid;     // the blob's object name (hex)
  // Its counts under the rule it is visited with, made while the walk before
  // went on (CGitRevisionTree::CountAhead), without a path; null when none.
  const FileStatistics* counted = nullptr;
};

// The tree of one commit at one folder, read from the repository's objects
// without a checkout (the work tree and the index are never touched).
class CGitRevisionTree {
 public:
  // The folder `path` (on disk, or a folder of the revision that the work
  // tree no longer has) of the commit `rev` (anything git rev-parse takes)
  // of the repository holding it. Null with a message naming the problem
  // when there is no repository, no such revision, no such folder in it, or
  // the repository is shallow or damaged where it matters.
  static std::unique_ptr<CGitRevisionTree> Open(const std::string& path, const std::string& rev, std::string& error);
  ~CGitRevisionTree();
  CGitRevisionTree(const CGitRevisionTree&) = delete;
  CGitRevisionTree& operator=(const CGitRevisionTree&) = delete;

  // Walks the folder as EnumDirectoryIt walks one on disk: breadth-first,
  // hidden names skipped, the file type rules, the filter's excluded folders
  // and globs (every file of a revision is tracked, so Git's ignore rules
  // leave nothing out), the poll before every entry. Files are handed to
  // VisitContent with their path under `displayRoot`. A link is taken as the
  // file it leads to inside the tree; submodules are empty folders. Returns
  // 0, the visitor's negative result or -1 when stopped, or EIO when an
  // object cannot be read, with `error` naming it.
  // A blob whose head decides its rule goes to VisitPendingContent with a
  // query that points to `matcher` (it must index `rules` and outlive the
  // visitor's use of the query), or to a matcher of this walk alone.
  int Walk(const std::string& displayRoot, const CFileTypeRuleList& rules, bool includeSubfolders,
           FileVisitor& visitor, CancelPoll& poll, CWalkFilter* filter, std::string& error,
           const CFileTypeMatcher* matcher = nullptr);

  // Counts the blobs the next Walk visits on up to `threads` threads of
  // their own, while that walk goes on: the walk of a search, which reads no
  // blob, leaves the processors idle. The Walk after it hands the blobs
  // counted by then to VisitContent with their counts (BlobRef::counted),
  // a blob whose head decides with the rule its head chose; the others, and
  // those that could not be read or whose head chose no rule, go as before.
  // Nothing is counted ahead beyond a bound in memory, nor after a blob whose
  // head decides when the walk is given no matcher. `registry`, and the
  // rules and matcher of the walks, must outlive the tree: its threads end
  // only with it.
  void CountAhead(const CLangGrammarRegistry& registry, int32_t mode, int threads);
  // Blobs the walk that counts ahead handed on so far, and how many of them
  // are counted; both 0 when nothing is counted ahead.
  void AheadProgress(std::size_t& added, std::size_t& counted) const;

  // The commit's object name (hex) and the folder below the work tree's root.
  const std::string& CommitId() const { return m_commit; }
  const std::string& Folder() const { return m_folder; }
  const std::string& GitDir() const { return m_gitdir; }

 private:
  CGitRevisionTree() = default;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::string m_commit;
  std::string m_folder;  // "" or "a/b"
  std::string m_gitdir;
};

// Counts a blob as the file `path` would be counted. Callable from any
// thread (each reads the repository's objects through a reader of its
// own). A blob that cannot be read gives a record with zero counts, false in
// `readable` and the reason in `why` (naming a damaged pack or file).
std::unique_ptr<FileStatistics> CountOneBlob(const std::string& path, const BlobRef& blob, const CFileTypeRule& rule,
                                             const CLangGrammarRegistry& registry, int32_t mode,
                                             bool* readable = nullptr, std::string* why = nullptr);

// As CountOneBlob for a blob whose head decides its rule, from one read:
// `rule` is what the head (or, when the blob cannot be read, its name)
// chose; null, and no record, when that is nothing.
std::unique_ptr<FileStatistics> CountOneBlobByHead(const std::string& path, const BlobRef& blob, const HeadQuery& query,
                                                   const CLangGrammarRegistry& registry, int32_t mode,
                                                   const CFileTypeRule*& rule, bool* readable = nullptr,
                                                   std::string* why = nullptr);

// The bytes of a blob; callable from any thread. False with EIO in `error`
// when the object cannot be read.
bool ReadBlob(const BlobRef& blob, std::string& bytes, int& error);

// Branches, tags and recent commits of the repository holding `folder`,
// for a choice in the application: the names as git rev-parse takes them
// ("main", "v1.0", or a commit id), each with a line that describes it.
struct RevisionChoice {
  std::string rev;
  std::string description;
};
bool ListRevisions(const std::string& folder, std::size_t recentCommits, std::vector<RevisionChoice>& choices,
                   std::string& error);
