#pragma once

// A read-only reader of a Git repository's object store: pack files (.idx
// version 2 with its .pack) and loose objects, zlib streams and deltas.
// libgit2 serialises pack reads behind locks of its own, which keeps a
// count of blobs from scaling across threads; packs here are mapped once and
// never written, so any number of threads read them, each through a
// CGitObjectReader of its own. Everything read is checked against the
// bytes there are: a damaged pack or object is an error naming it.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gitobjects {

constexpr std::size_t kOidBytes = 20;

enum class ObjectType : int { None = 0, Commit = 1, Tree = 2, Blob = 3, Tag = 4 };

// Bytes of an object. Unlike a string it neither clears what it grows into
// nor copies when it grows from empty: a blob is written once, and memory
// kept from one blob to the next costs no page faults.
class Bytes {
 public:
  std::size_t size() const { return m_size; }
  std::size_t capacity() const { return m_capacity; }
  bool empty() const { return m_size == 0; }
  char* data() { return m_data; }
  const char* data() const { return m_data; }
  operator std::string_view() const { return {m_data, m_size}; }
  void clear() { m_size = 0; }
  // Keeps the first min(size, n) bytes; what is added is not set.
  void resize(std::size_t n) {
    if (n > m_capacity) Grow(std::max(n, m_capacity + m_capacity / 2));
    m_size = n;
  }
  void reserve(std::size_t n) {
    if (n > m_capacity) Grow(n);
  }
  void assign(const char* bytes, std::size_t n) {
    clear();
    append(bytes, n);
  }
  void append(const char* bytes, std::size_t n);
  void swap(Bytes& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
  }
  // Gives the memory back.
  void Release();

  Bytes() = default;
  ~Bytes() { Release(); }
  Bytes(Bytes&& other) noexcept { swap(other); }
  Bytes& operator=(Bytes&& other) noexcept {
    swap(other);
    return *this;
  }
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;

 private:
  void Grow(std::size_t n);
  char* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

// Git's delta format on `base`: false with the reason when the delta is cut
// short, names another base size, or copies from beyond the base or writes
// beyond its own result size.
bool ApplyDelta(std::string_view base, std::string_view delta, Bytes& out, std::string& why);

// Forty hex digits as an object name; false for anything else.
bool ParseOid(std::string_view hex, uint8_t (&oid)[kOidBytes]);
// The forty hex digits of an object name, into `hex` (of that size).
void FormatOid(const uint8_t* oid, char* hex);

// The entries of a tree object ("<octal mode> <name>\0<id>" each), read in
// place in the order stored. Next is false at the end, and also when an
// entry is cut short or malformed (an empty name or one holding '/', a mode
// that is not octal): then Damaged() says why.
class CTreeEntries {
 public:
  struct Entry {
    uint32_t mode = 0;
    std::string_view name;
    const uint8_t* oid = nullptr;  // kOidBytes, inside the tree's bytes
  };
  explicit CTreeEntries(std::string_view tree) : m_next(tree.data()), m_end(tree.data() + tree.size()) {}
  bool Next(Entry& entry);
  const char* Damaged() const { return m_damage; }

 private:
  const char* m_next;
  const char* m_end;
  const char* m_damage = nullptr;
};

// One pack: its index and its data, both read-only for its lifetime.
class CGitPack {
 public:
  // Maps `packPath` (…/pack-X.pack) and the index beside it. Null with a
  // message naming the file when either is missing, cut short, or the index
  // does not belong to the pack.
  static std::unique_ptr<CGitPack> Open(const std::string& packPath, std::string& error);
  // The same checks on bytes in memory (tests and fuzzing).
  static std::unique_ptr<CGitPack> FromBytes(const std::string& name, std::string idx, std::string pack,
                                             std::string& error);
  ~CGitPack();
  CGitPack(const CGitPack&) = delete;
  CGitPack& operator=(const CGitPack&) = delete;

  // The offset of an object in the pack, if the index holds it.
  bool Find(const uint8_t* oid, uint64_t& offset) const;
  std::size_t ObjectCount() const { return m_count; }
  const uint8_t* OidAt(std::size_t i) const { return m_oids + i * kOidBytes; }
  const std::string& Name() const { return m_name; }
  // Whether another object of the pack is a delta on the one at `offset`.
  bool IsBase(uint64_t offset) const;
  // Makes the mapping around `offset` present (a mapped pack).
  void Populate(uint64_t offset) const;
  const uint8_t* Data() const { return m_pack; }
  // Objects end before the trailing checksum.
  uint64_t DataEnd() const { return m_packSize - kOidBytes; }

 private:
  CGitPack() = default;
  bool Check(std::string& error);
  bool OffsetAt(std::size_t i, uint64_t& offset) const;
  void FindBases();

