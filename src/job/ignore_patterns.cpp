#include "job/ignore_patterns.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <bitset>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

enum WildResult { kMatch, kNoMatch, kAbortAll, kAbortToStarStar };

bool ClassHas(std::string_view name, unsigned char c) {
  if (name == "alnum") return std::isalnum(c) != 0;
  if (name == "alpha") return std::isalpha(c) != 0;
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "cntrl") return std::iscntrl(c) != 0;
  if (name == "digit") return std::isdigit(c) != 0;
  if (name == "graph") return std::isgraph(c) != 0;
  if (name == "lower") return std::islower(c) != 0;
  if (name == "print") return std::isprint(c) != 0;
  if (name == "punct") return std::ispunct(c) != 0;
  if (name == "space") return std::isspace(c) != 0;
  if (name == "upper") return std::isupper(c) != 0;
  if (name == "xdigit") return std::isxdigit(c) != 0;
  return false;
}

bool KnownClass(std::string_view name) {
  static constexpr const char* kNames[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                           "lower", "print", "punct", "space", "upper", "xdigit"};
  for (const char* known : kNames) {
    if (name == known) return true;
  }
  return false;
}

// The class "[...]" starting at `p` against the byte `tc`: the end of the
// class, or null for one that is not closed or names an unknown class (the
// pattern then matches nothing); `accepts` tells whether `tc` is in it.
const char* MatchClass(const char* p, const char* const pe, unsigned char tc, bool& accepts) {
  ++p;
  bool negated = false;
  if (p < pe && (*p == '!' || *p == '^')) {
    negated = true;
    ++p;
  }
  bool matched = false;
  unsigned char prev = 0;
  bool firstInSet = true;
  for (;; ++p) {
    if (p == pe) return nullptr;
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == ']' && !firstInSet) break;
    firstInSet = false;
    if (c == '\\') {
      if (++p == pe) return nullptr;
      c = static_cast<unsigned char>(*p);
      if (c == tc) matched = true;
    } else if (c == '-' && prev != 0 && p + 1 < pe && p[1] != ']') {
      ++p;
      unsigned char high = static_cast<unsigned char>(*p);
      if (high == '\\') {
        if (++p == pe) return nullptr;
        high = static_cast<unsigned char>(*p);
      }
      if (tc >= prev && tc <= high) matched = true;
      c = 0;
    } else if (c == '[' && p + 1 < pe && p[1] == ':') {
      const char* const nameStart = p + 2;
      const char* close = nameStart;
      while (close < pe && *close != ']') ++close;
      if (close == pe) return nullptr;
      if (close - nameStart < 1 || close[-1] != ':') {
        // No ":]": the '[' is an ordinary member of the set.
        if (tc == '[') matched = true;
      } else {
        const std::string_view name(nameStart, static_cast<std::size_t>(close - 1 - nameStart));
        if (!KnownClass(name)) return nullptr;
        if (ClassHas(name, tc)) matched = true;
        p = close;
        c = 0;
      }
    } else if (c == tc) {
      matched = true;
    }
    prev = c;
  }
  accepts = matched != negated;
  return p + 1;
}

