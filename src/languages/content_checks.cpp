#include "languages/content_checks.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/utf16.h"

namespace {

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool IsWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }


// The part of a head the checks read: after a UTF-8 byte order mark (if
// any) at most kContentHeadBytes, cut after the last whole line when the
// file goes on (`goesOn`, or a head longer than that), so that any longer
// head of the same file gives the same view.
std::string_view ContentWindow(std::string_view head, bool goesOn = false) {
  // A byte order mark first, so that a head read with or without it
  // gives the same window.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  std::string_view window = head.substr(0, kContentHeadBytes);
  if (goesOn || head.size() > kContentHeadBytes) {
    // The last line may go on past the window: it is left out, so that any
    // longer head of the same file reads the same.
    const std::size_t lastBreak = window.rfind('\n');
    window = lastBreak == std::string_view::npos ? std::string_view() : window.substr(0, lastBreak + 1);
  }
  return window;
}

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

std::string_view CContentText::Window(std::string_view head) {
  const bool little = head.substr(0, 2) == "\xFF\xFE";
  if (!little && head.substr(0, 2) != "\xFE\xFF") return ContentWindow(head);
  // As the reader decodes the file for the counters, into as much UTF-8 as
  // the window takes.
  std::size_t size = 0;
  const std::size_t used = DecodeUtf16Units(head.substr(2), !little, true, m_text, sizeof m_text, size);
  // A head the reader filled, or one not all decoded, is of a file that
  // may go on.
  const bool goesOn = 2 + used + 2 <= head.size() || head.size() >= kContentUtf16HeadBytes;
  return ContentWindow(std::string_view(m_text, size), goesOn);
}

