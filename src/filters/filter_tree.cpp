#include "filters/filter_tree.h"

#include <tinyxml.h>

#include <algorithm>
#include <deque>
#include <string_view>

#include "languages/data_files.h"
#include "platform/c_number.h"

namespace {

bool ValidState(int state) { return state >= CHECK_NONE && state <= CHECK_CHECKED; }

unsigned StateBit(CheckState state) { return 1u << static_cast<unsigned>(state); }

// Cuts a label to FILTER_ITEM_TEXT_MAX bytes. When the cut would split a
// UTF-8 sequence, the partial character goes too, so that the label stays
// valid text in the UTF-8 file it is written back to.
std::string CutLabel(std::string_view text) {
  if (text.size() <= FILTER_ITEM_TEXT_MAX) return std::string(text);
  std::size_t cut = FILTER_ITEM_TEXT_MAX;
  std::size_t lead = cut;
  int steps = 0;
  while (lead > 0 && steps < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0u) == 0x80u) {
    --lead;
    ++steps;
  }
  if (steps > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0u) == 0xC0u) cut = lead;
  return std::string(text.substr(0, cut));
}

// Breadth-first over `start` and everything below it (not its siblings).
template <class Visit>
void WalkSubtree(CFilterTreeItem* start, Visit visit) {
  std::deque<CFilterTreeItem*> queue;
  if (start) queue.push_back(start);
  while (!queue.empty()) {
    CFilterTreeItem* item = queue.front();
    queue.pop_front();
    for (int row = 0; row < item->ChildCount(); ++row) queue.push_back(item->Child(row));
    visit(*item);
  }
}

}  // namespace

// ---------------------------------------------------------------- item

CFilterTreeItem::~CFilterTreeItem() {
  // Taken apart without recursion, so that no depth of tree can exhaust the
  // stack.
  std::vector<std::unique_ptr<CFilterTreeItem>> pending = std::move(m_children);
  while (!pending.empty()) {
    std::unique_ptr<CFilterTreeItem> last = std::move(pending.back());
    pending.pop_back();
    for (auto& child : last->m_children) pending.push_back(std::move(child));
    last->m_children.clear();
  }
}

CFilterTreeItem* CFilterTreeItem::Parent() const {
  // Top-level items hang below the tree's hidden holder, which has no parent.
  return (m_parent && m_parent->m_parent) ? m_parent : nullptr;
}

int CFilterTreeItem::Row() const { return m_parent ? m_row : -1; }

CFilterTreeItem* CFilterTreeItem::Child(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= m_children.size()) return nullptr;
  return m_children[static_cast<std::size_t>(row)].get();
}

CFilterTreeItem* CFilterTreeItem::NextSibling() const {
  if (!m_parent) return nullptr;
  return m_parent->Child(Row() + 1);
}

CFilterTreeItem* CFilterTreeItem::PreviousSibling() const {
  if (!m_parent) return nullptr;
  const int row = Row();
  return row > 0 ? m_parent->Child(row - 1) : nullptr;
}

// ---------------------------------------------------------------- tree

CFilterTree::CFilterTree() : m_top(new CFilterTreeItem) {}

CFilterTree::~CFilterTree() = default;

void CFilterTree::AddObserver(CFilterTreeObserver* observer) {
  if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
    m_observers.push_back(observer);
  }
}

