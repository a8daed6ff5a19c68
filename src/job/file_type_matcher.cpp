#include "job/file_type_matcher.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "platform/stdio_ex_file.h"
#include "platform/string_utils.h"

namespace {

constexpr uint32_t NO_RULE = std::numeric_limits<uint32_t>::max();

// Letter case is folded as the pattern comparison folds it: A to Z only.
void Fold(std::string_view text, std::string& out) {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = CStringUtils::FoldCase(text[i]);
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// A star followed by a plain ending ("*.c", "*").
bool IsEnding(std::string_view pattern) {
  return !pattern.empty() && pattern[0] == '*' && !HasWildcard(pattern.substr(1));
}

bool EndsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

// FNV-1a: file names are short, and this is cheaper on them than the
// library's general hash.
std::size_t CFileTypeMatcher::Hash::operator()(std::string_view text) const {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

void CFileTypeMatcher::Tables::Add(std::string_view pattern, uint32_t rule) {
  std::string key;
  // The first rule with a pattern keeps it: later rules never win with it.
  if (!IsEnding(pattern)) {
    Fold(pattern, key);
    exact.emplace(key, rule);
    return;
  }
  Fold(pattern.substr(1), key);
  const std::size_t dot = key.rfind('.');
  if (dot != std::string::npos) {
    // A name ends so only when its own extension (from its last dot) is
    // the ending's.
    Extension& extension = extensions.try_emplace(key.substr(dot), Extension{NO_RULE, {}}).first->second;
    if (dot == 0) {
      extension.rule = std::min(extension.rule, rule);
    } else {
      extension.longer.emplace_back(key, rule);
    }
    return;
  }
  endings.emplace(key, rule);
  if (std::find(endingLengths.begin(), endingLengths.end(), key.size()) == endingLengths.end()) {
    endingLengths.insert(std::upper_bound(endingLengths.begin(), endingLengths.end(), key.size()),
                         key.size());
  }
}

uint32_t CFileTypeMatcher::Tables::Find(std::string_view folded, uint32_t best) const {
  if (!exact.empty()) {
    const auto it = exact.find(folded);
    if (it != exact.end()) best = std::min(best, it->second);
  }
  if (!extensions.empty()) {
    const std::size_t dot = folded.rfind('.');
    if (dot != std::string_view::npos) {
      const auto it = extensions.find(folded.substr(dot));
      if (it != extensions.end()) {
        best = std::min(best, it->second.rule);
        for (const auto& [ending, rule] : it->second.longer) {
          if (rule < best && EndsWith(folded, ending)) best = rule;
        }
      }
    }
  }
  for (const std::size_t length : endingLengths) {
    if (length > folded.size()) break;
    const auto it = endings.find(folded.substr(folded.size() - length));
    if (it != endings.end()) best = std::min(best, it->second);
  }
  return best;
}

namespace {
std::atomic<uint64_t> g_matchers{0};
}  // namespace

CFileTypeMatcher::CFileTypeMatcher(const CFileTypeRuleList& rules) : m_serial(++g_matchers) {
  for (const auto& rule : rules) {
    if (!rule) continue;
    const auto index = static_cast<uint32_t>(m_rules.size());
    m_rules.push_back(rule.get());
    // The first rule to name an interpreter keeps it.
    for (const std::string& name : rule->interpreters) {
      m_interpreterNames.emplace(name, index);
      m_interpreterBases.emplace(std::string(WithoutVersion(name)), index);
    }
    for (const std::string& pattern : rule->patterns) {
      // "name." stands for names without any extension; the rest of the
      // pattern is compared as usual.
      const bool dotless = !pattern.empty() && pattern.back() == '.';
      const std::string_view body =
          dotless ? std::string_view(pattern).substr(0, pattern.size() - 1) : pattern;
      if (!HasWildcard(body) || IsEnding(body)) {
        (dotless ? m_dotless : m_any).Add(body, index);
      } else {
        const char first = body[0] == '*' || body[0] == '?' ? '\0' : CStringUtils::FoldCase(body[0]);
        m_general.push_back({index, std::string(body), dotless, first});
      }
    }
  }
  auto chooser = std::make_unique<CContentChooser>(rules);
  if (chooser->Active()) m_chooser = std::move(chooser);
}

const CFileTypeRule* CFileTypeMatcher::Find(std::string_view name, std::string& scratch) const {
  Fold(name, scratch);
  uint32_t best = m_any.Find(scratch, NO_RULE);
  const bool hasDot = name.find('.') != std::string_view::npos;
  if (!hasDot) best = m_dotless.Find(scratch, best);
  for (const General& general : m_general) {
    if (general.rule >= best) break;
    if (general.dotless && hasDot) continue;
    if (general.first != '\0' && (scratch.empty() || scratch[0] != general.first)) continue;
    if (CStringUtils::wildicmp(general.pattern, name)) {
      best = general.rule;
      break;
    }
  }
  return best == NO_RULE ? nullptr : m_rules[best];
}

const CFileTypeRule* CFileTypeMatcher::FindInterpreter(std::string_view program) const {
  if (program.empty()) return nullptr;
  // The scripts of a tree mostly name one or two programs: each counting
  // thread keeps its last answer, for this matcher only (by its serial
  // number, as another may later stand at the same address).
  struct Last {
    uint64_t matcher = 0;
    std::size_t size = 0;
    char program[32];
    const CFileTypeRule* rule = nullptr;
  };
  thread_local Last last;
  if (last.matcher == m_serial && last.size == program.size() &&
      std::memcmp(last.program, program.data(), program.size()) == 0) {
    return last.rule;
  }
  const CFileTypeRule* rule = nullptr;
  const std::string_view bare = WithoutVersion(program);
  // python3 asks for "#!python3" before "#!python", and "#!python3" takes
  // python3.11 before "#!python" does.
  if (const auto it = m_interpreterNames.find(program); it != m_interpreterNames.end()) {
    rule = m_rules[it->second];
  } else if (const auto bareIt = m_interpreterNames.find(bare); bareIt != m_interpreterNames.end()) {
    rule = m_rules[bareIt->second];
  } else if (const auto baseIt = m_interpreterBases.find(bare); baseIt != m_interpreterBases.end()) {
    rule = m_rules[baseIt->second];
  }
  if (program.size() <= sizeof last.program) {
    last.matcher = m_serial;
    last.size = program.size();
    std::memcpy(last.program, program.data(), program.size());
    last.rule = rule;
  }
  return rule;
}

NameMatch CFileTypeMatcher::Match(std::string_view name, std::string& scratch) const {
  NameMatch match;
  match.rule = Find(name, scratch);
  if (match.rule && m_chooser && m_chooser->Shared(name, *match.rule, match.head.content)) {
    match.rule = nullptr;
    match.byHead = true;
    match.head.matcher = this;
    return match;
  }
  if (!match.rule && HasInterpreters()) {
    match.byHead = true;
    match.head.matcher = this;
    match.head.executableOnly = name.find('.') != std::string_view::npos;
  }
  return match;
}

const CFileTypeRule* CFileTypeMatcher::DecideByHead(const HeadQuery& query, std::string_view head) const {
  if (query.content.first) return m_chooser ? m_chooser->Choose(query.content, head) : query.content.first;
  return FindByHead(head);
}

bool PassesExecutableCheck(const std::string& path, const HeadQuery& query) {
  // Names with an extension that no rule knows are mostly data (.txt, .json,
  // .dts); a script among them is run as a program, so only executable
  // ones are read. A stat costs far less than a read.
  if (!query.executableOnly) return true;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

HeadOpen OpenHead(const std::string& path, const HeadQuery& query, CStdioExFile& reader, std::string_view& head) {
  head = {};
  if (!PassesExecutableCheck(path, query)) return HeadOpen::Skipped;
  if (!reader.Open(path)) return HeadOpen::Failed;
  if (!reader.ReadHead(head, CFileTypeMatcher::kHeadBytes)) {
    reader.Close();
    return HeadOpen::Failed;
  }
  return HeadOpen::Read;
}

const CFileTypeRule* ReadHeadAndDecide(const std::string& path, const HeadQuery& query, CStdioExFile& reader) {
  std::string_view head;
  const CFileTypeRule* rule = nullptr;
  switch (OpenHead(path, query, reader, head)) {
    case HeadOpen::Skipped:
      return nullptr;
    case HeadOpen::Failed:
      return query.Fallback();
    case HeadOpen::Read:
      rule = query.matcher->DecideByHead(query, head);
      break;
  }
  reader.Close();
  return rule;
}

const CFileTypeRule* CFileTypeMatcher::FindByFirstLine(const std::string& path, CStdioExFile& reader) const {
  const std::size_t slash = path.rfind('/');
  HeadQuery query;
  query.matcher = this;
  query.executableOnly = path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
  return ReadHeadAndDecide(path, query, reader);
}

const CFileTypeRule* CFileTypeMatcher::FindByHead(std::string_view head) const {
  head = head.substr(0, kFirstLineBytes);
  std::string_view line = head.substr(0, head.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return FindInterpreter(InterpreterOfLine(line));
}