CContentHead::CContentHead(std::string_view head) {
  CContentText text;
  const std::string_view window = text.Window(head);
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

int32_t CContentChecks::Trie::Child(int32_t node, unsigned char folded) const {
  const Node& n = nodes[static_cast<std::size_t>(node)];
  const auto begin = edges.begin() + n.firstEdge;
  const auto end = begin + n.edgeCount;
  if (n.edgeCount <= 4) {
    for (auto it = begin; it != end; ++it) {
      if (it->byte == folded) return it->to;
    }
    return -1;
  }
  const auto it = std::lower_bound(begin, end, folded, [](const Edge& e, unsigned char b) { return e.byte < b; });
  return (it != end && it->byte == folded) ? it->to : -1;
}

void CContentChecks::BuildTrie(Trie& trie, const std::vector<std::size_t>& ids, bool automaton) {
  // The trie, with each node's children in a map while it grows.
  std::vector<std::map<unsigned char, int32_t>> children(1);
  std::vector<int32_t> output(1, -1);
  for (const std::size_t id : ids) {
    int32_t node = 0;
    for (const char c : m_checks[id].text) {
      const unsigned char folded = Fold(static_cast<unsigned char>(c));
      auto& next = children[static_cast<std::size_t>(node)];
      const auto it = next.find(folded);
      if (it != next.end()) {
        node = it->second;
        continue;
      }
      const auto created = static_cast<int32_t>(children.size());
      next.emplace(folded, created);
      children.emplace_back();
      output.push_back(-1);
      node = created;
    }
    // Checks with the same text (other flags) share the node.
    m_outputNext[id] = output[static_cast<std::size_t>(node)];
    output[static_cast<std::size_t>(node)] = static_cast<int32_t>(id);
  }

  trie.nodes.resize(children.size());
  for (std::size_t n = 0; n < children.size(); ++n) {
    Trie::Node& node = trie.nodes[n];
    node.output = output[n];
    node.firstEdge = static_cast<uint32_t>(trie.edges.size());
    node.edgeCount = static_cast<uint32_t>(children[n].size());
    for (const auto& [byte, to] : children[n]) trie.edges.push_back({byte, to});
  }
  // A child is always made after its parent, so one pass from the last
  // node up gathers what lies below each.
  for (std::size_t n = children.size(); n-- > 0;) {
    Trie::Node& node = trie.nodes[n];
    for (int32_t id = node.output; id >= 0; id = m_outputNext[static_cast<std::size_t>(id)]) {
      node.below |= uint64_t{1} << id;
    }
    for (const auto& [byte, to] : children[n]) node.below |= trie.nodes[static_cast<std::size_t>(to)].below;
  }

  static_assert(1 + kMaxContentChecks * kMaxContentCheckText < 65536, "node numbers fit the root table");
  for (const std::size_t id : ids) {
    const ContentCheck& check = m_checks[id];
    const auto first = static_cast<unsigned char>(check.text.front());
    const auto to = static_cast<uint16_t>(children[0].at(Fold(first)));
    // A match begins only at a byte a check begins with as it is written
    // (either case for the checks that ignore it): every other byte is
    // passed over.
    ByteSet& firsts = automaton ? m_anywhereFirst : m_startFirst;
    trie.root[first] = to;
    firsts.Add(first);
    if (!check.caseSensitive && Fold(first) >= 'a' && Fold(first) <= 'z') {
      trie.root[Fold(first)] = to;
      trie.root[Fold(first) - 32] = to;
      firsts.Add(Fold(first));
      firsts.Add(static_cast<unsigned char>(Fold(first) - 32));
    }
  }
  if (!automaton) return;

  // The pairs of first bytes, each letter of a check that ignores case in
  // both cases.
  const auto Cases = [&](const ContentCheck& check, unsigned char c) {
    std::vector<unsigned char> out{c};
    if (!check.caseSensitive && Fold(c) >= 'a' && Fold(c) <= 'z') {
      out = {Fold(c), static_cast<unsigned char>(Fold(c) - 32)};
    }
    return out;
  };
  std::vector<std::pair<unsigned char, unsigned char>> pairs;
  bool pairsServe = true;
  for (const std::size_t id : ids) {
    const ContentCheck& check = m_checks[id];
    if (check.text.size() < 2) {
      pairsServe = false;
      break;
    }
    for (const unsigned char a : Cases(check, static_cast<unsigned char>(check.text[0]))) {
      for (const unsigned char b : Cases(check, static_cast<unsigned char>(check.text[1]))) pairs.emplace_back(a, b);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  if (pairsServe && !pairs.empty() && pairs.size() <= static_cast<std::size_t>(kMostPairs)) {
    m_pairCount = static_cast<int>(pairs.size());
    for (int i = 0; i < m_pairCount; ++i) {
      m_pairFirst[i] = pairs[static_cast<std::size_t>(i)].first;
      m_pairSecond[i] = pairs[static_cast<std::size_t>(i)].second;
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
      int32_t fail = trie.nodes[static_cast<std::size_t>(node)].fail;
      int32_t next = trie.Child(fail, byte);
      while (next < 0 && fail != 0) {
        fail = trie.nodes[static_cast<std::size_t>(fail)].fail;
        next = trie.Child(fail, byte);
      }
      Trie::Node& child = trie.nodes[static_cast<std::size_t>(to)];
      child.fail = next < 0 ? 0 : next;
      const Trie::Node& suffix = trie.nodes[static_cast<std::size_t>(child.fail)];
      child.outLink = suffix.output >= 0 ? child.fail : suffix.outLink;
      queue.push_back(to);
    }
  }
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
  self.m_all = self.m_checks.size() == 64 ? ~uint64_t{0} : ((uint64_t{1} << self.m_checks.size()) - 1);
  std::vector<std::size_t> starts;
  std::vector<std::size_t> anywhere;
  for (std::size_t id = 0; id < self.m_checks.size(); ++id) {
    const ContentCheck& check = self.m_checks[id];
    if (check.lineStart) {
      starts.push_back(id);
    } else if (check.lineEnd) {
      self.m_ends.push_back(static_cast<uint8_t>(id));
    } else {
      anywhere.push_back(id);
      self.m_anywhereChecks |= uint64_t{1} << id;
    }
  }
  self.m_hasLineChecks = !starts.empty() || !self.m_ends.empty();
  for (const std::size_t id : starts) {
    if (self.m_checks[id].weight < 0) self.m_lowering |= uint64_t{1} << id;
  }
  for (const uint8_t id : self.m_ends) {
    if (self.m_checks[id].weight < 0) self.m_lowering |= uint64_t{1} << id;
  }
  for (const std::size_t id : anywhere) {
    if (self.m_checks[id].weight < 0) self.m_lowering |= uint64_t{1} << id;
  }
  self.BuildTrie(self.m_starts, starts, false);
  self.BuildTrie(self.m_anywhere, anywhere, true);
  self.m_startsBySearch = !starts.empty() && self.m_ends.empty() && self.m_startFirst.Size() <= 8;
  for (int b = 0; b < 256 && self.m_startsBySearch; ++b) {
    if (self.m_startFirst.Has(static_cast<unsigned char>(b)) && IsWordByte(static_cast<unsigned char>(b))) {
      self.m_startsBySearch = false;
    }
  }
  return built;
}

bool CContentChecks::Verified(std::size_t id, const unsigned char* begin, const unsigned char* end, bool wordBefore,
                              bool wordAfter) const {
  const ContentCheck& check = m_checks[id];
  if (check.caseSensitive && std::memcmp(begin, check.text.data(), check.text.size()) != 0) return false;
  return !check.wholeWord || !((wordBefore && IsWordByte(begin[0])) || (wordAfter && IsWordByte(end[-1])));
}

void CContentChecks::Found(std::size_t id, Tally& tally) const {
  tally.found |= uint64_t{1} << id;
  tally.score += m_checks[id].weight;
}

void CContentChecks::ScoreLine(const unsigned char* line, std::size_t size, Tally& tally) const {
  if (size == 0) return;
  // The line without its blanks and carriage return at the end, worked out
  // only for the checks that need it: the others never reach into them, nor
  // past the line feed, which no check holds.
  std::size_t trimmed = std::string_view::npos;
  const auto Trimmed = [&] {
    if (trimmed == std::string_view::npos) {
      const void* feed = std::memchr(line, '\n', size);
      trimmed = feed ? static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - line) : size;
      while (trimmed > 0 && (IsBlank(static_cast<char>(line[trimmed - 1])) || line[trimmed - 1] == '\r')) --trimmed;
    }
    return trimmed;
  };
  // From the line's first character down the trie of checks at a line's
  // start, no deeper than a check not yet found: a line leaves it after a
  // byte or two unless it begins like one.
  for (int32_t node = m_starts.root[line[0]], pos = 0; node > 0;) {
    const Trie::Node& here = m_starts.nodes[static_cast<std::size_t>(node)];
    if ((here.below & ~tally.found) == 0) break;
    const auto end = static_cast<std::size_t>(pos) + 1;
    for (int32_t id = here.output; id >= 0; id = m_outputNext[static_cast<std::size_t>(id)]) {
      const auto index = static_cast<std::size_t>(id);
      if (tally.found >> index & 1) continue;
      const ContentCheck& check = m_checks[index];
      if (check.lineEnd ? end != Trimmed() : (IsBlank(check.text.back()) && end > Trimmed())) continue;
      if (Verified(index, line, line + end, false, end < size && IsWordByte(line[end]))) Found(index, tally);
    }
    if (end == size) break;
    pos = static_cast<int32_t>(end);
    node = m_starts.Child(node, Fold(line[end]));
  }
  if (m_ends.empty()) return;
  const std::size_t last = Trimmed();
  for (const uint8_t id : m_ends) {
    if (tally.found >> id & 1) continue;
    const ContentCheck& check = m_checks[id];
    const std::size_t length = check.text.size();
    if (length > last) continue;
    const unsigned char* begin = line + last - length;
    bool same = true;
    for (std::size_t i = 0; same && i < length; ++i) {
      same = Fold(begin[i]) == Fold(static_cast<unsigned char>(check.text[i]));
    }
    if (same && Verified(id, begin, line + last, begin > line && IsWordByte(begin[-1]), false)) Found(id, tally);
  }
}

template <int Pairs>
std::size_t CContentChecks::NextPair(const unsigned char* bytes, std::size_t pos, std::size_t size) const {
#if defined(__SSE2__)
  __m128i first[Pairs];
  __m128i second[Pairs];
  for (int i = 0; i < Pairs; ++i) {
    first[i] = _mm_set1_epi8(static_cast<char>(m_pairFirst[i]));
    second[i] = _mm_set1_epi8(static_cast<char>(m_pairSecond[i]));
  }
  // Sixteen places at a time, while their second bytes are in the window.
  for (; pos + 17 <= size; pos += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos + 1));
    __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(here, first[0]), _mm_cmpeq_epi8(next, second[0]));
    for (int i = 1; i < Pairs; ++i) {
      hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(here, first[i]), _mm_cmpeq_epi8(next, second[i])));
    }
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0) {
      return pos + static_cast<std::size_t>(__builtin_ctz(mask));
    }
  }
