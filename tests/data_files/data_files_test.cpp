// The languages that ship: data/dat/default/lang_grammar.xml and
// filter_tree.xml, read with the application's own loaders, and the tools
// that write them (tools/languages/generate.py).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/counter_factory.h"
#include "engine/grammar_counter.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/content_chooser.h"
#include "job/dir_enum.h"
#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

const std::string kRepo = TALLYFOX_SOURCE_DIR;
const std::string kGrammarFile = kRepo + "/data/dat/default/lang_grammar.xml";
const std::string kTreeFile = kRepo + "/data/dat/default/filter_tree.xml";
const fs::path kCorpus = fs::path(TALLYFOX_TEST_DATA) / "lang";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";
const int32_t kBuiltInTypes[] = {101, 201, 203, 204, 901, 801, 1201, 2601, 2602};

// Both files, loaded once: the registry with the trace lines it wrote.
struct Shipped {
  CLangGrammarRegistry registry;
  bool grammarLoaded = false;
  std::vector<std::string> grammarTrace;
  CFilterTree tree;
  bool treeLoaded = false;
  std::vector<std::string> treeTrace;
};

const Shipped& Data() {
  static const std::unique_ptr<Shipped> data = [] {
    auto d = std::make_unique<Shipped>();
    {
      brindle::ScopedTraceCapture capture;
      d->grammarLoaded = d->registry.LoadGrammarFile(kGrammarFile);
      d->grammarTrace = capture.Lines();
    }
    {
      brindle::ScopedTraceCapture capture;
      d->treeLoaded = d->tree.LoadFilterTree(kTreeFile);
      d->treeTrace = capture.Lines();
    }
    return d;
  }();
  return *data;
}

std::vector<const CFilterTreeItem*> Groups() {
  std::vector<const CFilterTreeItem*> out;
  const CFilterTreeItem* root = Data().tree.FirstItem();
  for (int i = 0; root && i < root->ChildCount(); ++i) out.push_back(root->Child(i));
  return out;
}

std::size_t CountOccurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ShippedFiles, StartWithTheDeclarationAndTheCurrentHeader) {
  for (const std::string& path : {kGrammarFile, kTreeFile}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadFile(path).rfind(kDeclaration, 0), 0u);
    std::string version;
    ASSERT_TRUE(ReadDataFileVersion(path, version));
    EXPECT_EQ(version, DATA_FILE_VERSION);
    uint32_t packed = 0;
    int32_t build = 0;
    EXPECT_TRUE(ParseDataFileVersion(version, packed, build));
  }
}

TEST(ShippedGrammars, LoadEveryLanguageOnceWithoutComplaint) {
  const Shipped& d = Data();
  ASSERT_TRUE(d.grammarLoaded) << d.registry.LastError();
  for (const std::string& line : d.grammarTrace) ADD_FAILURE() << "trace while loading: " << line;
  // A duplicate type would be dropped by the registry with a trace line; the
  // element count catches anything else that goes missing.
  EXPECT_EQ(d.registry.GetEntries().size(), CountOccurrences(ReadFile(kGrammarFile), "<lang_grammar "));
  EXPECT_GE(d.registry.GetEntries().size(), 250u);
}

