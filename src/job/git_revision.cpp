#include "job/git_revision.h"

#include <git2.h>
#include <pthread.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/counter_factory.h"
#include "job/dir_enum.h"
#include "job/file_type_matcher.h"
#include "job/git_objects.h"
#include "job/git_work_tree.h"
#include "job/walk_filter.h"
#include "platform/trace.h"

namespace {

std::string GitMessage() {
  const git_error* e = git_error_last();
  return e && e->message ? e->message : "unknown error";
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string Hex(const git_oid* oid) {
  char buffer[GIT_OID_HEXSZ + 1];
  git_oid_tostr(buffer, sizeof buffer, oid);
  return buffer;
}

std::string Hex(const uint8_t* oid) {
  std::string hex(gitobjects::kOidBytes * 2, '0');
  gitobjects::FormatOid(oid, hex.data());
  return hex;
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

template <class T, void (*Free)(T*)>
struct Owned {
  T* ptr = nullptr;
  Owned() = default;
  explicit Owned(T* p) : ptr(p) {}
  Owned(Owned&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    std::swap(ptr, other.ptr);
    return *this;
  }
  ~Owned() {
    if (ptr) Free(ptr);
  }
  T** out() { return &ptr; }
};

using Repo = Owned<git_repository, git_repository_free>;
using Tree = Owned<git_tree, git_tree_free>;
using Object = Owned<git_object, git_object_free>;
using Blob = Owned<git_blob, git_blob_free>;
using TreeEntry = Owned<git_tree_entry, git_tree_entry_free>;

// A tree entry's mode: the kind in its high bits.
constexpr uint32_t kModeKind = 0170000;
constexpr uint32_t kModeTree = 0040000;
constexpr uint32_t kModeSubmodule = 0160000;

// The file mode of a tree entry that is no folder, as libgit2 reads it for
// the rest of the walk (links) and git checks files out: executable with
// the owner's x bit.
git_filemode_t FileModeOf(uint32_t mode) {
  if (mode & 0100) return GIT_FILEMODE_BLOB_EXECUTABLE;
  if ((mode & kModeKind) == GIT_FILEMODE_LINK) return GIT_FILEMODE_LINK;
  return GIT_FILEMODE_BLOB;
}

// Resolves a link's target against the folder holding the link; false when
// it leaves the tree.
bool JoinTarget(std::string_view folder, std::string_view target, std::string& out) {
  if (target.empty() || target[0] == '/') return false;
  std::vector<std::string_view> parts;
  const auto add = [&parts](std::string_view text) {
    while (!text.empty()) {
      const std::size_t slash = text.find('/');
      const std::string_view part = text.substr(0, slash);
      text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (parts.empty()) return false;
        parts.pop_back();
      } else {
        parts.push_back(part);
      }
    }
    return true;
  };
  if (!add(folder) || !add(target) || parts.empty()) return false;
  out.clear();
  for (const std::string_view part : parts) {
    if (!out.empty()) out.push_back('/');
    out.append(part);
  }
  return true;
}

// Blobs of a revision counted on threads of their own while a walk that
// reads none goes on. The walk adds each blob it visits with a rule, in its
// order; the next walk of the same tree visits the same blobs in the same
// order and takes the counts made by then. Entries are written by the
// walking thread before they are published and by one counting thread each
// after, so no lock is needed.
class AheadCounts {
 public:
  AheadCounts(std::string gitdir, const CLangGrammarRegistry& registry, int32_t mode, int threads)
      : m_gitdir(std::move(gitdir)), m_registry(registry), m_mode(mode) {
    for (int i = 0; i < threads; ++i) {
      try {
        m_threads.emplace_back(&AheadCounts::Run, this, i == 0);
      } catch (const std::system_error&) {
        break;  // fewer threads count ahead; the count itself needs none of them
      }
    }
  }

  ~AheadCounts() {
    Stop();
    for (std::thread& thread : m_threads) thread.join();
  }

  AheadCounts(const AheadCounts&) = delete;
  AheadCounts& operator=(const AheadCounts&) = delete;

  bool Running() const { return !m_threads.empty(); }
  std::size_t Published() const { return m_published.load(std::memory_order_acquire); }
  std::size_t Counted() const { return m_counted.load(std::memory_order_acquire); }

  // The walk that counts ahead: the blob `oid` (hex) is visited with `rule`,
  // or with its head to decide as `query` says.
  void Add(const std::string& oid, const CFileTypeRule& rule) {
    if (Entry* entry = Push(oid)) {
      entry->rule = &rule;
      Pushed();
    }
  }
  void Add(const std::string& oid, const HeadQuery& query) {
    if (Entry* entry = Push(oid)) {
      entry->byHead = true;
      entry->query = query;
      Pushed();
    }
  }

  // The walk that counts ahead meets a blob it cannot hand on: in order or
  // not at all, so nothing after it is counted ahead.
  void Skip() { m_full = true; }

  // The walk that counts ahead has ended.
  void Publish() {
    m_published.store(m_adding, std::memory_order_release);
    Wake();
  }

  // Nothing more is counted ahead; a count under way still ends.
  void Stop() {
    m_stopping.store(true);
    Wake();
  }

  // The next walk, blob by blob in the same order: the counts of this blob
  // under this rule, if they were made.
  const FileStatistics* Next(const std::string& oid, const CFileTypeRule& rule) {
    const Entry* entry = Take(oid);
    if (!entry || entry->byHead || entry->rule != &rule) return Part();
    return entry->state.load(std::memory_order_acquire) == kCounted ? &entry->counts : nullptr;
  }
  // The same for a blob whose head decides, as `query` says: its counts
  // and the rule its head chose, if they were made and it chose one.
  const FileStatistics* Next(const std::string& oid, const HeadQuery& query, const CFileTypeRule*& chosen) {
    chosen = nullptr;
    const Entry* entry = Take(oid);
    if (!entry || !entry->byHead || entry->query.content != query.content) return Part();
    if (entry->state.load(std::memory_order_acquire) != kCounted) return nullptr;
    chosen = entry->rule;
    return &entry->counts;
  }

 private:
  static constexpr std::size_t kHex = 40;
  static constexpr std::size_t kChunk = 4096;
  static constexpr std::size_t kChunks = 256;
  static constexpr std::size_t kMaxEntries = kChunk * kChunks;
  // Blobs added but not yet taken up: the walk outruns the counting by far,
  // and entries the threads never reach are memory for nothing.
  static constexpr std::size_t kMaxWaiting = std::size_t{1} << 15;
  static constexpr std::size_t kPublishEvery = 32;
  static constexpr uint8_t kCounted = 1;
  static constexpr uint8_t kNotCounted = 2;

  struct Entry {
    std::array<char, kHex> oid{};
    // The rule it is visited with; for a blob whose head decides, the rule
    // its head chose, once counted.
    const CFileTypeRule* rule = nullptr;
    bool byHead = false;
    HeadQuery query;  // of a blob whose head decides
    FileStatistics counts;
    std::atomic<uint8_t> state{0};
  };

  Entry& At(std::size_t index) const { return m_chunks[index / kChunk][index % kChunk]; }

  Entry* Push(const std::string& oid) {
    if (m_adding == kMaxEntries || m_adding - m_claimed.load(std::memory_order_relaxed) >= kMaxWaiting) {
      m_full = true;  // in order or not at all: the next walk matches them one by one
    }
    if (m_full || oid.size() != kHex) return nullptr;
    const std::size_t chunk = m_adding / kChunk;
    if (!m_chunks[chunk]) m_chunks[chunk] = std::make_unique<Entry[]>(kChunk);
    Entry& entry = At(m_adding);
    oid.copy(entry.oid.data(), kHex);
    return &entry;
  }

  void Pushed() {
    ++m_adding;
    if (m_adding % kPublishEvery == 0) Publish();
  }

  // The next entry when it is of the blob `oid`, else null.
  const Entry* Take(const std::string& oid) {
    if (m_taking >= m_published.load(std::memory_order_acquire)) return nullptr;
    const Entry& entry = At(m_taking++);
    if (oid.size() != kHex || oid.compare(0, kHex, entry.oid.data(), kHex) != 0) return nullptr;
    return &entry;
  }

  // The walks part: nothing after this matches either.
  const FileStatistics* Part() {
    m_taking = SIZE_MAX;
    return nullptr;
  }

  // The oldest blob published that no thread has taken; false when stopping.
  bool Claim(std::size_t& index) {
    for (;;) {
      // Read before looking for work: a wake after the look changes it.
      const uint32_t wakes = m_wakes.load(std::memory_order_acquire);
      if (m_stopping.load(std::memory_order_acquire)) return false;
      const std::size_t published = m_published.load(std::memory_order_acquire);
      std::size_t claimed = m_claimed.load(std::memory_order_relaxed);
      if (claimed < published) {
        if (m_claimed.compare_exchange_weak(claimed, claimed + 1, std::memory_order_acq_rel)) {
          index = claimed;
          return true;
        }
        continue;
      }
      m_wakes.wait(wakes, std::memory_order_acquire);
    }
  }

  void Wake() {
    m_wakes.fetch_add(1, std::memory_order_release);
    m_wakes.notify_all();
  }

  void Run(bool first) {
    pthread_setname_np(pthread_self(), "tallyfox-count");
    if (first) {
      // The others wait for it in their first read.
      std::string ignored;  // the read that needs the store names the problem
      m_store = gitobjects::CGitObjectStore::Shared(m_gitdir, ignored);
    }
    BlobRef ref{m_gitdir, std::string()};
    std::size_t index = 0;
    while (Claim(index)) {
      Entry& entry = At(index);
      ref.oid.assign(entry.oid.data(), kHex);
      uint8_t state = kNotCounted;
      try {
        bool readable = false;
        // A blob that cannot be read is counted again where its failure is
        // told, one whose head chooses no rule where it is passed over.
        std::unique_ptr<FileStatistics> record;
        if (entry.byHead) {
          record = CountOneBlobByHead(std::string(), ref, entry.query, m_registry, m_mode, entry.rule, &readable);
        } else {
          record = CountOneBlob(std::string(), ref, *entry.rule, m_registry, m_mode, &readable);
        }
        if (record && readable) {
          entry.counts = std::move(*record);
          state = kCounted;
        }
      } catch (const std::bad_alloc&) {
        // Counted again where it is visited, which tells of the shortage.
      }
      entry.state.store(state, std::memory_order_release);
      if (state == kCounted) m_counted.fetch_add(1, std::memory_order_release);
    }
  }

  const std::string m_gitdir;
  const CLangGrammarRegistry& m_registry;
  const int32_t m_mode;
  std::unique_ptr<Entry[]> m_chunks[kChunks];
  std::size_t m_adding = 0;  // the walking thread's alone
  bool m_full = false;
  std::size_t m_taking = 0;  // the next walk's alone
  std::atomic<std::size_t> m_published{0};
  std::atomic<std::size_t> m_claimed{0};
  std::atomic<std::size_t> m_counted{0};
  std::atomic<bool> m_stopping{false};
  std::atomic<uint32_t> m_wakes{0};
  std::vector<std::thread> m_threads;
  // Held for as long as the tree, beyond the count's own threads: the last
  // of them to end would free it while the count waits.
  std::shared_ptr<const gitobjects::CGitObjectStore> m_store;
};

}  // namespace

struct CGitRevisionTree::Impl {
  Repo repo;
  Tree root;    // the commit's whole tree
  Tree folder;  // the folder counted; null when it is a single file
  std::string fileName;  // the single file's name
  std::string fileOid;
  std::string fileFolder;  // the folder holding it, below the root
  std::unique_ptr<AheadCounts> ahead;
  bool aheadWalked = false;  // the walk that counts ahead is over
  // Trees are read with the reader the blobs are read with, on the walking
  // thread, and kept by object name: the count walks what the search walked.
  std::unique_ptr<gitobjects::CGitObjectReader> reader;
  std::string storeError;
  std::unordered_map<std::string, std::unique_ptr<gitobjects::Bytes>> trees;
  // The tree `oid`, or null with the reason.
  const gitobjects::Bytes* TreeBytes(const std::string& gitdir, const uint8_t* oid, std::string& why);
};

CGitRevisionTree::~CGitRevisionTree() = default;

void CGitRevisionTree::CountAhead(const CLangGrammarRegistry& registry, int32_t mode, int threads) {
  Impl& impl = *m_impl;
  if (impl.ahead || threads <= 0 || !impl.folder.ptr) return;
  impl.ahead = std::make_unique<AheadCounts>(m_gitdir, registry, mode, threads);
  if (!impl.ahead->Running()) impl.ahead.reset();
}

void CGitRevisionTree::AheadProgress(std::size_t& added, std::size_t& counted) const {
  const AheadCounts* ahead = m_impl->ahead.get();
  added = ahead ? ahead->Published() : 0;
  counted = ahead ? ahead->Counted() : 0;
}

std::unique_ptr<CGitRevisionTree> CGitRevisionTree::Open(const std::string& path, const std::string& rev,
                                                         std::string& error) {
  GitLibraryInit();
  // The part of PATH that exists on disk finds the repository; the rest
  // names folders that only the revision may have.
  std::string probe = path.empty() ? std::string(".") : path;
  while (probe.size() > 1 && probe.back() == '/') probe.pop_back();
  std::vector<std::string> missing;
  struct stat st;
  while (::stat(probe.c_str(), &st) != 0) {
    const std::size_t slash = probe.rfind('/');
    missing.insert(missing.begin(), slash == std::string::npos ? probe : probe.substr(slash + 1));
    if (slash == std::string::npos) {
      probe = ".";
    } else {
      probe = slash == 0 ? std::string("/") : probe.substr(0, slash);
    }
  }
  if (!S_ISDIR(st.st_mode)) {
    const std::size_t slash = probe.rfind('/');
    missing.insert(missing.begin(), slash == std::string::npos ? probe : probe.substr(slash + 1));
    probe = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : probe.substr(0, slash));
  }

