#include "job/content_chooser.h"

#include <array>

#include "job/file_type_matcher.h"
#include "languages/content_checks.h"
#include "platform/string_utils.h"

namespace {

unsigned Tail(unsigned char before, unsigned char last) {
  return static_cast<unsigned>(static_cast<unsigned char>(CStringUtils::FoldCase(static_cast<char>(before)))) << 8 |
         static_cast<unsigned char>(CStringUtils::FoldCase(static_cast<char>(last)));
}

bool IsWild(char c) { return c == '*' || c == '?'; }

// As the walk's pattern match, on a view of the name.
bool Accepts(std::string_view pattern, std::string_view name) {
  if (!pattern.empty() && pattern.back() == '.') {
    // "name." stands for names without any extension.
    return name.find('.') == std::string_view::npos && CStringUtils::wildicmp(pattern.substr(0, pattern.size() - 1), name);
  }
  return CStringUtils::wildicmp(pattern, name);
}

}  // namespace

CContentChooser::CContentChooser(const CFileTypeRuleList& rules) {
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const CFileTypeRule* rule = rules[i].get();
    if (!rule) continue;
    m_positionOf.emplace(rule, i);
    if (!rule->contentChecks || m_rules.size() == kMaxRulesWithChecks) continue;
    m_rules.push_back(rule);
    m_position.push_back(i);
  }
  if (m_rules.empty()) return;
  m_tails.assign(65536 / 64, 0);
  for (std::size_t index = 0; index < m_rules.size(); ++index) {
    const CFileTypeRule* rule = m_rules[index];
    for (const std::string& pattern : rule->patterns) {
      std::string_view body(pattern);
      if (!body.empty() && body.back() == '.') body.remove_suffix(1);  // "name.": names without a dot
      if (body.size() >= 2 && !IsWild(body.back()) && !IsWild(body[body.size() - 2])) {
        const unsigned tail = Tail(static_cast<unsigned char>(body[body.size() - 2]),
                                   static_cast<unsigned char>(body.back()));
        m_tails[tail / 64] |= uint64_t{1} << (tail % 64);
        m_patternsByTail[tail].emplace_back(index, pattern);
      } else {
        m_wildTails.emplace_back(body);
        m_wildPatterns.emplace_back(index, pattern);
      }
    }
  }
}

CContentChooser::~CContentChooser() = default;

bool CContentChooser::Shared(std::string_view name, const CFileTypeRule& first, ContentCandidates& out) const {
  if (m_rules.empty()) return false;
  bool maybe = false;
  unsigned tail = 0;
  if (name.size() >= 2) {
    tail = Tail(static_cast<unsigned char>(name[name.size() - 2]), static_cast<unsigned char>(name.back()));
    maybe = (m_tails[tail / 64] >> (tail % 64)) & 1;
  }
  for (std::size_t i = 0; !maybe && i < m_wildTails.size(); ++i) maybe = CStringUtils::wildicmp(m_wildTails[i], name);
  if (!maybe) return false;
  const auto found = m_positionOf.find(&first);
  if (found == m_positionOf.end()) return false;
  const std::size_t firstPosition = found->second;

  // The later rules with checks that accept the name: only the patterns
  // that end as the name does, or in a wildcard, can.
  out.first = &first;
  out.others.reset();
  const auto TryAll = [&](const std::vector<RulePattern>& patterns) {
    for (const auto& [i, pattern] : patterns) {
      if (m_position[i] > firstPosition && !out.others.test(i) && Accepts(pattern, name)) out.others.set(i);
    }
  };
  if (name.size() >= 2) {
    if (const auto it = m_patternsByTail.find(tail); it != m_patternsByTail.end()) TryAll(it->second);
  }
  TryAll(m_wildPatterns);
  return out.others.any();
}

static_assert(CFileTypeMatcher::kHeadBytes == kContentUtf16HeadBytes,
              "the checks know a UTF-16 head that the reader filled, and so may go on");

const CFileTypeRule* CContentChooser::Choose(const ContentCandidates& candidates, std::string_view head) const {
  if (!candidates.first) return nullptr;
  std::array<const CFileTypeRule*, kMaxRulesWithChecks + 1> rules;
  std::array<const CContentChecks*, kMaxRulesWithChecks + 1> checks;
  std::size_t count = 0;
  rules[count] = candidates.first;
  checks[count++] = candidates.first ? candidates.first->contentChecks.get() : nullptr;
  // The set bits only: a name is shared by two or three of many rules.
  for (std::size_t word = 0; word < candidates.others.size(); word += 64) {
    uint64_t bits = ((candidates.others >> word) & std::bitset<kMaxRulesWithChecks>(~uint64_t{0})).to_ullong();
    for (; bits != 0; bits &= bits - 1) {
      const std::size_t i = word + static_cast<std::size_t>(__builtin_ctzll(bits));
      if (i >= m_rules.size()) break;
      rules[count] = m_rules[i];
      checks[count++] = m_rules[i]->contentChecks.get();
    }
  }
  const std::size_t chosen = ChooseByContent(std::span<const CContentChecks* const>(checks.data(), count), head);
  return rules[chosen];
}
