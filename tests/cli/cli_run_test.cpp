// tallyfox-cli run as a program: exit codes, the three outputs, reports,
// unreadable paths, data file problems, the application's data and Ctrl+C.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "json_value.h"
#include "platform/file_utils.h"
#include "reports/csv_exporter.h"
#include "reports/excel_exporter.h"
#include "reports/html_exporter.h"
#include "reports/result_table.h"
#include "reports/summary.h"
#include "reports/xml_exporter.h"

namespace cli_test {
namespace {

using testing_support::ReadFile;
using testing_support::RunningAsRoot;
using testing_support::TempDir;

std::string Shown(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += " [" + a + "]";
  return text;
}

std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// Sums of the reference per language, most code first.
std::vector<TableRow> ExpectedRows(const std::vector<Expected>& files, TableRow& total) {
  std::map<std::string, TableRow> byName;
  total = TableRow{"Total"};
  for (const Expected& e : files) {
    for (TableRow* row : {&byName[e.language], &total}) {
      ++row->files;
      row->lines += e.record.totalLines;
      row->code += e.record.codeLines;
      row->comment += e.record.commentLines;
      row->mixed += e.record.mixedLines;
      row->blank += e.record.blankLines;
    }
  }
  std::vector<TableRow> rows;
  for (auto& [name, row] : byName) {
    row.name = name;
    rows.push_back(row);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const TableRow& a, const TableRow& b) { return a.code > b.code; });
  return rows;
}

class NoMessages : public ReportMessageSink {
 public:
  void ShowWarning(const std::string& message) override { ADD_FAILURE() << "report writer: " << message; }
};

// The report the application writes for these rows, in walk order.
std::string ApplicationReport(const std::string& format, const std::vector<Expected>& files, const std::string& path) {
  CResultTable table;
  for (const Expected& e : files) table.AddRow(std::make_unique<FileStatistics>(e.record));
  CSummary summary;
  summary.UpdateSummary(table, 0);
  NoMessages messages;
  std::unique_ptr<CReportExporter> exporter;
  if (format == "csv") exporter = std::make_unique<CCsvExporter>(table, summary.Totals(), messages);
  if (format == "xls") exporter = std::make_unique<CExcelExporter>(table, summary.Totals(), messages);
  if (format == "xml") exporter = std::make_unique<CXmlExporter>(table, summary.Totals(), messages);
  if (format == "html") exporter = std::make_unique<CHtmlExporter>(table, summary.Totals(), messages);
  EXPECT_TRUE(exporter && exporter->Export(path)) << format;
  return ReadFile(path);
}

TEST(CliProgram, UsageErrorsAndInformation) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* outPart;  // in standard output (status 0) or standard error
  };
  const std::vector<Case> cases = {
      {{}, 2, "no PATH"},
      {{"--bogus", "src"}, 2, "unknown option '--bogus'"},
      {{"--jobs", "many", "src"}, 2, "--jobs"},
      {{"--mode", "-3", "src"}, 2, "--mode"},
      {{"--report", "xls", "src"}, 2, "needs --output"},
      {{"--by-file", "--sort", "Size", "src"}, 2, "no column 'Size'"},
      {{"--help"}, 0, "Usage: tallyfox-cli [OPTIONS] PATH..."},
      {{"--version"}, 0, "tallyfox-cli 1.0.1.183"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << Shown(c.args) << run.err;
    if (c.status == 0) {
      EXPECT_NE(run.out.find(c.outPart), std::string::npos) << Shown(c.args);
      EXPECT_TRUE(run.err.empty()) << Shown(c.args);
    } else {
      // One line, what is wrong, and where to look.
      EXPECT_EQ(LineCount(run.err), 1u) << Shown(c.args) << run.err;
      EXPECT_EQ(run.err.rfind("tallyfox-cli: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(c.outPart), std::string::npos) << Shown(c.args) << run.err;
      EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
      EXPECT_TRUE(run.out.empty()) << Shown(c.args);
    }
  }
}

// The manual page's synopsis shows the forms of the usage that --help prints.
TEST(CliProgram, ManualSynopsisShowsEveryUsageLine) {
  const CliRun help = RunCli(std::vector<std::string>{"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  std::set<std::string> usage;
  for (std::size_t at = 0; at < help.out.size();) {
    const std::size_t end = help.out.find('\n', at);
    std::string line = help.out.substr(at, end - at);
    at = end == std::string::npos ? help.out.size() : end + 1;
    // "Usage: tallyfox-cli ..." and the lines below it that start with the name.
    if (line.rfind("Usage:", 0) == 0) line = line.substr(6);
    const std::size_t program = line.find_first_not_of(' ');
    if (program == std::string::npos || line.compare(program, 13, "tallyfox-cli ") != 0) break;
    usage.insert(line.substr(program));
  }
  ASSERT_FALSE(usage.empty()) << help.out;

  const std::string page = testing_support::ReadFile(TALLYFOX_BINARY_DIR "/cli-docs/tallyfox-cli.1");
  const std::size_t from = page.find(".SH SYNOPSIS\n");
  ASSERT_NE(from, std::string::npos);
  const std::string roff = page.substr(from + 13, page.find("\n.SH ", from + 1) - from - 13);
  std::set<std::string> synopsis;
  std::string form;
  auto flush = [&] {
    if (!form.empty()) synopsis.insert(form);
    form.clear();
  };
  for (std::size_t at = 0; at < roff.size();) {
    const std::size_t end = std::min(roff.find('\n', at), roff.size());
    std::string line = roff.substr(at, end - at);
    at = end + 1;
    if (line == ".br") {
      flush();
      continue;
    }
    if (line.rfind(".B ", 0) == 0) line = line.substr(3);
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 3, "\\fI") == 0 || line.compare(i, 3, "\\fR") == 0 || line.compare(i, 3, "\\fB") == 0) {
        i += 2;
      } else if (line.compare(i, 2, "\\-") == 0) {
        text += '-';
        ++i;
      } else {
        text += line[i];
      }
    }
    form += (form.empty() ? "" : " ") + text;
  }
  flush();
  EXPECT_EQ(synopsis, usage);
}

// The option table is the one source of the parser, --help and the listing
// that completions and the manual page are made from: each must name
// exactly the table's entries.
TEST(CliProgram, HelpAndListingShowEveryOptionTheProgramAccepts) {
  const CliRun help = RunCli(std::vector<std::string>{"--help"});
  const CliRun listing = RunCli(std::vector<std::string>{"--list-options"});
  ASSERT_EQ(help.status, 0) << help.err;
  ASSERT_EQ(listing.status, 0) << listing.err;

  std::set<std::string> listed;
  std::size_t start = 0;
  while (start < listing.out.size()) {
    const std::size_t end = listing.out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the listing ends in a line feed";
    std::vector<std::string> fields;
    std::size_t f = start;
    while (true) {
      const std::size_t tab = listing.out.find('\t', f);
      if (tab == std::string::npos || tab > end) {
        fields.push_back(listing.out.substr(f, end - f));
        break;
      }
      fields.push_back(listing.out.substr(f, tab - f));
      f = tab + 1;
    }
    start = end + 1;
    ASSERT_FALSE(fields.empty());
    if (fields[0] == "command") {
      ASSERT_EQ(fields.size(), 4u) << listing.out;
      listed.insert(fields[1]);
      EXPECT_NE(help.out.find("  " + fields[1] + " "), std::string::npos) << fields[1];
      continue;
    }
    ASSERT_TRUE(fields[0] == "option" || fields[0] == "hidden-option") << fields[0];
    ASSERT_EQ(fields.size(), 6u) << listing.out;
    const std::string& name = fields[1];
    const std::string& shortName = fields[2];
    const bool hasValue = !fields[3].empty();
    EXPECT_FALSE(fields[5].empty()) << name << " has no help";
    EXPECT_TRUE(listed.insert(name).second) << name << " listed twice";
    if (!shortName.empty()) {
      EXPECT_TRUE(listed.insert(shortName).second) << shortName << " listed twice";
    }
    // --help shows the visible ones with their value name, and no hidden one.
    const std::string head = (shortName.empty() ? "  " : "  " + shortName + ", ") + name +
                             (hasValue ? " " + fields[3] : std::string());
    EXPECT_EQ(help.out.find(head) != std::string::npos, fields[0] == "option") << head;

    // The program knows each name: given without its value it asks for
    // one, given with a value where none belongs it refuses the value.
    for (const std::string& typed : {name, shortName}) {
      if (typed.empty()) continue;
      const CliRun bare =
          RunCli(hasValue ? std::vector<std::string>{typed} : std::vector<std::string>{name + "=x"});
      EXPECT_EQ(bare.status, 2) << typed;
      EXPECT_EQ(bare.err.find("unknown option"), std::string::npos) << typed << ": " << bare.err;
      EXPECT_NE(bare.err.find(hasValue ? "needs a value" : "takes no value"), std::string::npos)
          << typed << ": " << bare.err;
    }
    // Each offered choice is taken.
    std::size_t c = 0;
    while (!fields[4].empty() && c <= fields[4].size()) {
      const std::size_t bar = std::min(fields[4].find('|', c), fields[4].size());
      const std::string choice = fields[4].substr(c, bar - c);
      const CliRun run = RunCli(std::vector<std::string>{name + "=" + choice});
      EXPECT_EQ(run.err.find("'" + choice + "'"), std::string::npos)
          << name << " refuses " << choice << ": " << run.err;
      c = bar + 1;
    }
  }
  EXPECT_FALSE(listed.empty());
  // Nothing in --help that is not in the listing.
  std::size_t at = 0;
  while ((at = help.out.find("\n  -", at)) != std::string::npos) {
    at += 3;
    const std::size_t stop = help.out.find_first_of(", \n", at);
    EXPECT_TRUE(listed.count(help.out.substr(at, stop - at))) << help.out.substr(at, stop - at);
  }
}

TEST_F(CliTree, LanguageTableHasTheCoreNumbers) {
  for (const bool subfolders : {true, false}) {
    const CliRun run = Run({subfolders ? "--subfolders" : "--no-subfolders", src, lib});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;

    std::vector<TableRow> rows;
    TableRow total;
    ASSERT_TRUE(ParseLanguageTable(run.out, rows, total)) << run.out;
    TableRow expectedTotal;
    const std::vector<TableRow> expected = ExpectedRows(Reference({src, lib}, subfolders), expectedTotal);
    EXPECT_EQ(rows, expected) << run.out;
    EXPECT_EQ(total, expectedTotal) << run.out;
    // C and Script only: unticked types, hidden folders and a group whose
    // language the grammar lacks count nothing.
    ASSERT_EQ(rows.size(), 2u) << run.out;
    EXPECT_EQ(rows[0].name, "C");
    EXPECT_EQ(rows[1].name, "Script");
    EXPECT_EQ(total.files, subfolders ? 8 : 6);
    EXPECT_EQ(run.out.find("Note:"), std::string::npos);
  }
}

TEST_F(CliTree, JsonListsEveryFileInWalkOrder) {
  const CliRun run = Run({"--json", src, lib});
  ASSERT_EQ(run.status, 0) << run.err;
  JsonValue doc;
  ASSERT_TRUE(ParseJson(run.out, doc)) << run.out;

  const std::vector<Expected> expected = Reference({src, lib});
  const JsonValue& files = doc["files"];
  ASSERT_EQ(files.kind, JsonValue::Array);
  ASSERT_EQ(files.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const JsonValue& f = files[i];
    const FileStatistics& r = expected[i].record;
    EXPECT_EQ(f["path"].text, r.path);
    EXPECT_EQ(f["name"].text, r.name());
    EXPECT_EQ(f["extension"].text, r.extension());
    EXPECT_EQ(f["folder"].text, r.folder());
    EXPECT_EQ(f["language"].text, expected[i].language);
    EXPECT_EQ(f["type"].integer, expected[i].type);
    EXPECT_EQ(f["lines"].integer, r.totalLines) << r.path;
    EXPECT_EQ(f["code"].integer, r.codeLines) << r.path;
    EXPECT_EQ(f["comment"].integer, r.commentLines) << r.path;
    EXPECT_EQ(f["mixed"].integer, r.mixedLines) << r.path;
    EXPECT_EQ(f["blank"].integer, r.blankLines) << r.path;
  }

  TableRow expectedTotal;
  const std::vector<TableRow> rows = ExpectedRows(expected, expectedTotal);
  const JsonValue& languages = doc["languages"];
  ASSERT_EQ(languages.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(languages[i]["name"].text, rows[i].name);
    EXPECT_EQ(languages[i]["files"].integer, rows[i].files);
    EXPECT_EQ(languages[i]["code"].integer, rows[i].code);
    EXPECT_EQ(languages[i]["blank"].integer, rows[i].blank);
  }
  EXPECT_EQ(languages[0]["type"].integer, 201);
  const JsonValue& total = doc["total"];
  EXPECT_EQ(total["files"].integer, expectedTotal.files);
  EXPECT_EQ(total["lines"].integer, expectedTotal.lines);
  EXPECT_EQ(total["code"].integer, expectedTotal.code);
  EXPECT_EQ(total["comment"].integer, expectedTotal.comment);
  EXPECT_EQ(total["mixed"].integer, expectedTotal.mixed);
  EXPECT_EQ(total["blank"].integer, expectedTotal.blank);
  EXPECT_EQ(doc["errors"].kind, JsonValue::Array);
  EXPECT_EQ(doc["errors"].size(), 0u);
}

TEST_F(CliTree, OneAndEightJobsGiveTheSameOutput) {
  // Enough files that eight threads really count ahead of the walk.
  for (int i = 0; i < 300; ++i) {
    std::string text;
    for (int k = 0; k < i % 17; ++k) text += k % 3 ? "int a;\n" : "// c\n";
    dir.Write("src/many/f" + std::to_string(i) + ".c", text);
  }
  const std::vector<std::vector<std::string>> variants = {
      {}, {"--json"}, {"--by-file", "--sort", "Lines:desc"}, {"--report", "csv"}};
  for (const auto& variant : variants) {
    std::vector<std::string> one = variant, eight = variant;
    for (auto* args : {&one, &eight}) args->push_back(src);
    one.insert(one.begin(), {"-j", "1"});
    eight.insert(eight.begin(), {"-j", "8"});
    const CliRun a = Run(one);
    const CliRun b = Run(eight);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_GT(a.out.size(), 100u);
    EXPECT_EQ(a.out, b.out) << Shown(variant);
  }
}

TEST_F(CliTree, ReportsAreByteForByteWhatTheApplicationWrites) {
  const std::vector<Expected> expected = Reference({src, lib});
  for (const std::string format : {"csv", "xls", "xml", "html"}) {
    const std::string out = dir / ("out/report." + format);
    brindle::MakeDirectories(dir / "out");
    const CliRun run = Run({"--report", format, "-o", out, src, lib});
    ASSERT_EQ(run.status, 0) << format << run.err;
    // The table still goes to standard output.
    EXPECT_EQ(run.out.rfind("Language", 0), 0u) << format;
    const std::string written = ReadFile(out);
    const std::string application = ApplicationReport(format, expected, dir / ("app." + format));
    ASSERT_FALSE(written.empty()) << format;
    if (format == "xml" || format == "html") {
      EXPECT_EQ(WithoutTimeStamps(written), WithoutTimeStamps(application)) << format;
    } else {
      EXPECT_EQ(written, application) << format;
    }
  }
  // Without --output the CSV report is all there is on standard output.
  const CliRun run = Run({"--report", "csv", src, lib});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, ApplicationReport("csv", expected, dir / "app2.csv"));

  // Nothing is left beside the reports.
  DIR* folder = ::opendir((dir / "out").c_str());
  ASSERT_NE(folder, nullptr);
  std::set<std::string> names;
  while (const dirent* entry = ::readdir(folder)) names.insert(entry->d_name);
  ::closedir(folder);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "report.csv", "report.xls", "report.xml", "report.html"}));
}

