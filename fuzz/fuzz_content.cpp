// Reads arbitrary bytes as content checks and a file's head: the automaton
// must find what a plain search of every check finds, and choosing between
// languages must stay within its candidates.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "languages/content_checks.h"

namespace {

bool IsWord(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool Same(std::string_view a, std::string_view b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (caseSensitive ? x != y : Fold(x) != Fold(y)) return false;
  }
  return true;
}

bool FoundPlainly(const ContentCheck& c, std::string_view seen) {
  for (std::size_t at = 1; at + c.text.size() < seen.size(); ++at) {
    if (!Same(seen.substr(at, c.text.size()), c.text, c.caseSensitive)) continue;
    const std::size_t end = at + c.text.size();
    const auto before = static_cast<unsigned char>(seen[at - 1]);
    const auto after = static_cast<unsigned char>(seen[end]);
    if (c.lineStart && before != '\n') continue;
    if (c.lineEnd && after != '\n') continue;
    if (c.wholeWord && ((IsWord(static_cast<unsigned char>(c.text.front())) && IsWord(before)) ||
                        (IsWord(static_cast<unsigned char>(c.text.back())) && IsWord(after)))) {
      continue;
    }
    return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // Checks first: a count, then per check its flags and length; the rest
  // of the input is the head.
  std::size_t pos = 0;
  const auto next = [&]() -> unsigned { return pos < size ? bytes[pos++] : 0u; };
  std::vector<ContentCheck> checks(next() % 70);
  for (ContentCheck& c : checks) {
    const unsigned flags = next();
    const std::size_t length = next() % 70;
    c.lineStart = flags & 1;
    c.lineEnd = flags & 2;
    c.wholeWord = flags & 4;
    c.caseSensitive = flags & 8;
    c.weight = static_cast<int32_t>(flags >> 4) - 7;
    for (std::size_t i = 0; i < length && pos < size; ++i) c.text.push_back(static_cast<char>(next()));
  }
  const std::string_view head(reinterpret_cast<const char*>(bytes) + pos, size - pos);

  std::string error;
  const auto built = CContentChecks::Build(checks, error);
  const bool usable = checks.size() <= kMaxContentChecks &&
                      std::all_of(checks.begin(), checks.end(),
                                  [](const ContentCheck& c) { return ContentCheckProblem(c).empty(); });
  FuzzCheck((built != nullptr) == (usable && !checks.empty()), "checks are built exactly when all are usable");
  FuzzCheck(built || checks.empty() || !error.empty(), "a refusal says why");
  if (!built) return 0;

  const CContentHead view(head);
  FuzzCheck(view.Text().size() <= kContentHeadBytes + 2 && view.Text().front() == '\n' && view.Text().back() == '\n',
            "the head is bounded and framed by line feeds");
  int32_t expected = 0;
  for (const ContentCheck& c : checks) {
    if (FoundPlainly(c, view.Text())) expected += c.weight;
  }
  FuzzCheck(built->Score(head) == expected, "the automaton finds what a plain search finds");

  // The same text saved as UTF-16 reads the same.
  if (head.size() < 2000 && std::all_of(head.begin(), head.end(), [](char c) { return (c & 0x80) == 0; })) {
    std::string utf16 = "\xFF\xFE";
    for (const char c : head) utf16 += std::string{c, '\0'};
    FuzzCheck(built->Score(utf16) == expected, "a UTF-16 head reads as its text");
  }

  const CContentChecks* candidates[] = {nullptr, built.get(), built.get()};
  const std::size_t chosen = ChooseByContent(candidates, head);
  FuzzCheck(chosen == (expected > 0 ? 1u : 0u), "the first of the best candidates above zero, else the first");
  return 0;
}