  auto tree = std::unique_ptr<CGitRevisionTree>(new CGitRevisionTree());
  tree->m_impl = std::make_unique<Impl>();
  Impl& impl = *tree->m_impl;
  const char* ceiling = std::getenv("GIT_CEILING_DIRECTORIES");
  const int rc = git_repository_open_ext(impl.repo.out(), probe.c_str(), 0, ceiling && *ceiling ? ceiling : nullptr);
  if (rc == GIT_ENOTFOUND) {
    error = Quoted(path) + " is not in a Git repository";
    return nullptr;
  }
  if (rc != 0) {
    error = "the Git repository holding " + Quoted(path) + " cannot be opened: " + GitMessage();
    return nullptr;
  }
  git_repository* repo = impl.repo.ptr;
  tree->m_gitdir = git_repository_path(repo);

  std::string below;
  if (const char* workdir = git_repository_workdir(repo)) {
    std::string root = RealPath(workdir);
    const std::string real = RealPath(probe);
    if (!root.empty() && root.back() != '/') root.push_back('/');
    const std::string folder = real + "/";
    if (root.empty() || folder.compare(0, root.size(), root) != 0) {
      error = Quoted(path) + " is not in the work tree of the repository at " + Quoted(workdir);
      return nullptr;
    }
    below = folder.substr(root.size());
    if (!below.empty()) below.pop_back();
  }
  for (const std::string& part : missing) below += (below.empty() ? "" : "/") + part;
  tree->m_folder = below;

