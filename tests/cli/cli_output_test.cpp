// tallyfox-cli run as a program: choosing languages, the output formats,
// the per-file table, the counting rules and which settings are read.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "json_value.h"

namespace cli_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// RFC 4180 read back: quoted fields may hold commas, quotes and line feeds.
// False on anything else than LF line ends or a stray quote.
bool ParseCsv(const std::string& text, Rows& rows) {
  rows.clear();
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  bool quoted = false;
  while (i < text.size()) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        i += 2;
        continue;
      }
      if (c == '"') {
        quoted = false;
        ++i;
        if (i < text.size() && text[i] != ',' && text[i] != '\n') return false;
        continue;
      }
      field += c;
      ++i;
      continue;
    }
    if (c == '"') {
      if (!field.empty()) return false;
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      row.push_back(field);
      field.clear();
      rows.push_back(row);
      row.clear();
    } else if (c == '\r') {
      return false;
    } else {
      field += c;
    }
    ++i;
  }
  return !quoted && field.empty() && row.empty() && !rows.empty();
}

// A GitHub table: header, alignment line, rows; cells unescaped.
bool ParseMarkdown(const std::string& text, Rows& rows, std::vector<std::string>& alignment) {
  rows.clear();
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return false;
    const std::string l = text.substr(start, end - start);
    start = end + 1;
    if (l.size() < 2 || l.front() != '|' || l.back() != '|') return false;
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t k = 1; k < l.size(); ++k) {
      if (l[k] == '\\' && k + 1 < l.size()) {
        cell += l[++k];
      } else if (l[k] == '|') {
        if (cell.size() < 2 || cell.front() != ' ' || cell.back() != ' ') return false;
        cells.push_back(cell.substr(1, cell.size() - 2));
        cell.clear();
      } else {
        cell += l[k];
      }
    }
    if (line++ == 1) {
      alignment = cells;
    } else {
      rows.push_back(cells);
    }
  }
  return line >= 2;
}

std::map<std::string, TableRow> ByName(const std::vector<TableRow>& rows) {
  std::map<std::string, TableRow> out;
  for (const TableRow& row : rows) out[row.name] = row;
  return out;
}

TableRow Sum(const std::vector<Expected>& files, const std::string& name) {
  TableRow row{name};
  for (const Expected& e : files) {
    ++row.files;
    row.lines += e.record.totalLines;
    row.code += e.record.codeLines;
    row.comment += e.record.commentLines;
    row.mixed += e.record.mixedLines;
    row.blank += e.record.blankLines;
  }
  return row;
}