// The abort results keep the work bounded: once the text has run out, or a
// single star has met a '/' it may not cross, no later split of an outer
// star can succeed, so the outer stars stop trying.
int Wild(const char* const begin, const char* p, const char* const pe, const char* t, const char* const te,
         bool pathname) {
  for (; p < pe; ++p, ++t) {
    const unsigned char pc = static_cast<unsigned char>(*p);
    if (t == te && pc != '*') return kAbortAll;
    const unsigned char tc = t < te ? static_cast<unsigned char>(*t) : 0;
    switch (pc) {
      case '\\':
        // A backslash at the very end quotes nothing: the pattern is broken.
        if (++p == pe) return kAbortAll;
        if (static_cast<unsigned char>(*p) != tc) return kNoMatch;
        break;
      case '?':
        if (pathname && tc == '/') return kNoMatch;
        break;
      case '*': {
        const char* const first = p;
        while (p + 1 < pe && p[1] == '*') ++p;
        bool crossSlash = !pathname;
        if (pathname && p > first) {
          const bool before = first == begin || first[-1] == '/';
          const bool after = p + 1 == pe || p[1] == '/';
          if (before && after) {
            // "**/" may also stand for no folder at all.
            if (p + 1 < pe && Wild(begin, p + 2, pe, t, te, pathname) == kMatch) return kMatch;
            crossSlash = true;
          }
        }
        ++p;
        if (p == pe) {
          if (!crossSlash && std::memchr(t, '/', static_cast<std::size_t>(te - t))) return kAbortToStarStar;
          return kMatch;
        }
        for (; t < te; ++t) {
          const int r = Wild(begin, p, pe, t, te, pathname);
          if (r != kNoMatch) {
            if (!crossSlash || r != kAbortToStarStar) return r;
          } else if (!crossSlash && *t == '/') {
            return kAbortToStarStar;
          }
        }
        return kAbortAll;
      }
      case '[': {
        bool accepts = false;
        const char* const end = MatchClass(p, pe, tc, accepts);
        if (!end) return kAbortAll;
        if (!accepts || (pathname && tc == '/')) return kNoMatch;
        p = end - 1;
        break;
      }
      default:
        if (pc != tc) return kNoMatch;
        break;
    }
  }
  return t == te ? kMatch : kNoMatch;
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?[\\") != std::string_view::npos; }

// Short texts and needles: a plain loop beats the library's search.
bool Holds(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  const char first = needle[0];
  const std::size_t last = text.size() - needle.size();
  for (std::size_t i = 0; i <= last; ++i) {
    if (text[i] == first && text.compare(i, needle.size(), needle) == 0) return true;
  }
  return false;
}

// A glob against a text, the cheap tests first.
bool MatchGlob(const IgnorePattern& pattern, std::string_view text, bool pathname) {
  if (pattern.fixedLength != 0 && text.size() != pattern.fixedLength) return false;
  if (!pattern.prefix.empty() &&
      (text.empty() || text[0] != pattern.prefix[0] || text.compare(0, pattern.prefix.size(), pattern.prefix) != 0)) {
    return false;
  }
  if (!pattern.tailRun.empty() &&
      (text.size() < pattern.tailRunFromEnd ||
       text.compare(text.size() - pattern.tailRunFromEnd, pattern.tailRun.size(), pattern.tailRun) != 0)) {
    return false;
  }
  if (!pattern.needle.empty() && !Holds(text, pattern.needle)) return false;
  return WildMatch(pattern.text, text, pathname);
}

// Where each element of `pattern` starts (a byte, a quoted byte, '?', '*'
// or a class); false when one is broken, and the pattern matches nothing.
bool ElementStarts(std::string_view pattern, std::vector<std::size_t>& starts) {
  starts.clear();
  for (std::size_t i = 0; i < pattern.size();) {
    starts.push_back(i);
    if (pattern[i] == '\\') {
      if (i + 1 == pattern.size()) return false;
      i += 2;
    } else if (pattern[i] == '[') {
      bool accepts = false;
      const char* const end = MatchClass(pattern.data() + i, pattern.data() + pattern.size(), 0, accepts);
      if (!end) return false;
      i = static_cast<std::size_t>(end - pattern.data());
    } else {
      ++i;
    }
  }
  return true;
}

// The byte a literal element stands for, or -1 for a wildcard.
int LiteralByte(std::string_view pattern, std::size_t at) {
  const char c = pattern[at];
  if (c == '\\') return static_cast<unsigned char>(pattern[at + 1]);
  if (c == '*' || c == '?' || c == '[') return -1;
  return static_cast<unsigned char>(c);
}

// What a glob's elements fix, so that most texts are ruled out before it is
// tried: how many parts between '/' a path it matches has (none for a
// "**" part, which matches at any depth), the length when there is no star,
// and the longest literal run after the last star, which sits at a fixed
// distance from the text's end since each element there takes one byte.
void DescribeGlob(IgnorePattern& pattern, const std::vector<std::size_t>& starts) {
  const std::string_view text = pattern.text;
  const std::size_t n = starts.size();
  std::size_t slashes = 0;
  bool deep = false;
  std::size_t lastStar = n;
  for (std::size_t e = 0; e < n; ++e) {
    const char c = text[starts[e]];
    if (c == '*') {
      lastStar = e;
      if (e > 0 && text[starts[e - 1]] == '*') {
        // As the matcher sees "**": bounded by '/' or the ends.
        std::size_t first = e - 1;
        while (first > 0 && text[starts[first - 1]] == '*') --first;
        const bool before = first == 0 || text[starts[first] - 1] == '/';
        const bool after = e + 1 == n || text[starts[e + 1]] == '/';
        deep = deep || (before && after);
      }
    } else if (LiteralByte(text, starts[e]) == '/') {
      ++slashes;
      pattern.folderEnd = static_cast<uint32_t>(e + 1 < n ? starts[e + 1] : text.size());
    }
  }
  pattern.segments = deep ? 0 : static_cast<uint32_t>(slashes + 1);
  std::size_t from = 0;
  if (lastStar == n) {
    pattern.fixedLength = static_cast<uint32_t>(n);
  } else {
    from = lastStar + 1;
    // The '/' after "**" may stand for nothing.
    if (from < n && text[starts[from]] == '/') ++from;
  }
  std::string run;
  std::size_t runAt = 0;
  for (std::size_t e = from; e <= n; ++e) {
    const int byte = e < n ? LiteralByte(text, starts[e]) : -1;
    if (byte >= 0) {
      if (run.empty() && pattern.tailRun.size() < n - e) runAt = e;
      run.push_back(static_cast<char>(byte));
      continue;
    }
    if (run.size() > pattern.tailRun.size()) {
      pattern.tailRun = run;
      pattern.tailRunFromEnd = static_cast<uint32_t>(n - runAt);
    }
    run.clear();
  }
}

// The bytes that one element other than '*' takes, as the matcher decides.
std::bitset<256> ElementBytes(std::string_view element, bool pathname) {
  std::bitset<256> bytes;
  if (const int byte = LiteralByte(element, 0); byte >= 0) {
    bytes.set(static_cast<std::size_t>(byte));
    return bytes;
  }
  for (unsigned b = 1; b < 256; ++b) {  // a name never holds NUL
    if (pathname && b == '/') continue;
    bool accepts = true;  // '?' takes any byte
    if (element[0] == '[') {
      MatchClass(element.data(), element.data() + element.size(), static_cast<unsigned char>(b), accepts);
    }
    if (accepts) bytes.set(b);
  }
  return bytes;
}

// The bytes a name must start with, or end with, to match a basename glob,
// when the glob fixes few of them: its first and last elements, unless they
// are stars.
struct EndBytes {
  std::bitset<256> bytes;
  bool last = false;
  bool known = false;
};

EndBytes FewestEndBytes(std::string_view pattern, const std::vector<std::size_t>& starts) {
  EndBytes best;
  const std::size_t n = starts.size();
  if (pattern[0] != '*') {
    best.bytes = ElementBytes(pattern.substr(0, n > 1 ? starts[1] : pattern.size()), false);
    best.known = true;
  }
  const std::string_view last = pattern.substr(starts[n - 1]);
  if (last != "*") {
    const std::bitset<256> bytes = ElementBytes(last, false);
    if (!best.known || bytes.count() < best.bytes.count()) best = {bytes, true, true};
  }
  // A byte set this wide rules out too little to be worth a lookup.
  if (best.bytes.count() > 64) best.known = false;
  return best;
}

template <std::size_t N>
void SetKey(uint64_t (&bits)[N], unsigned key) {
  bits[key >> 6] |= uint64_t{1} << (key & 63);
}

template <std::size_t N>
bool HasKey(const uint64_t (&bits)[N], unsigned key) {
  return (bits[key >> 6] >> (key & 63)) & 1;
}

// The last pattern of `buckets` under `key` above `best` that `matches`.
template <typename Matches>
void LastInBucket(const std::vector<std::pair<uint16_t, int>>& buckets, unsigned key, int& best, Matches&& matches) {
  auto i = std::upper_bound(buckets.begin(), buckets.end(), std::make_pair(static_cast<uint16_t>(key), INT32_MAX));
  while (i != buckets.begin()) {
    --i;
    if (i->first != key || i->second <= best) return;
    if (matches(i->second)) {
      best = i->second;
      return;
    }
  }
}

// The last of `indexes` above `best` that `matches`.
template <typename Matches>
void LastOf(const std::vector<int>& indexes, int& best, Matches&& matches) {
  for (auto i = indexes.rbegin(); i != indexes.rend() && *i > best; ++i) {
    if (matches(*i)) {
      best = *i;
      return;
    }
  }
}

void AddShape(uint64_t (&shapes)[64], std::string_view text) {
  shapes[text.size() & 63] |= uint64_t{1} << (static_cast<unsigned char>(text.back()) & 63);
}

bool HasShape(const uint64_t (&shapes)[64], std::string_view text) {
  return (shapes[text.size() & 63] >> (static_cast<unsigned char>(text.back()) & 63)) & 1;
}

// Bit n stands for n + 1 parts, the last bit for that many or more.
uint64_t DepthBit(std::size_t segments) { return uint64_t{1} << std::min<std::size_t>(segments - 1, 63); }

// The bytes each element at one end of a pattern takes, from that end
// inwards, for up to four elements that each take few bytes and together
// no more than a few combinations.
std::vector<std::vector<unsigned char>> EndBytesOf(std::string_view pattern, const std::vector<std::size_t>& starts,
                                                   bool atEnd) {
  std::vector<std::vector<unsigned char>> elements;
  std::size_t combinations = 1;
  for (std::size_t k = 0; k < starts.size() && elements.size() < 4; ++k) {
    const std::size_t e = atEnd ? starts.size() - 1 - k : k;
    const std::size_t end = e + 1 < starts.size() ? starts[e + 1] : pattern.size();
    const std::string_view element = pattern.substr(starts[e], end - starts[e]);
    if (element == "*" || element == "?") break;
    std::vector<unsigned char> list;
    if (const int byte = LiteralByte(element, 0); byte >= 0) {
      list.push_back(static_cast<unsigned char>(byte));
    } else {
      const std::bitset<256> bytes = ElementBytes(element, false);
      if (bytes.none() || combinations * bytes.count() > 16) break;
      for (unsigned b = 0; b < 256; ++b) {
        if (bytes[b]) list.push_back(static_cast<unsigned char>(b));
      }
    }
    combinations *= list.size();
    elements.push_back(std::move(list));
  }
  return elements;
}

// Up to four bytes at either end of a text, packed in their order with the
// first of them lowest: what names and the ends of patterns are compared by.
struct EndKeys {
  uint32_t last4 = 0;   // the last four bytes
  uint32_t first4 = 0;  // the first four bytes

  explicit EndKeys(std::string_view text) {
    if (text.size() >= 4) {
      std::memcpy(&last4, text.data() + text.size() - 4, 4);
      std::memcpy(&first4, text.data(), 4);
      last4 = FromLittleEndian(last4);
      first4 = FromLittleEndian(first4);
      return;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
      first4 |= uint32_t{static_cast<unsigned char>(text[k])} << (8 * k);
    }
    last4 = first4 << (8 * (4 - text.size()));
  }
  uint32_t Last(std::size_t length) const { return length >= 4 ? last4 : last4 >> (8 * (4 - length)); }
  uint32_t First(std::size_t length) const {
    return length >= 4 ? first4 : first4 & ((uint32_t{1} << (8 * length)) - 1);
  }
  static uint32_t FromLittleEndian(uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_bswap32(v);
    return v;
  }
};

std::size_t GateBit(uint32_t key, std::size_t length, bool atEnd, unsigned shift) {
  const uint64_t mixed = ((uint64_t{key} << 4) | (length << 1) | (atEnd ? 1u : 0u)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> shift);
}

}  // namespace

bool WildMatch(std::string_view pattern, std::string_view text, bool pathname) {
  return Wild(pattern.data(), pattern.data(), pattern.data() + pattern.size(), text.data(),
              text.data() + text.size(), pathname) == kMatch;
}

bool CIgnorePatternList::Add(std::string_view line) {
  if (line.empty() || line[0] == '#') return false;
  // Trailing spaces go, unless a backslash quotes them.
  std::size_t trailing = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ') {
      if (trailing == std::string_view::npos) trailing = i;
      continue;
    }
    trailing = std::string_view::npos;
    if (line[i] == '\\') ++i;
  }
  if (trailing != std::string_view::npos) line = line.substr(0, trailing);

  IgnorePattern pattern;
  if (!line.empty() && line[0] == '!') {
    pattern.negative = true;
    line.remove_prefix(1);
  }
  if (!line.empty() && line.back() == '/') {
    pattern.mustBeDir = true;
    line.remove_suffix(1);
  }
  if (line.empty()) return false;
  pattern.basename = line.find('/') == std::string_view::npos;
  if (!pattern.basename && line[0] == '/') line.remove_prefix(1);
  if (line.empty()) return false;
  pattern.text.assign(line);
  if (!HasWildcard(line)) {
    pattern.kind = IgnorePattern::Literal;
    pattern.segments = static_cast<uint32_t>(std::count(line.begin(), line.end(), '/') + 1);
    pattern.folderEnd = static_cast<uint32_t>(line.rfind('/') + 1);  // 0 without one
  } else if (pattern.basename && line.size() > 1 && line[0] == '*' && !HasWildcard(line.substr(1))) {
    pattern.kind = IgnorePattern::Suffix;
    pattern.suffix.assign(line.substr(1));
  } else {
    const std::size_t wild = line.find_first_of("*?[\\");
    pattern.prefix.assign(line.substr(0, wild));
    if (wild != std::string_view::npos && line[wild] == '*') {
      std::string_view rest = line.substr(wild);
      while (!rest.empty() && rest[0] == '*') rest.remove_prefix(1);
      // After "**" a '/' may match nothing at all ("**/" is no folder).
      if (!pattern.basename && !rest.empty() && rest[0] == '/') rest.remove_prefix(1);
      const std::size_t end = rest.find_first_of(pattern.basename ? "*?[\\" : "*?[\\/");
      pattern.needle.assign(rest.substr(0, end));
    }
    std::vector<std::size_t> starts;
    pattern.broken = !ElementStarts(line, starts);
    if (!pattern.broken) DescribeGlob(pattern, starts);
  }
  m_patterns.push_back(std::move(pattern));
  m_indexed = false;
  return true;
}