  Object object;
  if (git_revparse_single(object.out(), repo, rev.c_str()) != 0) {
    const std::string where = git_repository_workdir(repo) ? git_repository_workdir(repo) : tree->m_gitdir;
    error = "no revision " + Quoted(rev) + " in the repository at " + Quoted(where);
    if (git_repository_is_shallow(repo) == 1) error += " (a shallow clone: its history is cut off)";
    return nullptr;
  }
  Object commit;
  if (git_object_peel(commit.out(), object.ptr, GIT_OBJECT_COMMIT) != 0) {
    error = Quoted(rev) + " does not name a commit: " + GitMessage();
    return nullptr;
  }
  tree->m_commit = Hex(git_object_id(commit.ptr));
  if (git_commit_tree(impl.root.out(), reinterpret_cast<git_commit*>(commit.ptr)) != 0) {
    error = "the tree of " + Quoted(rev) + " cannot be read (a damaged repository?): " + GitMessage();
    return nullptr;
  }
  if (below.empty()) {
    if (git_tree_dup(impl.folder.out(), impl.root.ptr) != 0) {
      error = "the tree of " + Quoted(rev) + " cannot be read: " + GitMessage();
      return nullptr;
    }
    return tree;
  }
  TreeEntry entry;
  if (git_tree_entry_bypath(entry.out(), impl.root.ptr, below.c_str()) != 0) {
    error = Quoted(below) + " is not in the tree of " + Quoted(rev);
    return nullptr;
  }
  const git_object_t type = git_tree_entry_type(entry.ptr);
  if (type == GIT_OBJECT_BLOB) {
    const std::size_t slash = below.rfind('/');
    impl.fileName = slash == std::string::npos ? below : below.substr(slash + 1);
    impl.fileFolder = slash == std::string::npos ? std::string() : below.substr(0, slash);
    impl.fileOid = Hex(git_tree_entry_id(entry.ptr));
    return tree;
  }
  if (type != GIT_OBJECT_TREE) {
    error = Quoted(below) + " of " + Quoted(rev) + " is a submodule, not a folder";
    return nullptr;
  }
  if (git_tree_lookup(impl.folder.out(), repo, git_tree_entry_id(entry.ptr)) != 0) {
    error = "the folder " + Quoted(below) + " of " + Quoted(rev) + " cannot be read (a damaged repository?): " +
            GitMessage();
    return nullptr;
  }
  return tree;
}

