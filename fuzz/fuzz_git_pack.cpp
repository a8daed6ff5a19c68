// Reads arbitrary bytes as a Git pack with its index, as a delta on a base,
// or as a tree's entries: every object the index names is read through the
// delta chains it leads to, and its entries when it is a tree; each read
// gives the object or names the damage, within bounded memory and time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "job/git_objects.h"

namespace {

// Every entry lies inside the tree and has a name; the end or a damage stops.
void ReadTree(std::string_view tree) {
  gitobjects::CTreeEntries entries(tree);
  gitobjects::CTreeEntries::Entry entry;
  while (entries.Next(entry)) {
    FuzzCheck(!entry.name.empty(), "a tree entry has a name");
    FuzzCheck(entry.name.data() >= tree.data() && entry.name.data() + entry.name.size() <= tree.data() + tree.size(),
              "a tree entry's name lies inside the tree");
    FuzzCheck(reinterpret_cast<const char*>(entry.oid) + gitobjects::kOidBytes <= tree.data() + tree.size(),
              "a tree entry's id lies inside the tree");
  }
  if (entries.Damaged()) FuzzCheck(!entries.Next(entry), "a damaged tree stays damaged");
}

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void ReadPack(const uint8_t* bytes, size_t size) {
  // Four bytes give the index's length; the pack follows it.
  if (size < 4) return;
  const size_t idxSize = Be32(bytes);
  if (idxSize > size - 4) return;
  std::string error;
  auto pack = gitobjects::CGitPack::FromBytes("fuzz.pack", std::string(reinterpret_cast<const char*>(bytes + 4), idxSize),
                                              std::string(reinterpret_cast<const char*>(bytes + 4 + idxSize),
                                                          size - 4 - idxSize),
                                              error);
  if (!pack) {
    FuzzCheck(!error.empty(), "a refused pack is named");
    return;
  }
  std::vector<std::unique_ptr<gitobjects::CGitPack>> packs;
  packs.push_back(std::move(pack));
  auto store = gitobjects::CGitObjectStore::OfPacks(std::move(packs));
  const gitobjects::CGitPack& only = *store->Packs().front();
  gitobjects::CGitObjectReader reader(store);
  const size_t count = only.ObjectCount() < 64 ? only.ObjectCount() : 64;
  for (size_t i = 0; i < count; ++i) {
    for (const size_t limit : {SIZE_MAX, size_t{16}}) {
      // Whole objects also as the cache of bases keeps them.
      for (const bool takeKept : {false, true}) {
        if (takeKept && limit != SIZE_MAX) continue;
        gitobjects::Bytes out;
        gitobjects::ObjectType type = gitobjects::ObjectType::None;
        gitobjects::CDeltaBaseCache::Shared kept;
        std::string why;
        const auto result = reader.Read(only.OidAt(i), type, out, why, limit, takeKept ? &kept : nullptr);
        if (result == gitobjects::CGitObjectReader::Result::Ok) {
          FuzzCheck(type != gitobjects::ObjectType::None, "an object read has a type");
          FuzzCheck(out.size() <= limit, "a head stays within its limit");
          FuzzCheck(!kept || (out.empty() && kept->type == type), "a kept object comes alone, with its type");
          if (type == gitobjects::ObjectType::Tree) ReadTree(kept ? std::string_view(kept->bytes) : std::string_view(out));
        } else {
          FuzzCheck(!kept, "a failed read keeps nothing");
          if (result == gitobjects::CGitObjectReader::Result::Damaged) {
            FuzzCheck(!why.empty(), "a damaged object is named");
          }  // Missing: an index out of order finds nothing, and so says nothing
        }
      }
    }
  }
}

void ReadDelta(const uint8_t* bytes, size_t size) {
  // Two bytes give the base's length; the delta follows it.
  if (size < 2) return;
  const size_t baseSize = (size_t{bytes[0]} << 8) | bytes[1];
  if (baseSize > size - 2) return;
  const std::string_view base(reinterpret_cast<const char*>(bytes + 2), baseSize);
  const std::string_view delta(reinterpret_cast<const char*>(bytes + 2 + baseSize), size - 2 - baseSize);
  gitobjects::Bytes out;
  std::string why;
  if (!gitobjects::ApplyDelta(base, delta, out, why)) FuzzCheck(!why.empty(), "a refused delta says why");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  if (bytes[0] & 1) {
    ReadDelta(bytes + 1, size - 1);
  } else if (bytes[0] & 2) {
    ReadTree(std::string_view(reinterpret_cast<const char*>(bytes + 1), size - 1));
  } else {
    ReadPack(bytes + 1, size - 1);
  }
  return 0;
}
