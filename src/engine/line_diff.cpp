#include "engine/line_diff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

void SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
}

// The search over two sequences of line numbers, marking the lines of each
// that are not part of the common subsequence it finds.
class Myers {
 public:
  Myers(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, uint8_t* removedA, uint8_t* addedB,
        uint64_t budget)
      : m_a(a), m_b(b), m_removed(removedA), m_added(addedB), m_budget(budget) {
    const std::size_t size = 2 * (a.size() + b.size()) + 3;
    m_forward.resize(size);
    m_backward.resize(size);
  }

  void Compare(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi);
  bool Shortest() const { return m_shortest; }

 private:
  struct Snake {
    std::size_t x0, y0, x1, y1;  // from (x0,y0) to (x1,y1) along the diagonal
  };
  bool MiddleSnake(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi, Snake& snake);
  void MarkAll(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi) {
    std::fill(m_removed + aLo, m_removed + aHi, 1);
    std::fill(m_added + bLo, m_added + bHi, 1);
  }

  const std::vector<uint32_t>& m_a;
  const std::vector<uint32_t>& m_b;
  uint8_t* m_removed;
  uint8_t* m_added;
  uint64_t m_budget;
  bool m_shortest = true;
  std::vector<int64_t> m_forward, m_backward;  // furthest x per diagonal
};

void Myers::Compare(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi) {
  while (true) {
    while (aLo < aHi && bLo < bHi && m_a[aLo] == m_b[bLo]) ++aLo, ++bLo;
    while (aLo < aHi && bLo < bHi && m_a[aHi - 1] == m_b[bHi - 1]) --aHi, --bHi;
    if (aLo == aHi || bLo == bHi) {
      MarkAll(aLo, aHi, bLo, bHi);
      return;
    }
    Snake s;
    if (!MiddleSnake(aLo, aHi, bLo, bHi, s)) {
      m_shortest = false;
      MarkAll(aLo, aHi, bLo, bHi);
      return;
    }
    // Both ends differ, so the edit distance is at least two and each half
    // has a smaller one: the recursion ends. The second half is looped.
    Compare(aLo, aLo + s.x0, bLo, bLo + s.y0);
    const std::size_t nextA = aLo + s.x1, nextB = bLo + s.y1;
    aLo = nextA;
    bLo = nextB;
  }
}

// The snake in the middle of a shortest path through the edit graph of
// a[aLo,aHi) and b[bLo,bHi), in coordinates relative to (aLo,bLo). False
// when the budget ran out.
bool Myers::MiddleSnake(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi, Snake& snake) {
  const auto n = static_cast<int64_t>(aHi - aLo);
  const auto m = static_cast<int64_t>(bHi - bLo);
  const int64_t delta = n - m;
  const bool odd = (delta & 1) != 0;
  const int64_t maxD = (n + m + 1) / 2;
  const int64_t offset = n + m + 1;
  int64_t* vf = m_forward.data() + offset;
  int64_t* vb = m_backward.data() + offset;  // x counted from the ends
  vf[1] = 0;
  vb[1] = 0;
  const uint32_t* a = m_a.data() + aLo;
  const uint32_t* b = m_b.data() + bLo;
  for (int64_t d = 0; d <= maxD; ++d) {
    if (m_budget < static_cast<uint64_t>(2 * d + 1)) return false;
    m_budget -= static_cast<uint64_t>(2 * d + 1);
    for (int64_t k = -d; k <= d; k += 2) {
      int64_t x = (k == -d || (k != d && vf[k - 1] < vf[k + 1])) ? vf[k + 1] : vf[k - 1] + 1;
      int64_t y = x - k;
      const int64_t x0 = x, y0 = y;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      if (m_budget < static_cast<uint64_t>(x - x0)) return false;
      m_budget -= static_cast<uint64_t>(x - x0);
      vf[k] = x;
      const int64_t c = delta - k;
      if (odd && c >= -(d - 1) && c <= d - 1 && vf[k] + vb[c] >= n) {
        snake = {static_cast<std::size_t>(x0), static_cast<std::size_t>(y0), static_cast<std::size_t>(x),
                 static_cast<std::size_t>(y)};
        return true;
      }
    }
    for (int64_t c = -d; c <= d; c += 2) {
      int64_t x = (c == -d || (c != d && vb[c - 1] < vb[c + 1])) ? vb[c + 1] : vb[c - 1] + 1;
      int64_t y = x - c;
      const int64_t x0 = x, y0 = y;
      while (x < n && y < m && a[n - 1 - x] == b[m - 1 - y]) ++x, ++y;
      if (m_budget < static_cast<uint64_t>(x - x0)) return false;
      m_budget -= static_cast<uint64_t>(x - x0);
      vb[c] = x;
      const int64_t k = delta - c;
      if (!odd && k >= -d && k <= d && vf[k] + vb[c] >= n) {
        snake = {static_cast<std::size_t>(n - x), static_cast<std::size_t>(m - y), static_cast<std::size_t>(n - x0),
                 static_cast<std::size_t>(m - y0)};
        return true;
      }
    }
  }
  return false;  // not reached: the paths meet by maxD
}

}  // namespace