#endif
  for (; pos + 1 < size; ++pos) {
    for (int i = 0; i < Pairs; ++i) {
      if (bytes[pos] == m_pairFirst[i] && bytes[pos + 1] == m_pairSecond[i]) return pos;
    }
  }
  return size;
}

std::size_t CContentChecks::NextStart(const unsigned char* bytes, std::size_t pos, std::size_t size) const {
  switch (m_pairCount) {
    case 1:
      return NextPair<1>(bytes, pos, size);
    case 2:
      return NextPair<2>(bytes, pos, size);
    case 3:
      return NextPair<3>(bytes, pos, size);
    case 4:
      return NextPair<4>(bytes, pos, size);
    default:
      return m_anywhereFirst.FindFirst(bytes, pos, size);
  }
}

void CContentChecks::ScoreAnywhere(std::string_view window, Tally& tally) const {
  if ((m_anywhereChecks & ~tally.found) == 0) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
  const std::size_t size = window.size();
  int32_t state = 0;
  for (std::size_t pos = 0; pos < size; ++pos) {
    if (state == 0) {
      // Most bytes begin no check at all.
      pos = NextStart(bytes, pos, size);
      if (pos == size) break;
      state = m_anywhere.root[bytes[pos]];
    } else {
      const unsigned char c = Fold(bytes[pos]);
      // Each byte goes one node deeper at most, so the failure steps of a
      // whole pass are at most its length.
      int32_t next = m_anywhere.Child(state, c);
      while (next < 0 && state != 0) {
        state = m_anywhere.nodes[static_cast<std::size_t>(state)].fail;
        next = state == 0 ? (m_anywhere.root[bytes[pos]] == 0 ? -1 : m_anywhere.root[bytes[pos]])
                          : m_anywhere.Child(state, c);
      }
      state = next < 0 ? 0 : next;
    }
    const Trie::Node& here = m_anywhere.nodes[static_cast<std::size_t>(state)];
    for (int32_t node = here.output >= 0 ? state : here.outLink; node >= 0;
         node = m_anywhere.nodes[static_cast<std::size_t>(node)].outLink) {
      for (int32_t id = m_anywhere.nodes[static_cast<std::size_t>(node)].output; id >= 0;
           id = m_outputNext[static_cast<std::size_t>(id)]) {
        const auto index = static_cast<std::size_t>(id);
        if (tally.found >> index & 1) continue;
        const ContentCheck& check = m_checks[index];
        const std::size_t end = pos + 1;
        const std::size_t begin = end - check.text.size();
        // The window is read in place, where lines still have their blanks
        // at either end: a check that begins or ends with a blank must not
        // take one of those.
        if (IsBlank(check.text.front())) {
          std::size_t before = begin;
          while (before > 0 && IsBlank(window[before - 1])) --before;
          if (before == 0 || window[before - 1] == '\n') continue;
        }
        if (IsBlank(check.text.back())) {
          std::size_t after = end;
          while (after < size && (IsBlank(window[after]) || window[after] == '\r')) ++after;
          if (after == size || window[after] == '\n') continue;
        }
        // Outside a line's characters stand blanks, line feeds or nothing:
        // never a word byte, as in the lines the checks see.
        if (Verified(index, bytes + begin, bytes + end, begin > 0 && IsWordByte(bytes[begin - 1]),
                     end < size && IsWordByte(bytes[end]))) {
          Found(index, tally);
        }
      }
    }
    if (Done(tally)) break;
  }
}

