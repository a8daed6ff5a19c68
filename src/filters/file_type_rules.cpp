#include "filters/file_type_rules.h"

#include "filters/filter_tree.h"
#include "languages/lang_grammar_registry.h"
#include "platform/c_number.h"
#include "platform/string_utils.h"

void SplitPatternList(const std::string& text, char separator, std::vector<std::string>& list) {
  CStringUtils::Split(text, separator, list, /*escapeDoubled=*/0, /*keepEmpty=*/0);
}

bool BuildFileTypeRules(const CFilterTree& tree, CFileTypeRuleList& list, const CLangGrammarRegistry& registry) {
  return tree.WalkTree(tree.FirstItem(), [&](CFilterTreeItem& item) {
    // Breadth-first, every group has been seen before the first file type.
    if (item.Kind() == FILTER_KIND_FILE) return false;
    if (item.Kind() != FILTER_KIND_LANGUAGE) return true;
    const CheckState state = item.GetCheckState();
    if (state != CHECK_PARTIAL && state != CHECK_CHECKED) return true;

    const int32_t type = brindle::ParseDecimalInt(item.Type());
    const CLangGrammarEntry* entry = registry.FindGrammar(type);
    if (!entry) return true;

    auto rule = std::make_unique<CFileTypeRule>();
    rule->languageType = type;
    rule->languageName = entry->name;
    for (int row = 0; row < item.ChildCount(); ++row) {
      const CFilterTreeItem* fileType = item.Child(row);
      if (fileType->GetCheckState() == CHECK_CHECKED) SplitPatternList(fileType->Type(), ':', rule->patterns);
    }
    list.push_back(std::move(rule));
    return true;
  });
}