std::size_t CountTextLines(std::string_view text) {
  std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

LineDiff DiffLines(std::string_view oldText, std::string_view newText, uint64_t budget) {
  std::vector<std::string_view> oldLines, newLines;
  SplitLines(oldText, oldLines);
  SplitLines(newText, newLines);
  LineDiff result;
  result.removed.assign(oldLines.size(), 0);
  result.added.assign(newLines.size(), 0);

  // Each distinct line gets a number, with how often it occurs on each side.
  struct Seen {
    uint32_t id;
    uint32_t inOld = 0, inNew = 0;
  };
  std::unordered_map<std::string_view, Seen> ids;
  ids.reserve(oldLines.size() + newLines.size());
  std::vector<Seen*> oldSeen, newSeen;
  oldSeen.reserve(oldLines.size());
  newSeen.reserve(newLines.size());
  for (const std::string_view line : oldLines) {
    Seen& seen = ids.try_emplace(line, Seen{static_cast<uint32_t>(ids.size())}).first->second;
    ++seen.inOld;
    oldSeen.push_back(&seen);
  }
  for (const std::string_view line : newLines) {
    Seen& seen = ids.try_emplace(line, Seen{static_cast<uint32_t>(ids.size())}).first->second;
    ++seen.inNew;
    newSeen.push_back(&seen);
  }

  // A line found on one side only is removed or added by every script;
  // leaving it out of the search keeps the result a shortest one.
  std::vector<uint32_t> a, b;
  std::vector<std::size_t> aLine, bLine;
  for (std::size_t i = 0; i < oldSeen.size(); ++i) {
    if (oldSeen[i]->inNew == 0) {
      result.removed[i] = 1;
    } else {
      a.push_back(oldSeen[i]->id);
      aLine.push_back(i);
    }
  }
  for (std::size_t j = 0; j < newSeen.size(); ++j) {
    if (newSeen[j]->inOld == 0) {
      result.added[j] = 1;
    } else {
      b.push_back(newSeen[j]->id);
      bLine.push_back(j);
    }
  }

  std::vector<uint8_t> removedA(a.size(), 0), addedB(b.size(), 0);
  Myers search(a, b, removedA.data(), addedB.data(), budget);
  search.Compare(0, a.size(), 0, b.size());
  result.shortest = search.Shortest();
  for (std::size_t i = 0; i < a.size(); ++i) result.removed[aLine[i]] |= removedA[i];
  for (std::size_t j = 0; j < b.size(); ++j) result.added[bLine[j]] |= addedB[j];
  result.removedCount = static_cast<std::size_t>(std::count(result.removed.begin(), result.removed.end(), 1));
  result.addedCount = static_cast<std::size_t>(std::count(result.added.begin(), result.added.end(), 1));
  return result;
}
