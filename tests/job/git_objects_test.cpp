// The object reader against git itself: every blob of repositories stored
// loose, packed, as chains of deltas on offsets or on object ids reads as
// `git cat-file` gives it, from one thread or many; damaged packs, objects
// and deltas are errors that name them, never a crash or a wrong blob.

#include "job/git_objects.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/git_runner.h"
#include "support/temp_dir.h"

namespace {

using gitobjects::ApplyDelta;
using gitobjects::Bytes;
using gitobjects::CGitObjectReader;
using gitobjects::CGitObjectStore;
using gitobjects::CGitPack;
using gitobjects::ObjectType;
using testing_support::GitOk;
using Result = CGitObjectReader::Result;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  ::chmod(path.c_str(), 0644);  // git makes its objects read-only
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<uint8_t> Oid(const std::string& hex) {
  uint8_t oid[gitobjects::kOidBytes];
  EXPECT_TRUE(gitobjects::ParseOid(hex, oid)) << hex;
  return {oid, oid + sizeof oid};
}

std::string Text(const Bytes& bytes) { return std::string(std::string_view(bytes)); }

class GitObjects : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::UseIsolatedGitEnvironment();
    ASSERT_TRUE(testing_support::GitAvailable()) << "the tests need git";
    repo = dir.MakeDir("repo");
    GitOk(repo, {"init", "-q"});
  }

  // Versions of a few files that differ a little each time, as history
  // makes them: packed, they become chains of deltas.
  void MakeHistory(int commits) {
    std::string big;
    for (int line = 0; line < 400; ++line) big += "int value_" + std::to_string(line) + " = " + std::to_string(line) + ";\n";
    for (int c = 0; c < commits; ++c) {
      // Each version is the last one and a little more.
      big.insert(big.size() * static_cast<std::size_t>(c % 7 + 1) / 8, "/* change " + std::to_string(c) + " */\n");
      big += "int last_" + std::to_string(c) + ";\n";
      const std::string& version = big;
      dir.Write("repo/src/big.c", version);
      dir.Write("repo/src/copy.c", version.substr(0, version.size() - 30 * (c % 5)));
      dir.Write("repo/notes/n" + std::to_string(c % 3) + ".txt", "note " + std::to_string(c) + "\n");
      GitOk(repo, {"add", "-A"});
      GitOk(repo, {"commit", "-q", "-m", "c" + std::to_string(c)});
    }
    dir.Write("repo/empty.txt", "");
    GitOk(repo, {"add", "-A"});
    GitOk(repo, {"commit", "-q", "-m", "empty"});
  }

  // Every blob of every commit -> its bytes, as git gives them.
  std::map<std::string, std::string> Blobs() {
    std::map<std::string, std::string> blobs;
    std::istringstream objects(GitOk(repo, {"rev-list", "--objects", "--all"}));
    std::string line;
    std::string ids;
    while (std::getline(objects, line)) ids += line.substr(0, 40) + "\n";
    std::istringstream types(GitOk(repo, {"cat-file", "--batch-check"}, ids));
    while (std::getline(types, line)) {
      if (line.find(" blob ") == std::string::npos) continue;
      const std::string oid = line.substr(0, 40);
      blobs[oid] = GitOk(repo, {"cat-file", "blob", oid});
    }
    return blobs;
  }

  std::string PackPath() {
    const std::string packs = repo + "/.git/objects/pack";
    for (const std::string& name : testing_support::FolderEntries(packs)) {
      if (name.size() > 5 && name.substr(name.size() - 5) == ".pack") return packs + "/" + name;
    }
    ADD_FAILURE() << "no pack in " << packs;
    return std::string();
  }

  // The deepest delta chain git reports for the pack.
  int DeepestChain() {
    std::string idx = PackPath();
    idx.replace(idx.size() - 5, 5, ".idx");
    std::istringstream report(GitOk(repo, {"verify-pack", "-v", idx}));
    std::string line;
    int deepest = 0;
    while (std::getline(report, line)) {
      if (line.rfind("chain length = ", 0) == 0) deepest = std::max(deepest, std::stoi(line.substr(15)));
    }
    return deepest;
  }

  testing_support::TempDir dir;
  std::string repo;
};

Result ReadBlob(CGitObjectReader& reader, const std::string& oid, std::string& bytes, std::string& why) {
  Bytes out;
  ObjectType type = ObjectType::None;
  const std::vector<uint8_t> id = Oid(oid);
  const Result result = reader.Read(id.data(), type, out, why);
  if (result == Result::Ok) {
    EXPECT_EQ(type, ObjectType::Blob) << oid;
  }
  bytes = Text(out);
  return result;
}

