// filter_tree.xml: reading it into the tree and writing the tree back.

#include <tinyxml.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "filters/filter_tree.h"
#include "languages/data_files.h"
#include "platform/save_failures.h"
#include "platform/trace.h"

namespace {

constexpr const char* FILTER_TREE_FILE = "filter_tree.xml";

bool FailLoad(const std::string& path, const std::string& reason) {
  brindle::Trace("Failed to load file %s. Error=%s.\n", path.c_str(), reason.c_str());
  return false;
}

// The file-name patterns the file types name (each a list split at ':'),
// which become rules of their own at every count.
std::size_t CountPatterns(const TiXmlElement& root) {
  std::size_t patterns = 0;
  std::vector<const TiXmlElement*> pending{&root};
  while (!pending.empty()) {
    const TiXmlElement* element = pending.back();
    pending.pop_back();
    if (element->ValueStr() == FILTER_KIND_FILE) {
      if (const char* type = element->Attribute("type")) {
        for (const char* c = type; *c; ++c) patterns += *c == ':';
        ++patterns;
      }
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
      pending.push_back(child);
    }
  }
  return patterns;
}

}  // namespace

bool CFilterTree::LoadFilterTree(const std::string& pathIn) {
  const std::string path = pathIn.empty() ? ResolveDataFile(FILTER_TREE_FILE, DATA_FILE_READ) : pathIn;
  if (!IsEmpty()) return FailLoad(path, "the filter tree is not empty");

  TiXmlDocument document(path);
  std::string error;
  if (!LoadDataDocument(document, path, error)) return FailLoad(path, error);
  const TiXmlElement* rootElement = document.FirstChildElement(FILTER_KIND_ROOT);
  if (!rootElement) return FailLoad(path, "no root element");
  if (CountPatterns(*rootElement) > kMaxFilePatterns) {
    return FailLoad(path, "the file types name more than " + std::to_string(kMaxFilePatterns) + " patterns");
  }

  // One reset around the whole load: a view rebuilds once instead of
  // following every insertion.
  BeginReset();
  std::deque<std::pair<const TiXmlElement*, CFilterTreeItem*>> queue;
  queue.emplace_back(rootElement, InsertItem(nullptr, *rootElement));
  while (!queue.empty()) {
    const auto [element, item] = queue.front();
    queue.pop_front();
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
      queue.emplace_back(child, InsertItem(item, *child));
    }
  }
  RecomputeGroupStates(true);
  EndReset();
  return true;
}

bool CFilterTree::SaveFilterTree(const std::string& pathIn) const {
  // An empty tree (nothing loaded) must not overwrite the user's copy.
  if (IsEmpty()) return false;
  const std::string path = pathIn.empty() ? ResolveDataFile(FILTER_TREE_FILE, DATA_FILE_USER) : pathIn;

  TiXmlDocument document(path);
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
  if (!AddDataFileHeader(document)) {
    brindle::Trace("Error in %s: %s\n", path.c_str(), "cannot add the header");
    return false;
  }

  std::unordered_map<const CFilterTreeItem*, TiXmlNode*> elements;
  WalkTree(FirstItem(), [&](CFilterTreeItem& item) {
    const CFilterTreeItem* parent = item.Parent();
    TiXmlNode* parentNode = parent ? elements.at(parent) : static_cast<TiXmlNode*>(&document);
    auto* element = new TiXmlElement(item.Kind());
    element->SetAttribute("text", item.Text());
    element->SetAttribute("type", item.Type());
    element->SetAttribute("checked", static_cast<int>(item.GetCheckState()));
    if (item.HasChildren()) element->SetAttribute("expanded", item.IsExpanded() ? 1 : 0);
    parentNode->LinkEndChild(element);
    elements.emplace(&item, element);
    return true;
  });

  if (document.Error()) {
    brindle::Trace("Error in %s: %s\n", path.c_str(), document.ErrorDesc());
    return false;
  }
  std::string error;
  if (!SaveDataDocument(document, path, error)) {
    brindle::Trace("Failed to save file %s. Error=%s.\n", path.c_str(), error.c_str());
    return brindle::NoteSave(path, false, 0, error);
  }
  return brindle::NoteSave(path, true, 0);
}