TEST_F(CliTree, SortOrdersTheFilesWithTheTableRules) {
  struct Case {
    std::string keys;
    // Expected order of the reference rows, by an ordering of its own.
    bool (*before)(const FileStatistics&, const FileStatistics&);
  };
  const std::vector<Case> cases = {
      {"Lines:desc,0",
       [](const FileStatistics& a, const FileStatistics& b) {
         return a.totalLines != b.totalLines ? a.totalLines > b.totalLines : a.name() < b.name();
       }},
      // Without a direction a column sorts as its header's first click does.
      {"code", [](const FileStatistics& a, const FileStatistics& b) { return a.codeLines < b.codeLines; }},
      {"Path:desc, Blank",
       [](const FileStatistics& a, const FileStatistics& b) {
         return a.folder() != b.folder() ? a.folder() > b.folder() : a.blankLines < b.blankLines;
       }},
  };
  std::vector<Expected> reference = Reference({src, lib});
  for (const Case& c : cases) {
    std::vector<FileStatistics> order;
    for (const Expected& e : reference) order.push_back(e.record);
    std::stable_sort(order.begin(), order.end(), c.before);

    const CliRun run = Run({"--json", "--sort", c.keys, src, lib});
    ASSERT_EQ(run.status, 0) << c.keys << run.err;
    JsonValue doc;
    ASSERT_TRUE(ParseJson(run.out, doc));
    ASSERT_EQ(doc["files"].size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(doc["files"][i]["path"].text, order[i].path) << c.keys << " row " << i;
    }
  }

  // --by-file shows the same order with the table's captions and cells,
  // and the language of each file.
  const CliRun run = Run({"--by-file", "--sort", "Lines:desc,0", src});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("File Name  Extension  Language  Lines  Code  Comment  Mixed  Blank  Path\n", 0), 0u)
      << run.out;
  const std::size_t firstRow = run.out.find('\n') + 1;
  EXPECT_EQ(run.out.substr(firstRow, run.out.find('\n', firstRow) - firstRow),
            "big.c      .c         C            33    30        3      0      0  " + src + "/");
}

