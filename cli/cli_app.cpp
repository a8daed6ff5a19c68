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
#include "cli/cli_diff.h"
#include "cli/cli_host.h"
#include "cli/cli_languages.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/cli_settings.h"
#include "cli/json_writer.h"
#include "cli/interrupt.h"
#include "cli/progress_line.h"
#include "cli/report_output.h"
#include "filters/file_type_rules.h"
#include "filters/filter_tree.h"
#include "job/count_job.h"
#include "job/dir_enum.h"
#include "job/git_revision.h"
#include "languages/data_files.h"
#include "languages/lang_grammar_registry.h"
#include "platform/product_info.h"
#include "platform/string_utils.h"
#include "platform/trace.h"
#include "reports/result_table.h"
#include "reports/summary.h"

namespace {

constexpr const char* kProgram = "tallyfox-cli";

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The system's text for an error, and for running out of descriptors what
// to do about it.
std::string ReasonText(int code) {
  std::string text = ErrorText(code);
  if (code == EMFILE || code == ENFILE) text += " (the limit of open files is too low; see ulimit -n)";
  return text;
}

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

// A terminal never gets control or direction characters (a file name can
// hold escape sequences); a file or a pipe gets the exact bytes.
bool WriteStdout(const std::string& output) {
  const std::string safe = ::isatty(STDOUT_FILENO) ? brindle::TerminalSafeText(output) : std::string();
  const std::string& text = safe.empty() ? output : safe;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return false;
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int FinishStdout(const std::string& text, int status) {
  if (!WriteStdout(text)) {
    PrintCliError(std::string("cannot write to standard output: ") + ErrorText(errno));
    return kExitFailure;
  }
  return status;
}

std::string ListingText(const std::vector<LanguageListing>& languages, const std::string& format) {
  if (format == "json") {
    std::string out = "[";
    for (std::size_t i = 0; i < languages.size(); ++i) {
      const LanguageListing& l = languages[i];
      out += i == 0 ? "\n" : ",\n";
      out += "{\"type\":" + std::to_string(l.type) + ",\"name\":";
      AppendJsonString(out, l.name);
      out += ",\"ticked\":";
      AppendJsonString(out, l.ticked);
      out += ",\"patterns\":[";
      for (std::size_t p = 0; p < l.patterns.size(); ++p) {
        if (p > 0) out += ",";
        AppendJsonString(out, l.patterns[p]);
      }
      out += "],\"interpreters\":[";
      for (std::size_t p = 0; p < l.interpreters.size(); ++p) {
        if (p > 0) out += ",";
        AppendJsonString(out, l.interpreters[p]);
      }
      out += "]}";
    }
    return out + (languages.empty() ? "]\n" : "\n]\n");
  }
  CliGrid grid;
  grid.header = {"Type", "Language", "Ticked", "Patterns"};
  grid.right = {true, false, false, false};
  for (const LanguageListing& l : languages) {
    std::string patterns;
    for (const std::string& p : l.patterns) patterns += (patterns.empty() ? "" : " ") + p;
    for (const std::string& p : l.interpreters) patterns += (patterns.empty() ? "#!" : " #!") + p;
    grid.rows.push_back({std::to_string(l.type), l.name, l.ticked, patterns});
  }
  return RenderGrid(grid, format);
}

}  // namespace

int RunCli(const std::vector<std::string>& args) {
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(args, options, error)) return CliUsageError(error);
  if (options.help) return FinishStdout(CliUsage(), kExitOk);
  if (options.listOptions) return FinishStdout(CliOptionListing(), kExitOk);
  if (options.version) return FinishStdout(std::string(kProgram) + " " + product::kVersion + "\n", kExitOk);
  const std::string& format = options.OutputFormat();

  std::vector<std::string> captions;
  for (const ResultColumn& column : ViewColumns()) captions.emplace_back(column.caption);
  std::vector<CliSortKey> sortKeys;
  if (!options.sortKeys.empty() && !ParseSortKeys(options.sortKeys, captions, sortKeys, error)) {
    return CliUsageError(error);
  }

  // A target a report may not replace is refused before the count, not after.
  if (!options.report.empty() && options.output && !options.output->empty() &&
      !CheckReportTarget(*options.output, error)) {
    PrintCliError(error);
    return kExitFailure;
  }

  CliSettings settings;
  if (const int status = LoadCliSettings(options, settings); status != kExitOk) return status;
  if (options.listLanguages) {
    return FinishStdout(ListingText(ListLanguages(settings.tree, settings.registry), format), kExitOk);
  }
  if (options.command == "diff") return RunDiff(options, settings);