  std::string m_name;
  std::string m_idxBytes, m_packBytes;  // when read from memory
  void* m_idxMap = nullptr;
  void* m_packMap = nullptr;
  std::size_t m_idxSize = 0;
  std::size_t m_packSize = 0;
  const uint8_t* m_idx = nullptr;
  const uint8_t* m_pack = nullptr;
  const uint8_t* m_fanout = nullptr;
  const uint8_t* m_oids = nullptr;
  const uint8_t* m_offsets = nullptr;
  const uint8_t* m_largeOffsets = nullptr;
  std::size_t m_largeCount = 0;
  std::size_t m_count = 0;
  std::vector<uint64_t> m_bases;  // sorted offsets of objects deltas are on
  std::size_t m_chunks = 0;
  std::unique_ptr<std::atomic<bool>[]> m_populated;  // per stretch of the mapping
};

// Objects that deltas are made on, shared by the threads reading one
// store, within a bound in bytes. A base that one thread is making, others
// wait for instead of inflating it again: the deltas on one large base tend
// to come together, one to each thread.
class CDeltaBaseCache {
 public:
  struct Object {
    ObjectType type = ObjectType::None;
    Bytes bytes;
  };
  using Shared = std::shared_ptr<const Object>;

  explicit CDeltaBaseCache(std::size_t limit) : m_limit(limit) {}
  // The object at `key`, if kept. Otherwise, when `claim` holds and nobody
  // is making it, true in `claimed`: the caller makes it and must call
  // Offer or Abandon. When another thread is making it and `wait` holds,
  // waits for that thread.
  Shared Find(uint64_t key, bool claim, bool wait, bool& claimed);
  // Keeps the object when it fits and hands it to whoever waits for it.
  void Offer(uint64_t key, const Shared& object);
  void Abandon(uint64_t key);

 private:
  struct Entry {
    Shared object;                         // null while being made
    std::shared_future<Shared> made;       // for those waiting
    std::shared_ptr<std::promise<Shared>> making;
    std::list<uint64_t>::iterator age;     // in m_ages once kept
  };
  void Settle(uint64_t key, const Shared& object, bool keep);

  const std::size_t m_limit;
  std::mutex m_mutex;
  std::unordered_map<uint64_t, Entry> m_entries;
  std::list<uint64_t> m_ages;  // kept objects, most recently used first
  std::size_t m_bytes = 0;
};

// The packs and the loose objects of one repository, as they were when it
// was opened. Shared by every thread reading it; only its cache of delta
// bases changes, under a lock of its own.
class CGitObjectStore {
 public:
  // The object folder of the repository whose .git folder is `gitdir`
  // (a linked work tree's objects are its main repository's). Packs that
  // cannot be read are left out and named by Problems().
  static std::shared_ptr<const CGitObjectStore> Open(const std::string& gitdir, std::string& error);
  // One store per repository for as long as anybody holds it: the threads
  // of a count share it, and the next count sees the packs of its time.
  static std::shared_ptr<const CGitObjectStore> Shared(const std::string& gitdir, std::string& error);
  // A store of the given packs alone (tests and fuzzing).
  static std::shared_ptr<const CGitObjectStore> OfPacks(std::vector<std::unique_ptr<CGitPack>> packs);

  const std::vector<std::unique_ptr<CGitPack>>& Packs() const { return m_packs; }
  const std::string& ObjectsDir() const { return m_objectsDir; }
  // Packs left out and why, for the message when an object is missing.
  const std::string& Problems() const { return m_problems; }
  CDeltaBaseCache& Bases() const { return m_bases; }

  CGitObjectStore() = default;

 private:
  std::string m_objectsDir;  // "" without loose objects
  std::vector<std::unique_ptr<CGitPack>> m_packs;
  std::string m_problems;
  mutable CDeltaBaseCache m_bases{std::size_t{128} << 20};
};

// Reads objects of one store on one thread; keeps the zlib state and a
// bounded cache of delta bases.
class CGitObjectReader {
 public:
  enum class Result { Ok, Missing, Damaged };

  explicit CGitObjectReader(std::shared_ptr<const CGitObjectStore> store);
  ~CGitObjectReader();
  CGitObjectReader(const CGitObjectReader&) = delete;
  CGitObjectReader& operator=(const CGitObjectReader&) = delete;

  // The object `oid` whole into `out`. With `limit` below its size, an
  // object stored whole may stop after `limit` bytes (a head to look at;
  // its checksum is then not seen). Missing when no pack and no loose file
  // holds it; Damaged with `why` naming the pack or file and the fault.
  // With `kept` given, an object read whole that deltas are made on comes
  // back there, as the cache of bases keeps it, and `out` stays empty: the
  // bytes are not copied.
  Result Read(const uint8_t* oid, ObjectType& type, Bytes& out, std::string& why,
              std::size_t limit = SIZE_MAX, CDeltaBaseCache::Shared* kept = nullptr);
  // The object at `offset` of `pack` (tests and fuzzing).
  Result ReadPacked(const CGitPack& pack, uint64_t offset, ObjectType& type, Bytes& out, std::string& why,
                    std::size_t limit = SIZE_MAX, CDeltaBaseCache::Shared* kept = nullptr);

  const CGitObjectStore& Store() const { return *m_store; }

 private:
  struct Located {
    const CGitPack* pack = nullptr;
    uint64_t offset = 0;
  };
  bool Locate(const uint8_t* oid, Located& where) const;
  Result ReadLoose(const uint8_t* oid, ObjectType& type, Bytes& out, std::string& why, std::size_t limit);
  bool Inflate(const uint8_t* in, std::size_t inSize, Bytes& out, std::size_t size, std::size_t limit);
  uint64_t Key(const CGitPack& pack, uint64_t offset) const;

  std::shared_ptr<const CGitObjectStore> m_store;
  struct ZStream;
  std::unique_ptr<ZStream> m_z;
  Bytes m_delta;  // scratch, kept for its capacity
};

}  // namespace gitobjects