TEST_F(GitObjects, EveryBlobReadsAsGitGivesItHoweverItIsStored) {
  MakeHistory(30);
  const struct {
    const char* name;
    std::vector<std::vector<std::string>> commands;  // git commands run before reading
    int chain;  // at least this deep a chain of deltas
  } cases[] = {
      {"loose", {}, 0},
      {"packed", {{"gc", "-q"}}, 1},
      {"long chains", {{"gc", "-q", "--aggressive"}}, 3},
      {"deltas on object ids", {{"-c", "repack.useDeltaBaseOffset=false", "repack", "-q", "-a", "-d", "-f"}}, 1},
      {"packed and loose", {{"gc", "-q"}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& command : c.commands) {
      GitOk(repo, command);
    }
    if (std::string(c.name) == "packed and loose") {
      dir.Write("repo/src/late.c", "int late;\n");
      GitOk(repo, {"add", "-A"});
      GitOk(repo, {"commit", "-q", "-m", "late"});
    }
    if (c.chain > 0) {
      EXPECT_GE(DeepestChain(), c.chain);
    }
    const std::map<std::string, std::string> blobs = Blobs();
    ASSERT_GT(blobs.size(), 30u);
    std::string error;
    auto store = CGitObjectStore::Open(repo + "/.git/", error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->Problems(), "");
    EXPECT_EQ(store->Packs().empty(), c.chain == 0);
    // One thread, then eight at once on the same store, each through a
    // reader of its own, each reading every blob; half of them take the
    // objects the cache of bases keeps as it keeps them.
    CGitObjectReader reader(store);
    for (const auto& [oid, expected] : blobs) {
      std::string bytes, why;
      ASSERT_EQ(ReadBlob(reader, oid, bytes, why), Result::Ok) << oid << ": " << why;
      EXPECT_EQ(bytes, expected) << oid;
    }
    std::vector<int> wrong(8, 0);
    std::vector<int> kept(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        CGitObjectReader own(store);
        for (auto it = blobs.rbegin(); it != blobs.rend(); ++it) {
          Bytes out;
          ObjectType type = ObjectType::None;
          std::string why;
          gitobjects::CDeltaBaseCache::Shared base;
          const std::vector<uint8_t> id = Oid(it->first);
          if (own.Read(id.data(), type, out, why, SIZE_MAX, t % 2 ? &base : nullptr) != Result::Ok) {
            ++wrong[t];
            continue;
          }
          if (base) {
            ++kept[t];
            if (!out.empty() || base->type != ObjectType::Blob) ++wrong[t];
          }
          if ((base ? Text(base->bytes) : Text(out)) != it->second || type != ObjectType::Blob) ++wrong[t];
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
    // Only those that asked, and only when there are deltas.
    for (int t = 0; t < 8; ++t) EXPECT_EQ(kept[t] > 0, t % 2 == 1 && c.chain > 0) << t;
  }
}

TEST_F(GitObjects, AHeadStopsEarlyAndAMissingObjectIsMissing) {
  MakeHistory(6);
  GitOk(repo, {"gc", "-q", "--aggressive"});
  const std::map<std::string, std::string> blobs = Blobs();
  std::string error;
  auto store = CGitObjectStore::Open(repo + "/.git", error);
  ASSERT_TRUE(store) << error;
  CGitObjectReader reader(store);
  for (const auto& [oid, expected] : blobs) {
    for (const std::size_t limit : {std::size_t{0}, std::size_t{10}, std::size_t{4096}}) {
      Bytes out;
      ObjectType type = ObjectType::None;
      std::string why;
      const std::vector<uint8_t> id = Oid(oid);
      ASSERT_EQ(reader.Read(id.data(), type, out, why, limit), Result::Ok) << why;
      EXPECT_EQ(Text(out), expected.substr(0, limit)) << oid << " limit " << limit;
    }
  }
  std::string bytes, why;
  EXPECT_EQ(ReadBlob(reader, std::string(40, 'e'), bytes, why), Result::Missing);
}

// A damaged copy of the pack; `damage` changes its bytes.
struct Damage {
  const char* name;
  std::string (*damage)(std::string pack);
  const char* says;  // in the error, after the pack's name
};

TEST_F(GitObjects, ADamagedPackIsNamedAndGivesNoWrongBlob) {
  MakeHistory(12);
  GitOk(repo, {"gc", "-q", "--aggressive"});
  const std::map<std::string, std::string> blobs = Blobs();
  const std::string packPath = PackPath();
  const std::string original = ReadFile(packPath);

  // Whole-pack damage: the pack is left out and named.
  const Damage whole[] = {
      {"truncated", [](std::string pack) { return pack.substr(0, pack.size() / 2); }, "does not end as its index says"},
      {"cut to its header", [](std::string pack) { return pack.substr(0, 12); }, "cannot be read"},
      {"not a pack", [](std::string pack) { return "JUNK" + pack.substr(4); }, "is not a pack"},
      {"object count", [](std::string pack) { pack[11] = static_cast<char>(pack[11] + 1); return pack; }, "holds"},
  };
  for (const Damage& d : whole) {
    SCOPED_TRACE(d.name);
    WriteFile(packPath, d.damage(original));
    std::string error;
    auto store = CGitObjectStore::Open(repo + "/.git", error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->Packs().empty());
    EXPECT_NE(store->Problems().find(packPath), std::string::npos) << store->Problems();
    EXPECT_NE(store->Problems().find(d.says), std::string::npos) << store->Problems();
    CGitObjectReader reader(store);
    std::string bytes, why;
    EXPECT_EQ(ReadBlob(reader, blobs.begin()->first, bytes, why), Result::Missing);
  }

  // A byte flipped anywhere among the objects: every blob reads as before
  // or is named damaged in that pack; none comes out different.
  int damaged = 0;
  for (std::size_t at = 12; at + 20 < original.size(); at += 7) {
    std::string pack = original;
    pack[at] = static_cast<char>(pack[at] ^ 0x5a);
    WriteFile(packPath, pack);
    std::string error;
    auto store = CGitObjectStore::Open(repo + "/.git", error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(store->Packs().size(), 1u) << store->Problems();
    CGitObjectReader reader(store);
    std::map<std::string, Result> results;
    for (const auto& [oid, expected] : blobs) {
      std::string bytes, why;
      const Result result = ReadBlob(reader, oid, bytes, why);
      results[oid] = result;
      if (result == Result::Ok) {
        EXPECT_EQ(bytes, expected) << "flip at " << at << " changed " << oid;
      } else {
        ++damaged;
        EXPECT_EQ(result, Result::Damaged) << why;
        EXPECT_NE(why.find("the pack '" + packPath + "' is damaged"), std::string::npos) << why;
        EXPECT_NE(why.find(oid), std::string::npos) << why;
      }
    }
    // Threads at once on a fresh store of the same damage, sharing its
    // cache of bases (a thread that fails to make a base others wait for
    // must let them go on): each blob as one thread found it.
    if (at % 10 == 2) {
      auto shared = CGitObjectStore::Open(repo + "/.git", error);
      ASSERT_TRUE(shared) << error;
      std::vector<int> differing(4, 0);
      std::vector<std::thread> threads;
      for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
          CGitObjectReader own(shared);
          for (const auto& [oid, expected] : blobs) {
            Bytes out;
            ObjectType type = ObjectType::None;
            std::string why;
            const std::vector<uint8_t> id = Oid(oid);
            const Result result = own.Read(id.data(), type, out, why);
            if (result != results.at(oid) || (result == Result::Ok && Text(out) != expected)) ++differing[t];
          }
        });
      }
      for (std::thread& thread : threads) thread.join();
      EXPECT_EQ(differing, std::vector<int>(4, 0)) << "flip at " << at;
    }
  }
  EXPECT_GT(damaged, 0);
  WriteFile(packPath, original);
}

TEST_F(GitObjects, ADamagedLooseObjectIsNamed) {
  dir.Write("repo/a.c", std::string(5000, 'a') + "\n");
  GitOk(repo, {"add", "-A"});
  const std::string oid = GitOk(repo, {"rev-parse", ":a.c"}).substr(0, 40);
  const std::string file = repo + "/.git/objects/" + oid.substr(0, 2) + "/" + oid.substr(2);
  const std::string original = ReadFile(file);
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"truncated", original.substr(0, original.size() / 2), "does not inflate"},
      {"flipped", original.substr(0, 20) + static_cast<char>(original[20] ^ 1) + original.substr(21), "inflate"},
      {"empty", "", "cannot be read"},
      {"not zlib", std::string("blob 3\0abc", 10), "does not inflate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(file, c.bytes);
    std::string error;
    auto store = CGitObjectStore::Open(repo + "/.git", error);
    ASSERT_TRUE(store) << error;
    CGitObjectReader reader(store);
    std::string bytes, why;
    EXPECT_EQ(ReadBlob(reader, oid, bytes, why), Result::Damaged);
    EXPECT_NE(why.find(file), std::string::npos) << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

TEST_F(GitObjects, TreesReadAsGitListsThem) {
  MakeHistory(8);
  dir.Write("repo/src/deep/er/x.h", "int x;\n");
  const std::string tool = dir.Write("repo/tool.sh", "#!/bin/sh\n");
  ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
  ASSERT_EQ(::symlink("tool.sh", (repo + "/link").c_str()), 0);
  GitOk(repo, {"add", "-A"});
  GitOk(repo, {"commit", "-q", "-m", "more"});
  GitOk(repo, {"gc", "-q", "--aggressive"});
  std::istringstream objects(GitOk(repo, {"rev-list", "--objects", "--all"}));
  std::string line, ids;
  while (std::getline(objects, line)) ids += line.substr(0, 40) + "\n";
  std::istringstream types(GitOk(repo, {"cat-file", "--batch-check"}, ids));
  std::string error;
  auto store = CGitObjectStore::Open(repo + "/.git", error);
  ASSERT_TRUE(store) << error;
  CGitObjectReader reader(store);
  int trees = 0;
  while (std::getline(types, line)) {
    if (line.find(" tree ") == std::string::npos) continue;
    ++trees;
    const std::string oid = line.substr(0, 40);
    Bytes out;
    ObjectType type = ObjectType::None;
    std::string why;
    ASSERT_EQ(reader.Read(Oid(oid).data(), type, out, why), Result::Ok) << why;
    EXPECT_EQ(type, ObjectType::Tree);
    // "<mode> <type> <oid>\t<name>", the mode as six octal digits.
    std::string listed;
    gitobjects::CTreeEntries entries(out);
    gitobjects::CTreeEntries::Entry entry;
    while (entries.Next(entry)) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%06o", entry.mode);
      char hex[41] = {};
      gitobjects::FormatOid(entry.oid, hex);
      const char* kind = (entry.mode & 0170000) == 0040000 ? "tree" : "blob";
      listed += std::string(mode) + " " + kind + " " + hex + "\t" + std::string(entry.name) + "\n";
    }
    EXPECT_EQ(entries.Damaged(), nullptr);
    EXPECT_EQ(listed, GitOk(repo, {"ls-tree", oid})) << oid;
  }
  EXPECT_GT(trees, 10);
}

TEST(GitTree, AMalformedEntryIsNamedAndEndsTheEntries) {
  const std::string id(20, '\x11');
  const struct {
    const char* name;
    std::string tree;
    std::size_t entries;  // read before the end or the damage
    const char* says;     // null: no damage
  } cases[] = {
      {"two entries", std::string("100644 a.c\0", 11) + id + std::string("40000 sub\0", 10) + id, 2, nullptr},
      {"none", "", 0, nullptr},
      {"no name's end", std::string("100644 a.c\0", 11) + id + "100644 b.c", 1, "cut short"},
      {"an id cut short", std::string("100644 a.c\0", 11) + id.substr(0, 19), 0, "cut short"},
      {"a mode not octal", std::string("100684 a.c\0", 11) + id, 0, "octal"},
      {"no mode", std::string(" a.c\0", 5) + id, 0, "cut short"},
      {"a mode too long", std::string("1006440 a.c\0", 12) + id + std::string("10064400 a.c\0", 13) + id, 1, "octal"},
      {"no space", std::string("100644", 6), 0, "cut short"},
      {"an empty name", std::string("100644 \0", 8) + id, 0, "without a name"},
      {"a name with a slash", std::string("100644 a/b\0", 11) + id, 0, "'/'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gitobjects::CTreeEntries entries(c.tree);
    gitobjects::CTreeEntries::Entry entry;
    std::size_t read = 0;
    while (entries.Next(entry)) {
      ++read;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.oid), 20), id);
      EXPECT_FALSE(entry.name.empty());
    }
    EXPECT_EQ(read, c.entries);
    if (c.says) {
      ASSERT_NE(entries.Damaged(), nullptr);
      EXPECT_NE(std::string(entries.Damaged()).find(c.says), std::string::npos) << entries.Damaged();
      EXPECT_FALSE(entries.Next(entry));  // and stays at the damage
    } else {
      EXPECT_EQ(entries.Damaged(), nullptr);
    }
  }
}

