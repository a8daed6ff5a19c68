#include "cli/cli_languages.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "filters/filter_tree.h"
#include "languages/lang_grammar_registry.h"
#include "platform/c_number.h"
#include "platform/string_utils.h"

namespace {

std::string Lower(const std::string& text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Visits each language group of the tree with its type.
template <class Visit>
void ForEachGroup(const CFilterTree& tree, Visit visit) {
  tree.WalkTree(tree.FirstItem(), [&](CFilterTreeItem& item) {
    // Breadth-first: every group comes before the first file type.
    if (item.Kind() == FILTER_KIND_FILE) return false;
    if (item.Kind() == FILTER_KIND_LANGUAGE) visit(item, brindle::ParseDecimalInt(item.Type()));
    return true;
  });
}

bool GroupTicked(const CFilterTreeItem& group) {
  return group.GetCheckState() == CHECK_CHECKED || group.GetCheckState() == CHECK_PARTIAL;
}

// A file type is a pattern list, or "#!name" items (joined with ':') that
// name interpreters.
void AppendGroupPatterns(const CFilterTreeItem& group, std::vector<std::string>& patterns,
                         std::vector<std::string>& interpreters) {
  const bool ticked = GroupTicked(group);
  for (int row = 0; row < group.ChildCount(); ++row) {
    const CFilterTreeItem* fileType = group.Child(row);
    if (ticked && fileType->GetCheckState() != CHECK_CHECKED) continue;
    const std::string& text = fileType->Type();
    if (std::string_view(text).substr(0, kInterpreterPrefix.size()) != kInterpreterPrefix) {
      SplitPatternList(text, ':', patterns);
      continue;
    }
    std::vector<std::string> names;
    SplitPatternList(text, ':', names);
    for (const std::string& name : names) {
      if (name.size() > kInterpreterPrefix.size() &&
          std::string_view(name).substr(0, kInterpreterPrefix.size()) == kInterpreterPrefix) {
        interpreters.push_back(name.substr(kInterpreterPrefix.size()));
      }
    }
  }
}

}  // namespace

std::vector<LanguageListing> ListLanguages(const CFilterTree& tree, const CLangGrammarRegistry& registry) {
  std::map<int32_t, LanguageListing> byType;
  for (const auto& [type, entry] : registry.GetEntries()) {
    LanguageListing& listing = byType[type];
    listing.type = type;
    listing.name = entry->name;
    listing.ticked = "no";
  }
  // A language with groups ticked and unticked counts with the ticked ones.
  std::map<int32_t, std::vector<const CFilterTreeItem*>> groups;
  ForEachGroup(tree, [&](const CFilterTreeItem& group, int32_t type) {
    if (byType.count(type)) groups[type].push_back(&group);
  });
  for (auto& [type, list] : groups) {
    LanguageListing& listing = byType[type];
    bool anyTicked = false;
    bool allChecked = true;
    for (const CFilterTreeItem* group : list) {
      anyTicked = anyTicked || GroupTicked(*group);
      allChecked = allChecked && group->GetCheckState() == CHECK_CHECKED;
    }
    for (const CFilterTreeItem* group : list) {
      if (!anyTicked || GroupTicked(*group)) AppendGroupPatterns(*group, listing.patterns, listing.interpreters);
    }
    listing.ticked = !anyTicked ? "no" : allChecked ? "yes" : "partly";
  }
  std::vector<LanguageListing> out;
  out.reserve(byType.size());
  for (auto& [type, listing] : byType) out.push_back(std::move(listing));
  return out;
}

std::vector<std::string> NearestNames(const std::string& wanted, const std::vector<std::string>& names) {
  const std::string key = Lower(wanted);
  std::vector<std::pair<std::size_t, std::string>> near;
  for (const std::string& name : names) {
    const std::string lower = Lower(name);
    std::size_t distance = EditDistance(key, lower);
    // "script" for "JavaScript": a part of the name is as good as a typo.
    if (key.size() >= 2 && lower.find(key) != std::string::npos) distance = std::min<std::size_t>(distance, 1);
    if (distance <= std::max<std::size_t>(2, key.size() / 3)) near.emplace_back(distance, name);
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (const auto& [distance, name] : near) {
    if (out.size() == 3) break;
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

bool FindLanguages(const std::vector<std::string>& names, const CLangGrammarRegistry& registry, const char* option,
                   std::set<int32_t>& types, std::string& error) {
  std::vector<std::string> known;
  for (const auto& [type, entry] : registry.GetEntries()) known.push_back(entry->name);
  for (const std::string& name : names) {
    bool found = false;
    for (const auto& [type, entry] : registry.GetEntries()) {
      if (CStringUtils::EqualsNoCase(entry->name, name)) {
        types.insert(type);
        found = true;
      }
    }
    if (found) continue;
    error = std::string(option) + ": no language '" + name + "'";
    const std::vector<std::string> nearest = NearestNames(name, known);
    for (std::size_t i = 0; i < nearest.size(); ++i) {
      error += (i == 0 ? "; did you mean '" : i + 1 == nearest.size() ? "' or '" : "', '") + nearest[i];
    }
    error += nearest.empty() ? "; --list-languages shows them all" : "'?";
    return false;
  }
  return true;
}

void BuildLanguageRules(const CFilterTree& tree, const CLangGrammarRegistry& registry,
                        const std::set<int32_t>& types, CFileTypeRuleList& rules) {
  std::map<int32_t, bool> anyTicked;
  ForEachGroup(tree, [&](const CFilterTreeItem& group, int32_t type) {
    if (types.count(type)) anyTicked[type] = anyTicked[type] || GroupTicked(group);
  });
  ForEachGroup(tree, [&](const CFilterTreeItem& group, int32_t type) {
    if (!types.count(type) || (anyTicked[type] && !GroupTicked(group))) return;
    const CLangGrammarEntry* entry = registry.FindGrammar(type);
    if (!entry) return;
    auto rule = std::make_unique<CFileTypeRule>();
    rule->languageType = type;
    rule->languageName = entry->name;
    rule->contentChecks = entry->contentChecks;
    AppendGroupPatterns(group, rule->patterns, rule->interpreters);
    rules.push_back(std::move(rule));
  });
}