TEST_F(CliTree, PathThatNamesAFileIsCountedAlone) {
  const CliRun run = Run({"--json", src + "/main.c", src + "/notes.txt", src + "/sub/"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The unmatched file is named, but it is no failure.
  EXPECT_NE(run.err.find("notes.txt"), std::string::npos) << run.err;
  EXPECT_EQ(LineCount(run.err), 1u) << run.err;
  JsonValue doc;
  ASSERT_TRUE(ParseJson(run.out, doc));
  std::vector<std::string> paths;
  for (const JsonValue& f : doc["files"].items) paths.push_back(f["path"].text);
  EXPECT_EQ(paths, (std::vector<std::string>{src + "/main.c", src + "/sub/deep.c", src + "/sub/deeper/tool.sh"}));
  const std::vector<Expected> main = Reference({src});
  const auto it = std::find_if(main.begin(), main.end(), [&](const Expected& e) { return e.record.name() == "main.c"; });
  ASSERT_NE(it, main.end());
  EXPECT_EQ(doc["files"][0]["code"].integer, it->record.codeLines);
  EXPECT_EQ(doc["files"][0]["lines"].integer, it->record.totalLines);
}

TEST_F(CliTree, MissingPathIsReportedAndTheRestIsCounted) {
  const std::string missing = dir / "no such folder";
  const CliRun table = Run({missing, src});
  EXPECT_EQ(table.status, 1);
  EXPECT_EQ(table.err, "tallyfox-cli: cannot read '" + missing + "': No such file or directory\n");
  std::vector<TableRow> rows;
  TableRow total, expectedTotal;
  ASSERT_TRUE(ParseLanguageTable(table.out, rows, total)) << table.out;
  EXPECT_EQ(rows, ExpectedRows(Reference({src}), expectedTotal));
  EXPECT_EQ(total, expectedTotal);
  EXPECT_NE(table.out.find("Note: 1 of 2 PATHs could not be read completely."), std::string::npos) << table.out;

  const CliRun json = Run({"--json", src, missing});
  EXPECT_EQ(json.status, 1);
  JsonValue doc;
  ASSERT_TRUE(ParseJson(json.out, doc));
  ASSERT_EQ(doc["errors"].size(), 1u);
  EXPECT_EQ(doc["errors"][0]["path"].text, missing);
  EXPECT_EQ(doc["errors"][0]["code"].integer, ENOENT);
  EXPECT_EQ(doc["errors"][0]["message"].text, "No such file or directory");
  EXPECT_EQ(doc["total"]["files"].integer, expectedTotal.files);
}

// A file that opens but cannot be read (this process's memory at offset 0
// gives EIO, also to root) is named, listed in the JSON errors, left out of
// every total, and the exit status says the count is incomplete.
TEST_F(CliTree, UnreadableFileIsNamedAndNotCounted) {
  const std::string link = src + "/memory.c";
  ASSERT_EQ(::symlink("/proc/self/mem", link.c_str()), 0);
  std::vector<TableRow> rows;
  TableRow total, expectedTotal;
  const std::vector<Expected> reference = Reference({src});
  std::vector<Expected> readable;
  for (const Expected& e : reference) {
    if (e.record.path != link) readable.push_back(e);
  }
  ASSERT_EQ(readable.size() + 1, reference.size());

  const CliRun table = Run({src});
  EXPECT_EQ(table.status, 1);
  EXPECT_EQ(table.err, "tallyfox-cli: cannot read '" + link + "': Input/output error; it is not counted\n");
  ASSERT_TRUE(ParseLanguageTable(table.out, rows, total)) << table.out;
  EXPECT_EQ(rows, ExpectedRows(readable, expectedTotal));
  EXPECT_EQ(total, expectedTotal);
  EXPECT_NE(table.out.find("Note: 1 file could not be read and is not counted.\n"), std::string::npos) << table.out;
  EXPECT_EQ(table.out.find("PATH"), std::string::npos) << table.out;

  const CliRun json = Run({"--json", src});
  EXPECT_EQ(json.status, 1);
  JsonValue doc;
  ASSERT_TRUE(ParseJson(json.out, doc));
  ASSERT_EQ(doc["errors"].size(), 1u);
  EXPECT_EQ(doc["errors"][0]["path"].text, link);
  EXPECT_EQ(doc["errors"][0]["code"].integer, EIO);
  EXPECT_EQ(doc["total"]["files"].integer, static_cast<int64_t>(readable.size()));
  for (std::size_t i = 0; i < doc["files"].size(); ++i) EXPECT_NE(doc["files"][i]["path"].text, link);
}

TEST_F(CliTree, UnreadableSubfolderIsNamedAndEndsItsPath) {
  if (RunningAsRoot()) GTEST_SKIP() << "root reads every folder";
  ASSERT_EQ(::chmod((src + "/sub").c_str(), 0), 0);
  const CliRun run = Run({src, lib});
  ::chmod((src + "/sub").c_str(), 0755);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tallyfox-cli: cannot read '" + src + "/sub': Permission denied; the rest of '" + src +
                         "' was not counted\n");
  EXPECT_NE(run.out.find("Note: 1 of 2 PATHs"), std::string::npos) << run.out;
}

TEST_F(CliTree, DataFileProblemsNameTheFileAndWhatIsWrong) {
  const std::string truncated = dir.Write("bad/truncated.xml", std::string(kGrammarXml).substr(0, 300));
  const std::string noLanguages =
      dir.Write("bad/empty.xml", "<?xml version=\"1.0\" ?>\n<header version=\"1.0.1.183\" />\n");
  const std::string nothingTicked = dir.Write(
      "bad/unticked.xml",
      "<?xml version=\"1.0\" ?>\n<header version=\"1.0.1.183\" />\n<root text=\"File Types\" type=\"\" "
      "checked=\"1\">\n<language text=\"C\" type=\"201\" checked=\"1\">\n<file text=\"C\" type=\"*.c\" "
      "checked=\"1\" />\n</language>\n</root>\n");
  const std::string notXml = dir.Write("bad/filters.xml", "<root text=\"x\"><language></root>\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> errParts;
  };
  const std::vector<Case> cases = {
      {{"--grammar", truncated}, {"cannot read the languages from '" + truncated + "': ", "line "}},
      {{"--grammar", dir / "bad/none.xml"}, {dir / "bad/none.xml", "No such file or directory"}},
      {{"--grammar", noLanguages}, {"'" + noLanguages + "' holds no languages"}},
      {{"--filters", notXml}, {"cannot read the file types from '" + notXml + "': ", "line "}},
      {{"--filters", noLanguages}, {"'" + noLanguages + "': no root element"}},
      {{"--filters", nothingTicked}, {nothingTicked, "nothing to count"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(src);
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, 1) << Shown(args) << run.err;
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    for (const std::string& part : c.errParts) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

TEST_F(CliTree, OddFileNamesGiveValidJsonAndAPlainTable) {
  dir.Write("odd/bad\xff.c", "int a;\n");
  dir.Write("odd/line\nbreak.c", "int b;\n");
  dir.Write("odd/q\"uo\\te,comma.c", "int c;\n");
  dir.Write("odd/esc\x1b[31m.c", "int d;\n");
  const CliRun json = Run({"--json", dir / "odd"});
  ASSERT_EQ(json.status, 0) << json.err;
  JsonValue doc;
  ASSERT_TRUE(ParseJson(json.out, doc)) << json.out;
  std::set<std::string> names;
  for (const JsonValue& f : doc["files"].items) names.insert(f["name"].text);
  EXPECT_EQ(names, (std::set<std::string>{"bad\xef\xbf\xbd.c", "line\nbreak.c", "q\"uo\\te,comma.c", "esc\x1b[31m.c"}));

  // A terminal gets no control bytes, and every file stays on one line.
  const CliRun table = Run({"--by-file", dir / "odd"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(LineCount(table.out), 7u) << table.out;  // header, four files, rule, Total
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos);
  EXPECT_NE(table.out.find("line?break.c"), std::string::npos) << table.out;
}

TEST_F(CliTree, ReportAndOutputFailuresAreReported) {
  // A report into a folder that does not exist: the count is still shown.
  const std::string nowhere = dir / "missing/report.csv";
  CliRun run = Run({"--report", "csv", "-o", nowhere, src});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(LineCount(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find(nowhere), std::string::npos) << run.err;
  EXPECT_EQ(run.out.rfind("Language", 0), 0u);

  // A folder is no report.
  run = Run({"--report", "html", "-o", src, src});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("it is a folder"), std::string::npos) << run.err;

  // An existing, longer file is replaced whole, and keeps its permissions.
  const std::string existing = dir.Write("old.csv", std::string(100000, 'x'));
  ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
  run = Run({"--report", "csv", "-o", existing, src});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string replaced = ReadFile(existing);
  EXPECT_EQ(replaced.rfind("File Name,Extension,", 0), 0u);
  EXPECT_EQ(replaced.find("xxxx"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(existing.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // Standard output that cannot be written.
  CliLaunch full;
  full.args = Args({src});
  full.stdoutPath = "/dev/full";
  run = RunCli(full);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write to standard output: No space left on device"), std::string::npos) << run.err;
}

// The binary in an application folder of its own: bin/ beside dat/.
class CliAppFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    program = dir.MakeDir("app/bin") + "/tallyfox-cli";
    PlaceProgram(program);
    dir.Write("app/dat/default/lang_grammar.xml", kGrammarXml);
    dir.Write("app/dat/default/filter_tree.xml", kFiltersXml);
    src = dir.MakeDir("src");
    dir.Write("src/a.c", "int a;\n");
    dir.Write("src/b.sh", "echo\n");
    dir.Write("src/sub/c.c", "int c;\n");
  }

  // Every file below dat/ with its content.
  std::map<std::string, std::string> DataFiles() const {
    std::map<std::string, std::string> files;
    std::vector<std::string> folders = {dir / "app/dat"};
    while (!folders.empty()) {
      const std::string folder = folders.back();
      folders.pop_back();
      DIR* d = ::opendir(folder.c_str());
      if (!d) continue;
      while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (brindle::IsDirectory(path)) {
          folders.push_back(path);
        } else {
          files[path] = ReadFile(path);
        }
      }
      ::closedir(d);
    }
    return files;
  }

  CliRun RunApp(std::vector<std::string> args) const { return RunWithConfig(program, dir / "config", std::move(args)); }

  TempDir dir;
  std::string program;
  std::string src;
};

TEST_F(CliAppFolder, DefaultsComeFromTheApplicationDataWhichStaysUntouched) {
  // The shipped copies alone: every ticked type, subfolders searched.
  CliRun run = RunApp({"--json", src});
  ASSERT_EQ(run.status, 0) << run.err;
  JsonValue doc;
  ASSERT_TRUE(ParseJson(run.out, doc));
  EXPECT_EQ(doc["total"]["files"].integer, 3);

  // A user copy of the filter tree with only C ticked, and preferences
  // without subfolders: both are used.
  std::string userFilters = kFiltersXml;
  const std::string shell = "<file text=\"Shell\" type=\"*.sh:Makefile.\" checked=\"3\" />";
  userFilters.replace(userFilters.find(shell), shell.size(),
                      "<file text=\"Shell\" type=\"*.sh:Makefile.\" checked=\"1\" />");
  dir.Write("app/dat/user/filter_tree.xml", userFilters);
  dir.Write("app/dat/user/preferences.ini", "[Options]\nSearchIncludeSubFolders=0\nStatisticsMode=7\n");
  const std::map<std::string, std::string> before = DataFiles();
  run = RunApp({"--json", src});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(ParseJson(run.out, doc));
  ASSERT_EQ(doc["files"].size(), 1u) << run.out;
  EXPECT_EQ(doc["files"][0]["name"].text, "a.c");

  // The options on the command line win over the preferences.
  run = RunApp({"--json", "--subfolders", src});
  ASSERT_TRUE(ParseJson(run.out, doc));
  EXPECT_EQ(doc["files"].size(), 2u) << run.out;

  // Nothing below dat/ was written, created or removed.
  EXPECT_EQ(DataFiles(), before);
}

TEST_F(CliAppFolder, DefaultsIgnoresTheUserCopiesAndVerboseNamesWhatWasRead) {
  const CliRun shipped = RunApp({"--json", src});
  ASSERT_EQ(shipped.status, 0) << shipped.err;
  std::string userFilters = kFiltersXml;
  const std::string shell = "<file text=\"Shell\" type=\"*.sh:Makefile.\" checked=\"3\" />";
  userFilters.replace(userFilters.find(shell), shell.size(),
                      "<file text=\"Shell\" type=\"*.sh:Makefile.\" checked=\"1\" />");
  const std::string userTree = dir.Write("app/dat/user/filter_tree.xml", userFilters);
  const std::string preferences =
      dir.Write("app/dat/user/preferences.ini", "[Options]\nSearchIncludeSubFolders=0\nStatisticsMode=7\n");
  const std::map<std::string, std::string> before = DataFiles();

  const CliRun user = RunApp({"--json", src});
  ASSERT_EQ(user.status, 0) << user.err;
  EXPECT_NE(user.out, shipped.out);
  EXPECT_TRUE(user.err.empty()) << user.err;
  const CliRun defaults = RunApp({"--json", "--defaults", src});
  ASSERT_EQ(defaults.status, 0) << defaults.err;
  EXPECT_EQ(defaults.out, shipped.out);

  // --verbose changes nothing but standard error, where each file read is
  // named with the reason it was chosen.
  const CliRun verbose = RunApp({"--json", "-v", src});
  EXPECT_EQ(verbose.out, user.out);
  for (const std::string& part : {"'" + userTree + "' (the user's copy)",
                                 "'" + dir / "app/dat/default/lang_grammar.xml" + "' (the shipped copy)",
                                 "'" + preferences + "': StatisticsMode 7, subfolders off"}) {
    EXPECT_NE(verbose.err.find(part), std::string::npos) << part << "\n" << verbose.err;
  }
  const CliRun both = RunApp({"--json", "--verbose", "--defaults", src});
  EXPECT_EQ(both.out, shipped.out);
  EXPECT_NE(both.err.find("preferences.ini not read (--defaults)"), std::string::npos) << both.err;
  EXPECT_NE(both.err.find("'" + dir / "app/dat/default/filter_tree.xml" + "' (the shipped copy, --defaults)"),
            std::string::npos)
      << both.err;
  EXPECT_EQ(both.err.find(userTree), std::string::npos) << both.err;
  EXPECT_EQ(DataFiles(), before);
}

TEST_F(CliAppFolder, BrokenShippedGrammarIsNamed) {
  dir.Write("app/dat/default/lang_grammar.xml", "<lang_grammars><lang_grammar name=\"C\"");
  const CliRun run = RunApp({src});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(dir / "app/dat/default/lang_grammar.xml"), std::string::npos) << run.err;
}

TEST_F(CliTree, InterruptStopsTheCountCleanly) {
  // Enough files that the count is still running when the signal comes.
  for (int i = 0; i < 6000; ++i) dir.Write("src/many/f" + std::to_string(i) + ".c", "int a;\n// b\n\n");
  const std::string report = dir / "report.csv";

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const char* slaveName = ::ptsname(master);
  ASSERT_NE(slaveName, nullptr);
  const int slave = ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);

  CliLaunch launch;
  launch.args = Args({"-j", "1", "--report", "csv", "-o", report, src});
  launch.args.erase(std::find(launch.args.begin(), launch.args.end(), "-q"));  // the progress line is wanted
  launch.terminalSlave = slave;
  launch.terminalMaster = master;
  bool sent = false;
  launch.onOutput = [&sent](int pid, const CliRun& soFar) {
    if (!sent && soFar.terminal.find("Processing - ") != std::string::npos) {
      ::kill(pid, SIGINT);
      sent = true;
    }
  };
  const CliRun run = RunCli(launch);
  ::close(master);

  ASSERT_TRUE(sent) << "the count phase never showed: " << run.terminal;
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_FALSE(brindle::FileExists(report));
  // The line showed what the progress dialog shows and was cleared at the end.
  EXPECT_NE(run.terminal.find("Start To Count..."), std::string::npos);
  ASSERT_GE(run.terminal.size(), 4u);
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - 4), "\r\x1b[K");
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

// Files that are not text are named and left out; UTF-16 text is counted.
TEST_F(CliTree, FilesThatAreNotTextAreSkippedAndUtf16IsCounted) {
  const std::string folder = dir.MakeDir("encodings");
  dir.Write("encodings/blob.c", std::string("int x;\n\0\0\0\x01", 11));
  dir.Write("encodings/plain.c", "int x; // c\n\nint y;\n");
  // The same text in UTF-16, little-endian and big-endian, with their marks.
  std::string le("\xFF\xFE", 2), be("\xFE\xFF", 2);
  for (char c : std::string("int x; // c\n\nint y;\n")) {
    le += c;
    le += '\0';
    be += '\0';
    be += c;
  }
  dir.Write("encodings/wide_le.c", le);
  dir.Write("encodings/wide_be.c", be);

  const CliRun json = Run({"--json", folder});
  ASSERT_EQ(json.status, 0) << json.err;
  JsonValue doc;
  ASSERT_TRUE(ParseJson(json.out, doc)) << json.out;
  const JsonValue& skipped = doc["skipped"];
  ASSERT_EQ(skipped.size(), 1u) << json.out;
  EXPECT_EQ(skipped[0]["path"].text, folder + "/blob.c");
  EXPECT_EQ(skipped[0]["reason"].text, "not text");
  const JsonValue& files = doc["files"];
  ASSERT_EQ(files.size(), 3u) << json.out;
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i]["lines"].integer, 3) << files[i]["path"].text;
    EXPECT_EQ(files[i]["code"].integer, 2) << files[i]["path"].text;
    EXPECT_EQ(files[i]["blank"].integer, 1) << files[i]["path"].text;
  }

  const CliRun table = Run({folder});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("Note: 1 file is not text and was skipped.\n"), std::string::npos) << table.out;
  EXPECT_NE(table.err.find("'" + folder + "/blob.c' is not text"), std::string::npos) << table.err;
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

