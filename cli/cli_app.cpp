#include "cli/cli_app.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "app/options.h"
#include "cli/cli_host.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "cli/report_output.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/count_job.h"
#include "job/dir_enum.h"
#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"
#include "platform/product_info.h"
#include "platform/trace.h"
#include "reports/result_table.h"
#include "reports/summary.h"

namespace {

constexpr const char* kProgram = "tallyfox-cli";

void PrintError(const std::string& message) {
  const std::string line = std::string(kProgram) + ": " + PrintableText(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(const std::string& message) {
  PrintError(message + " (see '" + kProgram + " --help')");
  return kExitUsage;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The processors this process may run on.
int DefaultCountThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

// Threads that read folders ahead of the walk: a few are enough to keep
// the walk from waiting on the file system.
int ReadAheadThreads(int countThreads) { return std::clamp((countThreads + 3) / 4, 1, 4); }

// The filter tree loader reports why it failed in its trace line only; the
// line is caught while it loads.
bool LoadFilters(CFilterTree& tree, const std::string& path, std::string& error) {
  std::vector<std::string> lines;
  brindle::SetTraceSink([&lines](std::string_view line) { lines.emplace_back(line); });
  const bool loaded = tree.LoadFilterTree(path);
  brindle::SetTraceSink(nullptr);
  if (loaded) return true;
  error = "the file could not be loaded";
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const std::size_t at = line->find("Error=");
    if (at == std::string::npos) continue;
    error = line->substr(at + 6);
    while (!error.empty() && (error.back() == '\n' || error.back() == '.')) error.pop_back();
    break;
  }
  return false;
}

bool HasPatterns(const CFileTypeRuleList& rules) {
  for (const auto& rule : rules) {
    if (rule && !rule->patterns.empty()) return true;
  }
  return false;
}

// Each key as header clicks give it: the first a plain click, the others
// with Ctrl; a second click turns a key that came in its default direction
// the other way.
void ApplySort(CResultTable& table, const std::vector<CliSortKey>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool ctrl = i > 0;
    table.SortByHeaderClick(keys[i].column, ctrl);
    if (keys[i].descending && table.IsSortDescending(keys[i].column) != *keys[i].descending) {
      table.SortByHeaderClick(keys[i].column, ctrl);
    }
  }
}

bool WriteStdout(const std::string& text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int FinishStdout(const std::string& text, int status) {
  if (!WriteStdout(text)) {
    PrintError(std::string("cannot write to standard output: ") + ErrorText(errno));
    return kExitFailure;
  }
  return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& args) {
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(args, options, error)) return UsageError(error);
  if (options.help) return FinishStdout(CliUsage(), kExitOk);
  if (options.listOptions) return FinishStdout(CliOptionListing(), kExitOk);
  if (options.version) return FinishStdout(std::string(kProgram) + " " + product::kVersion + "\n", kExitOk);

  std::vector<std::string> captions;
  for (const ResultColumn& column : ResultColumns()) captions.emplace_back(column.caption);
  std::vector<CliSortKey> sortKeys;
  if (!options.sortKeys.empty() && !ParseSortKeys(options.sortKeys, captions, sortKeys, error)) {
    return UsageError(error);
  }

  // The application's own data, found as the application finds it; the
  // command line reads it and never writes any of it. Without any data
  // folder the copies built into the program stand in for the shipped ones.
  FindAppFolder();
  UseBuiltInDataWhenNoneFound();
  COptions preferences;
  ReadOptionsFrom(PreferencesPath(), preferences);
  const int32_t mode = options.mode.value_or(preferences.StatisticsMode);
  const bool subfolders = options.subfolders.value_or(preferences.SearchIncludeSubFolders != 0);

  const std::string grammarPath =
      options.grammarFile.value_or(ResolveDataFile("lang_grammar.xml", DATA_FILE_READ));
  CLangGrammarRegistry registry;
  if (!registry.LoadGrammarFile(grammarPath)) {
    PrintError("cannot read the languages from " + Quoted(grammarPath) + ": " + registry.LastError());
    return kExitFailure;
  }
  if (registry.GetEntries().empty()) {
    PrintError(Quoted(grammarPath) + " holds no languages (a lang_grammars element with languages is expected)");
    return kExitFailure;
  }

  const std::string filtersPath = options.filtersFile.value_or(ResolveDataFile("filter_tree.xml", DATA_FILE_READ));
  CFilterTree tree;
  if (!LoadFilters(tree, filtersPath, error)) {
    PrintError("cannot read the file types from " + Quoted(filtersPath) + ": " + error);
    return kExitFailure;
  }
  auto job = std::make_unique<CountJob>();
  BuildFileTypeRules(tree, job->rules, registry);
  if (!HasPatterns(job->rules)) {
    PrintError("no file type ticked in " + Quoted(filtersPath) + " belongs to a language of " + Quoted(grammarPath) +
               "; there is nothing to count");
    return kExitFailure;
  }

  for (const std::string& path : options.paths) job->AddFolder(path);
  for (const std::string& path : job->folders) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::size_t slash = path.rfind('/');
    if (!FindFileTypeRule(job->rules, slash == std::string::npos ? path : path.substr(slash + 1))) {
      PrintError("note: no file type accepts the name of " + Quoted(path) + "; it is not counted");
    }
  }
  job->includeSubfolders = subfolders ? 1 : 0;
  job->registry = &registry;
  job->statisticsMode = mode;
  job->countThreads = options.jobs > 0 ? options.jobs : DefaultCountThreads();
  job->countFilePaths = true;
  job->readAheadThreads = ReadAheadThreads(job->countThreads);
  const std::size_t pathCount = job->folders.size();

  const bool keepRecords = options.byFile || options.json || !options.report.empty();
  std::unique_ptr<CProgressLine> line;
  if (!options.quiet && ::isatty(STDERR_FILENO)) line = std::make_unique<CProgressLine>(STDERR_FILENO);

  InstallInterruptHandlers();
  CCliCountHost host(keepRecords, line.get());
  CountWorkerProc(std::move(job), host);
  if (line) line->Clear();
  if (InterruptSignal() != 0) return 128 + InterruptSignal();

  int status = kExitOk;
  std::vector<PathError> errors;
  for (const FolderWalkResult& walk : host.CountWalks()) {
    if (walk.result <= 0) continue;
    PathError e{walk.folder, walk.failedFolder.empty() ? walk.folder : walk.failedFolder, walk.result};
    if (e.folder == e.root) {
      PrintError("cannot read " + Quoted(e.root) + ": " + ErrorText(e.code));
    } else {
      PrintError("cannot read " + Quoted(e.folder) + ": " + ErrorText(e.code) + "; the rest of " + Quoted(e.root) +
                 " was not counted");
    }
    errors.push_back(std::move(e));
    status = kExitFailure;
  }
  if (host.StoppedEarly()) {
    PrintError("more files turned up while counting than the search had found (" + std::to_string(host.Found()) +
               "); the count stopped there");
    status = kExitFailure;
  }

  if (!keepRecords) {
    return FinishStdout(
        FormatLanguageTable(SortedLanguages(host.Languages()), host.Total(), errors.size(), pathCount), status);
  }

  // The table and the totals as the application fills them after a count.
  CResultTable table;
  std::unordered_map<const FileStatistics*, int> languageOf;
  languageOf.reserve(host.Records().size());
  for (std::size_t i = 0; i < host.Records().size(); ++i) {
    languageOf.emplace(host.Records()[i].get(), host.RecordLanguages()[i]);
  }
  table.AddRows(std::move(host.Records()));
  CSummary summary;
  summary.UpdateSummary(table, 0);
  ApplySort(table, sortKeys);

  if (!options.report.empty()) {
    std::vector<std::string> messages;
    if (!WriteReport(options.report, table, summary.Totals(), options.output.value_or(std::string()), messages)) {
      if (InterruptSignal() != 0) return 128 + InterruptSignal();
      for (const std::string& message : messages) PrintError(message);
      status = kExitFailure;
    }
    if (!options.output) return status;  // the CSV went to standard output
  }

  if (options.json) {
    std::vector<int> rowLanguages;
    rowLanguages.reserve(static_cast<std::size_t>(table.GetRowCount()));
    for (int r = 0; r < table.GetRowCount(); ++r) rowLanguages.push_back(languageOf.at(&table.GetRowRecord(r)));
    return FinishStdout(FormatJson(table, rowLanguages, host.Languages(), host.Total(), errors), status);
  }
  if (options.byFile) return FinishStdout(FormatFileTable(table, errors.size(), pathCount), status);
  return FinishStdout(
      FormatLanguageTable(SortedLanguages(host.Languages()), host.Total(), errors.size(), pathCount), status);
}
