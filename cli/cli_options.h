#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asked for.
struct CliOptions {
  std::vector<std::string> paths;
  std::optional<std::string> grammarFile;
  std::optional<std::string> filtersFile;
  std::optional<int32_t> mode;
  std::optional<bool> subfolders;
  bool byFile = false;
  std::string sortKeys;
  bool json = false;
  std::string report;  // "", "csv", "xls", "xml" or "html"
  std::optional<std::string> output;
  int jobs = 0;  // 0: the processors this process may run on
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// Parses argv (without argv[0]). On a usage error returns false with a
// one-line message in `error`.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error);

// One sort key of --sort: a column index and its direction; without a
// direction the column sorts the way a click on its header first does.
struct CliSortKey {
  int column = 0;
  std::optional<bool> descending;
};

// Parses --sort KEYS against the result table's captions (matched without
// letter case) or column indices, each optionally followed by :asc or :desc.
// Each column may appear once.
bool ParseSortKeys(const std::string& text, const std::vector<std::string>& captions,
                   std::vector<CliSortKey>& keys, std::string& error);

const char* CliUsage();