TEST(ShippedGrammars, EveryLanguageIsNamedAndEveryTokenComplete) {
  std::set<int32_t> ticked;
  for (const CFilterTreeItem* group : Groups()) {
    if (group->GetCheckState() != CHECK_UNCHECKED) ticked.insert(CFilterTree::GroupLanguageType(*group));
  }
  std::set<std::string> names;
  for (const auto& [type, entry] : Data().registry.GetEntries()) {
    SCOPED_TRACE("type " + std::to_string(type) + " " + entry->name);
    EXPECT_GT(type, 0);
    EXPECT_LE(type, CUSTOM_LANG_TYPE_BASE);
    EXPECT_NE(entry->name.find_first_not_of(' '), std::string::npos) << "empty name";
    EXPECT_TRUE(names.insert(entry->name).second) << "name used twice";
    ASSERT_NE(entry->grammar, nullptr);
    const CLangGrammar& g = *entry->grammar;
    for (int i = 0; i < g.LineCommentCount(); ++i) EXPECT_FALSE(g.LineCommentAt(i).content.empty());
    for (int i = 0; i < g.EscapeCount(); ++i) EXPECT_FALSE(g.EscapeAt(i).empty());
    for (int i = 0; i < g.BlockCommentCount(); ++i) {
      EXPECT_FALSE(g.BlockCommentAt(i).start.empty());
      EXPECT_FALSE(g.BlockCommentAt(i).end.empty());
    }
    for (int i = 0; i < g.StringCount(); ++i) {
      EXPECT_FALSE(g.StringAt(i).start.empty());
      EXPECT_FALSE(g.StringAt(i).end.empty());
    }
    for (int i = 0; i < g.SingleCharacterCount(); ++i) {
      EXPECT_FALSE(g.SingleCharacterAt(i).start.empty());
      EXPECT_FALSE(g.SingleCharacterAt(i).end.empty());
    }
    // Plain text and patches have nothing to follow; such formats start unticked.
    if (g.LineCommentCount() + g.BlockCommentCount() + g.StringCount() == 0) {
      EXPECT_EQ(ticked.count(type), 0u) << "a ticked grammar with no tokens";
    }
  }
}

TEST(ShippedGrammars, BuiltInTypesHaveTheirLanguagesAnd202ItsGrammar) {
  const CLangGrammarRegistry& registry = Data().registry;
  FileStatistics record;
  for (int32_t type : kBuiltInTypes) {
    SCOPED_TRACE(type);
    EXPECT_NE(registry.FindGrammar(type), nullptr);
    std::unique_ptr<CLineCounter> counter = CreateCounter(type, record, StatisticsMode::Default, registry);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(dynamic_cast<CGrammarCounter*>(counter.get()), nullptr);
  }
  std::unique_ptr<CLineCounter> cpp = CreateCounter(202, record, StatisticsMode::Default, registry);
  EXPECT_NE(dynamic_cast<CGrammarCounter*>(cpp.get()), nullptr);
}

TEST(ShippedFilterTree, HasOneRootAndOneGroupPerLanguage) {
  const Shipped& d = Data();
  ASSERT_TRUE(d.treeLoaded);
  for (const std::string& line : d.treeTrace) ADD_FAILURE() << "trace while loading: " << line;
  ASSERT_EQ(d.tree.TopLevelCount(), 1);
  EXPECT_EQ(d.tree.FirstItem()->Kind(), FILTER_KIND_ROOT);

  std::map<int32_t, int> groupsOfType;
  for (const CFilterTreeItem* group : Groups()) {
    SCOPED_TRACE(group->Text());
    EXPECT_EQ(group->Kind(), FILTER_KIND_LANGUAGE);
    const int32_t type = CFilterTree::GroupLanguageType(*group);
    EXPECT_EQ(std::to_string(type), group->Type()) << "the type text is not a plain number";
    const CLangGrammarEntry* entry = d.registry.FindGrammar(type);
    ASSERT_NE(entry, nullptr) << "type " << type << " is not in lang_grammar.xml";
    EXPECT_EQ(group->Text(), entry->name);
    ++groupsOfType[type];
    ASSERT_GT(group->ChildCount(), 0) << "a group without file types";
    for (int i = 0; i < group->ChildCount(); ++i) {
      const CFilterTreeItem* file = group->Child(i);
      EXPECT_EQ(file->Kind(), FILTER_KIND_FILE);
      EXPECT_FALSE(file->HasChildren());
      std::vector<std::string> patterns;
      SplitPatternList(file->Type(), ':', patterns);
      EXPECT_EQ(patterns.size(), 1u) << "file type " << file->Text() << " holds " << file->Type();
    }
  }
  for (const auto& [type, entry] : d.registry.GetEntries()) {
    EXPECT_EQ(groupsOfType[type], 1) << entry->name << " (" << type << ") should have exactly one group";
  }
}

