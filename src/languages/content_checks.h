#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/byte_scan.h"

// One sign of a language in a file's first bytes: a literal text, worth
// `weight` when it occurs. Lines are seen without their leading and
// trailing blanks (and without a carriage return), so "at the start of a
// line" means the first character after the indentation.
struct ContentCheck {
  std::string text;
  int32_t weight = 1;
  bool lineStart = false;  // only at the start of a line
  bool lineEnd = false;    // only at the end of a line
  bool wholeWord = false;  // no letter, digit or '_' next to a letter, digit or '_' of its ends
  bool caseSensitive = true;

  bool operator==(const ContentCheck&) const = default;
};

// Bounds that keep the work per file small whatever a data file says.
constexpr std::size_t kMaxContentChecks = 64;      // per language
constexpr std::size_t kMaxContentCheckText = 64;   // bytes
constexpr int32_t kMaxContentCheckWeight = 100;    // and -100 at the other end
// The checks see at most this much of a file: its first lines.
constexpr std::size_t kContentHeadBytes = 4096;

// Why the check cannot be used (empty text, a line break or NUL in it, too
// long, a weight out of range), or "" when it can.
std::string ContentCheckProblem(const ContentCheck& check);

// A head of the UTF-16 files the counters decode (by their byte order mark)
// is at most this long: the reader's first read.
constexpr std::size_t kContentUtf16HeadBytes = 2 * kContentHeadBytes;

// The window of a head, the part the checks read: after a UTF-8 byte order
// mark at most kContentHeadBytes, cut after the last whole line when the
// file goes on, so that any longer head of the same file gives the same
// view. A head in UTF-16 with a byte order mark is decoded into UTF-8 as the
// counters read it; any other is read in place.
class CContentText {
 public:
  std::string_view Window(std::string_view head);

 private:
  char m_text[kContentHeadBytes + 4];
};

// The window as the checks see it, written out: each line without its
// indentation, trailing blanks and carriage return, with a line feed before
// the first line and after every line. This is the definition the checks
// are held to; scoring reads the window in place and never makes it.
class CContentHead {
 public:
  explicit CContentHead(std::string_view head);
  std::string_view Text() const { return std::string_view(m_text, m_size); }

 private:
  char m_text[kContentHeadBytes + 2];
  std::size_t m_size = 0;
};

// The checks of one language, compiled for one pass over a head: the checks
// tied to a line's start walk a trie from each line's first character, those
// tied to its end are compared with its last characters, and the others are
// found by one automaton that jumps from one byte that can begin them to the
// next. Linear in the head's length, with no recursion and no backtracking.
// Immutable once built, so rules of many threads share one.
class CContentChecks {
 public:
  // Null, with the reason in `error`, when a check is unusable or there
  // are more than kMaxContentChecks; null with no error for no checks.
  static std::shared_ptr<const CContentChecks> Build(std::vector<ContentCheck> checks, std::string& error);

  const std::vector<ContentCheck>& Checks() const { return m_checks; }
  // The sum of the weights of the checks found in the head (each once).
  int32_t Score(std::string_view head) const;

 private:
  friend std::size_t ChooseByContent(std::span<const CContentChecks* const>, std::string_view);
  CContentChecks() = default;

  // The score of the window; a pass may stop once the score has reached
  // `enough` and no check that could lower it is left.
  int32_t ScoreWindow(std::string_view window, int32_t enough = INT32_MAX) const;
  // What a pass has found so far.
  struct Tally {
    uint64_t found = 0;
    int32_t score = 0;
    int32_t enough = INT32_MAX;
  };
  bool Done(const Tally& tally) const {
    return tally.found == m_all || (tally.score >= tally.enough && (m_lowering & ~tally.found) == 0);
  }
  // Whether a line that begins with `first` can find a check not yet found:
  // most lines cannot, and are passed over with one lookup.
  bool LineMayScore(unsigned char first, const Tally& tally) const {
    if (!m_ends.empty()) return true;
    const uint16_t node = m_starts.root[first];
    return node != 0 && (m_starts.nodes[node].below & ~tally.found) != 0;
  }
  // One line of the window from its first character after the indentation;
  // it ends at the first line feed of the `size` bytes, or after them (its
  // blanks and carriage return at the end are still there).
  void ScoreLine(const unsigned char* line, std::size_t size, Tally& tally) const;
  // The checks tied to neither end of a line, over the whole window.
  void ScoreAnywhere(std::string_view window, Tally& tally) const;

  // A trie over the checks' texts with letters folded to lower case; the
  // checks that keep letter case are compared again where one is found.
  struct Trie {
    struct Node {
      int32_t fail = 0;      // longest proper suffix that is also a node (automaton only)
      int32_t outLink = -1;  // nearest node by failure links where a check ends, -1 none
      int32_t output = -1;   // first check ending at this node, -1 none
      uint64_t below = 0;    // the checks ending here or deeper (line starts only)
      uint32_t firstEdge = 0;
      uint32_t edgeCount = 0;
    };
    struct Edge {
      unsigned char byte;
      int32_t to;
    };
    std::vector<Node> nodes;  // node 0 is the root
    std::vector<Edge> edges;  // each node's, sorted by byte
    // The root's children by the byte as written (0: none).
    uint16_t root[256] = {};
    int32_t Child(int32_t node, unsigned char folded) const;  // -1 none
  };
  void BuildTrie(Trie& trie, const std::vector<std::size_t>& ids, bool automaton);
  void Found(std::size_t id, Tally& tally) const;
  bool Verified(std::size_t id, const unsigned char* begin, const unsigned char* end, bool wordBefore,
                bool wordAfter) const;

  std::vector<ContentCheck> m_checks;
  std::vector<int32_t> m_outputNext;  // check -> next check ending at the same node, -1 none
  uint64_t m_all = 0;
  uint64_t m_lowering = 0;        // the checks of a negative weight
  bool m_hasLineChecks = false;
  uint64_t m_anywhereChecks = 0;  // the checks tied to neither end
  Trie m_starts;                  // checks at a line's start (and whole lines)
  // When those begin with a few bytes that are no letter or digit (`#`,
  // `@`) and no check is tied to a line's end alone, the lines worth a look
  // are found by searching for those bytes instead of visiting every line.
  ByteSet m_startFirst;
  bool m_startsBySearch = false;
  std::vector<uint8_t> m_ends;    // checks at a line's end only
  Trie m_anywhere;                // the others, with failure links
  ByteSet m_anywhereFirst;        // the bytes those can begin with as written
  // Their first two bytes as written, when there are few such pairs: the
  // search then stops only where a check can begin, not at every byte
  // that begins one.
  static constexpr int kMostPairs = 4;
  int m_pairCount = 0;  // 0: search by the first byte alone
  unsigned char m_pairFirst[kMostPairs] = {};
  unsigned char m_pairSecond[kMostPairs] = {};
  std::size_t NextStart(const unsigned char* bytes, std::size_t pos, std::size_t size) const;
  template <int Pairs>
  std::size_t NextPair(const unsigned char* bytes, std::size_t pos, std::size_t size) const;
};

// The candidate whose checks score highest above zero; candidates are in
// tree order, the first is the one the name alone gives, and it is chosen
// on a tie or when no candidate scores above zero. A null entry has no
// checks. Returns an index into `candidates` (0 when it is empty).
std::size_t ChooseByContent(std::span<const CContentChecks* const> candidates, std::string_view head);
