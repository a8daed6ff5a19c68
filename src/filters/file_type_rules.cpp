#include "filters/file_type_rules.h"

#include "filters/filter_tree.h"
#include "languages/lang_grammar_registry.h"
#include "platform/c_number.h"
#include "platform/string_utils.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next blank-separated word of `text` from `pos`, which moves past it.
std::string_view NextWord(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  const std::size_t begin = pos;
  while (pos < text.size() && !IsBlank(text[pos])) ++pos;
  return text.substr(begin, pos - begin);
}

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string_view InterpreterOfLine(std::string_view line) {
  if (line.substr(0, kInterpreterPrefix.size()) != kInterpreterPrefix) return {};
  std::size_t pos = kInterpreterPrefix.size();
  std::string_view program = BaseName(NextWord(line, pos));
  if (program != "env") return program;
  // env's own options and variable assignments come before the program;
  // -S only splits the rest into words, as they are read here anyway.
  for (;;) {
    const std::string_view word = NextWord(line, pos);
    if (word.empty()) return {};
    if (word == "-u" || word == "--unset" || word == "-C" || word == "--chdir") {
      NextWord(line, pos);  // the option's argument
      continue;
    }
    if (word.size() > 2 && word.substr(0, 2) == "-S") return BaseName(word.substr(2));
    if (word[0] == '-' || word.find('=') != std::string_view::npos) continue;
    return BaseName(word);
  }
}

std::string_view WithoutVersion(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && ((name[end - 1] >= '0' && name[end - 1] <= '9') || name[end - 1] == '.')) --end;
  if (end > 0 && end < name.size() && name[end - 1] == '-') --end;
  return end == 0 ? name : name.substr(0, end);
}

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
    rule->contentChecks = entry->contentChecks;
    for (int row = 0; row < item.ChildCount(); ++row) {
      const CFilterTreeItem* fileType = item.Child(row);
      if (fileType->GetCheckState() != CHECK_CHECKED) continue;
      const std::string& text = fileType->Type();
      if (std::string_view(text).substr(0, kInterpreterPrefix.size()) == kInterpreterPrefix) {
        // "#!name", or several joined with ':' ("#!sh:#!bash").
        std::vector<std::string> names;
        SplitPatternList(text, ':', names);
        for (const std::string& name : names) {
          if (std::string_view(name).substr(0, kInterpreterPrefix.size()) != kInterpreterPrefix) continue;
          if (name.size() > kInterpreterPrefix.size())
            rule->interpreters.push_back(name.substr(kInterpreterPrefix.size()));
        }
        continue;
      }
      SplitPatternList(text, ':', rule->patterns);
    }
    list.push_back(std::move(rule));
    return true;
  });
}

void DropContentChecks(CFileTypeRuleList& list) {
  for (auto& rule : list) {
    if (rule) rule->contentChecks.reset();
  }
}