void CIgnorePatternList::BuildIndex() const {
  m_indexed = true;
  std::fill(std::begin(m_nameShapes), std::end(m_nameShapes), 0);
  std::fill(std::begin(m_suffixKeys), std::end(m_suffixKeys), 0);
  std::fill(std::begin(m_nameGlobKeys), std::end(m_nameGlobKeys), 0);
  m_pathDepths = 0;
  m_pathGlobDepths = 0;
  m_names.clear();
  m_paths.clear();
  m_suffixes.clear();
  m_nameGlobs.clear();
  m_nameOthers.clear();
  m_pathGlobs.clear();
  m_pathParts.clear();
  m_deepGlobs.clear();
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < m_patterns.size(); ++i) {
    const IgnorePattern& p = m_patterns[i];
    const int index = static_cast<int>(i);
    if (p.kind == IgnorePattern::Literal) {
      if (p.basename) {
        m_names[p.text].push_back(index);
        AddShape(m_nameShapes, p.text);
      } else {
        m_paths[p.text].push_back(index);
        m_pathDepths |= DepthBit(p.segments);
        m_pathParts.emplace_back(static_cast<uint16_t>(std::min<uint32_t>(p.segments, UINT16_MAX)), index);
      }
    } else if (p.kind == IgnorePattern::Suffix) {
      const unsigned char last = static_cast<unsigned char>(p.suffix.back());
      m_suffixes.emplace_back(last, index);
      SetKey(m_suffixKeys, last);
    } else if (p.broken) {
      continue;  // matches nothing
    } else if (!p.basename) {
      if (p.segments == 0) {
        m_deepGlobs.push_back(index);
      } else {
        m_pathGlobs.emplace_back(static_cast<uint16_t>(std::min<uint32_t>(p.segments, UINT16_MAX)), index);
        m_pathParts.push_back(m_pathGlobs.back());
        m_pathGlobDepths |= DepthBit(p.segments);
      }
    } else {
      ElementStarts(p.text, starts);
      const EndBytes ends = FewestEndBytes(p.text, starts);
      if (!ends.known) {
        m_nameOthers.push_back(index);
        continue;
      }
      const unsigned base = ends.last ? kLastByte : kFirstByte;
      for (unsigned b = 0; b < 256; ++b) {
        if (!ends.bytes[b]) continue;
        m_nameGlobs.emplace_back(static_cast<uint16_t>(base + b), index);
        SetKey(m_nameGlobKeys, base + b);
      }
    }
  }
  std::sort(m_suffixes.begin(), m_suffixes.end());
  std::sort(m_nameGlobs.begin(), m_nameGlobs.end());
  std::sort(m_pathGlobs.begin(), m_pathGlobs.end());
  std::sort(m_pathParts.begin(), m_pathParts.end());
  m_reach = 0;
  for (const IgnorePattern& p : m_patterns) {
    const bool anyDepth = p.basename || (p.kind == IgnorePattern::Glob && !p.broken && p.segments == 0);
    m_reach = std::max<std::size_t>(m_reach, anyDepth ? SIZE_MAX : p.segments);
  }
  BuildGate();
}

