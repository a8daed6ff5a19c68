#include "job/git_objects.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>

namespace gitobjects {
namespace {

// Git itself writes chains of at most 4095 deltas; a longer one is a loop.
constexpr int kMaxChain = 4096;
// zlib cannot expand a stream by more than this.
constexpr uint64_t kMaxInflateRatio = 1032;
// Objects up to this size are inflated in one call into memory of their
// size (a damaged header costs at most this much); larger ones grow with
// what the stream gives.
constexpr std::size_t kWholeInflate = std::size_t{64} << 20;
// Scratch memory for deltas kept from one object to the next.
constexpr std::size_t kKeptScratch = std::size_t{4} << 20;
// A pack's mapping is made present this much at a time.
constexpr std::size_t kPackChunk = std::size_t{4} << 20;

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint64_t Be64(const uint8_t* p) { return (uint64_t{Be32(p)} << 32) | Be32(p + 4); }

std::string Hex(const uint8_t* oid) {
  std::string hex(kOidBytes * 2, '0');
  FormatOid(oid, hex.data());
  return hex;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The largest stream that `compressed` bytes can inflate to.
uint64_t MaxInflated(uint64_t compressed) {
  return compressed > UINT64_MAX / kMaxInflateRatio ? UINT64_MAX : compressed * kMaxInflateRatio + 64;
}

// A delta's size fields: seven bits a byte, low first.
bool DeltaSize(const uint8_t*& p, const uint8_t* end, uint64_t& size) {
  size = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (p == end) return false;
    const uint8_t c = *p++;
    size |= uint64_t{c & 0x7fu} << shift;
    if (!(c & 0x80)) return true;
  }
  return false;
}

ObjectType TypeOfName(std::string_view name) {
  if (name == "blob") return ObjectType::Blob;
  if (name == "tree") return ObjectType::Tree;
  if (name == "commit") return ObjectType::Commit;
  if (name == "tag") return ObjectType::Tag;
  return ObjectType::None;
}

class MappedFile {
 public:
  ~MappedFile() {
    if (m_data) ::munmap(m_data, m_size);
  }
  // errno-style result; 0 when mapped.
  int Map(const std::string& path, std::size_t minimum) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st;
    int rc = 0;
    if (::fstat(fd, &st) != 0) {
      rc = errno;
    } else if (!S_ISREG(st.st_mode)) {
      rc = EINVAL;
    } else if (static_cast<uint64_t>(st.st_size) < minimum || st.st_size == 0) {
      rc = ERANGE;
    } else {
      m_size = static_cast<std::size_t>(st.st_size);
      void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (data == MAP_FAILED) {
        rc = errno;
      } else {
        m_data = data;
      }
    }
    ::close(fd);
    return rc;
  }
  void* Release() { return std::exchange(m_data, nullptr); }
  const uint8_t* Bytes() const { return static_cast<const uint8_t*>(m_data); }
  std::size_t Size() const { return m_size; }

 private:
  void* m_data = nullptr;
  std::size_t m_size = 0;
};

std::string MapError(int rc) { return rc == ERANGE ? "it is cut short" : std::strerror(rc); }

// The folder holding a linked work tree's shared parts, else `gitdir`.
std::string CommonDir(std::string gitdir) {
  if (!gitdir.empty() && gitdir.back() != '/') gitdir.push_back('/');
  const int fd = ::open((gitdir + "commondir").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return gitdir;
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer)) return gitdir;
  std::string dir(buffer, static_cast<std::size_t>(n));
  while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
  if (dir.empty()) return gitdir;
  if (dir[0] != '/') dir = gitdir + dir;
  if (dir.back() != '/') dir.push_back('/');
  return dir;
}

}  // namespace

void Bytes::append(const char* bytes, std::size_t n) {
  if (n == 0) return;
  if (n > m_capacity - m_size) Grow(m_size + std::max(n, m_size));
  std::memcpy(m_data + m_size, bytes, n);
  m_size += n;
}

namespace {
// Large buffers are mapped memory that grows in place (mremap moves the
// pages already touched): a blob larger than any before costs faults for
// its new part only.
constexpr std::size_t kMappedBytes = std::size_t{1} << 20;
}  // namespace

void Bytes::Grow(std::size_t n) {
  if (n < kMappedBytes) {
    char* grown = new char[n];
    if (m_size) std::memcpy(grown, m_data, m_size);
    delete[] m_data;
    m_data = grown;
    m_capacity = n;
    return;
  }
  n = std::max((n + kMappedBytes - 1) / kMappedBytes * kMappedBytes, m_capacity * 2);
  void* map;
  if (m_capacity >= kMappedBytes) {
    map = ::mremap(m_data, m_capacity, n, MREMAP_MAYMOVE);
  } else {
    map = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map != MAP_FAILED && m_size) std::memcpy(map, m_data, m_size);
    if (map != MAP_FAILED) delete[] m_data;
  }
  if (map == MAP_FAILED) throw std::bad_alloc();
  m_data = static_cast<char*>(map);
  m_capacity = n;
}

