#include "job/ignore_patterns.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
          if (p == pe) return kAbortAll;
          unsigned char c = static_cast<unsigned char>(*p);
          if (c == ']' && !firstInSet) break;
          firstInSet = false;
          if (c == '\\') {
            if (++p == pe) return kAbortAll;
            c = static_cast<unsigned char>(*p);
            if (c == tc) matched = true;
          } else if (c == '-' && prev != 0 && p + 1 < pe && p[1] != ']') {
            ++p;
            unsigned char high = static_cast<unsigned char>(*p);
            if (high == '\\') {
              if (++p == pe) return kAbortAll;
              high = static_cast<unsigned char>(*p);
            }
            if (tc >= prev && tc <= high) matched = true;
            c = 0;
          } else if (c == '[' && p + 1 < pe && p[1] == ':') {
            const char* const nameStart = p + 2;
            const char* close = nameStart;
            while (close < pe && *close != ']') ++close;
            if (close == pe) return kAbortAll;
            if (close - nameStart < 1 || close[-1] != ':') {
              // No ":]": the '[' is an ordinary member of the set.
              if (tc == '[') matched = true;
            } else {
              const std::string_view name(nameStart, static_cast<std::size_t>(close - 1 - nameStart));
              if (!KnownClass(name)) return kAbortAll;
              if (ClassHas(name, tc)) matched = true;
              p = close;
              c = 0;
            }
          } else if (c == tc) {
            matched = true;
          }
          prev = c;
        }
        if (matched == negated || (pathname && tc == '/')) return kNoMatch;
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

bool MatchOne(const IgnorePattern& pattern, std::string_view text, bool pathname) {
  if (!pattern.prefix.empty() &&
      (text.empty() || text[0] != pattern.prefix[0] || text.substr(0, pattern.prefix.size()) != pattern.prefix)) {
    return false;
  }
  if (!pattern.needle.empty() && text.find(pattern.needle) == std::string_view::npos) return false;
  switch (pattern.kind) {
    case IgnorePattern::Literal:
      return text == pattern.text;
    case IgnorePattern::Suffix:
      return text.size() >= pattern.suffix.size() &&
             text.compare(text.size() - pattern.suffix.size(), pattern.suffix.size(), pattern.suffix) == 0;
    case IgnorePattern::Glob:
      break;
  }
  return WildMatch(pattern.text, text, pathname);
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
  }
  m_patterns.push_back(std::move(pattern));
  m_indexed = false;
  return true;
}

namespace {

void AddShape(uint64_t (&shapes)[64], std::string_view text) {
  shapes[text.size() & 63] |= uint64_t{1} << (static_cast<unsigned char>(text.back()) & 63);
}

bool HasShape(const uint64_t (&shapes)[64], std::string_view text) {
  return (shapes[text.size() & 63] >> (static_cast<unsigned char>(text.back()) & 63)) & 1;
}

}  // namespace

void CIgnorePatternList::BuildIndex() const {
  m_indexed = true;
  std::fill(std::begin(m_nameShapes), std::end(m_nameShapes), 0);
  std::fill(std::begin(m_pathShapes), std::end(m_pathShapes), 0);
  m_names.clear();
  m_paths.clear();
  m_suffixes.clear();
  m_others.clear();
  for (std::size_t i = 0; i < m_patterns.size(); ++i) {
    const IgnorePattern& p = m_patterns[i];
    const int index = static_cast<int>(i);
    if (p.kind == IgnorePattern::Literal) {
      (p.basename ? m_names : m_paths)[p.text].push_back(index);
      AddShape(p.basename ? m_nameShapes : m_pathShapes, p.text);
    } else if (p.kind == IgnorePattern::Suffix) {
      m_suffixes.emplace_back(static_cast<unsigned char>(p.suffix.back()), index);
    } else {
      m_others.push_back(index);
    }
  }
  std::sort(m_suffixes.begin(), m_suffixes.end());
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
  if (m_patterns.empty() || name.empty()) return None;
  if (!m_indexed) BuildIndex();
  // The last pattern that matches decides: the highest index found.
  int best = -1;
  const auto lookup = [&](const LiteralMap& map, const uint64_t (&shapes)[64], std::string_view key) {
    if (map.empty() || key.empty() || !HasShape(shapes, key)) return;
    const auto it = map.find(key);
    if (it == map.end()) return;
    for (auto i = it->second.rbegin(); i != it->second.rend(); ++i) {
      if (Applies(*i, isDir)) {
        best = std::max(best, *i);
        return;
      }
    }
  };
  lookup(m_names, m_nameShapes, name);
  lookup(m_paths, m_pathShapes, path);
  if (!m_suffixes.empty()) {
    const unsigned char last = static_cast<unsigned char>(name.back());
    auto i = std::upper_bound(m_suffixes.begin(), m_suffixes.end(), std::make_pair(last, INT32_MAX));
    while (i != m_suffixes.begin()) {
      --i;
      if (i->first != last || i->second <= best) break;
      const IgnorePattern& p = m_patterns[static_cast<std::size_t>(i->second)];
      if (Applies(i->second, isDir) && name.size() >= p.suffix.size() &&
          name.compare(name.size() - p.suffix.size(), p.suffix.size(), p.suffix) == 0) {
        best = i->second;
        break;
      }
    }
  }
  for (auto i = m_others.rbegin(); i != m_others.rend() && *i > best; ++i) {
    const IgnorePattern& p = m_patterns[static_cast<std::size_t>(*i)];
    if (Applies(*i, isDir) && MatchOne(p, p.basename ? name : path, !p.basename)) {
      best = *i;
      break;
    }
  }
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
