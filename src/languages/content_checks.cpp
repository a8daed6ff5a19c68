#include "languages/content_checks.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool IsWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string ContentCheckProblem(const ContentCheck& check) {
  if (check.text.empty()) return "the text is empty";
  if (check.text.size() > kMaxContentCheckText) {
    return "the text is longer than " + std::to_string(kMaxContentCheckText) + " bytes";
  }
  for (const char c : check.text) {
    if (c == '\n' || c == '\r' || c == '\0') return "the text holds a line break or a NUL";
  }
  // Lines are seen without their blanks at either end, so such a check
  // could never be found there.
  if ((check.lineStart && IsBlank(check.text.front())) || (check.lineEnd && IsBlank(check.text.back()))) {
    return "the text begins or ends with a blank at the start or end of a line";
  }
  if (check.weight < -kMaxContentCheckWeight || check.weight > kMaxContentCheckWeight || check.weight == 0) {
    return "the weight is not a whole number from -" + std::to_string(kMaxContentCheckWeight) + " to " +
           std::to_string(kMaxContentCheckWeight) + " other than 0";
  }
  return {};
}

CContentHead::CContentHead(std::string_view head) {
  // A byte order mark first, so that a head read with or without it
  // gives the same window.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  std::string_view window = head.substr(0, kContentHeadBytes);
  if (head.size() > kContentHeadBytes) {
    // The last line may go on past the window: it is left out, so that any
    // longer head of the same file reads the same.
    const std::size_t lastBreak = window.rfind('\n');
    window = lastBreak == std::string_view::npos ? std::string_view() : window.substr(0, lastBreak + 1);
  }
  m_text[m_size++] = '\n';
  std::size_t pos = 0;
  while (pos < window.size()) {
    std::size_t end = window.find('\n', pos);
    if (end == std::string_view::npos) end = window.size();
    std::size_t begin = pos;
    std::size_t last = end;
    while (begin < last && IsBlank(window[begin])) ++begin;
    while (last > begin && (IsBlank(window[last - 1]) || window[last - 1] == '\r')) --last;
    std::memcpy(m_text + m_size, window.data() + begin, last - begin);
    m_size += last - begin;
    m_text[m_size++] = '\n';
    pos = end + 1;
  }
}

int32_t CContentChecks::Child(int32_t node, unsigned char byte) const {
  const Node& n = m_nodes[static_cast<std::size_t>(node)];
  const auto begin = m_edges.begin() + n.firstEdge;
  const auto end = begin + n.edgeCount;
  const auto it = std::lower_bound(begin, end, byte, [](const Edge& e, unsigned char b) { return e.byte < b; });
  return (it != end && it->byte == byte) ? it->to : -1;
}

std::shared_ptr<const CContentChecks> CContentChecks::Build(std::vector<ContentCheck> checks, std::string& error) {
  error.clear();
  if (checks.empty()) return nullptr;
  if (checks.size() > kMaxContentChecks) {
    error = "more than " + std::to_string(kMaxContentChecks) + " content checks";
    return nullptr;
  }
  for (const ContentCheck& check : checks) {
    if (std::string problem = ContentCheckProblem(check); !problem.empty()) {
      error = "content check '" + check.text + "': " + problem;
      return nullptr;
    }
  }

  std::shared_ptr<CContentChecks> built(new CContentChecks);
  CContentChecks& self = *built;
  self.m_checks = std::move(checks);
  self.m_outputNext.assign(self.m_checks.size(), -1);

  // The trie, with each node's children in a map while it grows.
  std::vector<std::map<unsigned char, int32_t>> children(1);
  std::vector<int32_t> output(1, -1);
  for (std::size_t i = 0; i < self.m_checks.size(); ++i) {
    const ContentCheck& check = self.m_checks[i];
    std::string pattern;
    if (check.lineStart) pattern.push_back('\n');
    for (const char c : check.text) pattern.push_back(static_cast<char>(Fold(static_cast<unsigned char>(c))));
    if (check.lineEnd) pattern.push_back('\n');
    int32_t node = 0;
    for (const char c : pattern) {
      auto& next = children[static_cast<std::size_t>(node)];
      const auto it = next.find(static_cast<unsigned char>(c));
      if (it != next.end()) {
        node = it->second;
        continue;
      }
      const auto created = static_cast<int32_t>(children.size());
      next.emplace(static_cast<unsigned char>(c), created);
      children.emplace_back();
      output.push_back(-1);
      node = created;
    }
    // Checks with the same pattern (other flags) share the node.
    self.m_outputNext[i] = output[static_cast<std::size_t>(node)];
    output[static_cast<std::size_t>(node)] = static_cast<int32_t>(i);
  }

  self.m_nodes.resize(children.size());
  for (std::size_t n = 0; n < children.size(); ++n) {
    Node& node = self.m_nodes[n];
    node.output = output[n];
    node.firstEdge = static_cast<uint32_t>(self.m_edges.size());
    node.edgeCount = static_cast<uint32_t>(children[n].size());
    for (const auto& [byte, to] : children[n]) self.m_edges.push_back({byte, to});
  }

  static_assert(1 + kMaxContentChecks * (kMaxContentCheckText + 2) < 65536, "node numbers fit the root table");
  // A match begins only at a byte a check begins with as it is written
  // (either case for the checks that ignore it): other bytes stay at the
  // root, which is where the automaton spends most of a head.
  for (const ContentCheck& check : self.m_checks) {
    const auto first = static_cast<unsigned char>(check.lineStart ? '\n' : check.text.front());
    const auto to = static_cast<uint16_t>(children[0].at(Fold(first)));
    self.m_root[first] = to;
    if (!check.caseSensitive) {
      self.m_root[Fold(first)] = to;
      if (first >= 'a' && first <= 'z') self.m_root[first - 32] = to;
    }
  }

  // Failure and output links, breadth-first so that every shorter suffix
  // is done before it is needed.
  std::deque<int32_t> queue;
  for (const auto& [byte, to] : children[0]) queue.push_back(to);
  while (!queue.empty()) {
    const int32_t node = queue.front();
    queue.pop_front();
    for (const auto& [byte, to] : children[static_cast<std::size_t>(node)]) {
      int32_t fail = self.m_nodes[static_cast<std::size_t>(node)].fail;
      int32_t next = self.Child(fail, byte);
      while (next < 0 && fail != 0) {
        fail = self.m_nodes[static_cast<std::size_t>(fail)].fail;
        next = self.Child(fail, byte);
      }
      Node& child = self.m_nodes[static_cast<std::size_t>(to)];
      child.fail = next < 0 ? 0 : next;
      const Node& suffix = self.m_nodes[static_cast<std::size_t>(child.fail)];
      child.outLink = suffix.output >= 0 ? child.fail : suffix.outLink;
      queue.push_back(to);
    }
  }
  return built;
}