void Bytes::Release() {
  if (m_capacity >= kMappedBytes) {
    ::munmap(m_data, m_capacity);
  } else {
    delete[] m_data;
  }
  m_data = nullptr;
  m_size = m_capacity = 0;
}

void FormatOid(const uint8_t* oid, char* hex) {
  static const char digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < kOidBytes; ++i) {
    hex[2 * i] = digits[oid[i] >> 4];
    hex[2 * i + 1] = digits[oid[i] & 15];
  }
}

bool CTreeEntries::Next(Entry& entry) {
  if (m_damage || m_next == m_end) return false;
  const auto damaged = [this](const char* what) {
    m_damage = what;
    return false;
  };
  // Git writes at most six digits; more would be no mode of its.
  uint32_t mode = 0;
  const char* p = m_next;
  int digits = 0;
  for (; p < m_end && *p != ' '; ++p, ++digits) {
    if (*p < '0' || *p > '7' || digits == 7) return damaged("a tree entry without an octal mode");
    mode = mode * 8 + static_cast<uint32_t>(*p - '0');
  }
  if (p == m_end || digits == 0) return damaged("a tree entry cut short");
  const char* name = ++p;
  const auto* nul = static_cast<const char*>(std::memchr(name, 0, static_cast<std::size_t>(m_end - name)));
  if (!nul || static_cast<std::size_t>(m_end - nul - 1) < kOidBytes) return damaged("a tree entry cut short");
  if (nul == name) return damaged("a tree entry without a name");
  if (std::memchr(name, '/', static_cast<std::size_t>(nul - name))) return damaged("a tree entry whose name holds '/'");
  entry.mode = mode;
  entry.name = std::string_view(name, static_cast<std::size_t>(nul - name));
  entry.oid = reinterpret_cast<const uint8_t*>(nul + 1);
  m_next = nul + 1 + kOidBytes;
  return true;
}

