#include "filters/file_type_rules.h"

#include "filters/filter_tree.h"
#include "languages/lang_grammar_registry.h"
#include "platform/c_number.h"
#include "platform/string_utils.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of an interpreter line, each with its file name (what follows
// its last '/'), found in one pass: every script without an extension is
// read for this.
class CWords {
 public:
  explicit CWords(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

  // False at the end of the line.
  bool Next(std::string_view& word, std::string_view& name) {
    while (m_at < m_end && IsBlank(*m_at)) ++m_at;
    const char* begin = m_at;
    const char* base = m_at;
    for (; m_at < m_end && !IsBlank(*m_at); ++m_at) {
      if (*m_at == '/') base = m_at + 1;
    }
    word = std::string_view(begin, static_cast<std::size_t>(m_at - begin));
    name = std::string_view(base, static_cast<std::size_t>(m_at - base));
    return !word.empty();
  }

 private:
  const char* m_at;
  const char* m_end;
};

}  // namespace

std::string_view InterpreterOfLine(std::string_view line) {
  if (line.size() < kInterpreterPrefix.size() || line.substr(0, kInterpreterPrefix.size()) != kInterpreterPrefix) {
    return {};
  }
  CWords words(line.substr(kInterpreterPrefix.size()));
  std::string_view word;
  std::string_view program;
  words.Next(word, program);
  if (program != "env") return program;
  // env's own options and variable assignments come before the program;
  // -S only splits the rest into words, as they are read here anyway.
  while (words.Next(word, program)) {
    if (word[0] == '-') {
      if (word == "-u" || word == "--unset" || word == "-C" || word == "--chdir") {
        words.Next(word, program);  // the option's argument
      } else if (word.size() > 2 && word[1] == 'S') {
        const std::string_view rest = word.substr(2);
        const std::size_t slash = rest.rfind('/');
        return slash == std::string_view::npos ? rest : rest.substr(slash + 1);
      }
      continue;
    }
    if (word.find('=') == std::string_view::npos) return program;
  }
  return {};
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