// Loading normalises the check states and saving writes what was loaded: a
// shipped file that comes back byte for byte therefore stored consistent
// states, and every token survived the trip through the XML library.
TEST(ShippedFiles, SavingWhatWasLoadedGivesTheSameBytes) {
  const Shipped& d = Data();
  TempDir dir;
  ASSERT_TRUE(d.registry.SaveGrammarFile(dir / "lang_grammar.xml"));
  EXPECT_TRUE(ReadFile(dir / "lang_grammar.xml") == ReadFile(kGrammarFile))
      << "lang_grammar.xml does not survive a load and save unchanged";
  ASSERT_TRUE(d.tree.SaveFilterTree(dir / "filter_tree.xml"));
  EXPECT_TRUE(ReadFile(dir / "filter_tree.xml") == ReadFile(kTreeFile))
      << "filter_tree.xml does not survive a load and save unchanged (check states inconsistent?)";
}

TEST(ShippedFilterTree, TicksProgrammingLanguagesAndGivesEveryTickedGroupARule) {
  const Shipped& d = Data();
  CFileTypeRuleList rules;
  BuildFileTypeRules(d.tree, rules, d.registry);
  std::set<int32_t> ruled;
  for (const auto& rule : rules) {
    EXPECT_FALSE(rule->patterns.empty()) << rule->languageName;
    ruled.insert(rule->languageType);
  }
  for (const CFilterTreeItem* group : Groups()) {
    const bool ticked = group->GetCheckState() == CHECK_CHECKED || group->GetCheckState() == CHECK_PARTIAL;
    EXPECT_EQ(ruled.count(CFilterTree::GroupLanguageType(*group)) == 1, ticked) << group->Text();
  }
  for (int32_t type : {201, 202, 203, 301, 401, 402, 501, 503, 506, 601, 701, 702, 901, 1202, 1204, 2101}) {
    EXPECT_EQ(ruled.count(type), 1u) << "type " << type << " should start ticked";
  }
  // Names that more than one group claims go where most such files belong.
  const std::pair<const char*, int32_t> winners[] = {
      {"main.m", 204},      {"util.h", 203},     {"Makefile", 1202}, {"Makefile.am", 1203},
      {"CMakeLists.txt", 1204}, {"Dockerfile", 1201}, {"Dockerfile.dev", 1201}, {"tsconfig.json", 2002},
      {"pom.xml", 2009},    {"page.blade.php", 1916}, {"lib.inc", 506}, {"Account.cls", 308},
      {"script.pl", 504},   {"app.pro", 1208},   {"top.v", 2202},    {"go.mod", 701},
      {"Program.fs", 902},  {"site.pp", 1307},   {"kernel.cl", 2605}, {"_helpers.tpl", 1914},
      {"trace.d", 209},     {"app_de.ts", 402},  {"proguard-rules.pro", 1208}, {"init.sls", 1007},
      {"Makefile.build", 1202}, {"Makefile.um", 1202}, {"meson.build", 1205}, {"default.build", 1222},
      {"nextflow.config", 1225}, {"lib.def", 215}};
  for (const auto& [name, type] : winners) {
    const CFileTypeRule* rule = FindFileTypeRule(rules, name);
    ASSERT_NE(rule, nullptr) << name;
    EXPECT_EQ(rule->languageType, type) << name << " went to " << rule->languageName;
  }
}

// Reads "tallyfox: ... type=N" from a fixture's first line; 0 when absent.
int32_t FixtureType(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string first;
  std::getline(in, first);
  const std::size_t at = first.find("tallyfox:");
  if (at == std::string::npos) return 0;
  const std::size_t key = first.find(" type=", at);
  if (key == std::string::npos) return 0;
  return static_cast<int32_t>(std::strtol(first.c_str() + key + 6, nullptr, 10));
}

TEST(LanguageFixtures, EveryShippedLanguageHasOne) {
  std::set<int32_t> covered;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(kCorpus, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) covered.insert(FixtureType(it->path()));
  }
  ASSERT_FALSE(ec) << ec.message();
  for (const auto& [type, entry] : Data().registry.GetEntries()) {
    EXPECT_EQ(covered.count(type), 1u) << entry->name << " (" << type << ") has no fixture under " << kCorpus;
  }
}