namespace {

// The blob a link leads to within the tree, following links up to a few
// times; false for a link out of the tree, to a folder or to nothing.
bool ResolveLink(git_repository* repo, git_tree* root, std::string folder, const git_oid* linkBlob,
                 git_oid& target, git_filemode_t& mode) {
  git_oid current = *linkBlob;
  std::string path;
  for (int hop = 0; hop < 8; ++hop) {
    Blob blob;
    if (git_blob_lookup(blob.out(), repo, &current) != 0) return false;
    const std::string_view text(static_cast<const char*>(git_blob_rawcontent(blob.ptr)),
                                static_cast<std::size_t>(git_blob_rawsize(blob.ptr)));
    if (!JoinTarget(folder, text, path)) return false;
    TreeEntry entry;
    if (git_tree_entry_bypath(entry.out(), root, path.c_str()) != 0) return false;
    if (git_tree_entry_type(entry.ptr) != GIT_OBJECT_BLOB) return false;
    current = *git_tree_entry_id(entry.ptr);
    if (git_tree_entry_filemode(entry.ptr) != GIT_FILEMODE_LINK) {
      target = current;
      mode = git_tree_entry_filemode(entry.ptr);
      return true;
    }
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  }
  return false;
}

// The bytes of a blob, at most `limit` of them; false with the reason.
// With `kept`, a blob the cache of delta bases keeps may come back there
// instead (`bytes` then stays empty).
bool ReadBlobBytes(const BlobRef& ref, gitobjects::Bytes& bytes, std::string& why,
                   std::size_t limit = std::numeric_limits<std::size_t>::max(),
                   gitobjects::CDeltaBaseCache::Shared* kept = nullptr);

// The rule a blob's first bytes choose, as for a file on disk whose name
// decides nothing or is shared. A blob that cannot be read keeps the rule
// its name gives, if any, and is then named as unreadable.
const CFileTypeRule* RuleByHead(const CFileTypeMatcher& matcher, const HeadQuery& query, const BlobRef& blob,
                                gitobjects::Bytes& head) {
  std::string why;
  if (!ReadBlobBytes(blob, head, why, CFileTypeMatcher::kHeadBytes)) return query.Fallback();
  return matcher.DecideByHead(query, head);
}

}  // namespace

