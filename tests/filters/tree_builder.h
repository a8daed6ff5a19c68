#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "filters/filter_tree.h"

namespace filters_test {

// One line of a tree outline: depth 0 is a top-level item.
struct Node {
  int depth;
  const char* kind;
  const char* text;
  const char* type;
  int checked;
};

// Inserts the outline as it stands (states not derived).
inline void Build(CFilterTree& tree, std::initializer_list<Node> outline) {
  std::vector<CFilterTreeItem*> parents;
  for (const Node& node : outline) {
    parents.resize(static_cast<std::size_t>(node.depth));
    CFilterTreeItem* parent = parents.empty() ? nullptr : parents.back();
    parents.push_back(tree.InsertItem(parent, node.kind, node.text, node.type, node.checked));
  }
}

// "label=state" for every item, breadth-first, with "+" after expanded ones.
inline std::string Describe(const CFilterTree& tree) {
  std::string out;
  tree.WalkTree(tree.FirstItem(), [&](CFilterTreeItem& item) {
    if (!out.empty()) out += ' ';
    out += item.Text() + "=" + std::to_string(item.GetCheckState());
    if (item.IsExpanded()) out += '+';
    return true;
  });
  return out;
}

inline CFilterTreeItem* Find(const CFilterTree& tree, const std::string& label) {
  CFilterTreeItem* found = nullptr;
  tree.WalkTree(tree.FirstItem(), [&](CFilterTreeItem& item) {
    if (item.Text() != label) return true;
    found = &item;
    return false;
  });
  return found;
}

}  // namespace filters_test