void CIgnorePatternList::BuildGate() const {
  m_gate.clear();
  m_gateNeedles.clear();
  m_needleGroups.clear();
  m_endLengths.clear();
  m_startLengths.clear();
  m_gateOpen = true;
  // Each basename pattern gives the keys of its longer fixed end.
  struct End {
    std::vector<std::vector<unsigned char>> elements;  // from that end inwards
    bool atEnd;
  };
  // A few patterns cost less to try than the test.
  std::size_t tried = 0;  // the patterns that a name would be tried against one by one
  for (const IgnorePattern& p : m_patterns) tried += p.basename && p.kind != IgnorePattern::Literal ? 1 : 0;
  if (tried < 4) return;
  std::vector<End> ends;
  std::size_t keys = 0;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < m_patterns.size(); ++i) {
    const IgnorePattern& p = m_patterns[i];
    if (!p.basename || p.broken) continue;
    ElementStarts(p.text, starts);
    auto last = EndBytesOf(p.text, starts, true);
    auto first = EndBytesOf(p.text, starts, false);
    if (!last.empty() && last.size() >= first.size()) {
      ends.push_back({std::move(last), true});
    } else if (!first.empty()) {
      ends.push_back({std::move(first), false});
    } else if (!p.needle.empty()) {
      m_gateNeedles.push_back(static_cast<int>(i));
      continue;
    } else {
      return;  // nothing rules a name out for this one
    }
    std::size_t combinations = 1;
    for (const auto& bytes : ends.back().elements) combinations *= bytes.size();
    keys += combinations;
  }
  m_gateOpen = false;
  const auto needleOf = [this](int i) -> const std::string& { return m_patterns[static_cast<std::size_t>(i)].needle; };
  std::sort(m_gateNeedles.begin(), m_gateNeedles.end(), [&](int a, int b) {
    return std::make_pair(needleOf(a)[0], a) < std::make_pair(needleOf(b)[0], b);
  });
  for (std::size_t i = 0; i < m_gateNeedles.size(); ++i) {
    const std::string& needle = needleOf(m_gateNeedles[i]);
    if (m_needleGroups.empty() || m_needleGroups.back().first != needle[0]) {
      m_needleGroups.push_back({needle[0], needle.size(), i, i});
    }
    NeedleGroup& group = m_needleGroups.back();
    group.shortest = std::min(group.shortest, needle.size());
    group.to = i + 1;
  }
  m_endLengths.assign(256, 0);
  m_startLengths.assign(256, 0);
  // About sixty-four bits a key: a name that no pattern fits rarely hits one.
  unsigned log2 = 10;
  while (log2 < 20 && (std::size_t{1} << log2) < keys * 64) ++log2;
  m_gateShift = 64 - log2;
  m_gate.assign((std::size_t{1} << log2) / 64, 0);
  for (const End& end : ends) {
    const std::size_t length = end.elements.size();
    for (const unsigned char outer : end.elements[0]) {
      (end.atEnd ? m_endLengths : m_startLengths)[outer] |= static_cast<uint8_t>(1u << (length - 1));
    }
    if (length == 1) continue;  // the outer byte is all there is
    // Every combination of the bytes the elements take.
    std::vector<std::size_t> at(length, 0);
    for (;;) {
      // The elements were taken from the end inwards for an ending.
      uint32_t key = 0;
      for (std::size_t e = 0; e < length; ++e) {
        key |= uint32_t{end.elements[e][at[e]]} << (8 * (end.atEnd ? length - 1 - e : e));
      }
      const std::size_t bit = GateBit(key, length, end.atEnd, m_gateShift);
      m_gate[bit / 64] |= uint64_t{1} << (bit % 64);
      std::size_t e = 0;
      while (e < length && ++at[e] == end.elements[e].size()) at[e++] = 0;
      if (e == length) break;
    }
  }
}