// A delta: base size, result size, then instructions.
std::string Delta(std::size_t base, std::size_t result, const std::string& instructions) {
  std::string delta;
  for (std::size_t size : {base, result}) {
    do {
      const auto low = static_cast<char>(size & 0x7f);
      size >>= 7;
      delta.push_back(static_cast<char>(low | (size ? 0x80 : 0)));
    } while (size);
  }
  return delta + instructions;
}

TEST(GitDelta, InstructionsAreCheckedAgainstBaseAndResult) {
  const std::string base = "0123456789";
  const struct {
    const char* name;
    std::string delta;
    const char* result;  // null: refused
    const char* says;
  } cases[] = {
      {"copy and insert", Delta(10, 7, std::string("\x91\x02\x04", 3) + "\x03xyz"), "2345xyz", ""},
      {"nothing to do", Delta(10, 0, ""), "", ""},
      {"copies that overlap", Delta(10, 6, std::string("\x91\x01\x03\x91\x02\x03", 6)), "123234", ""},
      {"copy beyond the base", Delta(10, 4, std::string("\x91\x08\x04", 3)), nullptr, "beyond its base"},
      {"copy offset beyond the base", Delta(10, 1, std::string("\x91\x20\x01", 3)), nullptr, "beyond its base"},
      {"default size beyond the base", Delta(10, 10, std::string("\x80", 1)), nullptr, "beyond its base"},
      {"writes beyond the result", Delta(10, 2, "\x03xyz"), nullptr, "beyond its result"},
      {"ends short of the result", Delta(10, 5, "\x03xyz"), nullptr, "short of its result"},
      {"reserved instruction", Delta(10, 1, std::string("\x00", 1)), nullptr, "reserved"},
      {"insert cut short", Delta(10, 5, "\x05xy"), nullptr, "cut short"},
      {"copy cut short", Delta(10, 5, std::string("\x93\x01", 2)), nullptr, "cut short"},
      {"another base size", Delta(11, 1, "\x01x"), nullptr, "base of 11 bytes"},
      {"no sizes", std::string("\x8a", 1), nullptr, "without its sizes"},
      {"a result no instructions can make", Delta(10, std::size_t{1} << 40, std::string("\x91\x00\x0a", 3)), nullptr,
       "claiming a result"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    std::string why;
    const bool ok = ApplyDelta(base, c.delta, out, why);
    EXPECT_EQ(ok, c.result != nullptr) << why;
    if (c.result) {
      EXPECT_EQ(Text(out), c.result);
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
  }
}

TEST(GitOid, FortyHexDigitsAndNothingElse) {
  const struct {
    std::string hex;
    bool ok;
  } cases[] = {
      {"0123456789abcdef0123456789ABCDEF01234567", true},
      {"0123456789abcdef0123456789abcdef0123456", false},    // 39
      {"0123456789abcdef0123456789abcdef012345678", false},  // 41
      {"g123456789abcdef0123456789abcdef01234567", false},
      {"0123456789abcdef0123456789abcdef0123456 ", false},
      {std::string("0123456789abcdef0123456789abcdef012345\0" "7", 40), false},
  };
  for (const auto& c : cases) {
    uint8_t oid[gitobjects::kOidBytes] = {};
    EXPECT_EQ(gitobjects::ParseOid(c.hex, oid), c.ok) << c.hex;
    if (c.ok) {
      EXPECT_EQ(oid[0], 0x01);
      EXPECT_EQ(oid[7], 0xef);
      EXPECT_EQ(oid[15], 0xef);
      EXPECT_EQ(oid[19], 0x67);
    }
  }
}

TEST(GitPack, AnIndexThatDoesNotFitIsRefused) {
  // A minimal valid pair: an index of no objects and a pack of none.
  std::string idx("\xfftOc\0\0\0\x02", 8);
  idx += std::string(256 * 4, '\0');
  std::string pack("PACK\0\0\0\x02\0\0\0\0", 12);
  const std::string sum(20, 's');
  pack += sum;
  idx += sum + std::string(20, 'i');
  std::string error;
  EXPECT_TRUE(CGitPack::FromBytes("p.pack", idx, pack, error)) << error;
  const struct {
    const char* name;
    std::string idx;
    const char* says;
  } cases[] = {
      {"version 1", std::string("\xfftOc\0\0\0\x01", 8) + idx.substr(8), "not an index of version 2"},
      {"fan-out going down", idx.substr(0, 8) + std::string("\0\0\0\x05", 4) + idx.substr(12), "fan-out goes down"},
      {"more objects than bytes",
       idx.substr(0, 8 + 255 * 4) + std::string("\0\x10\0\0", 4) + idx.substr(8 + 256 * 4), "does not fit"},
      {"another pack's sum", idx.substr(0, idx.size() - 40) + std::string(20, 't') + std::string(20, 'i'),
       "does not end as its index says"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(CGitPack::FromBytes("p.pack", c.idx, pack, why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

}  // namespace