bool ParseOid(std::string_view hex, uint8_t (&oid)[kOidBytes]) {
  static const auto digits = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i) values['a' + i] = values['A' + i] = static_cast<int8_t>(10 + i);
    return values;
  }();
  if (hex.size() != kOidBytes * 2) return false;
  for (std::size_t i = 0; i < kOidBytes; ++i) {
    const int high = digits[static_cast<uint8_t>(hex[2 * i])];
    const int low = digits[static_cast<uint8_t>(hex[2 * i + 1])];
    if ((high | low) < 0) return false;
    oid[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

bool ApplyDelta(std::string_view baseText, std::string_view deltaText, Bytes& out, std::string& why) {
  const auto* p = reinterpret_cast<const uint8_t*>(deltaText.data());
  const uint8_t* const end = p + deltaText.size();
  const auto* base = reinterpret_cast<const uint8_t*>(baseText.data());
  uint64_t baseSize = 0, resultSize = 0;
  if (!DeltaSize(p, end, baseSize) || !DeltaSize(p, end, resultSize)) {
    why = "a delta without its sizes";
    return false;
  }
  if (baseSize != baseText.size()) {
    why = "a delta for a base of " + std::to_string(baseSize) + " bytes applied to one of " +
          std::to_string(baseText.size());
    return false;
  }
  // Each copy takes at least four bytes for at most 2^24 - 1 of the base,
  // each inserted byte one; more than that cannot come out.
  const uint64_t left = static_cast<uint64_t>(end - p);
  const uint64_t copy = std::max<uint64_t>(std::min<uint64_t>(baseSize, 0xffffff), 1);
  const uint64_t most = left / 4 + 1 > (UINT64_MAX - left) / copy ? UINT64_MAX : (left / 4 + 1) * copy + left;
  if (resultSize > most || resultSize > SIZE_MAX / 2) {
    why = "a delta claiming a result of " + std::to_string(resultSize) + " bytes";
    return false;
  }
  // Memory follows what the instructions write, not what the header claims.
  out.clear();
  out.reserve(static_cast<std::size_t>(std::min<uint64_t>(resultSize, uint64_t{64} << 20)));
  uint64_t written = 0;
  while (p < end) {
    const uint8_t c = *p++;
    if (c & 0x80) {
      uint64_t offset = 0, length = 0;
      for (int i = 0; i < 4; ++i) {
        if (!(c & (1u << i))) continue;
        if (p == end) {
          why = "a delta cut short in a copy";
          return false;
        }
        offset |= uint64_t{*p++} << (8 * i);
      }
      for (int i = 0; i < 3; ++i) {
        if (!(c & (0x10u << i))) continue;
        if (p == end) {
          why = "a delta cut short in a copy";
          return false;
        }
        length |= uint64_t{*p++} << (8 * i);
      }
      if (length == 0) length = 0x10000;
      if (offset > baseSize || length > baseSize - offset) {
        why = "a delta copying from beyond its base";
        return false;
      }
      if (length > resultSize - written) {
        why = "a delta writing beyond its result";
        return false;
      }
      out.append(reinterpret_cast<const char*>(base + offset), static_cast<std::size_t>(length));
      written += length;
    } else if (c != 0) {
      if (c > static_cast<uint64_t>(end - p)) {
        why = "a delta cut short in an insert";
        return false;
      }
      if (c > resultSize - written) {
        why = "a delta writing beyond its result";
        return false;
      }
      out.append(reinterpret_cast<const char*>(p), c);
      p += c;
      written += c;
    } else {
      why = "a delta with a reserved instruction";
      return false;
    }
  }
  if (written != resultSize) {
    why = "a delta ending " + std::to_string(resultSize - written) + " bytes short of its result";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- packs

CGitPack::~CGitPack() {
  if (m_idxMap) ::munmap(m_idxMap, m_idxSize);
  if (m_packMap) ::munmap(m_packMap, m_packSize);
}

std::unique_ptr<CGitPack> CGitPack::Open(const std::string& packPath, std::string& error) {
  std::string idxPath = packPath;
  if (idxPath.size() > 5 && idxPath.compare(idxPath.size() - 5, 5, ".pack") == 0) idxPath.resize(idxPath.size() - 5);
  idxPath += ".idx";
  MappedFile idx, pack;
  if (const int rc = idx.Map(idxPath, 8 + 256 * 4 + 2 * kOidBytes)) {
    error = "the pack index " + Quoted(idxPath) + " cannot be read: " + MapError(rc);
    return nullptr;
  }
  if (const int rc = pack.Map(packPath, 12 + kOidBytes)) {
    error = "the pack " + Quoted(packPath) + " cannot be read: " + MapError(rc);
    return nullptr;
  }
  std::unique_ptr<CGitPack> result(new CGitPack());
  result->m_name = packPath;
  result->m_idxSize = idx.Size();
  result->m_packSize = pack.Size();
  result->m_idx = idx.Bytes();
  result->m_pack = pack.Bytes();
  result->m_idxMap = idx.Release();
  result->m_packMap = pack.Release();
  result->m_chunks = (result->m_packSize + kPackChunk - 1) / kPackChunk;
  result->m_populated = std::make_unique<std::atomic<bool>[]>(result->m_chunks);
  if (!result->Check(error)) return nullptr;
  result->FindBases();
  return result;
}

std::unique_ptr<CGitPack> CGitPack::FromBytes(const std::string& name, std::string idx, std::string pack,
                                              std::string& error) {
  std::unique_ptr<CGitPack> result(new CGitPack());
  result->m_name = name;
  result->m_idxBytes = std::move(idx);
  result->m_packBytes = std::move(pack);
  result->m_idxSize = result->m_idxBytes.size();
  result->m_packSize = result->m_packBytes.size();
  result->m_idx = reinterpret_cast<const uint8_t*>(result->m_idxBytes.data());
  result->m_pack = reinterpret_cast<const uint8_t*>(result->m_packBytes.data());
  if (!result->Check(error)) return nullptr;
  result->FindBases();
  return result;
}

bool CGitPack::Check(std::string& error) {
  const std::string idxName = Quoted(m_name.size() > 5 ? m_name.substr(0, m_name.size() - 5) + ".idx" : m_name);
  const std::string name = Quoted(m_name);
  constexpr std::size_t header = 8 + 256 * 4;
  if (m_idxSize < header + 2 * kOidBytes || Be32(m_idx) != 0xff744f63 || Be32(m_idx + 4) != 2) {
    error = "the pack index " + idxName + " is not an index of version 2";
    return false;
  }
  m_fanout = m_idx + 8;
  for (int i = 1; i < 256; ++i) {
    if (Be32(m_fanout + 4 * i) < Be32(m_fanout + 4 * (i - 1))) {
      error = "the pack index " + idxName + " is damaged (its fan-out goes down)";
      return false;
    }
  }
  const uint64_t count = Be32(m_fanout + 255 * 4);
  const uint64_t tables = count * (kOidBytes + 4 + 4);
  if (tables > m_idxSize - header - 2 * kOidBytes || (m_idxSize - header - 2 * kOidBytes - tables) % 8 != 0) {
    error = "the pack index " + idxName + " is damaged (its size does not fit " + std::to_string(count) + " objects)";
    return false;
  }
  m_count = static_cast<std::size_t>(count);
  m_oids = m_idx + header;
  m_offsets = m_oids + m_count * (kOidBytes + 4);
  m_largeOffsets = m_offsets + m_count * 4;
  m_largeCount = (m_idxSize - header - 2 * kOidBytes - static_cast<std::size_t>(tables)) / 8;
  if (m_packSize < 12 + kOidBytes || std::memcmp(m_pack, "PACK", 4) != 0 ||
      (Be32(m_pack + 4) != 2 && Be32(m_pack + 4) != 3)) {
    error = "the pack " + name + " is not a pack of version 2 or 3";
    return false;
  }
  if (Be32(m_pack + 8) != count) {
    error = "the pack " + name + " holds " + std::to_string(Be32(m_pack + 8)) + " objects and its index " +
            std::to_string(count);
    return false;
  }
  if (std::memcmp(m_pack + m_packSize - kOidBytes, m_idx + m_idxSize - 2 * kOidBytes, kOidBytes) != 0) {
    error = "the pack " + name + " does not end as its index says (cut short or damaged)";
    return false;
  }
  return true;
}

bool CGitPack::OffsetAt(std::size_t i, uint64_t& offset) const {
  const uint32_t small = Be32(m_offsets + 4 * i);
  if (!(small & 0x80000000u)) {
    offset = small;
    return true;
  }
  const std::size_t large = small & 0x7fffffffu;
  if (large >= m_largeCount) return false;
  offset = Be64(m_largeOffsets + 8 * large);
  return true;
}

void CGitPack::FindBases() {
  // Above this many objects the scan would cost more at the start than it
  // saves; objects are then just read again for each use.
  constexpr std::size_t kMostObjects = std::size_t{4} << 20;
  if (m_count > kMostObjects) return;
  std::vector<uint64_t> offsets;
  offsets.reserve(m_count);
  for (std::size_t i = 0; i < m_count; ++i) {
    uint64_t offset = 0;
    if (OffsetAt(i, offset) && offset >= 12 && offset < DataEnd()) offsets.push_back(offset);
  }
  for (const uint64_t offset : offsets) {
    // Only the header and the base's place: a damaged one is left for the
    // read to name.
    const uint8_t* p = m_pack + offset;
    const uint8_t* const stop = m_pack + DataEnd();
    uint8_t c = *p++;
    const int kind = (c >> 4) & 7;
    for (int shift = 4; c & 0x80 && p < stop && shift < 64; shift += 7) c = *p++;
    if (c & 0x80 || p == stop) continue;
    if (kind == 6) {
      c = *p++;
      uint64_t back = c & 0x7f;
      while (c & 0x80 && p < stop && back < (uint64_t{1} << 56)) {
        c = *p++;
        back = ((back + 1) << 7) | (c & 0x7f);
      }
      if (!(c & 0x80) && back > 0 && back <= offset) m_bases.push_back(offset - back);
    } else if (kind == 7 && static_cast<std::size_t>(stop - p) >= kOidBytes) {
      uint64_t base = 0;
      if (Find(p, base)) m_bases.push_back(base);
    }
  }
  std::sort(m_bases.begin(), m_bases.end());
  m_bases.erase(std::unique(m_bases.begin(), m_bases.end()), m_bases.end());
}

void CGitPack::Populate(uint64_t offset) const {
  if (!m_populated) return;
  // Faults on a mapping that many threads read at once cost far more than
  // filling its page table a stretch at a time, once.
  for (const uint64_t at : {offset, offset + kPackChunk / 4}) {
    const std::size_t chunk = static_cast<std::size_t>(at / kPackChunk);
    if (chunk >= m_chunks || m_populated[chunk].exchange(true, std::memory_order_relaxed)) continue;
    const std::size_t begin = chunk * kPackChunk;
    ::madvise(static_cast<char*>(m_packMap) + begin, std::min(kPackChunk, m_packSize - begin), MADV_POPULATE_READ);
  }
}

bool CGitPack::IsBase(uint64_t offset) const { return std::binary_search(m_bases.begin(), m_bases.end(), offset); }

bool CGitPack::Find(const uint8_t* oid, uint64_t& offset) const {
  std::size_t lo = oid[0] == 0 ? 0 : Be32(m_fanout + 4 * (oid[0] - 1));
  std::size_t hi = Be32(m_fanout + 4 * oid[0]);
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int order = std::memcmp(OidAt(mid), oid, kOidBytes);
    if (order == 0) {
      // An offset the index cannot give points nowhere, which the read names.
      if (!OffsetAt(mid, offset)) offset = 0;
      return true;
    }
    if (order < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

// ---------------------------------------------------------------- store

std::shared_ptr<const CGitObjectStore> CGitObjectStore::Open(const std::string& gitdir, std::string& error) {
  auto store = std::make_shared<CGitObjectStore>();
  store->m_objectsDir = CommonDir(gitdir) + "objects";
  const std::string packDir = store->m_objectsDir + "/pack";
  DIR* dir = ::opendir(packDir.c_str());
  if (!dir) {
    struct stat st;
    if (::stat(store->m_objectsDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      error = "the repository " + Quoted(gitdir) + " has no object folder";
      return nullptr;
    }
    return store;  // loose objects alone
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() > 10 && name.substr(0, 5) == "pack-" && name.substr(name.size() - 5) == ".pack") {
      names.emplace_back(name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string why;
    if (auto pack = CGitPack::Open(packDir + "/" + name, why)) {
      store->m_packs.push_back(std::move(pack));
    } else {
      store->m_problems += (store->m_problems.empty() ? "" : "; ") + why;
    }
  }
  return store;
}

std::shared_ptr<const CGitObjectStore> CGitObjectStore::Shared(const std::string& gitdir, std::string& error) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<const CGitObjectStore>> open;
  const std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<const CGitObjectStore>& slot = open[gitdir];
  if (auto store = slot.lock()) return store;
  auto store = Open(gitdir, error);
  slot = store;
  // Forget repositories nobody holds any more.
  for (auto it = open.begin(); it != open.end();) {
    it = it->second.expired() ? open.erase(it) : std::next(it);
  }
  return store;
}

std::shared_ptr<const CGitObjectStore> CGitObjectStore::OfPacks(std::vector<std::unique_ptr<CGitPack>> packs) {
  auto store = std::make_shared<CGitObjectStore>();
  store->m_packs = std::move(packs);
  return store;
}

// ---------------------------------------------------------------- delta bases

CDeltaBaseCache::Shared CDeltaBaseCache::Find(uint64_t key, bool claim, bool wait, bool& claimed) {
  claimed = false;
  std::shared_future<Shared> made;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second.object) {
      m_ages.splice(m_ages.begin(), m_ages, it->second.age);
      return it->second.object;
    }
    if (it == m_entries.end()) {
      if (!claim) return nullptr;
      Entry& entry = m_entries[key];
      entry.making = std::make_shared<std::promise<Shared>>();
      entry.made = entry.making->get_future().share();
      claimed = true;
      return nullptr;
    }
    if (!wait) return nullptr;
    made = it->second.made;
  }
  // Null when the maker failed; the caller then reads it for itself.
  try {
    return made.get();
  } catch (const std::future_error&) {
    return nullptr;
  }
}

void CDeltaBaseCache::Settle(uint64_t key, const Shared& object, bool keep) {
  std::shared_ptr<std::promise<Shared>> making;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.object) return;
    making = std::move(it->second.making);
    const std::size_t size = object ? object->bytes.size() : 0;
    if (!keep || !object || size > m_limit / 2) {
      m_entries.erase(it);
    } else {
      while (!m_ages.empty() && m_bytes + size > m_limit) {
        const auto old = m_entries.find(m_ages.back());
        m_bytes -= old->second.object->bytes.size();
        m_entries.erase(old);
        m_ages.pop_back();
      }
      it->second.object = object;
      m_ages.push_front(key);
      it->second.age = m_ages.begin();
      m_bytes += size;
    }
  }
  if (making) making->set_value(object);
}

void CDeltaBaseCache::Offer(uint64_t key, const Shared& object) { Settle(key, object, true); }

void CDeltaBaseCache::Abandon(uint64_t key) { Settle(key, nullptr, false); }

// ---------------------------------------------------------------- reader

struct CGitObjectReader::ZStream {
  z_stream z{};
  bool ready = false;
  // Inflates whole streams of known size about twice as fast as zlib.
  libdeflate_decompressor* whole = nullptr;
  ZStream() {
    ready = inflateInit(&z) == Z_OK;
    whole = libdeflate_alloc_decompressor();
  }
  ~ZStream() {
    if (ready) inflateEnd(&z);
    if (whole) libdeflate_free_decompressor(whole);
  }
  void Begin(const uint8_t* in, std::size_t size) {
    inflateReset(&z);
    next = in;
    left = size;
  }
  enum class Step { Ended, Full, Failed };
  // Inflates into `out` until it is full or the stream ends.
  Step Continue(uint8_t* out, std::size_t size, std::size_t& produced) {
    produced = 0;
    for (;;) {
      z.next_in = const_cast<Bytef*>(next);
      z.avail_in = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX));
      z.next_out = out + produced;
      z.avail_out = static_cast<uInt>(std::min<std::size_t>(size - produced, UINT_MAX));
      const int rc = inflate(&z, Z_NO_FLUSH);
      const auto consumed = static_cast<std::size_t>(z.next_in - next);
      const auto made = static_cast<std::size_t>(z.next_out - (out + produced));
      next += consumed;
      left -= consumed;
      produced += made;
      if (rc == Z_STREAM_END) return Step::Ended;
      if (produced == size) return Step::Full;
      if (rc != Z_OK && rc != Z_BUF_ERROR) return Step::Failed;
      if (consumed == 0 && made == 0) return Step::Failed;  // cut short
    }
  }
  // Inflates into `out` after its first `already` bytes, up to `target`
  // bytes in all; `out` grows with what comes out, so that a size a damaged
  // header claims costs no memory the stream does not fill.
  Step Fill(Bytes& out, std::size_t already, std::size_t target) {
    std::size_t have = std::min(target, std::max(already, std::size_t{8} << 20));
    if (already == 0) out.clear();  // nothing to keep
    out.resize(have);
    std::size_t done = already;
    for (;;) {
      std::size_t made = 0;
      const Step step = Continue(reinterpret_cast<uint8_t*>(out.data()) + done, have - done, made);
      done += made;
      if (step != Step::Full || have == target) {
        out.resize(done);
        return step;
      }
      have = target - have > have ? 2 * have : target;
      out.resize(have);
    }
  }
  const uint8_t* next = nullptr;
  std::size_t left = 0;
};

CGitObjectReader::CGitObjectReader(std::shared_ptr<const CGitObjectStore> store)
    : m_store(std::move(store)), m_z(std::make_unique<ZStream>()) {}

CGitObjectReader::~CGitObjectReader() = default;

bool CGitObjectReader::Locate(const uint8_t* oid, Located& where) const {
  for (const auto& pack : m_store->Packs()) {
    if (pack->Find(oid, where.offset)) {
      where.pack = pack.get();
      return true;
    }
  }
  return false;
}

bool CGitObjectReader::Inflate(const uint8_t* in, std::size_t inSize, Bytes& out, std::size_t size,
                               std::size_t limit) {
  const bool whole = limit >= size;
  if (whole && size <= kWholeInflate && m_z->whole) {
    out.clear();
    out.resize(size);
    std::size_t used = 0;
    // Exactly `size` bytes or a failure: a stream longer or shorter fails.
    return libdeflate_zlib_decompress_ex(m_z->whole, in, inSize, out.data(), size, &used, nullptr) ==
           LIBDEFLATE_SUCCESS;
  }
  if (!m_z->ready) return false;
  m_z->Begin(in, inSize);
  // One byte more than the object: a stream longer than its size shows.
  const ZStream::Step step = m_z->Fill(out, 0, whole ? size + 1 : limit);
  if (!whole) return step == ZStream::Step::Full || (step == ZStream::Step::Ended && out.size() == size);
  return step == ZStream::Step::Ended && out.size() == size;
}

namespace {

// A kept object, or one another thread is making (waited for); never a claim.
CDeltaBaseCache::Shared FindMade(CDeltaBaseCache& cache, uint64_t key) {
  bool claimed = false;
  return cache.Find(key, false, true, claimed);
}

}  // namespace

uint64_t CGitObjectReader::Key(const CGitPack& pack, uint64_t offset) const {
  uint64_t index = 0;
  const auto& packs = m_store->Packs();
  while (index < packs.size() && packs[index].get() != &pack) ++index;
  return (index << 44) ^ offset;
}

CGitObjectReader::Result CGitObjectReader::Read(const uint8_t* oid, ObjectType& type, Bytes& out,
                                                std::string& why, std::size_t limit,
                                                CDeltaBaseCache::Shared* kept) {
  if (kept) kept->reset();
  Located where;
  if (Locate(oid, where)) {
    const Result result = ReadPacked(*where.pack, where.offset, type, out, why, limit, kept);
    if (result == Result::Damaged) why += " (object " + Hex(oid) + ")";
    return result;
  }
  return ReadLoose(oid, type, out, why, limit);
}

CGitObjectReader::Result CGitObjectReader::ReadPacked(const CGitPack& firstPack, uint64_t firstOffset,
                                                      ObjectType& type, Bytes& out, std::string& why,
                                                      std::size_t limit, CDeltaBaseCache::Shared* kept) {
  if (kept) kept->reset();
  struct Step {
    const CGitPack* pack;
    uint64_t offset;
    uint64_t data;  // where its zlib stream starts
    uint64_t size;  // of the delta, inflated
    bool claimed;   // this thread makes it for the cache
  };
  std::vector<Step> chain;
  CDeltaBaseCache& cache = m_store->Bases();
  // Claims not yet offered. Whatever ends the read, a failure or running
  // out of memory, gives them up: others may be waiting for them.
  struct Claims : std::vector<uint64_t> {
    CDeltaBaseCache& cache;
    explicit Claims(CDeltaBaseCache& c) : cache(c) {}
    ~Claims() { GiveUp(); }
    void GiveUp() {
      for (const uint64_t key : *this) cache.Abandon(key);
      clear();
    }
  } claims(cache);
  CDeltaBaseCache::Shared base;  // what the next delta applies to
  const CGitPack* pack = &firstPack;
  uint64_t offset = firstOffset;
  const auto damaged = [&](const std::string& what) {
    claims.GiveUp();
    why = "the pack " + Quoted(pack->Name()) + " is damaged: " + what + " at offset " + std::to_string(offset);
    return Result::Damaged;
  };
  const auto offer = [&](uint64_t key, const CDeltaBaseCache::Shared& object) {
    const auto it = std::find(claims.begin(), claims.end(), key);
    if (it == claims.end()) return;
    claims.erase(it);
    cache.Offer(key, object);
  };
  // An object kept for the deltas on it goes to the caller as it is kept.
  const auto hand = [&](const CDeltaBaseCache::Shared& object) {
    type = object->type;
    out.clear();
    if (kept) {
      *kept = object;
    } else {
      out.assign(object->bytes.data(), std::min(object->bytes.size(), limit));
    }
    return Result::Ok;
  };
  // The object asked for, whole, may be a base others need too.
  const bool firstIsBase = limit == SIZE_MAX && firstPack.IsBase(firstOffset);
  for (int depth = 0; !base; ++depth) {
    if (depth > kMaxChain) return damaged("a chain of more than " + std::to_string(kMaxChain) + " deltas");
    bool claimed = false;
    if (!chain.empty()) {
      // Waiting while holding claims of its own could wait in a circle.
      const uint64_t key = Key(*pack, offset);
      if ((base = cache.Find(key, true, claims.empty(), claimed))) break;
      if (claimed) claims.push_back(key);
    }
    const uint64_t end = pack->DataEnd();
    if (offset < 12 || offset >= end) return damaged("an object outside the pack");
    pack->Populate(offset);
    const uint8_t* p = pack->Data() + offset;
    const uint8_t* const stop = pack->Data() + end;
    uint8_t c = *p++;
    const int kind = (c >> 4) & 7;
    uint64_t size = c & 15;
    for (int shift = 4; c & 0x80; shift += 7) {
      if (p == stop || shift > 57) return damaged("an object header without its end");
      c = *p++;
      size |= uint64_t{c & 0x7fu} << shift;
    }
    // A delta asked for whole that others are made on may be made already.
    if ((kind == 6 || kind == 7) && chain.empty() && firstIsBase) {
      if (const CDeltaBaseCache::Shared known = FindMade(cache, Key(*pack, offset))) return hand(known);
    }
    if (kind == 6) {  // a delta on an object further back in this pack
      if (p == stop) return damaged("a delta without its base");
      c = *p++;
      uint64_t back = c & 0x7f;
      while (c & 0x80) {
        if (p == stop || back >= (uint64_t{1} << 56)) return damaged("a delta base offset without its end");
        c = *p++;
        back = ((back + 1) << 7) | (c & 0x7f);
      }
      if (back == 0 || back > offset) return damaged("a delta base before the start of the pack");
      const auto data = static_cast<uint64_t>(p - pack->Data());
      if (size > MaxInflated(end - data)) return damaged("a delta larger than the pack can hold");
      chain.push_back({pack, offset, data, size, claimed});
      offset -= back;
    } else if (kind == 7) {  // a delta on an object named by its id
      if (static_cast<uint64_t>(stop - p) < kOidBytes) return damaged("a delta without its base");
      const uint8_t* baseOid = p;
      p += kOidBytes;
      const auto data = static_cast<uint64_t>(p - pack->Data());
      if (size > MaxInflated(end - data)) return damaged("a delta larger than the pack can hold");
      chain.push_back({pack, offset, data, size, claimed});
      Located where;
      if (Locate(baseOid, where)) {
        pack = where.pack;
        offset = where.offset;
        continue;
      }
      auto loose = std::make_shared<CDeltaBaseCache::Object>();
      std::string looseWhy;
      const Result result = ReadLoose(baseOid, loose->type, loose->bytes, looseWhy, SIZE_MAX);
      if (result == Result::Missing) return damaged("the base " + Hex(baseOid) + " of a delta is missing");
      if (result == Result::Damaged) {
        damaged(looseWhy);
        why = looseWhy;
        return result;
      }
      base = std::move(loose);
    } else if (kind >= 1 && kind <= 4) {
      const auto data = static_cast<uint64_t>(p - pack->Data());
      if (size > MaxInflated(end - data)) return damaged("an object larger than the pack can hold");
      if (size > SIZE_MAX - 1) return damaged("an object too large for memory");
      type = static_cast<ObjectType>(kind);
      if (chain.empty()) {
        // An object others are deltas on is likely wanted again soon as
        // their base: it goes to the cache, or comes from it.
        const bool shared = limit >= size && pack->IsBase(offset);
        const uint64_t key = shared ? Key(*pack, offset) : 0;
        bool mine = false;
        if (shared) {
          if (const CDeltaBaseCache::Shared known = cache.Find(key, true, true, mine)) return hand(known);
          if (mine) claims.push_back(key);
        }
        if (!mine) {
          if (!Inflate(p, static_cast<std::size_t>(end - data), out, static_cast<std::size_t>(size), limit)) {
            return damaged("a compressed object that does not inflate to its size");
          }
          return Result::Ok;
        }
        // Made once, for the cache and the caller alike.
        auto made = std::make_shared<CDeltaBaseCache::Object>();
        made->type = type;
        if (!Inflate(p, static_cast<std::size_t>(end - data), made->bytes, static_cast<std::size_t>(size),
                     SIZE_MAX)) {
          return damaged("a compressed object that does not inflate to its size");
        }
        offer(key, made);
        return hand(made);
      }
      auto whole = std::make_shared<CDeltaBaseCache::Object>();
      whole->type = type;
      if (!Inflate(p, static_cast<std::size_t>(end - data), whole->bytes, static_cast<std::size_t>(size),
                   SIZE_MAX)) {
        return damaged("a compressed object that does not inflate to its size");
      }
      if (claimed) offer(Key(*pack, offset), whole);
      base = std::move(whole);
    } else {
      return damaged("an object of unknown type " + std::to_string(kind));
    }
  }
  type = base->type;
  // From the base up to the object asked for.
  for (std::size_t i = chain.size(); i-- > 0;) {
    const Step& step = chain[i];
    pack = step.pack;
    offset = step.offset;
    if (step.size > SIZE_MAX - 1) return damaged("a delta too large for memory");
    if (!Inflate(pack->Data() + step.data, static_cast<std::size_t>(pack->DataEnd() - step.data), m_delta,
                 static_cast<std::size_t>(step.size), SIZE_MAX)) {
      return damaged("a compressed delta that does not inflate to its size");
    }
    std::string reason;
    if (i == 0 && firstIsBase) {
      // Offered only now: claimed while the chain was made, others could
      // have waited on this thread in a circle.
      const uint64_t key = Key(*pack, offset);
      bool mine = false;
      if (const CDeltaBaseCache::Shared known = cache.Find(key, true, false, mine)) return hand(known);
      if (mine) claims.push_back(key);
      auto made = std::make_shared<CDeltaBaseCache::Object>();
      made->type = type;
      if (!ApplyDelta(base->bytes, m_delta, made->bytes, reason)) return damaged(reason);
      offer(key, made);
      if (m_delta.capacity() > kKeptScratch) m_delta.Release();
      return hand(made);
    }
    if (i == 0) {
      // The last one straight into `out`: its memory stays the caller's.
      if (!ApplyDelta(base->bytes, m_delta, out, reason)) return damaged(reason);
      break;
    }
    auto made = std::make_shared<CDeltaBaseCache::Object>();
    made->type = type;
    if (!ApplyDelta(base->bytes, m_delta, made->bytes, reason)) return damaged(reason);
    if (step.claimed) offer(Key(*pack, offset), made);
    base = std::move(made);
  }
  if (m_delta.capacity() > kKeptScratch) m_delta.Release();
  if (out.size() > limit) out.resize(limit);
  return Result::Ok;
}

CGitObjectReader::Result CGitObjectReader::ReadLoose(const uint8_t* oid, ObjectType& type, Bytes& out,
                                                     std::string& why, std::size_t limit) {
  if (m_store->ObjectsDir().empty()) return Result::Missing;
  const std::string hex = Hex(oid);
  const std::string path = m_store->ObjectsDir() + "/" + hex.substr(0, 2) + "/" + hex.substr(2);
  MappedFile file;
  if (const int rc = file.Map(path, 1)) {
    if (rc == ENOENT || rc == ENOTDIR) return Result::Missing;
    why = "the object file " + Quoted(path) + " cannot be read: " + MapError(rc);
    return Result::Damaged;
  }
  const auto damaged = [&](const std::string& what) {
    why = "the object file " + Quoted(path) + " is damaged: " + what;
    return Result::Damaged;
  };
  if (!m_z->ready) return damaged("no memory to inflate it");
  // "<type> <size>\0" and the object's bytes, in one zlib stream.
  uint8_t header[64];
  std::size_t produced = 0;
  m_z->Begin(file.Bytes(), file.Size());
  ZStream::Step step = m_z->Continue(header, sizeof header, produced);
  if (step == ZStream::Step::Failed) return damaged("it does not inflate");
  const auto* nul = static_cast<const uint8_t*>(std::memchr(header, 0, produced));
  const auto* space = static_cast<const uint8_t*>(std::memchr(header, ' ', produced));
  if (!nul || !space || space > nul) return damaged("no object header");
  type = TypeOfName(std::string_view(reinterpret_cast<const char*>(header), static_cast<std::size_t>(space - header)));
  if (type == ObjectType::None) return damaged("an object of unknown type");
  uint64_t size = 0;
  if (space + 1 == nul) return damaged("an object header without its size");
  for (const uint8_t* d = space + 1; d < nul; ++d) {
    if (*d < '0' || *d > '9' || size > (UINT64_MAX - 9) / 10) return damaged("an object header with a bad size");
    size = size * 10 + static_cast<uint64_t>(*d - '0');
  }
  if (size > MaxInflated(file.Size()) || size > SIZE_MAX - 1) return damaged("an object larger than its file can hold");
  const bool whole = limit >= size;
  const std::size_t target = whole ? static_cast<std::size_t>(size) + 1 : limit;
  const std::size_t early = std::min(produced - static_cast<std::size_t>(nul + 1 - header), target);
  out.assign(reinterpret_cast<const char*>(nul + 1), early);
  if (step != ZStream::Step::Ended && early < target) step = m_z->Fill(out, early, target);
  if (!whole) {
    if (step == ZStream::Step::Failed) return damaged("it does not inflate");
    return Result::Ok;
  }
  if (step != ZStream::Step::Ended || out.size() != size) return damaged("it does not inflate to its size");
  return Result::Ok;
}

}  // namespace gitobjects
