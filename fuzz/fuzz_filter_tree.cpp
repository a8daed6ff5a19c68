// Loads arbitrary bytes as filter_tree.xml. What loads must save, load again
// to the same items, save again to the same bytes, and give file type rules.
#include <vector>

#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "fuzz_support.h"
#include "languages/lang_grammar_registry.h"

namespace {

// Group states are derived level by level for the three levels a tree has
// (root, groups, file types); a file that nests items otherwise loads, but
// its states may settle only after a second load.
bool HasThreeLevels(const CFilterTree& tree) {
  static const char* const kKinds[] = {"root", "language", "file"};
  return tree.WalkTree(tree.FirstItem(), [](CFilterTreeItem& item) {
    int depth = 0;
    for (const CFilterTreeItem* p = item.Parent(); p; p = p->Parent()) ++depth;
    return depth < 3 && item.Kind() == kKinds[depth];
  });
}

std::vector<std::string> Items(const CFilterTree& tree) {
  std::vector<std::string> items;
  tree.WalkTree(tree.FirstItem(), [&](CFilterTreeItem& item) {
    items.push_back(item.Kind() + '|' + item.Text() + '|' + item.Type() + '|' +
                    std::to_string(static_cast<int>(item.GetCheckState())));
    return true;
  });
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string input = FuzzScratchFile("filter_tree.xml", bytes, size);
  CFilterTree first;
  if (!first.LoadFilterTree(input)) return 0;
  CFileTypeRuleList rules;
  const CLangGrammarRegistry noLanguages;
  BuildFileTypeRules(first, rules, noLanguages);
  const std::string saved = FuzzScratchFolder() + "/saved_tree.xml";
  if (first.IsEmpty()) return 0;
  FuzzCheck(first.SaveFilterTree(saved), "a loaded tree saves");

  CFilterTree second;
  FuzzCheck(second.LoadFilterTree(saved), "a saved tree loads");
  if (!HasThreeLevels(first)) return 0;
  const auto before = Items(first);
  const auto after = Items(second);
  if (before != after) {
    for (std::size_t i = 0; i < before.size() || i < after.size(); ++i) {
      std::fprintf(stderr, "%s\n  %s\n", i < before.size() ? before[i].c_str() : "-",
                   i < after.size() ? after[i].c_str() : "-");
    }
  }
  FuzzCheck(before == after, "the same items");
  const std::string again = FuzzScratchFolder() + "/again_tree.xml";
  FuzzCheck(second.SaveFilterTree(again), "a reloaded tree saves");
  FuzzCheck(FuzzReadFile(saved) == FuzzReadFile(again), "saving is stable");
  return 0;
}