bool CIgnorePatternList::NameMayMatch(std::string_view name) const {
  if (m_gateOpen) return true;
  const EndKeys keys(name);
  const unsigned fits = (1u << std::min<std::size_t>(name.size(), 4)) - 1;
  const auto hits = [&](unsigned lengths, bool atEnd) {
    if (lengths & 1) return true;
    for (lengths &= ~1u; lengths != 0; lengths &= lengths - 1) {
      const std::size_t length = static_cast<std::size_t>(__builtin_ctz(lengths)) + 1;
      const std::size_t bit = GateBit(atEnd ? keys.Last(length) : keys.First(length), length, atEnd, m_gateShift);
      if ((m_gate[bit / 64] >> (bit % 64)) & 1) return true;
    }
    return false;
  };
  if (hits(m_endLengths[static_cast<unsigned char>(name.back())] & fits, true)) return true;
  if (hits(m_startLengths[static_cast<unsigned char>(name.front())] & fits, false)) return true;
  // Each first byte of the needles is looked for once.
  const char* const end = name.data() + name.size();
  for (const NeedleGroup& group : m_needleGroups) {
    if (group.shortest > name.size()) continue;
    const char* const last = end - group.shortest + 1;  // where the shortest could still start
    for (const char* at = name.data();
         at < last && (at = static_cast<const char*>(std::memchr(at, group.first, static_cast<std::size_t>(last - at)))) !=
                          nullptr;
         ++at) {
      const std::string_view rest(at, static_cast<std::size_t>(end - at));
      for (std::size_t i = group.from; i < group.to; ++i) {
        const std::string& needle = m_patterns[static_cast<std::size_t>(m_gateNeedles[i])].needle;
        if (rest.size() >= needle.size() && std::equal(needle.begin() + 1, needle.end(), rest.begin() + 1)) {
          return true;
        }
      }
    }
  }
  return false;
}

