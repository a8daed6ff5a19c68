#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "filters/file_type_rules.h"
#include "job/content_chooser.h"

class CFileTypeMatcher;
class CStdioExFile;

// What decides the rule of a file whose name alone cannot, handed on by the
// walk beside the file's path and decided from the file's first bytes by
// DecideByHead, wherever the file is read first. Copied per file, so it holds
// no storage of its own.
struct HeadQuery {
  const CFileTypeMatcher* matcher = nullptr;
  // No rule knows the name's extension: read only when the file is
  // executable (data files are not scripts).
  bool executableOnly = false;
  // A name several rules accept, with content checks among them: the head
  // chooses (and `content.first` is the rule the name alone gives). Empty
  // when no rule accepts the name and only an interpreter line can give it one.
  ContentCandidates content;

  // The rule of a file whose head cannot be read: one its name chose, or
  // none, and then the file is not counted.
  const CFileTypeRule* Fallback() const { return content.first; }
};

// What a name says: its rule, or that the head decides (then `head` says how).
struct NameMatch {
  const CFileTypeRule* rule = nullptr;
  bool byHead = false;
  HeadQuery head;
};

// FindFileTypeRule for many names against one rule list: the same answer
// (the first rule in list order whose patterns accept the name), without
// trying every pattern. Plain names and "*ending" patterns, the usual kinds,
// are looked up in tables by the folded name and its extension; only the
// other patterns are tried one by one, and only those of rules before the
// best match found so far. The rules must outlive the matcher.
class CFileTypeMatcher {
 public:
  explicit CFileTypeMatcher(const CFileTypeRuleList& rules);

  // `scratch` is reused between calls, so a lookup allocates nothing once warm.
  const CFileTypeRule* Find(std::string_view name, std::string& scratch) const;

  // What the walk asks of every name: Find's rule, or that the file's head
  // decides (a name no rule accepts, when some rule names interpreters).
  NameMatch Match(std::string_view name, std::string& scratch) const;
  // The rule of a file of `query` whose first bytes (after a byte order
  // mark, up to kHeadBytes) are `head`; null when it has none. No I/O.
  const CFileTypeRule* DecideByHead(const HeadQuery& query, std::string_view head) const;

  // Whether some rule names interpreters: only then is FindByFirstLine
  // worth a read.
  bool HasInterpreters() const { return !m_interpreterNames.empty(); }
  // The first rule (in list order) that names the program of this
  // interpreter line: by its exact name, else without its version suffix.
  const CFileTypeRule* FindInterpreter(std::string_view program) const;
  // The rule of the file's interpreter line: opens `path` with `reader` and
  // reads one small block of it; null when it is not such a file or cannot
  // be read. A name with an extension is read only when the file is
  // executable.
  const CFileTypeRule* FindByFirstLine(const std::string& path, CStdioExFile& reader) const;
  // The same on a file's first bytes (up to kFirstLineBytes of them).
  const CFileTypeRule* FindByHead(std::string_view head) const;
  // Bytes an interpreter line is looked for in: far more than any such line.
  static constexpr std::size_t kFirstLineBytes = 4096;
  // Bytes of a file's head that decide its rule: the block a counter reads
  // first anyway (CLineCounter::kTextCheckBytes), so that deciding costs no
  // read of its own.
  static constexpr std::size_t kHeadBytes = 8192;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
  };
  template <class Value>
  using Index = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

  // The patterns "*.ext" and "*something.ext" that end in one extension.
  struct Extension {
    uint32_t rule;                                         // of "*.ext"; NO_RULE when none
    std::vector<std::pair<std::string, uint32_t>> longer;  // longer endings, folded
  };

  // Patterns of one kind: whole names, endings by the extension they end
  // in, and endings without a dot by their lengths.
  struct Tables {
    Index<uint32_t> exact;
    Index<Extension> extensions;
    Index<uint32_t> endings;
    std::vector<std::size_t> endingLengths;  // ascending, distinct

    void Add(std::string_view pattern, uint32_t rule);
    uint32_t Find(std::string_view folded, uint32_t best) const;
  };
  struct General {
    uint32_t rule;
    std::string pattern;  // a "name." pattern without its final dot
    bool dotless;         // accepts only names without a dot
    char first;           // the folded first character every accepted name has; 0: any
  };

  const uint64_t m_serial;  // this matcher among all made in the process, from 1
  std::vector<const CFileTypeRule*> m_rules;
  Tables m_any;
  Tables m_dotless;                                              // "name." patterns
  std::vector<General> m_general;                                // in rule order
  // Interpreter names, each with the first rule that names it, and the
  // same by the names without their version suffix.
  Index<uint32_t> m_interpreterNames;
  Index<uint32_t> m_interpreterBases;
  std::unique_ptr<CContentChooser> m_chooser;  // when a rule has content checks
};

// How a file of a query opened: left out by the executable check, not
// opened or its head not read (reader.Error() says why), or open with its
// head read, the reader still at the file's start.
enum class HeadOpen { Skipped, Failed, Read };
// False when the query reads only executable files and this is not one.
bool PassesExecutableCheck(const std::string& path, const HeadQuery& query);
HeadOpen OpenHead(const std::string& path, const HeadQuery& query, CStdioExFile& reader, std::string_view& head);
// Reads the head of the file at `path` and decides it: its rule, the
// query's fallback when it cannot be read, or null. The reader is closed.
const CFileTypeRule* ReadHeadAndDecide(const std::string& path, const HeadQuery& query, CStdioExFile& reader);