// lang_fixtures.txt lists the fixtures that the default tree resolves to
// their own language, as the application would: by the name, or where the
// name is shared ("content") by the file's first lines.
TEST(LanguageFixtures, ResolveThroughTheDefaultTree) {
  const Shipped& d = Data();
  CFileTypeRuleList rules;
  BuildFileTypeRules(d.tree, rules, d.registry);
  const CContentChooser chooser(rules);
  ASSERT_TRUE(chooser.Active());
  std::istringstream index(ReadFile(kRepo + "/tests/data_files/lang_fixtures.txt"));
  int checked = 0;
  int byContent = 0;
  for (std::string line; std::getline(index, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int32_t type = 0;
    std::string relative;
    std::string how;
    ASSERT_TRUE(fields >> type >> relative) << line;
    fields >> how;
    const fs::path path = kCorpus / relative;
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(FixtureType(path), type) << relative;
    const std::string name = path.filename().string();
    const CFileTypeRule* rule = FindFileTypeRule(rules, name);
    ASSERT_NE(rule, nullptr) << relative << " matches no ticked file type";
    ContentCandidates candidates;
    const bool shared = chooser.Shared(name, *rule, candidates);
    EXPECT_EQ(shared, how == "content") << relative;
    if (shared) {
      rule = chooser.Choose(candidates, ReadFile(path).substr(0, kContentHeadBytes + 1));
      ++byContent;
    }
    ASSERT_NE(rule, nullptr) << relative;
    EXPECT_EQ(rule->languageType, type) << relative << " resolves to " << rule->languageName;
    ++checked;
  }
  EXPECT_GT(checked, 200);
  EXPECT_GT(byContent, 40);
}

int RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Generator, CommittedFilesAreWhatItWrites) {
#ifndef TALLYFOX_PYTHON
  FAIL() << "python3 was not found when the build was configured";
#else
  TempDir out;
  ASSERT_EQ(RunProgram({TALLYFOX_PYTHON, kRepo + "/tools/languages/generate.py", "--out", out.path()}), 0)
      << "generate.py failed; run it by hand to see why";
  for (const char* relative : {"data/dat/default/lang_grammar.xml", "data/dat/default/filter_tree.xml",
                               "docs/languages.md", "tests/data_files/lang_fixtures.txt"}) {
    EXPECT_TRUE(ReadFile(out / relative) == ReadFile(kRepo + "/" + relative))
        << relative << " is out of date: run tools/languages/generate.py and commit the result";
  }
#endif
}

// The fixtures of a language together use every token its grammar declares
// (and the model of the counting rules agrees with each header), so that no
// token ships untried.
TEST(LanguageFixtures, UseEveryTokenOfTheirGrammar) {
#ifndef TALLYFOX_PYTHON
  FAIL() << "python3 was not found when the build was configured";
#else
  EXPECT_EQ(RunProgram({TALLYFOX_PYTHON, kRepo + "/tools/languages/fixtures.py", "check"}), 0)
      << "run tools/languages/fixtures.py check to see which fixture or token";
#endif
}

// Both counters split files into lines the same way: line feeds only, CR LF
// as one line end, a last line without one, a byte order mark, white-space
// lines (tests/data/line_ends), and every fixture of the shipped languages.
TEST(LanguageFixtures, TotalLinesAgreeWithCloc) {
#if !defined(TALLYFOX_PYTHON) || !defined(TALLYFOX_CLI_PATH)
  GTEST_SKIP() << "needs python3 and tallyfox-cli";
#else
  if (!fs::exists("/usr/bin/cloc")) GTEST_SKIP() << "cloc is not installed (scripts/install-deps installs it)";
  if (access(TALLYFOX_CLI_PATH, X_OK) != 0) GTEST_SKIP() << "this user may not run " << TALLYFOX_CLI_PATH;
  EXPECT_EQ(RunProgram({TALLYFOX_PYTHON, kRepo + "/tools/compare-cloc", "--check-lines", "--jobs", "4", "--cli",
                        TALLYFOX_CLI_PATH, kRepo + "/tests/data/line_ends", kCorpus.string()}),
            0)
      << "a file has other total lines than cloc gives it (see the lines above)";
#endif
}

}  // namespace