TEST_F(CliTree, LangAndExcludeLangChooseTheLanguages) {
  const std::vector<Expected> all = Reference({src});
  std::vector<TableRow> rows;
  TableRow total;
  ASSERT_TRUE(ParseLanguageTable(Run({src}).out, rows, total));
  const std::map<std::string, TableRow> plain = ByName(rows);
  ASSERT_TRUE(plain.count("C") && plain.count("Script")) << Run({src}).out;

  // Letter case does not matter; an unticked language (Notes, *.txt) is
  // counted when named.
  CliRun run = Run({"--lang", "c, NOTES", src});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(ParseLanguageTable(run.out, rows, total)) << run.out;
  std::map<std::string, TableRow> chosen = ByName(rows);
  EXPECT_EQ(chosen.size(), 2u) << run.out;
  EXPECT_EQ(chosen["C"], plain.at("C"));
  EXPECT_EQ(chosen["Notes"].files, 1);
  EXPECT_EQ(total.files, plain.at("C").files + 1);

  // --exclude-lang leaves the others as they were.
  run = Run({"--exclude-lang", "script", src});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(ParseLanguageTable(run.out, rows, total)) << run.out;
  std::map<std::string, TableRow> expected = plain;
  expected.erase("Script");
  EXPECT_EQ(ByName(rows), expected);
  std::vector<Expected> withoutScript;
  for (const Expected& e : all) {
    if (e.language != "Script") withoutScript.push_back(e);
  }
  EXPECT_EQ(total, Sum(withoutScript, "Total"));

  // --lang and --exclude-lang together: the named ones but the excluded.
  run = Run({"--lang", "C,Script", "--exclude-lang", "Script", src});
  ASSERT_TRUE(ParseLanguageTable(run.out, rows, total)) << run.out;
  EXPECT_EQ(ByName(rows), (std::map<std::string, TableRow>{{"C", plain.at("C")}}));

  // Unknown names are usage errors that suggest what was meant.
  struct Case {
    std::vector<std::string> args;
    const char* part;
  };
  const std::vector<Case> cases = {
      {{"--lang", "Scrpt", src}, "did you mean 'Script'"},
      {{"--lang", "C,Nots", src}, "no language 'Nots'; did you mean 'Notes'"},
      {{"--exclude-lang", "Cobol", src}, "--list-languages"},
      {{"--lang", "C,,Script", src}, "comma-separated"},
  };
  for (const Case& c : cases) {
    run = Run(c.args);
    EXPECT_EQ(run.status, 2) << c.args[1];
    EXPECT_NE(run.err.find(c.part), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
  // Excluding every ticked language leaves nothing to count.
  run = Run({"--exclude-lang", "C,Script", src});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("nothing to count"), std::string::npos) << run.err;
}

TEST_F(CliTree, ListLanguagesShowsTypesTicksAndPatterns) {
  const CliRun json = Run({"--list-languages", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  JsonValue doc;
  ASSERT_TRUE(ParseJson(json.out, doc)) << json.out;
  struct Want {
    int64_t type;
    const char* name;
    const char* ticked;
    std::vector<std::string> patterns;
  };
  // C's group is partly ticked: its unticked *.inl does not lead to it.
  const std::vector<Want> want = {{201, "C", "partly", {"*.c", "*.h"}},
                                  {10002, "Script", "yes", {"*.sh", "Makefile."}},
                                  {10003, "Notes", "no", {"*.txt"}}};
  ASSERT_EQ(doc.size(), want.size()) << json.out;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(doc[i]["type"].integer, want[i].type);
    EXPECT_EQ(doc[i]["name"].text, want[i].name);
    EXPECT_EQ(doc[i]["ticked"].text, want[i].ticked);
    std::vector<std::string> patterns;
    for (const JsonValue& p : doc[i]["patterns"].items) patterns.push_back(p.text);
    EXPECT_EQ(patterns, want[i].patterns) << want[i].name;
  }

  // The table and the CSV say the same.
  const CliRun table = Run({"--list-languages"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("10002  Script    yes     *.sh Makefile.\n"), std::string::npos) << table.out;
  Rows csv;
  ASSERT_TRUE(ParseCsv(Run({"--list-languages", "--format", "csv"}).out, csv));
  ASSERT_EQ(csv.size(), want.size() + 1);
  EXPECT_EQ(csv[1], (std::vector<std::string>{"201", "C", "partly", "*.c *.h"}));

  // Options that would choose other lines are refused, not ignored.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--list-languages", src},
                                               std::vector<std::string>{"--list-languages", "--lang", "C"},
                                               std::vector<std::string>{"--list-languages", "--exclude-lang", "C"}}) {
    const CliRun run = Run(args);
    EXPECT_EQ(run.status, 2) << args[1];
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(CliTree, InterpreterItemsAreListedAndCountedByLang) {
  // Scripts also takes scripts run by sh; the group of Notes is unticked
  // and takes those run by notes.
  std::string tree = kFiltersXml;
  const std::string shell = "<file text=\"Shell\" type=\"*.sh:Makefile.\" checked=\"3\" />";
  tree.replace(tree.find(shell), shell.size(), shell + "<file text=\"sh scripts\" type=\"#!sh\" checked=\"3\" />");
  const std::string notes = "<file text=\"Notes\" type=\"*.txt\" checked=\"1\" />";
  tree.replace(tree.find(notes), notes.size(), notes + "<file text=\"n\" type=\"#!notes:#!memo\" checked=\"1\" />");
  const std::string withInterpreters = dir.Write("data/interpreters.xml", tree);
  dir.Write("scripts/runme", "#!/bin/sh\necho hi\n");
  dir.Write("scripts/remember", "#!/usr/bin/env memo\n; a\n");

  JsonValue doc;
  const CliRun list = Run({"--filters", withInterpreters, "--list-languages", "--json"});
  ASSERT_TRUE(ParseJson(list.out, doc)) << list.out;
  ASSERT_EQ(doc.size(), 3u);
  EXPECT_EQ(doc[1]["interpreters"].size(), 1u);
  EXPECT_EQ(doc[1]["interpreters"][0].text, "sh");
  ASSERT_EQ(doc[2]["interpreters"].size(), 2u);
  EXPECT_EQ(doc[2]["interpreters"][1].text, "memo");
  EXPECT_NE(Run({"--filters", withInterpreters, "--list-languages"}).out.find("*.sh Makefile. #!sh\n"),
            std::string::npos);

  // --lang counts the unticked language's scripts by their first line.
  const CliRun run = Run({"--filters", withInterpreters, "--lang", "notes", "--json", dir / "scripts"});
  ASSERT_TRUE(ParseJson(run.out, doc)) << run.out << run.err;
  ASSERT_EQ(doc["files"].size(), 1u) << run.out;
  EXPECT_EQ(doc["files"][0]["name"].text, "remember");
  EXPECT_EQ(doc["files"][0]["language"].text, "Notes");
}

TEST_F(CliTree, FormatsCarryTheSameNumbers) {
  std::vector<TableRow> rows;
  TableRow total;
  const CliRun table = Run({src, lib});
  ASSERT_TRUE(ParseLanguageTable(table.out, rows, total)) << table.out;

  // Language tables: header, the languages in the table's order, Total.
  for (const std::string format : {"csv", "markdown"}) {
    const CliRun run = Run({"--format", format, src, lib});
    ASSERT_EQ(run.status, 0) << run.err;
    Rows cells;
    std::vector<std::string> alignment;
    ASSERT_TRUE(format == "csv" ? ParseCsv(run.out, cells) : ParseMarkdown(run.out, cells, alignment)) << run.out;
    ASSERT_EQ(cells.size(), rows.size() + 2) << run.out;
    EXPECT_EQ(cells[0], (std::vector<std::string>{"Language", "Files", "Lines", "Code", "Comment", "Mixed", "Blank"}));
    for (std::size_t i = 0; i <= rows.size(); ++i) {
      const TableRow& want = i < rows.size() ? rows[i] : total;
      const std::vector<std::string> line = {want.name,
                                             std::to_string(want.files),
                                             std::to_string(want.lines),
                                             std::to_string(want.code),
                                             std::to_string(want.comment),
                                             std::to_string(want.mixed),
                                             std::to_string(want.blank)};
      EXPECT_EQ(cells[i + 1], line) << format;
    }
    if (format == "markdown") {
      EXPECT_EQ(alignment, (std::vector<std::string>{"---", "---:", "---:", "---:", "---:", "---:", "---:"}));
    }
  }
  // --json is short for --format json; the two cannot disagree.
  EXPECT_EQ(Run({"--format", "json", src}).out, Run({"--json", src}).out);
  EXPECT_EQ(Run({"--json", "--format", "csv", src}).status, 2);
  EXPECT_EQ(Run({"--format", "yaml", src}).status, 2);

  // Odd file names survive CSV unchanged and keep Markdown to one row each.
  dir.Write("odd/q\"uo\\te,comma.c", "int c;\n");
  dir.Write("odd/line\nbreak.c", "int b;\n");
  dir.Write("odd/pipe|star*.c", "int p;\n");
  Rows cells;
  ASSERT_TRUE(ParseCsv(Run({"--by-file", "--format", "csv", dir / "odd"}).out, cells));
  std::set<std::string> names;
  for (std::size_t i = 1; i + 1 < cells.size(); ++i) names.insert(cells[i][0]);
  EXPECT_EQ(names, (std::set<std::string>{"q\"uo\\te,comma.c", "line\nbreak.c", "pipe|star*.c"}));
  std::vector<std::string> alignment;
  const CliRun md = Run({"--by-file", "--format", "markdown", dir / "odd"});
  ASSERT_TRUE(ParseMarkdown(md.out, cells, alignment)) << md.out;
  names.clear();
  for (std::size_t i = 1; i + 1 < cells.size(); ++i) names.insert(cells[i][0]);
  EXPECT_EQ(names, (std::set<std::string>{"q\"uo\\te,comma.c", "line?break.c", "pipe|star*.c"}));
}

TEST_F(CliTree, ByFileListsPathOrderWithLanguageAndTotal) {
  const std::vector<Expected> files = Reference({src, lib});
  std::vector<const Expected*> byPath;
  for (const Expected& e : files) byPath.push_back(&e);
  std::sort(byPath.begin(), byPath.end(),
            [](const Expected* a, const Expected* b) { return a->record.path < b->record.path; });

  Rows cells;
  CliRun run = Run({"--by-file", "--format", "csv", lib, src});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(ParseCsv(run.out, cells));
  ASSERT_EQ(cells.size(), files.size() + 2);
  EXPECT_EQ(cells[0], (std::vector<std::string>{"File Name", "Extension", "Language", "Lines", "Code", "Comment",
                                                "Mixed", "Blank", "Path"}));
  for (std::size_t i = 0; i < byPath.size(); ++i) {
    const FileStatistics& r = byPath[i]->record;
    EXPECT_EQ(cells[i + 1], (std::vector<std::string>{std::string(r.name()), std::string(r.extension()), byPath[i]->language,
                                                      std::to_string(r.totalLines), std::to_string(r.codeLines),
                                                      std::to_string(r.commentLines), std::to_string(r.mixedLines),
                                                      std::to_string(r.blankLines), std::string(r.folder())}));
  }
  const TableRow sum = Sum(files, "Total");
  EXPECT_EQ(cells.back(), (std::vector<std::string>{"Total", "", "", std::to_string(sum.lines),
                                                    std::to_string(sum.code), std::to_string(sum.comment),
                                                    std::to_string(sum.mixed), std::to_string(sum.blank),
                                                    std::to_string(sum.files) + " files"}));

  // The biggest files by code; the Total row stays the total of all.
  std::vector<const Expected*> byCode = byPath;
  std::stable_sort(byCode.begin(), byCode.end(),
                   [](const Expected* a, const Expected* b) { return a->record.codeLines > b->record.codeLines; });
  run = Run({"--by-file", "--sort", "Code:desc,File Name", "--limit", "2", "--format", "csv", src, lib});
  ASSERT_TRUE(ParseCsv(run.out, cells));
  ASSERT_EQ(cells.size(), 4u) << run.out;
  EXPECT_EQ(cells[1][0], byCode[0]->record.name());
  EXPECT_EQ(std::stoi(cells[2][4]), byCode[1]->record.codeLines);
  EXPECT_EQ(cells[3][8], std::to_string(sum.files) + " files");

  // The language table and the JSON files are cut the same way.
  std::vector<TableRow> rows;
  TableRow total;
  ASSERT_TRUE(ParseLanguageTable(Run({"--limit", "1", src, lib}).out, rows, total));
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(total, sum);
  JsonValue doc;
  ASSERT_TRUE(ParseJson(Run({"--json", "--limit", "3", src}).out, doc));
  EXPECT_EQ(doc["files"].size(), 3u);
  EXPECT_EQ(Run({"--limit", "0", src}).status, 2);
}

TEST_F(CliTree, MixedSetsTheModeBitsAndTheTableSaysWhichRulesCounted) {
  // A line of code with a comment, a blank line in a block comment.
  dir.Write("mixed/m.c", "int a; // b\n/*\n\n*/\n");
  struct Case {
    std::vector<std::string> args;
    int32_t mode;  // what the options amount to
  };
  const std::vector<Case> cases = {
      {{"--mixed", "both"}, 255},
      {{"--mixed", "code"}, 251},
      {{"--mixed", "comment"}, 253},
      {{"--mixed", "separate"}, 249},
      {{"--mode", "1", "--mixed", "both"}, 7},
  };
  for (const Case& c : cases) {
    std::vector<std::string> named = c.args;
    named.push_back(dir / "mixed");
    const CliRun run = Run(named);
    ASSERT_EQ(run.status, 0) << run.err;
    const CliRun numbered = Run({"--mode", std::to_string(c.mode), dir / "mixed"});
    EXPECT_EQ(run.out, numbered.out) << c.mode;
    const std::vector<Expected> expected = ReferenceCount(grammar, filters, {dir / "mixed"}, true, c.mode);
    std::vector<TableRow> rows;
    TableRow total;
    ASSERT_TRUE(ParseLanguageTable(run.out, rows, total)) << run.out;
    EXPECT_EQ(total, Sum(expected, "Total")) << c.mode;
    // The last line names the rules unless they are the shipped ones.
    const std::size_t last = run.out.rfind('\n', run.out.size() - 2) + 1;
    const std::string lastLine = run.out.substr(last);
    EXPECT_EQ(lastLine.rfind("Counting rules (mode " + std::to_string(c.mode), 0) == 0, c.mode != 255) << run.out;
    JsonValue doc;
    ASSERT_TRUE(ParseJson(Run({"--json", "--mode", std::to_string(c.mode), dir / "mixed"}).out, doc));
    EXPECT_EQ(doc["mode"].integer, c.mode);
  }
  const CliRun separate = Run({"--mixed", "separate", dir / "mixed"});
  EXPECT_NE(separate.out.find("counts only in Mixed"), std::string::npos) << separate.out;
  EXPECT_EQ(Run({"--mixed", "half", src}).status, 2);

  // --help names each bit.
  const CliRun help = Run({"--help"});
  for (const char* bit : {"\n  1   ", "\n  2   ", "\n  4   ", "\n  8   ", "\n  16  "}) {
    EXPECT_NE(help.out.find(bit), std::string::npos) << bit;
  }
}

}  // namespace
}  // namespace cli_test
