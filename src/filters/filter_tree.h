#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// Check states as the tree shows them; the numbers are stored in
// filter_tree.xml.
enum CheckState : int {
  CHECK_NONE = 0,
  CHECK_UNCHECKED = 1,
  CHECK_PARTIAL = 2,
  CHECK_CHECKED = 3,
};

constexpr const char* FILTER_KIND_ROOT = "root";
constexpr const char* FILTER_KIND_LANGUAGE = "language";
constexpr const char* FILTER_KIND_FILE = "file";

// Labels longer than this are cut when an item is built from an element.
constexpr std::size_t FILTER_ITEM_TEXT_MAX = 259;

struct FilterItemData {
  std::string kind;  // "root", "language" or "file"; compared exactly
  std::string type;  // language type number, or the ':'-separated pattern list
};

class CFilterTree;

// One item of the filter tree. Handles are plain pointers: an item stays at
// the same address for as long as it is in the tree. Only CFilterTree
// changes items, so that every change reaches its observers.
class CFilterTreeItem {
 public:
  CFilterTreeItem(const CFilterTreeItem&) = delete;
  CFilterTreeItem& operator=(const CFilterTreeItem&) = delete;
  ~CFilterTreeItem();

  const std::string& Text() const { return m_text; }
  const FilterItemData& Data() const { return m_data; }
  const std::string& Kind() const { return m_data.kind; }
  const std::string& Type() const { return m_data.type; }
  CheckState GetCheckState() const { return m_state; }
  bool IsExpanded() const { return m_expanded; }

  // Null for a top-level item.
  CFilterTreeItem* Parent() const;
  // Position among the parent's children (or among the top-level items).
  int Row() const;
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  bool HasChildren() const { return !m_children.empty(); }
  // Null when `row` is out of range.
  CFilterTreeItem* Child(int row) const;
  CFilterTreeItem* FirstChild() const { return Child(0); }
  CFilterTreeItem* NextSibling() const;
  CFilterTreeItem* PreviousSibling() const;

  // Root and groups show a folder (closed, open while selected); file types
  // show the desktop's icon for a file named like IconFileName().
  bool HasFolderIcon() const { return m_data.kind != FILTER_KIND_FILE; }
  // The type text the file icon was last chosen for (a rename to an empty
  // pattern list keeps the previous icon).
  const std::string& IconFileName() const { return m_iconFileName; }

 private:
  friend class CFilterTree;
  CFilterTreeItem() = default;

  std::string m_text;
  FilterItemData m_data;
  std::string m_iconFileName;
  CheckState m_state = CHECK_UNCHECKED;
  bool m_expanded = false;
  CFilterTreeItem* m_parent = nullptr;  // the hidden holder of top-level items for those
  // Index among the parent's children, kept up to date by the tree: finding
  // it by a search made walking 200,000 siblings quadratic.
  int m_row = -1;
  std::vector<std::unique_ptr<CFilterTreeItem>> m_children;
};

// What changed on an item; OnItemChanged gets a combination.
enum FilterItemChange : unsigned {
  ITEM_CHANGED_TEXT = 1u << 0,
  ITEM_CHANGED_TYPE = 1u << 1,
  ITEM_CHANGED_STATE = 1u << 2,
  ITEM_CHANGED_EXPANDED = 1u << 3,
  ITEM_CHANGED_ICON = 1u << 4,
};

// Told about every change of the tree, so that a view can mirror it. A null
// parent stands for the top level. Observers must not change the tree from
// inside a call.
class CFilterTreeObserver {
 public:
  virtual ~CFilterTreeObserver() = default;
  virtual void OnItemAboutToBeInserted(CFilterTreeItem* /*parent*/, int /*row*/) {}
  virtual void OnItemInserted(CFilterTreeItem* /*item*/) {}
  // The item and its subtree are still in place.
  virtual void OnItemAboutToBeRemoved(CFilterTreeItem* /*item*/) {}
  virtual void OnItemRemoved(CFilterTreeItem* /*parent*/, int /*row*/) {}
  virtual void OnItemChanged(CFilterTreeItem* /*item*/, unsigned /*changes*/) {}
  // Around loading and clearing: everything between the two calls is one
  // change, with no item notifications in between.
  virtual void OnAboutToReset() {}
  virtual void OnReset() {}
};

// The filter tree: one "root" item, language groups below it, file types
// below those. It holds no view state beyond what filter_tree.xml stores.
class CFilterTree {
 public:
  // Return false to end the walk.
  using Visitor = std::function<bool(CFilterTreeItem& item)>;

  CFilterTree();
  ~CFilterTree();
  CFilterTree(const CFilterTree&) = delete;
  CFilterTree& operator=(const CFilterTree&) = delete;

  void AddObserver(CFilterTreeObserver* observer);
  void RemoveObserver(CFilterTreeObserver* observer);