void CFilterTree::RemoveObserver(CFilterTreeObserver* observer) {
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

bool CFilterTree::IsEmpty() const { return m_top->m_children.empty(); }

int CFilterTree::TopLevelCount() const { return m_top->ChildCount(); }

CFilterTreeItem* CFilterTree::TopLevelItem(int row) const { return m_top->Child(row); }

bool CFilterTree::WalkTree(CFilterTreeItem* start, const Visitor& visitor) const {
  if (!start) return true;
  std::deque<CFilterTreeItem*> queue;
  if (start->m_parent) {
    const auto& siblings = start->m_parent->m_children;
    for (std::size_t row = static_cast<std::size_t>(std::max(start->Row(), 0)); row < siblings.size(); ++row) {
      queue.push_back(siblings[row].get());
    }
  } else {
    queue.push_back(start);
  }
  while (!queue.empty()) {
    CFilterTreeItem* item = queue.front();
    queue.pop_front();
    for (auto& child : item->m_children) queue.push_back(child.get());
    if (!visitor(*item)) return false;
  }
  return true;
}

void CFilterTree::Notify(CFilterTreeItem& item, unsigned changes) {
  Broadcast([&](CFilterTreeObserver& observer) { observer.OnItemChanged(&item, changes); });
}

void CFilterTree::BeginReset() {
  for (CFilterTreeObserver* observer : m_observers) observer->OnAboutToReset();
  m_resetting = true;
}

void CFilterTree::EndReset() {
  m_resetting = false;
  for (CFilterTreeObserver* observer : m_observers) observer->OnReset();
}

void CFilterTree::Clear() {
  if (IsEmpty()) return;
  BeginReset();
  std::vector<std::unique_ptr<CFilterTreeItem>> doomed = std::move(m_top->m_children);
  m_top->m_children.clear();
  doomed.clear();
  EndReset();
}

bool CFilterTree::RestoreDefault() {
  Clear();
  return LoadFilterTree(ResolveDataFile("filter_tree.xml", DATA_FILE_DEFAULT));
}

CFilterTreeItem* CFilterTree::InsertItem(CFilterTreeItem* parent, const TiXmlElement& element) {
  std::unique_ptr<CFilterTreeItem> item(new CFilterTreeItem);
  const char* text = element.Attribute("text");
  item->m_text = CutLabel(text ? text : "");

  const char* checked = element.Attribute("checked");
  const int state = checked ? brindle::ParseDecimalInt(checked) : CHECK_UNCHECKED;
  // A number outside the four states would have no image to show.
  item->m_state = ValidState(state) ? static_cast<CheckState>(state) : CHECK_UNCHECKED;

  item->m_data.kind = element.ValueStr();
  if (item->m_data.kind != FILTER_KIND_FILE) {
    const char* expanded = element.Attribute("expanded");
    item->m_expanded = expanded && brindle::ParseDecimalInt(expanded) > 0;
  }
  const char* type = element.Attribute("type");
  item->m_data.type = type ? type : "";
  if (item->m_data.kind == FILTER_KIND_FILE) item->m_iconFileName = item->m_data.type;

  CFilterTreeItem* holder = parent ? parent : m_top.get();
  const int row = holder->ChildCount();
  Broadcast([&](CFilterTreeObserver& observer) { observer.OnItemAboutToBeInserted(parent, row); });
  item->m_parent = holder;
  item->m_row = row;
  CFilterTreeItem* inserted = item.get();
  holder->m_children.push_back(std::move(item));
  Broadcast([&](CFilterTreeObserver& observer) { observer.OnItemInserted(inserted); });
  return inserted;
}

CFilterTreeItem* CFilterTree::InsertItem(CFilterTreeItem* parent, const std::string& kind, const std::string& text,
                                         const std::string& type, int checked) {
  // Only the three kinds are made here; any other tag could not be written
  // back as an element.
  if (kind != FILTER_KIND_ROOT && kind != FILTER_KIND_LANGUAGE && kind != FILTER_KIND_FILE) return nullptr;
  TiXmlElement element(kind);
  element.SetAttribute("text", text);
  element.SetAttribute("type", type);
  element.SetAttribute("checked", checked);
  return InsertItem(parent, element);
}

bool CFilterTree::DeleteItem(CFilterTreeItem* item) {
  if (!item || !item->m_parent) return false;
  CFilterTreeItem* holder = item->m_parent;
  CFilterTreeItem* parent = item->Parent();
  const int row = item->Row();
  if (row < 0) return false;
  Broadcast([&](CFilterTreeObserver& observer) { observer.OnItemAboutToBeRemoved(item); });
  std::unique_ptr<CFilterTreeItem> doomed = std::move(holder->m_children[static_cast<std::size_t>(row)]);
  holder->m_children.erase(holder->m_children.begin() + row);
  for (std::size_t later = static_cast<std::size_t>(row); later < holder->m_children.size(); ++later) {
    holder->m_children[later]->m_row = static_cast<int>(later);
  }
  doomed.reset();
  Broadcast([&](CFilterTreeObserver& observer) { observer.OnItemRemoved(parent, row); });
  return true;
}

void CFilterTree::SetItemText(CFilterTreeItem* item, const std::string& text) {
  if (!item || item->m_text == text) return;
  item->m_text = text;
  Notify(*item, ITEM_CHANGED_TEXT);
}

void CFilterTree::SetItemType(CFilterTreeItem* item, const std::string& type) {
  if (!item || item->m_data.type == type) return;
  unsigned changes = ITEM_CHANGED_TYPE;
  item->m_data.type = type;
  if (item->m_data.kind == FILTER_KIND_FILE && !type.empty() && item->m_iconFileName != type) {
    item->m_iconFileName = type;
    changes |= ITEM_CHANGED_ICON;
  }
  Notify(*item, changes);
}

void CFilterTree::SetExpanded(CFilterTreeItem* item, bool expanded) {
  if (!item || item->m_expanded == expanded) return;
  item->m_expanded = expanded;
  Notify(*item, ITEM_CHANGED_EXPANDED);
}

// ---------------------------------------------------------------- check states

void CFilterTree::SetStateOf(CFilterTreeItem& item, CheckState state) {
  if (item.m_state == state) return;
  item.m_state = state;
  Notify(item, ITEM_CHANGED_STATE);
}

void CFilterTree::UpdateAncestors(CFilterTreeItem& item, CheckState state) {
  CFilterTreeItem* current = &item;
  for (;;) {
    CFilterTreeItem* parent = current->Parent();
    if (!parent) return;
    bool shared = true;
    for (const auto& sibling : parent->m_children) {
      if (sibling.get() == current || sibling->m_state == CHECK_NONE) continue;
      if (sibling->m_state != state) {
        shared = false;
        break;
      }
    }
    if (!shared) {
      for (CFilterTreeItem* ancestor = parent; ancestor; ancestor = ancestor->Parent()) {
        SetStateOf(*ancestor, CHECK_PARTIAL);
      }
      return;
    }
    SetStateOf(*parent, state);
    current = parent;
  }
}

void CFilterTree::SetCheckState(CFilterTreeItem* item, CheckState state) {
  if (!item || !ValidState(state)) return;
  SetStateOf(*item, state);
  if (state == CHECK_NONE) return;
  WalkTree(item->FirstChild(), [&](CFilterTreeItem& descendant) {
    SetStateOf(descendant, state);
    return true;
  });
  UpdateAncestors(*item, state);
}

void CFilterTree::RecomputeGroupStates(bool normalizeLeaves) {
  if (normalizeLeaves) {
    WalkTree(FirstItem(), [&](CFilterTreeItem& item) {
      if (!item.HasChildren() && item.m_state != CHECK_UNCHECKED && item.m_state != CHECK_CHECKED) {
        SetStateOf(item, CHECK_UNCHECKED);
      }
      return true;
    });
  }

  CFilterTreeItem* firstGroup = nullptr;
  WalkTree(FirstItem(), [&](CFilterTreeItem& item) {
    // Breadth-first, every group comes before the first file type.
    if (item.m_data.kind == FILTER_KIND_FILE) return false;
    if (item.m_data.kind != FILTER_KIND_LANGUAGE) return true;
    if (!firstGroup) firstGroup = &item;
    if (item.HasChildren()) {
      CheckState state = item.m_children.front()->m_state;
      for (const auto& child : item.m_children) {
        if (child->m_state != state) {
          state = CHECK_PARTIAL;
          break;
        }
      }
      SetStateOf(item, state);
    } else {
      SetStateOf(item, item.m_state == CHECK_CHECKED ? CHECK_CHECKED : CHECK_UNCHECKED);
    }
    return true;
  });
  if (firstGroup) UpdateAncestors(*firstGroup, firstGroup->m_state);
}

void CFilterTree::ClickCheckBox(CFilterTreeItem* item) {
  if (!item) return;
  SetCheckState(item, item->m_state == CHECK_CHECKED ? CHECK_UNCHECKED : CHECK_CHECKED);
}

bool CFilterTree::ToggleCheckState(CFilterTreeItem* item) {
  if (!item || item->m_state == CHECK_NONE) return false;
  ClickCheckBox(item);
  return true;
}

// ---------------------------------------------------------------- commands

CFilterTreeItem* CFilterTree::AddFilterGroup(CFilterTreeItem* root, const std::string& name, int32_t languageType) {
  if (!root || root->m_data.kind != FILTER_KIND_ROOT) return nullptr;
  CFilterTreeItem* group =
      InsertItem(root, FILTER_KIND_LANGUAGE, name, std::to_string(languageType), CHECK_UNCHECKED);
  RecomputeGroupStates(false);
  return group;
}

CFilterTreeItem* CFilterTree::AddFileType(CFilterTreeItem* group, const std::string& name,
                                          const std::string& patterns) {
  if (!group || group->m_data.kind != FILTER_KIND_LANGUAGE) return nullptr;
  CFilterTreeItem* fileType = InsertItem(group, FILTER_KIND_FILE, name, patterns, CHECK_CHECKED);
  RecomputeGroupStates(false);
  return fileType;
}

bool CFilterTree::RemoveItem(CFilterTreeItem* item) {
  const bool removed = item && item->m_data.kind != FILTER_KIND_ROOT && DeleteItem(item);
  RecomputeGroupStates(false);
  return removed;
}

bool CFilterTree::ModifyFileType(CFilterTreeItem* item, const std::string& name, const std::string& patterns) {
  if (!item || item->m_data.kind == FILTER_KIND_ROOT || item->m_data.kind == FILTER_KIND_LANGUAGE) return false;
  SetItemText(item, name);
  SetItemType(item, patterns);
  return item->m_state == CHECK_CHECKED;
}

void CFilterTree::ModifyFilterGroup(CFilterTreeItem* item, const std::string& name, int32_t languageType) {
  if (!item || item->m_data.kind != FILTER_KIND_LANGUAGE) return;
  SetItemText(item, name);
  SetItemType(item, std::to_string(languageType));
}

int32_t CFilterTree::GroupLanguageType(const CFilterTreeItem& item) {
  const int32_t type = brindle::ParseDecimalInt(item.Type());
  return type > 0 ? type : 0;
}

void CFilterTree::ExpandWalk(CFilterTreeItem* start, bool expand, const CFilterTreeItem* passOver,
                             unsigned stateMask) {
  auto act = [&](CFilterTreeItem& item) {
    if (&item == passOver || !item.HasChildren()) return true;
    if (stateMask != 0 && (stateMask & StateBit(item.m_state)) == 0) return true;
    SetExpanded(&item, expand);
    return true;
  };
  if (start) {
    WalkSubtree(start, act);
  } else {
    WalkTree(FirstItem(), act);
  }
}

void CFilterTree::ExpandAll(CFilterTreeItem* start) { ExpandWalk(start, true, nullptr, 0); }

void CFilterTree::ExpandAllChecked(CFilterTreeItem* start) {
  ExpandWalk(start, true, nullptr, StateBit(CHECK_PARTIAL) | StateBit(CHECK_CHECKED));
}

void CFilterTree::CollapseAll(CFilterTreeItem* start) {
  ExpandWalk(start, false, start, 0);
}
