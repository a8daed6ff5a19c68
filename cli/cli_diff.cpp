#include "cli/cli_diff.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <thread>
#include <tuple>

#include "cli/cli_app.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/cli_settings.h"
#include "cli/interrupt.h"
#include "cli/json_writer.h"
#include "engine/counter_factory.h"
#include "engine/line_diff.h"
#include "platform/stdio_ex_file.h"
#include "platform/string_utils.h"

namespace {

// Counts a version held in memory; with `classes`, each line's class too.
FileStatistics CountBytes(const std::string& bytes, const CFileTypeRule& rule, const CLangGrammarRegistry& registry,
                          int32_t mode, std::vector<uint8_t>* classes) {
  FileStatistics record;
  record.languageType = rule.languageType;
  record.SetLanguage(rule.languageName);
  std::unique_ptr<CLineCounter> counter = CreateCounter(rule.languageType, record, mode, registry);
  if (!counter) return record;
  counter->RecordLineClasses(classes);
  CStdioExFile reader;
  reader.OpenMemory(bytes);
  counter->CountLines(reader);
  return record;
}

void SetCounts(FileDiff& diff, const FileStatistics& r, bool before, bool after) {
  const std::pair<DiffCounts*, int32_t> counts[] = {
      {&diff.lines, r.totalLines}, {&diff.code, r.codeLines}, {&diff.comment, r.commentLines}, {&diff.blank, r.blankLines}};
  for (const auto& [c, n] : counts) {
    if (before) c->before = n;
    if (after) c->after = n;
  }
}

// A line added or removed: to lines, and to each count its class adds to.
void AddLine(FileDiff& diff, const std::vector<uint8_t>& classes, std::size_t line, bool added) {
  const int lineClass = line < classes.size() ? classes[line] : 0;
  auto bump = [added](DiffCounts& c, bool on) { (added ? c.added : c.removed) += on ? 1 : 0; };
  bump(diff.lines, true);
  bump(diff.code, (lineClass & LineClass::Code) != 0);
  bump(diff.comment, (lineClass & LineClass::Comment) != 0);
  bump(diff.blank, (lineClass & LineClass::Blank) != 0);
}

int DefaultThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

const char* StatusName(DiffStatus status) {
  switch (status) {
    case DiffStatus::Added:
      return "added";
    case DiffStatus::Removed:
      return "removed";
    case DiffStatus::Changed:
      return "changed";
    case DiffStatus::Unchanged:
      break;
  }
  return "unchanged";
}

std::string Signed(int64_t n, char sign) { return n == 0 ? "0" : std::string(1, sign) + std::to_string(n); }

// One side of a pair: the file's place in its tree's list, or none.
constexpr std::size_t kNone = SIZE_MAX;
struct Pair {
  std::string path;
  const CFileTypeRule* rule = nullptr;
  std::size_t oldIndex = kNone;
  std::size_t newIndex = kNone;
};

struct ReadError {
  std::string path;
  int code = 0;
};

class DiffRun {
 public:
  DiffRun(const CliOptions& options, CliSettings& settings) : m_options(options), m_settings(settings) {}
  int Run();

 private:
  bool List(CTreeSource& source, std::vector<TreeFile>& files);
  void Work(std::atomic<std::size_t>& next);
  std::string Text(const std::vector<LanguageDiff>& languages, const LanguageDiff& total,
                   const std::vector<const FileDiff*>& changed) const;
  std::string Json(const std::vector<LanguageDiff>& languages, const LanguageDiff& total,
                   const std::vector<const FileDiff*>& changed) const;