  bool IsEmpty() const;
  int TopLevelCount() const;
  CFilterTreeItem* TopLevelItem(int row) const;
  // The first top-level item (the root), or null when the tree is empty.
  CFilterTreeItem* FirstItem() const { return TopLevelItem(0); }

  // Breadth-first over `start`, its following siblings and everything below
  // them. True when the visitor never stopped it (also for a null start).
  bool WalkTree(CFilterTreeItem* start, const Visitor& visitor) const;

  // The tree must be empty. An empty path means the readable copy of
  // filter_tree.xml. On failure (trace line) the tree stays empty.
  bool LoadFilterTree(const std::string& path = std::string());
  // Writes the tree to `path` (empty: the user copy of filter_tree.xml),
  // replacing the file only once the new one is complete. An empty tree
  // writes nothing and fails.
  bool SaveFilterTree(const std::string& path = std::string()) const;
  // Empties the tree and loads the default copy of filter_tree.xml.
  bool RestoreDefault();
  void Clear();

  // Builds an item from an element (tag = kind; attributes text, type,
  // checked, expanded) as the last child of `parent`, or as a top-level
  // item when `parent` is null. States are not derived again.
  CFilterTreeItem* InsertItem(CFilterTreeItem* parent, const TiXmlElement& element);
  CFilterTreeItem* InsertItem(CFilterTreeItem* parent, const std::string& kind, const std::string& text,
                              const std::string& type, int checked);
  // Deletes the item with its subtree. False for a null item.
  bool DeleteItem(CFilterTreeItem* item);

  void SetItemText(CFilterTreeItem* item, const std::string& text);
  // Also points a file type's icon at the new text, unless that is empty.
  void SetItemType(CFilterTreeItem* item, const std::string& type);
  void SetExpanded(CFilterTreeItem* item, bool expanded);

  // Sets the state, gives it to every descendant and derives the
  // ancestors. CHECK_NONE touches the item only.
  void SetCheckState(CFilterTreeItem* item, CheckState state);
  // Derives the states of the groups from their file types and of the root
  // from the groups; with normalizeLeaves, items without children that are
  // neither checked nor unchecked become unchecked first.
  void RecomputeGroupStates(bool normalizeLeaves);

  // The check box was clicked: checked becomes unchecked, anything else
  // checked.
  void ClickCheckBox(CFilterTreeItem* item);
  // The space bar: like a click, but nothing for an item without a check
  // box (CHECK_NONE). True when the state changed hands.
  bool ToggleCheckState(CFilterTreeItem* item);

  // The editing commands of the tree view. Each keeps the three-level shape:
  // they return null or false when asked to act on an item of the wrong kind.
  // A new, unchecked group without file types, last below the root.
  CFilterTreeItem* AddFilterGroup(CFilterTreeItem* root, const std::string& name, int32_t languageType);
  // A new, checked file type, last in the group.
  CFilterTreeItem* AddFileType(CFilterTreeItem* group, const std::string& name, const std::string& patterns);
  // Deletes a group or file type with everything below it and derives the
  // states again. The root is not removed this way.
  bool RemoveItem(CFilterTreeItem* item);
  // New label and pattern list of a file type. True when the view is to
  // announce the change (the file type is checked).
  bool ModifyFileType(CFilterTreeItem* item, const std::string& name, const std::string& patterns);
  void ModifyFilterGroup(CFilterTreeItem* item, const std::string& name, int32_t languageType);
  // The language a group names when its type text is a number above 0,
  // otherwise 0 (no language to preselect).
  static int32_t GroupLanguageType(const CFilterTreeItem& item);

  // Expands or collapses every item with children in the subtree of `start`
  // (the first top-level item when null), passing over `passOver`, and when
  // `stateMask` is not 0 only items whose state bit (1 << state) is in it.
  void ExpandWalk(CFilterTreeItem* start, bool expand, const CFilterTreeItem* passOver, unsigned stateMask);
  void ExpandAll(CFilterTreeItem* start);
  void ExpandAllChecked(CFilterTreeItem* start);
  // Leaves `start` itself open.
  void CollapseAll(CFilterTreeItem* start);

 private:
  void SetStateOf(CFilterTreeItem& item, CheckState state);
  void UpdateAncestors(CFilterTreeItem& item, CheckState state);
  void Notify(CFilterTreeItem& item, unsigned changes);
  // Item notifications are held back while a reset is under way.
  template <class Call>
  void Broadcast(Call call) {
    if (m_resetting) return;
    for (CFilterTreeObserver* observer : m_observers) call(*observer);
  }
  void BeginReset();
  void EndReset();

  std::unique_ptr<CFilterTreeItem> m_top;  // holds the top-level items
  std::vector<CFilterTreeObserver*> m_observers;
  bool m_resetting = false;
};