namespace {

// The line feeds among n <= 64 bytes, one bit each.
uint64_t LineFeeds(const unsigned char* s, std::size_t n) {
  uint64_t mask = 0;
#if defined(__SSE2__)
  if (n == 64) {
    const __m128i feed = _mm_set1_epi8('\n');
    for (int i = 0; i < 4; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * i));
      mask |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feed)))) << (16 * i);
    }
    return mask;
  }
#endif
  for (std::size_t i = 0; i < n; ++i) mask |= static_cast<uint64_t>(s[i] == '\n') << i;
  return mask;
}

// Calls `each(line, size)` for every line of the window that holds more
// than blanks, from its first character after the indentation to its line
// feed, until it returns false.
template <typename Each>
void ForEachLine(std::string_view window, Each&& each) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
  const std::size_t size = window.size();
  std::size_t begin = 0;
  const auto Line = [&](std::size_t end) {
    std::size_t first = begin;
    begin = end + 1;
    while (first < end && IsBlank(static_cast<char>(bytes[first]))) ++first;
    return first == end || each(bytes + first, end - first);
  };
  for (std::size_t chunk = 0; chunk < size; chunk += 64) {
    for (uint64_t feeds = LineFeeds(bytes + chunk, std::min<std::size_t>(64, size - chunk)); feeds != 0;
         feeds &= feeds - 1) {
      if (!Line(chunk + static_cast<std::size_t>(__builtin_ctzll(feeds)))) return;
    }
  }
  if (begin < size) Line(size);
}

}  // namespace

