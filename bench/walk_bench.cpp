// The walk alone (no file is read), over one large tree given in
// TALLYFOX_BENCH_TREE, with the shipped file types: plainly, with Git's
// ignore rules, with excluded folders, and with each file once. A Git
// repository as the tree shows what the ignore rules cost: BM_WalkDefault
// against BM_WalkNoIgnore is a count's walk with its default settings
// against --no-ignore. The page cache is warmed by the first iteration.
//
//   TALLYFOX_BENCH_TREE=/path/to/linux build/release/bin/bench_walk
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/dir_enum.h"
#include "job/walk_filter.h"
#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"

namespace {

class Tally : public FileVisitor {
 public:
  int Visit(const std::string&, const CFileTypeRule&) override { return ++m_count; }
  // A name that only the file's head can decide is decided where it is
  // counted, not by the walk.
  int VisitPending(const std::string&, const HeadQuery&) override { return ++m_count; }
  int GetCount() const override { return m_count; }

 private:
  int m_count = 0;
};

class NeverStop : public CancelPoll {
 public:
  bool ShouldStop() override { return false; }
  void Restart() override {}
};

const CFileTypeRuleList& ShippedRules() {
  static CLangGrammarRegistry registry;
  static CFileTypeRuleList rules;
  static const bool loaded = [] {
    FindAppFolder();
    CFilterTree tree;
    return registry.LoadGrammarFile(ResolveDataFile("lang_grammar.xml", DATA_FILE_DEFAULT)) &&
           tree.LoadFilterTree(ResolveDataFile("filter_tree.xml", DATA_FILE_DEFAULT)) &&
           BuildFileTypeRules(tree, rules, registry);
  }();
  (void)loaded;
  return rules;
}

void Walk(benchmark::State& state, WalkSettings settings, bool filtered) {
  const char* tree = std::getenv("TALLYFOX_BENCH_TREE");
  if (!tree || !*tree) {
    state.SkipWithError("set TALLYFOX_BENCH_TREE to a large source tree");
    return;
  }
  const CFileTypeRuleList& rules = ShippedRules();
  int files = 0;
  for (auto _ : state) {
    CWalkFilter filter(settings);
    filter.StartPhase();
    Tally tally;
    NeverStop poll;
    const int threads = static_cast<int>(state.range(0));
    const int result = EnumDirectoryIt(tree, rules, true, tally, poll, nullptr, threads, filtered ? &filter : nullptr);
    if (result != 0) state.SkipWithError("the walk ended with an error");
    files = tally.GetCount();
  }
  state.counters["files"] = files;
}

void BM_WalkPlain(benchmark::State& state) { Walk(state, WalkSettings{}, false); }

void BM_WalkGitIgnore(benchmark::State& state) {
  WalkSettings settings;
  settings.gitIgnore = true;
  Walk(state, settings, true);
}

// As a count with the default settings (each file once), without the
// ignore rules (--no-ignore) and with them: what the rules cost.
void BM_WalkNoIgnore(benchmark::State& state) {
  WalkSettings settings;
  settings.eachFileOnce = true;
  Walk(state, settings, true);
}

void BM_WalkDefault(benchmark::State& state) {
  WalkSettings settings;
  settings.gitIgnore = true;
  settings.eachFileOnce = true;
  Walk(state, settings, true);
}

void BM_WalkExcluded(benchmark::State& state) {
  WalkSettings settings;
  settings.excludeDirs = {"node_modules", "vendor", "build-*", "third_party"};
  settings.excludeGlobs = {"*.min.js", "tests/**"};
  Walk(state, settings, true);
}

void BM_WalkAllSettings(benchmark::State& state) {
  WalkSettings settings;
  settings.gitIgnore = true;
  settings.eachFileOnce = true;
  settings.excludeDirs = {"node_modules", "vendor"};
  Walk(state, settings, true);
}

// Argument: threads reading folders ahead (0 as in the application, 2 as
// tallyfox-cli with eight counting threads).
BENCHMARK(BM_WalkPlain)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_WalkGitIgnore)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_WalkNoIgnore)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_WalkDefault)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_WalkExcluded)->Arg(0)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_WalkAllSettings)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

}  // namespace

BENCHMARK_MAIN();
