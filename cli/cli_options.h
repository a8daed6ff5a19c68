#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
  bool listOptions = false;
  std::string command;  // "" for a count, or a subcommand of CliCommandTable()
  std::vector<std::string> languages;         // --lang, as given
  std::vector<std::string> excludedLanguages;  // --exclude-lang, as given
  std::string format;  // "table", "json", "csv" or "markdown"; "" until given
  std::optional<int64_t> limit;
  std::optional<std::string> mixed;  // "code", "comment", "both" or "separate"
  bool listLanguages = false;
  bool verbose = false;
  bool defaults = false;

  // The output format in force: --format, --json or the table.
  const std::string& OutputFormat() const;
  std::optional<bool> gitIgnore;
  std::optional<bool> eachFileOnce;
  std::optional<bool> detect;  // choose the language of shared names by content
  std::vector<std::string> excludeDirs;
  std::vector<std::string> excludeGlobs;
  std::optional<std::string> rev;  // count this Git revision of each PATH
};

// The StatisticsMode with the mixed-line bits set as --mixed names them
// (unchanged without --mixed).
int32_t ApplyMixedOption(int32_t mode, const std::optional<std::string>& mixed);

// Every option is one entry of this table: the parser, --help and the
// hidden --list-options (for shell completions and the manual page) are
// all made from it, so a new option is added here and nowhere else.
struct CliOptionSpec {
  const char* longName;   // "--jobs"
  const char* shortName;  // "-j", or nullptr
  const char* valueName;  // "N", or nullptr for an option without a value
  // The values the option accepts, separated by '|', when they are a fixed
  // set ("csv|xls|xlsx|xml|html"); nullptr otherwise.
  const char* choices;
  // The help text; '\n' starts a continuation line.
  const char* help;
  // Stores the option. `typed` is the name as the user wrote it (for
  // messages); `value` is empty for an option without a value.
  bool (*apply)(CliOptions& options, std::string_view typed, const std::string& value, std::string& error);
  bool hidden = false;  // accepted, not shown by --help
};

const std::vector<CliOptionSpec>& CliOptionTable();

// The subcommands, given as the first argument.
struct CliCommandSpec {
  const char* name;       // "diff"
  const char* arguments;  // "OLD NEW"
  const char* help;
};

const std::vector<CliCommandSpec>& CliCommandTable();

// One line per option, then one per subcommand, fields separated by a tab:
//   option <TAB> long <TAB> short <TAB> value <TAB> choices <TAB> help
//   command <TAB> name <TAB> arguments <TAB> help
// Absent fields are empty; the help is on one line. Hidden options are
// listed too, with "hidden-option" as the first field. This is what
// `tallyfox-cli --list-options` prints.
std::string CliOptionListing();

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

std::string CliUsage();