int FileVisitor::VisitPendingContent(const std::string& path, const HeadQuery& query, const BlobRef& blob) {
  gitobjects::Bytes head;
  const CFileTypeRule* rule = RuleByHead(*query.matcher, query, blob, head);
  return rule ? VisitContent(path, *rule, blob) : GetCount();
}

int CGitRevisionTree::Walk(const std::string& displayRoot, const CFileTypeRuleList& rules, bool includeSubfolders,
                           FileVisitor& visitor, CancelPoll& poll, CWalkFilter* filter, std::string& error,
                           const CFileTypeMatcher* jobMatcher) {
  Impl& impl = *m_impl;
  git_repository* repo = impl.repo.ptr;
  std::optional<CFileTypeMatcher> ownMatcher;
  if (!jobMatcher) ownMatcher.emplace(rules);
  const CFileTypeMatcher& matcher = jobMatcher ? *jobMatcher : *ownMatcher;
  std::string scratch;
  std::string path;
  gitobjects::Bytes head;
  BlobRef blob{m_gitdir, std::string(GIT_OID_HEXSZ, '0')};
  const std::string base = displayRoot.empty() || displayRoot.back() == '/' ? displayRoot : displayRoot + "/";

  if (!impl.folder.ptr) {
    // A single file of the revision.
    const NameMatch match = matcher.Match(impl.fileName, scratch);
    const CFileTypeRule* rule = match.rule;
    if (!rule && match.head.content.first) {
      rule = RuleByHead(matcher, match.head, BlobRef{m_gitdir, impl.fileOid}, head);
    }
    if (!rule) return 0;
    if (filter && !filter->TakeRevisionPath(m_gitdir + ":" + m_commit + ":" + m_folder)) return 0;
    if (poll.ShouldStop()) return -1;
    const int result = visitor.VisitContent(displayRoot, *rule, BlobRef{m_gitdir, impl.fileOid});
    return result < 0 ? result : 0;
  }

  // The walk after the one that counted ahead takes its counts; the
  // threads stop, so that they leave the processors to the count.
  AheadCounts* const adding = impl.ahead && !impl.aheadWalked ? impl.ahead.get() : nullptr;
  AheadCounts* const taking = impl.ahead && impl.aheadWalked ? impl.ahead.get() : nullptr;
  if (taking) {
    taking->Stop();
    brindle::Trace("Git revision %s: %zu of %zu blobs counted ahead\n", m_commit.c_str(), taking->Counted(),
                   taking->Published());
  }
  struct AheadWalked {
    Impl& impl;
    AheadCounts* adding;
    ~AheadWalked() {
      if (!adding) return;
      adding->Publish();
      impl.aheadWalked = true;
    }
  } aheadWalked{impl, adding};

  struct Queued {
    const gitobjects::Bytes* tree;
    std::string below;     // below the counted folder: "" or "a/b/"
    std::shared_ptr<const CWalkScope> scope;
  };
  std::deque<Queued> queue;
  std::string why;
  // A folder of the revision whose tree cannot be read ends the walk.
  const auto damaged = [&](const std::string& folder, const std::string& reason) {
    error = "the folder " + Quoted(folder) + " of commit " + m_commit + " cannot be read (a damaged repository?): " +
            reason;
    return EIO;
  };
  {
    const gitobjects::Bytes* first = impl.TreeBytes(m_gitdir, git_tree_id(impl.folder.ptr)->id, why);
    if (!first) return damaged(m_folder, why);
    queue.push_back({first, std::string(), std::make_shared<CWalkScope>()});
  }
  while (!queue.empty()) {
    Queued current = std::move(queue.front());
    queue.pop_front();
    std::string fromRoot = m_folder + (m_folder.empty() || current.below.empty() ? "" : "/") + current.below;
    if (!fromRoot.empty() && fromRoot.back() == '/') fromRoot.pop_back();
    if (filter && !filter->TakeRevisionPath(m_gitdir + ":" + m_commit + ":" + fromRoot)) continue;
    gitobjects::CTreeEntries entries(*current.tree);
    gitobjects::CTreeEntries::Entry entry;
    while (entries.Next(entry)) {
      if (poll.ShouldStop()) {
        brindle::Trace("The EnumDirectoryIt process is cancelled\n");
        return -1;
      }
      const std::string_view name = entry.name;
      if (name[0] == '.') continue;
      const uint32_t kind = entry.mode & kModeKind;
      if (kind == kModeTree) {
        if (!includeSubfolders) continue;
        if (filter && filter->TakeFolder(*current.scope, name) == CWalkFilter::Verdict::Skip) continue;
        const gitobjects::Bytes* sub = impl.TreeBytes(m_gitdir, entry.oid, why);
        if (!sub) return damaged(fromRoot + (fromRoot.empty() ? "" : "/") + std::string(name), why);
        auto scope = std::make_shared<CWalkScope>();
        scope->belowRoot.assign(current.below).append(name).push_back('/');
        queue.push_back({sub, scope->belowRoot, scope});
        continue;
      }
      if (kind == kModeSubmodule) continue;  // an empty folder in a checkout
      const NameMatch match = matcher.Match(name, scratch);
      const CFileTypeRule* rule = match.rule;
      if (!rule && !match.byHead) continue;
      if (filter && !filter->TakeFile(*current.scope, name)) continue;
      git_oid oid;
      git_oid_fromraw(&oid, entry.oid);
      git_filemode_t mode = FileModeOf(entry.mode);
      if (mode == GIT_FILEMODE_LINK && !ResolveLink(repo, impl.root.ptr, fromRoot, &oid, oid, mode)) continue;
      git_oid_fmt(blob.oid.data(), &oid);
      // As on disk: a name no rule accepts may be a script, one with an
      // extension only when it is executable.
      if (!rule && match.head.executableOnly && mode != GIT_FILEMODE_BLOB_EXECUTABLE) continue;
      path.assign(base).append(current.below).append(name);
      blob.counted = nullptr;
      if (adding) {
        if (rule) {
          adding->Add(blob.oid, *rule);
        } else if (jobMatcher) {
          // Its query points to the matcher, which must outlive the tree.
          adding->Add(blob.oid, match.head);
        } else {
          adding->Skip();
        }
      } else if (taking && rule) {
        blob.counted = taking->Next(blob.oid, *rule);
      } else if (taking) {
        // Its head chose ahead: it is visited with that rule.
        blob.counted = taking->Next(blob.oid, match.head, rule);
      }
      const int result =
          rule ? visitor.VisitContent(path, *rule, blob) : visitor.VisitPendingContent(path, match.head, blob);
      if (result < 0) {
        brindle::Trace("FileVisitor request to quit\n");
        return result;
      }
    }
    if (entries.Damaged()) return damaged(fromRoot, entries.Damaged());
  }
  return 0;
}

