#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The head of a file as the checks read it: after a UTF-8 byte order mark
// (if any) at most kContentHeadBytes, cut
// after the last whole line when the file goes on (so a head of more than
// kContentHeadBytes gives the same view as the file itself), each line
// without its indentation, trailing blanks and carriage return, and with a
// line feed before the first line and after every line. No allocation.
class CContentHead {
 public:
  explicit CContentHead(std::string_view head);
  std::string_view Text() const { return std::string_view(m_text, m_size); }

 private:
  char m_text[kContentHeadBytes + 2];
  std::size_t m_size = 0;
};

// The checks of one language, compiled into one automaton that finds every
// check in a single pass over a head: linear in the head's length, with no
// recursion and no backtracking. Immutable once built, so rules of many
// threads share one.
class CContentChecks {
 public:
  // Null, with the reason in `error`, when a check is unusable or there
  // are more than kMaxContentChecks; null with no error for no checks.
  static std::shared_ptr<const CContentChecks> Build(std::vector<ContentCheck> checks, std::string& error);

  const std::vector<ContentCheck>& Checks() const { return m_checks; }
  // The sum of the weights of the checks found in the head (each once).
  int32_t Score(const CContentHead& head) const;

 private:
  CContentChecks() = default;

  struct Node {
    int32_t fail = 0;      // longest proper suffix that is also a node
    int32_t outLink = -1;  // nearest node by failure links where a check ends, -1 none
    int32_t output = -1;   // first check ending at this node, -1 none
    uint32_t firstEdge = 0;
    uint32_t edgeCount = 0;
  };
  struct Edge {
    unsigned char byte;
    int32_t to;
  };
  int32_t Child(int32_t node, unsigned char byte) const;  // -1 none

  std::vector<ContentCheck> m_checks;
  std::vector<int32_t> m_outputNext;   // check -> next check ending at the same node, -1 none
  std::vector<Node> m_nodes;           // node 0 is the root
  // The root's children by byte (0: none), so that the bytes no check
  // begins with are passed over without a search.
  uint16_t m_root[256] = {};
  std::vector<Edge> m_edges;           // each node's, sorted by byte
};

// The candidate whose checks score highest above zero; candidates are in
// tree order, the first is the one the name alone gives, and it is chosen
// on a tie or when no candidate scores above zero. A null entry has no
// checks. Returns an index into `candidates` (0 when it is empty).
std::size_t ChooseByContent(std::span<const CContentChecks* const> candidates, std::string_view head);