void CIgnorePatternList::Parse(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Add(line);
  }
}

CIgnorePatternList::Result CIgnorePatternList::Match(std::string_view path, std::string_view name,
                                                     bool isDir) const {
  return MatchAt(path, name, isDir, static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')));
}

bool CIgnorePatternList::MayMatchName(std::string_view name) const {
  if (m_patterns.empty() || name.empty()) return false;
  if (!m_indexed) BuildIndex();
  // Where the name test does not rule much out, the few name patterns
  // are tried (as for a folder, which all of them apply to).
  return m_gateOpen ? LastForName(name, true) >= 0 : NameMayMatch(name);
}

bool CIgnorePatternList::MayMatchIn(std::string_view folder, std::size_t slashes) const {
  if (m_patterns.empty()) return false;
  if (!m_indexed) BuildIndex();
  if (!m_deepGlobs.empty()) return true;
  if (((m_pathDepths | m_pathGlobDepths) & DepthBit(slashes + 1)) == 0) return false;
  const uint16_t parts = static_cast<uint16_t>(std::min<std::size_t>(slashes + 1, UINT16_MAX));
  auto i = std::lower_bound(m_pathParts.begin(), m_pathParts.end(), std::make_pair(parts, INT32_MIN));
  for (; i != m_pathParts.end() && i->first == parts; ++i) {
    const IgnorePattern& p = m_patterns[static_cast<std::size_t>(i->second)];
    const std::string_view folders = std::string_view(p.text).substr(0, p.folderEnd);
    if (p.kind == IgnorePattern::Literal ? folders == folder : WildMatch(folders, folder, true)) return true;
  }
  return false;
}

int CIgnorePatternList::LastForName(std::string_view name, bool isDir) const {
  int best = -1;
  if (!m_names.empty() && HasShape(m_nameShapes, name)) {
    const auto it = m_names.find(name);
    if (it != m_names.end()) {
      for (auto i = it->second.rbegin(); i != it->second.rend(); ++i) {
        if (Applies(*i, isDir)) {
          best = *i;
          break;
        }
      }
    }
  }
  const unsigned last = static_cast<unsigned char>(name.back());
  if (HasKey(m_suffixKeys, last)) {
    LastInBucket(m_suffixes, last, best, [&](int i) {
      const std::string& suffix = m_patterns[static_cast<std::size_t>(i)].suffix;
      return Applies(i, isDir) && name.size() >= suffix.size() &&
             name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
  }
  const auto onName = [&](int i) {
    return Applies(i, isDir) && MatchGlob(m_patterns[static_cast<std::size_t>(i)], name, false);
  };
  const unsigned first = static_cast<unsigned char>(name.front());
  if (HasKey(m_nameGlobKeys, kFirstByte + first)) LastInBucket(m_nameGlobs, kFirstByte + first, best, onName);
  if (HasKey(m_nameGlobKeys, kLastByte + last)) LastInBucket(m_nameGlobs, kLastByte + last, best, onName);
  LastOf(m_nameOthers, best, onName);
  return best;
}

CIgnorePatternList::Result CIgnorePatternList::MatchAt(std::string_view path, std::string_view name, bool isDir,
                                                       std::size_t slashes) const {
  if (m_patterns.empty() || name.empty() || path.empty()) return None;
  if (!m_indexed) BuildIndex();
  // The last pattern that matches decides: the highest index found.
  int best = NameMayMatch(name) ? LastForName(name, isDir) : -1;
  const uint64_t depth = DepthBit(slashes + 1);
  if (m_pathDepths & depth) {
    const auto it = m_paths.find(path);
    if (it != m_paths.end()) {
      for (auto i = it->second.rbegin(); i != it->second.rend(); ++i) {
        if (Applies(*i, isDir)) {
          best = std::max(best, *i);
          break;
        }
      }
    }
  }
  const auto onPath = [&](int i) {
    return Applies(i, isDir) && MatchGlob(m_patterns[static_cast<std::size_t>(i)], path, true);
  };
  if (m_pathGlobDepths & depth) LastInBucket(m_pathGlobs, static_cast<unsigned>(slashes + 1), best, onPath);
  LastOf(m_deepGlobs, best, onPath);
  if (best < 0) return None;
  return m_patterns[static_cast<std::size_t>(best)].negative ? Included : Ignored;
}

void LoadIgnoreFile(const std::string& path, CIgnorePatternList& list) {
  constexpr std::size_t kLimit = 16u << 20;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() >= kLimit) break;
  }
  ::close(fd);
  list.Parse(text);
}