const gitobjects::Bytes* CGitRevisionTree::Impl::TreeBytes(const std::string& gitdir, const uint8_t* oid,
                                                            std::string& why) {
  const std::string key(reinterpret_cast<const char*>(oid), gitobjects::kOidBytes);
  if (const auto known = trees.find(key); known != trees.end()) return known->second.get();
  auto bytes = std::make_unique<gitobjects::Bytes>();
  if (!reader && storeError.empty()) {
    if (auto store = gitobjects::CGitObjectStore::Shared(gitdir, storeError)) {
      reader = std::make_unique<gitobjects::CGitObjectReader>(std::move(store));
    }
  }
  gitobjects::ObjectType type = gitobjects::ObjectType::None;
  const auto result = reader ? reader->Read(oid, type, *bytes, why)
                                  : gitobjects::CGitObjectReader::Result::Missing;
  if (result == gitobjects::CGitObjectReader::Result::Damaged) return nullptr;
  if (result == gitobjects::CGitObjectReader::Result::Missing) {
    // Objects the store does not hold (a clone borrowing them) come from libgit2.
    git_odb* odb = nullptr;
    git_odb_object* object = nullptr;
    git_oid id;
    git_oid_fromraw(&id, oid);
    if (git_repository_odb(&odb, repo.ptr) != 0 || git_odb_read(&object, odb, &id) != 0) {
      if (odb) git_odb_free(odb);
      why = "the object " + Hex(oid) + " is missing: " + GitMessage();
      return nullptr;
    }
    type = git_odb_object_type(object) == GIT_OBJECT_TREE ? gitobjects::ObjectType::Tree : gitobjects::ObjectType::None;
    bytes->assign(static_cast<const char*>(git_odb_object_data(object)), git_odb_object_size(object));
    git_odb_object_free(object);
    git_odb_free(odb);
  }
  if (type != gitobjects::ObjectType::Tree) {
    why = "the object " + Hex(oid) + " is not a folder";
    return nullptr;
  }
  // Kept for the next walk: the count walks the trees the search walked.
  return trees.emplace(key, std::move(bytes)).first->second.get();
}

