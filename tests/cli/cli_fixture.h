#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli_process.h"
#include "engine/file_statistics.h"
#include "support/temp_dir.h"

namespace cli_test {

// A grammar file and a filter tree of the tests' own, so that nothing
// depends on the shipped languages.
extern const char* const kGrammarXml;
extern const char* const kFiltersXml;

// One file as the core counts it, with its rule's language.
struct Expected {
  FileStatistics record;
  int32_t type = 0;
  std::string language;
};

// What the count job gives for these folders: the walk of each folder with
// the rules of the filter tree, every matched file counted on its own.
std::vector<Expected> ReferenceCount(const std::string& grammarPath, const std::string& filtersPath,
                                     const std::vector<std::string>& folders, bool subfolders, int32_t mode);

// One row of the per-language table.
struct TableRow {
  std::string name;
  int64_t files = 0, lines = 0, code = 0, comment = 0, mixed = 0, blank = 0;
  bool operator==(const TableRow&) const = default;
};
// The language rows and the Total row of the default output; false when the
// text does not have the table's shape.
bool ParseLanguageTable(const std::string& text, std::vector<TableRow>& rows, TableRow& total);

// The built program at `to` (a hard link, else a copy), executable: the
// program of an application folder of a test's own.
void PlaceProgram(const std::string& to);
// Runs `program` with `args` and a configuration folder of the test's own
// (`config`), not that of whoever runs the tests.
CliRun RunWithConfig(const std::string& program, const std::string& config, std::vector<std::string> args);

// Replaces every time stamp "YYYY-MM-DD HH:MM:SS" with a fixed text.
std::string WithoutTimeStamps(std::string text);

// A source tree of several languages, with files that must not be counted
// (unticked types, hidden folders, names no rule accepts).
class CliTree : public ::testing::Test {
 protected:
  void SetUp() override;

  // The program with the test's data files, mode 255, subfolders, no progress.
  std::vector<std::string> Args(std::vector<std::string> extra) const;
  CliRun Run(std::vector<std::string> extra) const { return RunCli(Args(std::move(extra))); }
  std::vector<Expected> Reference(const std::vector<std::string>& folders, bool subfolders = true) const {
    return ReferenceCount(grammar, filters, folders, subfolders, 255);
  }

  testing_support::TempDir dir;
  std::string grammar;
  std::string filters;
  std::string src;  // the tree
  std::string lib;  // a second, small tree
};

}  // namespace cli_test