  auto job = std::make_unique<CountJob>();
  job->rules = std::move(settings.rules);
  for (const std::string& path : options.paths) {
    if (!options.rev) {
      job->AddFolder(path);
      continue;
    }
    // Every problem of a revision is named before anything is counted.
    std::string openError;
    if (!CGitRevisionTree::Open(path, *options.rev, openError)) {
      PrintCliError(openError);
      return kExitFailure;
    }
    job->AddRevisionFolder(path, *options.rev);
  }
  for (const std::string& path : job->folders) {
    if (options.rev) break;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const std::size_t slash = path.rfind('/');
    if (!FindFileTypeRuleOfFile(job->rules, path, slash == std::string::npos ? path : path.substr(slash + 1))) {
      PrintCliError("note: no file type accepts the name of " + Quoted(path) + "; it is not counted");
    }
  }
  job->includeSubfolders = settings.subfolders ? 1 : 0;
  job->registry = &settings.registry;
  job->statisticsMode = settings.mode;
  job->countThreads = options.jobs > 0 ? options.jobs : DefaultCountThreads();
  job->countFilePaths = true;
  job->readAheadThreads = ReadAheadThreads(job->countThreads);
  job->walk = settings.walk;
  const std::size_t pathCount = job->folders.size();

  const bool keepRecords = options.byFile || format == "json" || !options.report.empty();
  std::unique_ptr<CProgressLine> line;
  if (!options.quiet && ::isatty(STDERR_FILENO)) line = std::make_unique<CProgressLine>(STDERR_FILENO);

  InstallInterruptHandlers();
  CCliCountHost host(keepRecords, line.get());
  host.ExcludeLanguages(settings.excludedTypes);
  CountWorkerProc(std::move(job), host);
  if (line) line->Clear();
  if (InterruptSignal() != 0) return 128 + InterruptSignal();

  int status = kExitOk;
  std::vector<PathError> errors;
  for (const FolderWalkResult& walk : host.CountWalks()) {
    if (walk.result <= 0) continue;
    PathError e{walk.folder, walk.failedFolder.empty() ? walk.folder : walk.failedFolder, walk.result};
    if (!walk.message.empty()) {
      PrintCliError(walk.message);
    } else if (e.folder == e.root) {
      PrintCliError("cannot read " + Quoted(e.root) + ": " + ReasonText(e.code));
    } else {
      PrintCliError("cannot read " + Quoted(e.folder) + ": " + ReasonText(e.code) + "; the rest of " +
                    Quoted(e.root) + " was not counted");
    }
    errors.push_back(std::move(e));
    status = kExitFailure;
  }
  // Each file that is not in the counts is named: a count without it is not
  // the count of its PATH.
  for (const auto& [path, code] : host.UnreadFiles()) {
    PrintCliError("cannot read " + Quoted(path) + ": " + ReasonText(code) + "; it is not counted");
    errors.push_back(PathError{std::string(), path, code});
    status = kExitFailure;
  }
  // Files that are not text are left out as intended: named, not failed.
  for (const std::string& path : host.SkippedFiles()) {
    PrintCliError("note: " + Quoted(path) + " is not text (a NUL byte near its start); it is skipped");
  }
  const std::size_t unreadFiles = host.UnreadFiles().size();
  const std::size_t unreadPaths = errors.size() - unreadFiles;
  if (host.StoppedEarly()) {
    PrintCliError("more files turned up while counting than the search had found (" +
                  std::to_string(host.Found()) + "); the count stopped there");
    status = kExitFailure;
  }
  // What follows a table: why some of it is missing, and the rules it was
  // counted with when they are not the usual ones.
  const std::string tableEnd =
      format == "table" ? UnreadableNote(unreadPaths, pathCount, unreadFiles, host.SkippedFiles().size()) +
                              CountingRulesLine(settings.mode)
                        : std::string();
  auto languageTable = [&]() {
    std::vector<LanguageTotals> languages = SortedLanguages(host.Languages());
    if (options.limit && languages.size() > static_cast<std::size_t>(*options.limit)) {
      languages.resize(static_cast<std::size_t>(*options.limit));
    }
    return RenderGrid(LanguageGrid(languages, host.Total()), format) + tableEnd;
  };
  if (!keepRecords) return FinishStdout(languageTable(), status);

  // The table and the totals as the application fills them after a count.
  CResultTable table(true);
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
      for (const std::string& message : messages) PrintCliError(message);
      status = kExitFailure;
    }
    if (!options.output) return status;  // the CSV went to standard output
  }

  const std::size_t rowLimit = options.limit ? static_cast<std::size_t>(*options.limit) : SIZE_MAX;
  if (format == "json") {
    std::vector<int> rowLanguages;
    rowLanguages.reserve(static_cast<std::size_t>(table.GetRowCount()));
    for (int r = 0; r < table.GetRowCount(); ++r) rowLanguages.push_back(languageOf.at(&table.GetRowRecord(r)));
    return FinishStdout(
        FormatJson(table, rowLanguages, host.Languages(), host.Total(), errors, settings.mode, rowLimit,
                   host.SkippedFiles()),
        status);
  }
  if (!options.byFile) return FinishStdout(languageTable(), status);

  std::vector<const FileStatistics*> files;
  files.reserve(static_cast<std::size_t>(table.GetRowCount()));
  for (int r = 0; r < table.GetRowCount(); ++r) files.push_back(&table.GetRowRecord(r));
  if (sortKeys.empty()) {
    std::stable_sort(files.begin(), files.end(),
                     [](const FileStatistics* a, const FileStatistics* b) { return a->path < b->path; });
  }
  if (files.size() > rowLimit) files.resize(rowLimit);
  return FinishStdout(RenderGrid(FileGrid(files, host.Total()), format) + tableEnd, status);
}
