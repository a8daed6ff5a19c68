#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/tree_source.h"

class CLangGrammarRegistry;
struct CliOptions;
struct CliSettings;

// One count compared between the two trees: lines of it added and removed
// by the line diff, and the count in each tree.
struct DiffCounts {
  int64_t added = 0;
  int64_t removed = 0;
  int64_t before = 0;  // in OLD
  int64_t after = 0;   // in NEW
  void Add(const DiffCounts& other);
};

enum class DiffStatus { Added, Removed, Changed, Unchanged };

// The comparison of one path.
struct FileDiff {
  std::string path;  // below OLD and NEW
  const CFileTypeRule* rule = nullptr;
  DiffStatus status = DiffStatus::Unchanged;
  DiffCounts lines, code, comment, blank;
  bool shortest = true;  // false when the line diff was too costly to be a shortest one
};

// The comparison of one language, or of everything.
struct LanguageDiff {
  int32_t type = 0;
  std::string name;
  int64_t added = 0, removed = 0, changed = 0, unchanged = 0;  // files
  DiffCounts lines, code, comment, blank;
  void Add(const FileDiff& file);
};

// Compares one pair of versions (either may be missing: `hasOld`/`hasNew`
// false). Each version is counted with its rule's counter; for a changed
// pair the lines that a shortest line diff adds or removes are classed as
// that counter classed them.
FileDiff DiffFile(const std::string& path, const CFileTypeRule& rule, const CLangGrammarRegistry& registry,
                  int32_t mode, bool hasOld, const std::string& oldBytes, bool hasNew, const std::string& newBytes);

// `tallyfox-cli diff OLD NEW` with the settings already loaded: prints the
// comparison and returns the exit status.
int RunDiff(const CliOptions& options, CliSettings& settings);