  const CliOptions& m_options;
  CliSettings& m_settings;
  std::unique_ptr<CTreeSource> m_old, m_new;
  std::vector<Pair> m_pairs;
  std::vector<FileDiff> m_results;
  std::vector<ReadError> m_readErrors;  // by pair, code 0 when read
  std::vector<ReadError> m_walkErrors;
};

bool DiffRun::List(CTreeSource& source, std::vector<TreeFile>& files) {
  std::string failed;
  const int result = source.ListFiles(m_settings.rules, m_settings.subfolders, m_settings.walk, files, failed);
  if (result == 0) return true;
  if (failed.empty() || failed == source.Name()) {
    PrintCliError("cannot read '" + source.Name() + "': " + ErrorText(result));
  } else {
    PrintCliError("cannot read '" + failed + "': " + ErrorText(result) + "; the rest of '" + source.Name() +
                  "' was not compared");
  }
  m_walkErrors.push_back({failed.empty() ? source.Name() : failed, result});
  return false;
}

void DiffRun::Work(std::atomic<std::size_t>& next) {
  std::string oldBytes, newBytes;
  while (InterruptSignal() == 0) {
    const std::size_t i = next.fetch_add(1);
    if (i >= m_pairs.size()) return;
    const Pair& pair = m_pairs[i];
    int error = 0;
    const bool hasOld = pair.oldIndex != kNone;
    const bool hasNew = pair.newIndex != kNone;
    try {
      // A file that cannot be read counts as empty, as in a count; the
      // error is reported.
      if (hasOld && !m_old->Read(pair.path, oldBytes, error)) m_readErrors[i] = {m_old->Name() + "/" + pair.path, error};
      if (hasNew && !m_new->Read(pair.path, newBytes, error)) m_readErrors[i] = {m_new->Name() + "/" + pair.path, error};
      if (!hasOld) oldBytes.clear();
      if (!hasNew) newBytes.clear();
      m_results[i] = DiffFile(pair.path, *pair.rule, m_settings.registry, m_settings.mode, hasOld, oldBytes, hasNew,
                              newBytes);
    } catch (const std::bad_alloc&) {
      m_readErrors[i] = {(hasNew ? m_new : m_old)->Name() + "/" + pair.path, ENOMEM};
      m_results[i] = FileDiff{pair.path, pair.rule, DiffStatus::Unchanged, {}, {}, {}, {}};
      oldBytes = std::string();
      newBytes = std::string();
    }
  }
}

int DiffRun::Run() {
  const int threads = m_options.jobs > 0 ? m_options.jobs : DefaultThreads();
  const int readAhead = std::clamp((threads + 3) / 4, 1, 4);
  if (m_options.rev) {
    // diff --rev OLD NEW [PATH]: two revisions of the repository holding PATH.
    const std::string folder = m_options.paths.size() > 1 ? m_options.paths[1] : std::string(".");
    auto oldTree = std::make_unique<CRevisionTreeSource>(folder, *m_options.rev);
    auto newTree = std::make_unique<CRevisionTreeSource>(folder, m_options.paths[0]);
    std::string error;
    if (!oldTree->Open(error) || !newTree->Open(error)) {
      PrintCliError(error);
      return kExitFailure;
    }
    m_old = std::move(oldTree);
    m_new = std::move(newTree);
  } else {
    m_old = std::make_unique<CFolderTreeSource>(m_options.paths[0], readAhead);
    m_new = std::make_unique<CFolderTreeSource>(m_options.paths[1], readAhead);
  }

  std::vector<TreeFile> oldFiles, newFiles;
  int status = kExitOk;
  if (!List(*m_old, oldFiles)) status = kExitFailure;
  if (!List(*m_new, newFiles)) status = kExitFailure;
  if (InterruptSignal() != 0) return 128 + InterruptSignal();

  // Paired by path; the rule is the same on both sides, as it comes from
  // the name.
  std::map<std::string, Pair> byPath;
  for (std::size_t i = 0; i < oldFiles.size(); ++i) {
    Pair& pair = byPath[oldFiles[i].path];
    pair.rule = oldFiles[i].rule;
    pair.oldIndex = i;
  }
  for (std::size_t i = 0; i < newFiles.size(); ++i) {
    Pair& pair = byPath[newFiles[i].path];
    pair.rule = newFiles[i].rule;
    pair.newIndex = i;
  }
  m_pairs.reserve(byPath.size());
  for (auto& [path, pair] : byPath) {
    if (m_settings.excludedTypes.count(pair.rule->languageType)) continue;
    pair.path = path;
    m_pairs.push_back(std::move(pair));
  }
  m_results.resize(m_pairs.size());
  m_readErrors.resize(m_pairs.size());

  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  const int workers = std::max(1, std::min<int>(threads, static_cast<int>(m_pairs.size())));
  for (int t = 1; t < workers; ++t) pool.emplace_back([this, &next] { Work(next); });
  Work(next);
  for (std::thread& t : pool) t.join();
  if (InterruptSignal() != 0) return 128 + InterruptSignal();

  std::size_t costly = 0;
  for (const FileDiff& file : m_results) costly += file.shortest ? 0 : 1;
  for (const ReadError& e : m_readErrors) {
    if (e.code == 0) continue;
    PrintCliError("cannot read '" + e.path + "': " + ErrorText(e.code));
    status = kExitFailure;
  }

  std::map<int32_t, LanguageDiff> byType;
  LanguageDiff total;
  total.name = "Total";
  std::vector<const FileDiff*> changed;
  for (const FileDiff& file : m_results) {
    LanguageDiff& language = byType[file.rule->languageType];
    language.type = file.rule->languageType;
    language.name = file.rule->languageName;
    language.Add(file);
    total.Add(file);
    if (file.status != DiffStatus::Unchanged) changed.push_back(&file);
  }
  std::vector<LanguageDiff> languages;
  for (auto& [type, language] : byType) languages.push_back(std::move(language));
  // Most lines touched first; then by name, so that the order is fixed.
  std::sort(languages.begin(), languages.end(), [](const LanguageDiff& a, const LanguageDiff& b) {
    return std::make_tuple(-(a.lines.added + a.lines.removed), -a.lines.after, a.name, a.type) <
           std::make_tuple(-(b.lines.added + b.lines.removed), -b.lines.after, b.name, b.type);
  });
  if (m_options.limit) {
    const auto limit = static_cast<std::size_t>(*m_options.limit);
    if (languages.size() > limit) languages.resize(limit);
    if (changed.size() > limit) changed.resize(limit);
  }

  if (costly > 0) {
    PrintCliError("note: " + std::to_string(costly) + (costly == 1 ? " file differs" : " files differ") +
                  " nearly everywhere in repeated lines; a part of each was counted as removed and added whole");
  }
  std::string text = m_options.OutputFormat() == "json" ? Json(languages, total, changed)
                                                         : Text(languages, total, changed);
  // As every output: a terminal gets no control or direction characters.
  if (::isatty(STDOUT_FILENO)) text = brindle::TerminalSafeText(text);
  if ((!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) || std::fflush(stdout) != 0) {
    PrintCliError(std::string("cannot write to standard output: ") + ErrorText(errno));
    return kExitFailure;
  }
  return status;
}

std::string DiffRun::Text(const std::vector<LanguageDiff>& languages, const LanguageDiff& total,
                          const std::vector<const FileDiff*>& changed) const {
  const std::string& format = m_options.OutputFormat();
  CliGrid grid;
  // Signs help a reader; a CSV is for programs.
  const bool signs = format != "csv";
  auto plusMinus = [signs](std::vector<std::string>& row, const DiffCounts& c) {
    row.push_back(signs ? Signed(c.added, '+') : std::to_string(c.added));
    row.push_back(signs ? Signed(c.removed, '-') : std::to_string(c.removed));
  };
  if (m_options.byFile) {
    grid.header = {"Status",   "Language", "Lines+", "Lines-", "Code+", "Code-",
                   "Comment+", "Comment-", "Blank+", "Blank-", "Path"};
    grid.right = {false, false, true, true, true, true, true, true, true, true, false};
    auto row = [&](const std::string& status, const std::string& language, const auto& d, const std::string& path) {
      std::vector<std::string> cells{status, language};
      for (const DiffCounts* c : {&d.lines, &d.code, &d.comment, &d.blank}) plusMinus(cells, *c);
      cells.push_back(path);
      return cells;
    };
    for (const FileDiff* f : changed) grid.rows.push_back(row(StatusName(f->status), f->rule->languageName, *f, f->path));
    grid.rows.push_back(row("Total", "", total,
                            std::to_string(total.added + total.removed + total.changed) + " files differ"));
  } else {
    grid.header = {"Language", "Files+",   "Files-",    "Changed",     "Unchanged",   "Lines+",    "Lines-",
                   "Code+",    "Code-",    "Comment+",  "Comment-",    "Blank+",      "Blank-",    "Code Old",
                   "Code New", "Comment Old", "Comment New", "Blank Old", "Blank New"};
    grid.right.assign(grid.header.size(), true);
    grid.right[0] = false;
    auto row = [&](const LanguageDiff& l) {
      std::vector<std::string> cells{l.name, std::to_string(l.added), std::to_string(l.removed),
                                     std::to_string(l.changed), std::to_string(l.unchanged)};
      for (const DiffCounts* c : {&l.lines, &l.code, &l.comment, &l.blank}) plusMinus(cells, *c);
      for (const DiffCounts* c : {&l.code, &l.comment, &l.blank}) {
        cells.push_back(std::to_string(c->before));
        cells.push_back(std::to_string(c->after));
      }
      return cells;
    };
    for (const LanguageDiff& l : languages) grid.rows.push_back(row(l));
    grid.rows.push_back(row(total));
  }
  grid.totalRow = true;
  std::string out = RenderGrid(grid, format);
  if (format == "table") {
    if (!m_walkErrors.empty()) out += "Note: a folder could not be read; the comparison is not complete.\n";
    out += CountingRulesLine(m_settings.mode);
  }
  return out;
}

void AppendDiffCounts(std::string& out, const char* name, const DiffCounts& c) {
  out += std::string(",\"") + name + "\":{\"added\":" + std::to_string(c.added) +
         ",\"removed\":" + std::to_string(c.removed) + ",\"old\":" + std::to_string(c.before) +
         ",\"new\":" + std::to_string(c.after) + "}";
}

void AppendLanguageDiff(std::string& out, const LanguageDiff& l) {
  out += "\"files\":{\"added\":" + std::to_string(l.added) + ",\"removed\":" + std::to_string(l.removed) +
         ",\"changed\":" + std::to_string(l.changed) + ",\"unchanged\":" + std::to_string(l.unchanged) + "}";
  AppendDiffCounts(out, "lines", l.lines);
  AppendDiffCounts(out, "code", l.code);
  AppendDiffCounts(out, "comment", l.comment);
  AppendDiffCounts(out, "blank", l.blank);
}

std::string DiffRun::Json(const std::vector<LanguageDiff>& languages, const LanguageDiff& total,
                          const std::vector<const FileDiff*>& changed) const {
  std::string out = "{\"old\":";
  AppendJsonString(out, m_old->Name());
  out += ",\"new\":";
  AppendJsonString(out, m_new->Name());
  out += ",\n\"languages\":[";
  for (std::size_t i = 0; i < languages.size(); ++i) {
    out += i == 0 ? "\n{\"name\":" : ",\n{\"name\":";
    AppendJsonString(out, languages[i].name);
    out += ",\"type\":" + std::to_string(languages[i].type) + ",";
    AppendLanguageDiff(out, languages[i]);
    out += "}";
  }
  out += languages.empty() ? "],\n\"total\":{" : "\n],\n\"total\":{";
  AppendLanguageDiff(out, total);
  out += "},\n\"files\":[";
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const FileDiff& f = *changed[i];
    out += i == 0 ? "\n{\"path\":" : ",\n{\"path\":";
    AppendJsonString(out, f.path);
    out += ",\"status\":";
    AppendJsonString(out, StatusName(f.status));
    out += ",\"language\":";
    AppendJsonString(out, f.rule->languageName);
    out += ",\"type\":" + std::to_string(f.rule->languageType);
    AppendDiffCounts(out, "lines", f.lines);
    AppendDiffCounts(out, "code", f.code);
    AppendDiffCounts(out, "comment", f.comment);
    AppendDiffCounts(out, "blank", f.blank);
    out += "}";
  }
  out += changed.empty() ? "],\n" : "\n],\n";
  out += "\"mode\":" + std::to_string(m_settings.mode) + ",\n\"errors\":[";
  bool first = true;
  auto error = [&](const ReadError& e) {
    out += first ? "\n{\"path\":" : ",\n{\"path\":";
    first = false;
    AppendJsonString(out, e.path);
    out += ",\"code\":" + std::to_string(e.code) + ",\"message\":";
    AppendJsonString(out, ErrorText(e.code));
    out += "}";
  };
  for (const ReadError& e : m_walkErrors) error(e);
  for (const ReadError& e : m_readErrors) {
    if (e.code != 0) error(e);
  }
  out += first ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace

void DiffCounts::Add(const DiffCounts& other) {
  added += other.added;
  removed += other.removed;
  before += other.before;
  after += other.after;
}

void LanguageDiff::Add(const FileDiff& file) {
  switch (file.status) {
    case DiffStatus::Added:
      ++added;
      break;
    case DiffStatus::Removed:
      ++removed;
      break;
    case DiffStatus::Changed:
      ++changed;
      break;
    case DiffStatus::Unchanged:
      ++unchanged;
      break;
  }
  lines.Add(file.lines);
  code.Add(file.code);
  comment.Add(file.comment);
  blank.Add(file.blank);
}

FileDiff DiffFile(const std::string& path, const CFileTypeRule& rule, const CLangGrammarRegistry& registry,
                  int32_t mode, bool hasOld, const std::string& oldBytes, bool hasNew, const std::string& newBytes) {
  FileDiff diff;
  diff.path = path;
  diff.rule = &rule;
  if (hasOld && hasNew && oldBytes == newBytes) {
    // The same bytes count the same: once is enough.
    SetCounts(diff, CountBytes(newBytes, rule, registry, mode, nullptr), true, true);
    diff.status = DiffStatus::Unchanged;
    return diff;
  }
  if (!hasOld || !hasNew) {
    // Every line of it is added or removed.
    const FileStatistics r = CountBytes(hasNew ? newBytes : oldBytes, rule, registry, mode, nullptr);
    SetCounts(diff, r, !hasNew, hasNew);
    diff.status = hasNew ? DiffStatus::Added : DiffStatus::Removed;
    const std::pair<DiffCounts*, int32_t> counts[] = {
        {&diff.lines, r.totalLines}, {&diff.code, r.codeLines}, {&diff.comment, r.commentLines}, {&diff.blank, r.blankLines}};
    for (const auto& [c, n] : counts) (hasNew ? c->added : c->removed) = n;
    return diff;
  }
  std::vector<uint8_t> oldClasses, newClasses;
  SetCounts(diff, CountBytes(oldBytes, rule, registry, mode, &oldClasses), true, false);
  SetCounts(diff, CountBytes(newBytes, rule, registry, mode, &newClasses), false, true);
  diff.status = DiffStatus::Changed;

  const LineDiff lines = DiffLines(oldBytes, newBytes);
  diff.shortest = lines.shortest;
  for (std::size_t i = 0; i < lines.removed.size(); ++i) {
    if (lines.removed[i]) AddLine(diff, oldClasses, i, false);
  }
  for (std::size_t j = 0; j < lines.added.size(); ++j) {
    if (lines.added[j]) AddLine(diff, newClasses, j, true);
  }
  return diff;
}

int RunDiff(const CliOptions& options, CliSettings& settings) {
  InstallInterruptHandlers();
  DiffRun run(options, settings);
  return run.Run();
}
