// filter_tree.xml: reading it into the tree and writing the tree back.

#include <sys/stat.h>
#include <tinyxml.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

#include "filters/filter_tree.h"
#include "languages/data_files.h"
#include "platform/file_utils.h"
#include "platform/trace.h"

namespace {

constexpr const char* FILTER_TREE_FILE = "filter_tree.xml";

// A filter tree is a few kilobytes; anything this large is not one, and is
// refused before it is read into memory.
constexpr off_t MAX_FILTER_TREE_BYTES = 16 * 1024 * 1024;

// The XML parser recurses once per level of nesting, so a deeply nested
// file would exhaust the stack. The tree has three levels; this is ample.
constexpr int MAX_ELEMENT_DEPTH = 256;

std::string ErrorText(int error) {
  char buffer[256];
  return std::string(strerror_r(error, buffer, sizeof buffer));
}

// Line ends as an XML processor sees them: CR LF and a lone CR become LF.
std::string NormalizeLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The deepest nesting of start tags, counted loosely (comments, CDATA,
// processing instructions and quoted attribute values are skipped). False
// once it passes `limit`.
bool NestingWithin(const std::string& text, int limit) {
  int depth = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skipPast = [&](std::size_t from, const char* end) {
    const std::size_t at = text.find(end, from);
    return at == std::string::npos ? n : at + std::strlen(end);
  };
  while ((i = text.find('<', i)) != std::string::npos) {
    if (text.compare(i, 4, "<!--") == 0) {
      i = skipPast(i + 4, "-->");
    } else if (text.compare(i, 9, "<![CDATA[") == 0) {
      i = skipPast(i + 9, "]]>");
    } else if (text.compare(i, 2, "<?") == 0) {
      i = skipPast(i + 2, "?>");
    } else if (text.compare(i, 2, "<!") == 0) {
      i = skipPast(i + 2, ">");
    } else if (text.compare(i, 2, "</") == 0) {
      if (depth > 0) --depth;
      i = skipPast(i + 2, ">");
    } else {
      std::size_t j = i + 1;
      char quote = 0;
      for (; j < n; ++j) {
        const char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      if (j >= n) {
        // An unclosed tag still opens a level for the parser.
        return depth + 1 <= limit;
      }
      if (text[j - 1] != '/' && ++depth > limit) return false;
      i = j + 1;
    }
  }
  return true;
}

bool FailLoad(const std::string& path, const std::string& reason) {
  brindle::Trace("Failed to load file %s. Error=%s.\n", path.c_str(), reason.c_str());
  return false;
}

}  // namespace

bool CFilterTree::LoadFilterTree(const std::string& pathIn) {
  const std::string path = pathIn.empty() ? ResolveDataFile(FILTER_TREE_FILE, DATA_FILE_READ) : pathIn;
  if (!IsEmpty()) return FailLoad(path, "the filter tree is not empty");

  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FailLoad(path, ErrorText(errno));
  if (S_ISREG(st.st_mode) && st.st_size > MAX_FILTER_TREE_BYTES) return FailLoad(path, "file too large");
  std::string raw;
  int error = 0;
  if (!brindle::ReadWholeFile(path, raw, &error)) return FailLoad(path, ErrorText(error));
  if (raw.find('\0') != std::string::npos) return FailLoad(path, "not a text file (NUL bytes)");
  const std::string content = NormalizeLineEnds(raw);
  if (!NestingWithin(content, MAX_ELEMENT_DEPTH)) return FailLoad(path, "elements nested too deeply");

  TiXmlDocument document(path);
  document.Parse(content.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  if (document.Error()) {
    const std::string reason = std::string(document.ErrorDesc()) + " (row " + std::to_string(document.ErrorRow()) +
                               ", column " + std::to_string(document.ErrorCol()) + ")";
    return FailLoad(path, reason);
  }
  const TiXmlElement* rootElement = document.FirstChildElement(FILTER_KIND_ROOT);
  if (!rootElement) return FailLoad(path, "no root element");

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
  TiXmlPrinter printer;
  document.Accept(&printer);
  int error = 0;
  if (!brindle::WriteFileAtomically(path, printer.Str(), &error)) {
    brindle::Trace("Failed to save file %s. Error=%s.\n", path.c_str(), ErrorText(error).c_str());
    return false;
  }
  return true;
}