int32_t CContentChecks::Score(const CContentHead& head) const {
  const std::string_view text = head.Text();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  uint64_t found = 0;
  const uint64_t all = m_checks.size() == 64 ? ~uint64_t{0} : ((uint64_t{1} << m_checks.size()) - 1);
  int32_t score = 0;
  int32_t state = 0;
  const std::size_t size = text.size();
  for (std::size_t pos = 0; pos < size; ++pos) {
    if (state == 0) {
      // Most bytes begin no check at all.
      while (pos < size && m_root[bytes[pos]] == 0) ++pos;
      if (pos == size) break;
      state = m_root[bytes[pos]];
    } else {
      const unsigned char c = Fold(bytes[pos]);
      // Each byte goes one node deeper at most, so the failure steps of a
      // whole pass are at most its length.
      int32_t next = Child(state, c);
      while (next < 0 && state != 0) {
        state = m_nodes[static_cast<std::size_t>(state)].fail;
        next = state == 0 ? (m_root[bytes[pos]] == 0 ? -1 : m_root[bytes[pos]]) : Child(state, c);
      }
      state = next < 0 ? 0 : next;
    }
    const Node& here = m_nodes[static_cast<std::size_t>(state)];
    for (int32_t node = here.output >= 0 ? state : here.outLink; node >= 0;
         node = m_nodes[static_cast<std::size_t>(node)].outLink) {
      for (int32_t id = m_nodes[static_cast<std::size_t>(node)].output; id >= 0;
           id = m_outputNext[static_cast<std::size_t>(id)]) {
        const uint64_t bit = uint64_t{1} << id;
        if (found & bit) continue;
        const ContentCheck& check = m_checks[static_cast<std::size_t>(id)];
        // Where the check's own text stands; the line feeds of its anchors
        // are around it, and the head begins and ends with one, so both
        // neighbours exist.
        const std::size_t end = check.lineEnd ? pos : pos + 1;
        const std::size_t begin = end - check.text.size();
        if (check.caseSensitive && std::memcmp(text.data() + begin, check.text.data(), check.text.size()) != 0) {
          continue;
        }
        if (check.wholeWord && ((IsWordByte(bytes[begin]) && IsWordByte(bytes[begin - 1])) ||
                                (IsWordByte(bytes[end - 1]) && IsWordByte(bytes[end])))) {
          continue;
        }
        found |= bit;
        score += check.weight;
      }
    }
    if (found == all) break;
  }
  return score;
}

std::size_t ChooseByContent(std::span<const CContentChecks* const> candidates, std::string_view head) {
  if (candidates.size() < 2) return 0;
  const CContentHead view(head);
  std::size_t best = 0;
  int32_t bestScore = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!candidates[i]) continue;
    const int32_t score = candidates[i]->Score(view);
    if (score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}