// Lines of several MiB, longer than the reader's block, count as the rules
// say through the whole program (their memory is measured by the long-line
// benchmark).
TEST_F(CliTree, LinesOfSeveralMegabytesCountAsTheRulesSay) {
  const std::string folder = dir.MakeDir("lines");
  std::string code;
  while (code.size() < (6u << 20)) code += "int a; ";
  dir.Write("lines/long.c", code + "/* open\nstill */ x = 1;\n");
  std::string white;
  while (white.size() < (3u << 20)) white += " \t";
  dir.Write("lines/blank.c", white + "\r\nint y;\n");
  dir.Write("lines/run.sh", "echo " + std::string(4u << 20, 'x') + " \"open" + std::string(3u << 20, ' ') + "\n" +
                                std::string(2u << 20, ' ') + "\nend\" # c\n");
  std::string wide("\xFF\xFE", 2);
  for (char c : "x = 1;" + std::string(2u << 20, ' ') + "// c\n") {
    wide += c;
    wide += '\0';
  }
  dir.Write("lines/wide.c", wide);

  const CliRun json = Run({"--json", folder});
  ASSERT_EQ(json.status, 0) << json.err;
  JsonValue doc;
  ASSERT_TRUE(ParseJson(json.out, doc)) << json.out;
  struct Want {
    const char* name;
    int64_t lines, code, comment, mixed, blank;
  };
  const Want wants[] = {
      {"blank.c", 2, 1, 0, 0, 1},
      {"long.c", 2, 2, 2, 2, 0},
      {"run.sh", 3, 2, 1, 1, 1},
      {"wide.c", 1, 1, 1, 1, 0},
  };
  const JsonValue& files = doc["files"];
  ASSERT_EQ(files.size(), std::size(wants)) << json.out;
  for (const Want& w : wants) {
    std::size_t i = 0;
    while (i < files.size() && files[i]["path"].text != folder + "/" + w.name) ++i;
    ASSERT_LT(i, files.size()) << w.name << " not counted: " << json.out;
    const JsonValue& f = files[i];
    EXPECT_EQ(f["lines"].integer, w.lines) << w.name;
    EXPECT_EQ(f["code"].integer, w.code) << w.name;
    EXPECT_EQ(f["comment"].integer, w.comment) << w.name;
    EXPECT_EQ(f["mixed"].integer, w.mixed) << w.name;
    EXPECT_EQ(f["blank"].integer, w.blank) << w.name;
  }
}

}  // namespace
}  // namespace cli_test