namespace {

// Blobs are read by each thread through a reader of its own on the object
// store all threads share; libgit2 answers only for objects the store does
// not hold (alternates, packs of a kind it does not read).
class ThreadObjects {
 public:
  ~ThreadObjects() {
    for (auto& [gitdir, entry] : m_repos) {
      if (entry.repo) git_repository_free(entry.repo);
    }
  }

  bool Read(const BlobRef& ref, gitobjects::Bytes& bytes, std::string& why, std::size_t limit,
            gitobjects::CDeltaBaseCache::Shared* kept) {
    if (kept) kept->reset();
    uint8_t oid[gitobjects::kOidBytes];
    if (!gitobjects::ParseOid(ref.oid, oid)) {
      why = "'" + ref.oid + "' is not an object id";
      return false;
    }
    Entry& entry = m_repos[ref.gitdir];
    if (!entry.reader && entry.storeError.empty()) {
      if (auto store = gitobjects::CGitObjectStore::Shared(ref.gitdir, entry.storeError)) {
        entry.reader = std::make_unique<gitobjects::CGitObjectReader>(std::move(store));
      }
    }
    if (entry.reader) {
      gitobjects::ObjectType type = gitobjects::ObjectType::None;
      switch (entry.reader->Read(oid, type, bytes, why, limit, kept)) {
        case gitobjects::CGitObjectReader::Result::Ok:
          if (type == gitobjects::ObjectType::Blob) return true;
          if (kept) kept->reset();
          why = "the object " + ref.oid + " is not a file's contents";
          return false;
        case gitobjects::CGitObjectReader::Result::Damaged:
          return false;
        case gitobjects::CGitObjectReader::Result::Missing:
          break;
      }
    }
    if (!entry.repoTried) {
      entry.repoTried = true;
      if (git_repository_open_ext(&entry.repo, ref.gitdir.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0) {
        entry.repo = nullptr;
      }
    }
    git_oid gitOid;
    Blob blob;
    if (entry.repo && git_oid_fromstr(&gitOid, ref.oid.c_str()) == 0 &&
        git_blob_lookup(blob.out(), entry.repo, &gitOid) == 0) {
      const auto size = static_cast<std::size_t>(git_blob_rawsize(blob.ptr));
      bytes.assign(static_cast<const char*>(git_blob_rawcontent(blob.ptr)), std::min(size, limit));
      return true;
    }
    why = "the object " + ref.oid + " is missing";
    const std::string& problems = entry.reader ? entry.reader->Store().Problems() : entry.storeError;
    if (!problems.empty()) why += " (" + problems + ")";
    return false;
  }

 private:
  struct Entry {
    std::unique_ptr<gitobjects::CGitObjectReader> reader;
    std::string storeError;
    git_repository* repo = nullptr;
    bool repoTried = false;
  };
  std::unordered_map<std::string, Entry> m_repos;
};

bool ReadBlobBytes(const BlobRef& ref, gitobjects::Bytes& bytes, std::string& why, std::size_t limit,
                   gitobjects::CDeltaBaseCache::Shared* kept) {
  GitLibraryInit();
  thread_local ThreadObjects objects;
  return objects.Read(ref, bytes, why, limit, kept);
}

}  // namespace

namespace {

// Counts a blob with the rule `choose` gives for its bytes (null when the
// blob cannot be read): no record when it gives none.
template <class Choose>
std::unique_ptr<FileStatistics> CountBlobAs(const std::string& path, const BlobRef& ref, Choose choose,
                                            const CLangGrammarRegistry& registry, int32_t mode, bool* readable,
                                            std::string* why) {
  // Kept between blobs: fresh memory for each would be paid in page faults.
  thread_local gitobjects::Bytes bytes;
  // A blob deltas are made on is counted where the cache of bases keeps it.
  gitobjects::CDeltaBaseCache::Shared kept;
  std::string problem;
  if (!ReadBlobBytes(ref, bytes, problem, std::numeric_limits<std::size_t>::max(), &kept)) {
    const CFileTypeRule* rule = choose(nullptr);
    if (!rule) return nullptr;
    brindle::Trace("Blob %s of %s not read: %s", ref.oid.c_str(), path.c_str(), problem.c_str());
    if (readable) *readable = false;
    if (why) *why = std::move(problem);
    std::unique_ptr<FileStatistics> record = CountOneBuffer(path, std::string_view(), *rule, registry, mode);
    MarkNotCounted(*record, EIO);
    return record;
  }
  if (readable) *readable = true;
  const std::string_view text = kept ? std::string_view(kept->bytes) : std::string_view(bytes);
  std::unique_ptr<FileStatistics> record;
  if (const CFileTypeRule* rule = choose(&text)) record = CountOneBuffer(path, text, *rule, registry, mode);
  // Memory of a rare large blob goes back: each thread would keep its largest.
  if (bytes.capacity() > (std::size_t{8} << 20)) bytes.Release();
  return record;
}

}  // namespace

std::unique_ptr<FileStatistics> CountOneBlob(const std::string& path, const BlobRef& ref, const CFileTypeRule& rule,
                                             const CLangGrammarRegistry& registry, int32_t mode, bool* readable,
                                             std::string* why) {
  return CountBlobAs(
      path, ref, [&rule](const std::string_view*) { return &rule; }, registry, mode, readable, why);
}

std::unique_ptr<FileStatistics> CountOneBlobByHead(const std::string& path, const BlobRef& ref, const HeadQuery& query,
                                                   const CLangGrammarRegistry& registry, int32_t mode,
                                                   const CFileTypeRule*& rule, bool* readable, std::string* why) {
  rule = nullptr;
  // The same head the walk thread would read: the blob's first bytes.
  const auto choose = [&query, &rule](const std::string_view* bytes) {
    rule = bytes ? query.matcher->DecideByHead(query, bytes->substr(0, CFileTypeMatcher::kHeadBytes))
                 : query.Fallback();
    return rule;
  };
  return CountBlobAs(path, ref, choose, registry, mode, readable, why);
}

bool ReadBlob(const BlobRef& ref, std::string& bytes, int& error) {
  std::string why;
  gitobjects::Bytes blob;
  if (ReadBlobBytes(ref, blob, why)) {
    bytes.assign(blob.data(), blob.size());
    return true;
  }
  brindle::Trace("Blob %s not read: %s", ref.oid.c_str(), why.c_str());
  bytes.clear();
  error = EIO;
  return false;
}

bool ListRevisions(const std::string& folder, std::size_t recentCommits, std::vector<RevisionChoice>& choices,
                   std::string& error) {
  GitLibraryInit();
  choices.clear();
  Repo repo;
  const char* ceiling = std::getenv("GIT_CEILING_DIRECTORIES");
  const int rc = git_repository_open_ext(repo.out(), folder.c_str(), 0, ceiling && *ceiling ? ceiling : nullptr);
  if (rc != 0) {
    error = rc == GIT_ENOTFOUND ? Quoted(folder) + " is not in a Git repository"
                                : "the Git repository holding " + Quoted(folder) + " cannot be opened: " + GitMessage();
    return false;
  }
  git_branch_iterator* branches = nullptr;
  if (git_branch_iterator_new(&branches, repo.ptr, GIT_BRANCH_LOCAL) == 0) {
    git_reference* ref = nullptr;
    git_branch_t kind;
    while (git_branch_next(&ref, &kind, branches) == 0) {
      const char* name = nullptr;
      if (git_branch_name(&name, ref) == 0 && name) choices.push_back({name, "branch"});
      git_reference_free(ref);
    }
    git_branch_iterator_free(branches);
  }
  git_strarray tags = {nullptr, 0};
  if (git_tag_list(&tags, repo.ptr) == 0) {
    for (std::size_t i = 0; i < tags.count; ++i) choices.push_back({tags.strings[i], "tag"});
    git_strarray_dispose(&tags);
  }
  git_revwalk* walk = nullptr;
  if (recentCommits > 0 && git_revwalk_new(&walk, repo.ptr) == 0) {
    git_revwalk_sorting(walk, GIT_SORT_TIME);
    if (git_revwalk_push_head(walk) == 0) {
      git_oid oid;
      for (std::size_t n = 0; n < recentCommits && git_revwalk_next(&oid, walk) == 0; ++n) {
        git_commit* commit = nullptr;
        std::string summary;
        if (git_commit_lookup(&commit, repo.ptr, &oid) == 0) {
          if (const char* s = git_commit_summary(commit)) summary = s;
          git_commit_free(commit);
        }
        choices.push_back({Hex(&oid).substr(0, 12), summary});
      }
    }
    git_revwalk_free(walk);
  }
  if (choices.empty()) {
    error = "the repository holding " + Quoted(folder) + " has no branch, tag or commit yet";
    return false;
  }
  return true;
}
