// Every file under tests/data/lang/ states its expected counts in its first
// line, which is part of the file and counted with it:
//   // tallyfox: type=201 total=12 code=7 comment=3 mixed=1 blank=1 [mode=N]
// inside whatever comment the language has. Each file is counted from disk
// with the counter the application uses for its type (the built-in counter
// or the grammar of the shipped lang_grammar.xml) and checked against that line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>

#include "counting.h"
#include "engine/counter_factory.h"
#include "languages/lang_grammar_registry.h"
#include "platform/stdio_ex_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine_test::Counts;
using engine_test::CountsOf;

const fs::path& CorpusRoot() {
  static const fs::path root = fs::path(TALLYFOX_TEST_DATA) / "lang";
  return root;
}

struct Fixture {
  std::string relative;  // below the corpus root, '/' separated
  std::string testName;  // unique, letters, digits and '_' only
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.relative; }

std::vector<Fixture> FindFixtures() {
  std::vector<Fixture> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(CorpusRoot(), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().filename() != ".gitattributes")
      out.push_back({fs::relative(it->path(), CorpusRoot()).generic_string(), {}});
  }
  std::sort(out.begin(), out.end(),
            [](const Fixture& a, const Fixture& b) { return a.relative < b.relative; });
  std::map<std::string, int> used;
  for (Fixture& f : out) {
    std::string name = f.relative;
    for (char& ch : name) {
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    const int seen = used[name]++;
    f.testName = seen ? name + "_" + std::to_string(seen + 1) : name;
  }
  return out;
}

struct Header {
  int32_t type = 0;
  int32_t mode = StatisticsMode::Default;
  Counts counts;
  // 0: the file is not text (a NUL byte near its start), so a count skips
  // it; the counts are those its lines give when read all the same.
  int32_t text = 1;
};

// Reads the key=value pairs after "tallyfox:" up to the first word that is
// not one (such as the "*/" closing a block comment). Every count and the
// type are required.
bool ParseHeader(std::string_view firstLine, Header& header, std::string& error) {
  const std::size_t at = firstLine.find("tallyfox:");
  if (at == std::string_view::npos) {
    error = "the first line has no \"tallyfox:\" header";
    return false;
  }
  std::map<std::string, int32_t*> fields = {{"type", &header.type},
                                            {"mode", &header.mode},
                                            {"text", &header.text},
                                            {"total", &header.counts.total},
                                            {"code", &header.counts.code},
                                            {"comment", &header.counts.comment},
                                            {"mixed", &header.counts.mixed},
                                            {"blank", &header.counts.blank}};
  std::map<std::string, bool> seen;
  std::string_view rest = firstLine.substr(at + 9);
  while (!rest.empty()) {
    const std::size_t begin = rest.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) break;
    rest.remove_prefix(begin);
    const std::string_view word = rest.substr(0, rest.find_first_of(" \t\r"));
    rest.remove_prefix(word.size());
    const std::size_t eq = word.find('=');
    if (eq == std::string_view::npos) break;
    const std::string key(word.substr(0, eq));
    const std::string_view value = word.substr(eq + 1);
    auto field = fields.find(key);
    if (field == fields.end()) {
      error = "unknown key \"" + key + "\"";
      return false;
    }
    int32_t number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size()) {
      error = "\"" + key + "\" is not a number";
      return false;
    }
    *field->second = number;
    seen[key] = true;
  }
  for (const char* required : {"type", "total", "code", "comment", "mixed", "blank"}) {
    if (!seen[required]) {
      error = std::string("\"") + required + "\" is missing";
      return false;
    }
  }
  return true;
}

// The counter of a fixture's language type. Types without a built-in counter
// are counted with their grammar from the shipped lang_grammar.xml; until
// that file ships they are not counted (nullptr), and the fixture is skipped.
// The shipped languages, loaded once: a fixture is counted with the counter
// the application would use for its type.
const CLangGrammarRegistry& ShippedLanguages() {
  static const CLangGrammarRegistry* registry = [] {
    auto* r = new CLangGrammarRegistry;
    r->LoadGrammarFile(std::string(TALLYFOX_SOURCE_DIR) + "/data/dat/default/lang_grammar.xml");
    return r;
  }();
  return *registry;
}

std::unique_ptr<CLineCounter> CounterForFixture(int32_t type, FileStatistics& record, int32_t mode) {
  return CreateCounter(type, record, mode, ShippedLanguages());
}

int CountLineEnds(std::string_view content) {
  if (content.empty()) return 0;
  const auto feeds = static_cast<int>(std::count(content.begin(), content.end(), '\n'));
  return feeds + (content.back() == '\n' ? 0 : 1);
}

class FixtureCorpus : public testing::TestWithParam<Fixture> {};

TEST_P(FixtureCorpus, CountsMatchTheHeader) {
  const std::string path = (CorpusRoot() / GetParam().relative).string();
  const std::string content = testing_support::ReadFile(path);
  const std::string_view firstLine = std::string_view(content).substr(0, content.find('\n'));
  Header header;
  std::string error;
  ASSERT_TRUE(ParseHeader(firstLine, header, error)) << path << ": " << error;

  FileStatistics record;
  record.SetPath(path);
  std::unique_ptr<CLineCounter> counter = CounterForFixture(header.type, record, header.mode);
  ASSERT_TRUE(counter) << "no language of type " << header.type << " for " << path;
  counter->CountFile();
  EXPECT_EQ(record.notCounted, header.text ? NotCounted::No : NotCounted::NotText) << path;
  if (!header.text) {
    EXPECT_EQ(CountsOf(record), Counts{}) << path;
    CStdioExFile file;
    ASSERT_TRUE(file.Open(path));
    counter->CountLines(file);
  }

  EXPECT_EQ(CountsOf(record), header.counts) << path;
  EXPECT_EQ(record.totalLines, CountLineEnds(content)) << path;
}

INSTANTIATE_TEST_SUITE_P(Lang, FixtureCorpus, testing::ValuesIn(FindFixtures()),
                         [](const testing::TestParamInfo<Fixture>& param) { return param.param.testName; });

TEST(FixtureHeader, ParsesAndRejects) {
  Header h;
  std::string error;
  ASSERT_TRUE(
      ParseHeader("/* tallyfox: type=2601 total=3 code=1 comment=2 mixed=0 blank=0 mode=248 */", h, error))
      << error;
  EXPECT_EQ(h.type, 2601);
  EXPECT_EQ(h.mode, 248);
  EXPECT_EQ(h.counts, (Counts{3, 1, 2, 0, 0}));
  EXPECT_FALSE(ParseHeader("// type=201 total=1 code=1 comment=0 mixed=0 blank=0", h, error));
  EXPECT_FALSE(ParseHeader("// tallyfox: total=1 code=1 comment=0 mixed=0 blank=0", h, error));
  EXPECT_FALSE(ParseHeader("// tallyfox: type=201 total=x code=1 comment=0 mixed=0 blank=0", h, error));
  EXPECT_FALSE(ParseHeader("// tallyfox: type=201 totl=1 code=1 comment=0 mixed=0 blank=0", h, error));
}

}  // namespace