int32_t CContentChecks::Score(std::string_view head) const {
  CContentText text;
  return ScoreWindow(text.Window(head));
}

int32_t CContentChecks::ScoreWindow(std::string_view window, int32_t enough) const {
  Tally tally;
  tally.enough = enough;
  if (m_startsBySearch) {
    // Each byte a start check begins with, where only blanks stand before
    // it on its line.
    const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
    const std::size_t size = window.size();
    for (std::size_t pos = m_startFirst.FindFirst(bytes, 0, size); pos < size && !Done(tally);
         pos = m_startFirst.FindFirst(bytes, pos + 1, size)) {
      std::size_t before = pos;
      while (before > 0 && IsBlank(static_cast<char>(bytes[before - 1]))) --before;
      if (before > 0 && bytes[before - 1] != '\n') continue;
      if (LineMayScore(bytes[pos], tally)) ScoreLine(bytes + pos, size - pos, tally);
    }
  } else if (m_hasLineChecks) {
    ForEachLine(window, [&](const unsigned char* line, std::size_t size) {
      if (LineMayScore(line[0], tally)) ScoreLine(line, size, tally);
      return !Done(tally);
    });
  }
  if (!Done(tally)) ScoreAnywhere(window, tally);
  return tally.score;
}

std::size_t ChooseByContent(std::span<const CContentChecks* const> candidates, std::string_view head) {
  if (candidates.size() < 2) return 0;
  // The later candidates first: the first keeps the file unless one of
  // them scores above zero and above it, so it is scored only as far as
  // it takes to know.
  CContentText text;
  const std::string_view window = text.Window(head);
  std::size_t best = 0;
  int32_t bestScore = 0;
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    if (!candidates[i]) continue;
    if (const int32_t score = candidates[i]->ScoreWindow(window); score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best == 0 || !candidates[0]) return best;
  return candidates[0]->ScoreWindow(window, bestScore) >= bestScore ? 0 : best;
}
