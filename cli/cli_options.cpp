#include "cli/cli_options.h"

#include <charconv>

#include "engine/file_statistics.h"
#include "platform/string_utils.h"

namespace {

bool ParseInt(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;
  const auto result = std::from_chars(first, last, value);
  return result.ec == std::errc() && result.ptr == last && value >= low && value <= high;
}

std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Comma-separated names, blanks around each dropped; an empty piece is an
// error.
bool TakeNames(std::string_view typed, const std::string& value, std::vector<std::string>& names,
               std::string& error) {
  std::vector<std::string> pieces;
  CStringUtils::Split(value, ',', pieces, 0, 1);
  for (const std::string& piece : pieces) {
    std::string name = Trimmed(piece);
    if (name.empty()) {
      error = std::string(typed) + " needs comma-separated language names, not '" + value + "'";
      return false;
    }
    names.push_back(std::move(name));
  }
  if (pieces.empty()) {
    error = std::string(typed) + " needs at least one language name";
    return false;
  }
  return true;
}

bool IsOneOf(const std::string& value, const char* choices) {
  std::string_view rest(choices);
  while (true) {
    const std::size_t bar = rest.find('|');
    if (rest.substr(0, bar) == value) return true;
    if (bar == std::string_view::npos) return false;
    rest.remove_prefix(bar + 1);
  }
}

std::string ChoiceList(const char* choices) {
  std::string text(choices);
  const std::size_t last = text.rfind('|');
  if (last != std::string::npos) text.replace(last, 1, " or ");
  for (char& c : text) {
    if (c == '|') c = ',';
  }
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == ',') out += ' ';
  }
  return out;
}

constexpr const char* kFormats = "table|json|csv|markdown";
constexpr const char* kMixedChoices = "code|comment|both|separate";

bool NeedsFileName(std::string_view typed, const std::string& value, std::string& error) {
  if (!value.empty()) return true;
  error = "option '" + std::string(typed) + "' needs a file name";
  return false;
}

const std::vector<CliOptionSpec> kOptions = {
    {"--grammar", nullptr, "FILE", nullptr, "read the languages from this lang_grammar.xml",
     [](CliOptions& o, std::string_view, const std::string& v, std::string&) {
       o.grammarFile = v;
       return true;
     }},
    {"--filters", nullptr, "FILE", nullptr,
     "read the file types from this filter_tree.xml (its ticked items)",
     [](CliOptions& o, std::string_view, const std::string& v, std::string&) {
       o.filtersFile = v;
       return true;
     }},
    {"--mode", nullptr, "N", nullptr, "the StatisticsMode bits to count with (default: preferences.ini)",
     [](CliOptions& o, std::string_view, const std::string& v, std::string& error) {
       int64_t n = 0;
       if (!ParseInt(v, 1, INT32_MAX, n)) {
         error = "--mode needs a positive whole number, not '" + v + "'";
         return false;
       }
       o.mode = static_cast<int32_t>(n);
       return true;
     }},
    {"--mixed", nullptr, "HOW", kMixedChoices,
     "how a line with code and a comment counts, setting the mode's two\n"
     "mixed-line bits: as code, as comment, as both, or separate (only\n"
     "in Mixed)",
     [](CliOptions& o, std::string_view, const std::string& v, std::string& error) {
       if (!IsOneOf(v, kMixedChoices)) {
         error = "--mixed must be " + ChoiceList(kMixedChoices) + ", not '" + v + "'";
         return false;
       }
       o.mixed = v;
       return true;
     }},
    {"--lang", nullptr, "NAMES", nullptr,
     "count only these languages (comma-separated, letter case ignored),\n"
     "ticked or not; a file goes to the first of them whose file types\n"
     "accept its name",
     [](CliOptions& o, std::string_view typed, const std::string& v, std::string& error) {
       return TakeNames(typed, v, o.languages, error);
     }},
    {"--exclude-lang", nullptr, "NAMES", nullptr,
     "count the ticked languages but these; their files are left out,\n"
     "not given to another language",
     [](CliOptions& o, std::string_view typed, const std::string& v, std::string& error) {
       return TakeNames(typed, v, o.excludedLanguages, error);
     }},
    {"--subfolders", nullptr, nullptr, nullptr, "search below each PATH (default: preferences.ini)",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.subfolders = true;
       return true;
     }},
    {"--no-subfolders", nullptr, nullptr, nullptr, "count only the files directly in each PATH",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.subfolders = false;
       return true;
     }},
    {"--no-ignore", nullptr, nullptr, nullptr,
     "count files that Git ignores too (default: preferences.ini, where\n"
     "they are skipped unless the setting is off)",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.gitIgnore = false;
       return true;
     }},
    {"--ignore", nullptr, nullptr, nullptr, "skip the files that Git ignores",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.gitIgnore = true;
       return true;
     }},
    {"--no-detect", nullptr, nullptr, nullptr,
     "give a file name that several ticked languages accept to the first\n"
     "of them, without reading the file (default: preferences.ini, where\n"
     "the file's first lines choose unless the setting is off)",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.detect = false;
       return true;
     }},
    {"--exclude-dir", nullptr, "NAME", nullptr,
     "never enter folders of this name or pattern (repeatable; adds to\n"
     "the excluded folders of preferences.ini)",
     [](CliOptions& o, std::string_view typed, const std::string& v, std::string& error) {
       if (v.find_first_not_of("/") == std::string::npos) {
         error = "option '" + std::string(typed) + "' needs a folder name or pattern";
         return false;
       }
       o.excludeDirs.push_back(v);
       return true;
     }},
    {"--exclude", nullptr, "GLOB", nullptr,
     "leave out files and folders whose path below the PATH matches\n"
     "(repeatable; e.g. 'tests/**', '*.min.js')",
     [](CliOptions& o, std::string_view typed, const std::string& v, std::string& error) {
       if (v.empty() || v == "!" || v[0] == '#') {
         error = "option '" + std::string(typed) + "' needs a pattern, not '" + v + "'";
         return false;
       }
       o.excludeGlobs.push_back(v);
       return true;
     }},
    {"--rev", nullptr, "REV", nullptr,
     "count the Git revision REV (a branch, tag, commit or any git rev-parse\n"
     "expression) of the repository holding each PATH, from its objects,\n"
     "without a checkout",
     [](CliOptions& o, std::string_view typed, const std::string& v, std::string& error) {
       if (v.empty() || v[0] == '-') {
         error = "option '" + std::string(typed) + "' needs a revision, not '" + v + "'";
         return false;
       }
       o.rev = v;
       return true;
     }},
    {"--count-duplicates", nullptr, nullptr, nullptr,
     "count a file once for every PATH it is in (default: preferences.ini,\n"
     "where overlapping PATHs count each file once)",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.eachFileOnce = false;
       return true;
     }},
    {"--by-file", nullptr, nullptr, nullptr,
     "list every file, with its language and a Total row, in path order\n"
     "(unless --sort), instead of the per-language table",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.byFile = true;
       return true;
     }},
    {"--sort", nullptr, "KEYS", nullptr,
     "order of the files: column captions or indices, each optionally\n"
     "followed by :asc or :desc, primary key first (e.g. Lines:desc,0)",
     [](CliOptions& o, std::string_view, const std::string& v, std::string&) {
       o.sortKeys = v;
       return true;
     }},
    {"--limit", nullptr, "N", nullptr, "show only the first N rows (after sorting); the Total row\nstays the total of everything",
     [](CliOptions& o, std::string_view, const std::string& v, std::string& error) {
       int64_t n = 0;
       if (!ParseInt(v, 1, INT64_MAX, n)) {
         error = "--limit needs a positive whole number, not '" + v + "'";
         return false;
       }
       o.limit = n;
       return true;
     }},
    {"--format", nullptr, "FORMAT", kFormats,
     "how the result is printed: table (aligned columns), json, csv\n"
     "(RFC 4180, LF line ends) or markdown (a GitHub table)",
     [](CliOptions& o, std::string_view, const std::string& v, std::string& error) {
       if (!IsOneOf(v, kFormats)) {
         error = "--format must be " + ChoiceList(kFormats) + ", not '" + v + "'";
         return false;
       }
       if (o.json && v != "json") {
         error = "--json and --format " + v + " ask for two formats";
         return false;
       }
       o.format = v;
       return true;
     }},
    {"--json", nullptr, nullptr, nullptr, "print the result as JSON (short for --format json)",
     [](CliOptions& o, std::string_view, const std::string&, std::string& error) {
       if (!o.format.empty() && o.format != "json") {
         error = "--json and --format " + o.format + " ask for two formats";
         return false;
       }
       o.json = true;
       return true;
     }},
    {"--list-languages", nullptr, nullptr, nullptr,
     "list the languages: type, name, whether ticked, and the file name\n"
     "patterns that lead to each (no PATH needed)",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.listLanguages = true;
       return true;
     }},
    {"--report", nullptr, "FORMAT", "csv|xls|xlsx|xml|html",
     "write the application's report: csv, xls, xlsx, xml or html",
     [](CliOptions& o, std::string_view, const std::string& v, std::string& error) {
       if (v != "csv" && v != "xls" && v != "xlsx" && v != "xml" && v != "html") {
         error = "--report must be csv, xls, xlsx, xml or html, not '" + v + "'";
         return false;
       }
       o.report = v;
       return true;
     }},
    {"--output", "-o", "FILE", nullptr,
     "where the report goes (a CSV report goes to standard output\n"
     "without it; the other formats need it)",
     [](CliOptions& o, std::string_view typed, const std::string& v, std::string& error) {
       if (!NeedsFileName(typed, v, error)) return false;
       o.output = v;
       return true;
     }},
    {"--jobs", "-j", "N", nullptr, "number of files counted at once (default: the processors)",
     [](CliOptions& o, std::string_view, const std::string& v, std::string& error) {
       int64_t n = 0;
       if (!ParseInt(v, 1, 1024, n)) {
         error = "--jobs needs a whole number from 1 to 1024, not '" + v + "'";
         return false;
       }
       o.jobs = static_cast<int>(n);
       return true;
     }},
    {"--quiet", "-q", nullptr, nullptr, "no progress line on a terminal",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.quiet = true;
       return true;
     }},
    {"--verbose", "-v", nullptr, nullptr, "say on standard error which data files and preferences were read",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.verbose = true;
       return true;
     }},
    {"--defaults", nullptr, nullptr, nullptr,
     "count with the shipped data files and default settings alone,\n"
     "ignoring the user's copies and preferences.ini",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.defaults = true;
       return true;
     }},
    {"--help", "-h", nullptr, nullptr, "show this help",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.help = true;
       return true;
     }},
    {"--version", "-V", nullptr, nullptr, "show the version",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.version = true;
       return true;
     }},
    {"--list-options", nullptr, nullptr, nullptr, "list the options, one per line, for completions",
     [](CliOptions& o, std::string_view, const std::string&, std::string&) {
       o.listOptions = true;
       return true;
     },
     true},
};

const std::vector<CliCommandSpec> kCommands = {
    {"diff", "OLD NEW",
     "compare two folders: files added, removed, changed and unchanged per\n"
     "language, and the lines added and removed by a line diff of each\n"
     "changed file, classed as a count classes them"},
};

const CliOptionSpec* FindOption(std::string_view name) {
  for (const CliOptionSpec& spec : kOptions) {
    if (name == spec.longName || (spec.shortName && name == spec.shortName)) return &spec;
  }
  return nullptr;
}

// The help column starts here; longer option texts put the help on the
// next line.
constexpr std::size_t kHelpColumn = 24;

void AppendHelp(std::string& out, std::string head, const char* help) {
  std::string_view text(help);
  if (head.size() + 2 > kHelpColumn) {
    out += head + "\n";
    head.clear();
  }
  bool first = true;
  while (true) {
    const std::size_t nl = text.find('\n');
    std::string line = first ? head : std::string();
    line.resize(kHelpColumn, ' ');
    line += text.substr(0, nl);
    out += line + "\n";
    first = false;
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

std::string OneLine(const char* text) {
  std::string line(text ? text : "");
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  return line;
}

}  // namespace

const std::vector<CliOptionSpec>& CliOptionTable() { return kOptions; }

const std::vector<CliCommandSpec>& CliCommandTable() { return kCommands; }

std::string CliOptionListing() {
  std::string out;
  auto field = [](const char* s) { return std::string(s ? s : ""); };
  for (const CliOptionSpec& spec : kOptions) {
    out += std::string(spec.hidden ? "hidden-option" : "option") + "\t" + spec.longName + "\t" +
           field(spec.shortName) + "\t" + field(spec.valueName) + "\t" + field(spec.choices) + "\t" +
           OneLine(spec.help) + "\n";
  }
  for (const CliCommandSpec& command : kCommands) {
    out += std::string("command\t") + command.name + "\t" + field(command.arguments) + "\t" +
           OneLine(command.help) + "\n";
  }
  return out;
}

std::string CliUsage() {
  std::string out =
      "Usage: tallyfox-cli [OPTIONS] PATH...\n"
      "       tallyfox-cli diff [OPTIONS] OLD NEW\n"
      "       tallyfox-cli diff --rev OLD [OPTIONS] NEW [PATH]\n"
      "Counts the lines of code, comments and blanks in the source files below each PATH\n"
      "(or in PATH itself when it names a file), with the languages and file types of\n"
      "Tallyfox. Defaults come from the application's data files and preferences.ini,\n"
      "which are only read. A first PATH named like a command is written ./diff.\n";
  if (!kCommands.empty()) {
    out += "\nCommands:\n";
    for (const CliCommandSpec& command : kCommands) {
      AppendHelp(out, std::string("  ") + command.name + " " + command.arguments, command.help);
    }
  }
  out += "\nOptions:\n";
  for (const CliOptionSpec& spec : kOptions) {
    if (spec.hidden) continue;
    std::string head = "  ";
    if (spec.shortName) head += std::string(spec.shortName) + ", ";
    head += spec.longName;
    if (spec.valueName) head += std::string(" ") + spec.valueName;
    AppendHelp(out, head, spec.help);
  }
  out +=
      "\n"
      "Counting rules: the bits of --mode (the application's StatisticsMode; 255, all\n"
      "of them, is the default):\n"
      "  1   a blank line inside a block comment counts as comment (else as blank)\n"
      "  2   a line with code and a comment counts as code (--mixed code)\n"
      "  4   a line with code and a comment counts as comment (--mixed comment)\n"
      "  8   a string left open at the end of a line goes on to the next line\n"
      "  16  a blank line inside such a string counts as blank (else as code)\n"
      "Every line counts in Lines and in one or more of Code, Comment, Mixed and Blank:\n"
      "with both mixed-line bits set, a line with code and a comment counts as Mixed,\n"
      "Code and Comment, so Code + Comment + Blank can be more than Lines.\n"
      "\n"
      "Exit status: 0 when everything was counted, 1 when a PATH or a data file could not\n"
      "be read or a report could not be written, 2 for a usage error, 130 when stopped\n"
      "with Ctrl+C.\n";
  return out;
}

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      // The first word that is no option may name a command; a folder of
      // that name is given as ./diff, or after "--".
      if (!optionsEnded && options.paths.empty() && options.command.empty()) {
        for (const CliCommandSpec& command : kCommands) {
          if (arg == command.name) options.command = command.name;
        }
        if (!options.command.empty()) continue;
      }
      options.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }

    // --name=value, and -jN / -oFILE for a short option with a value.
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
    } else if (arg.size() > 2) {
      const CliOptionSpec* shortSpec = FindOption(std::string_view(arg).substr(0, 2));
      if (shortSpec && shortSpec->valueName) {
        name = arg.substr(0, 2);
        inlineValue = arg.substr(2);
      }
    }

    const CliOptionSpec* spec = FindOption(name);
    if (!spec) {
      error = "unknown option '" + name + "'";
      return false;
    }
    std::string value;
    if (spec->valueName) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = "option '" + name + "' needs a value";
        return false;
      }
    } else if (inlineValue) {
      error = "option '" + name + "' takes no value";
      return false;
    }
    if (!spec->apply(options, name, value, error)) return false;
  }

  if (options.help || options.version || options.listOptions) return true;
  const std::string& format = options.OutputFormat();
  if (options.listLanguages) {
    if (!options.paths.empty() || !options.command.empty()) {
      error = "--list-languages takes no PATH";
      return false;
    }
    if (options.byFile || !options.report.empty() || !options.sortKeys.empty() || options.limit ||
        !options.languages.empty() || !options.excludedLanguages.empty()) {
      error = "--list-languages cannot be used with --by-file, --report, --sort, --limit, --lang or --exclude-lang";
      return false;
    }
    return true;
  }
  if (options.command == "diff") {
    if (options.rev && (options.paths.empty() || options.paths.size() > 2)) {
      error = "diff --rev OLD needs the revision NEW and at most one PATH";
      return false;
    }
    if (!options.rev && options.paths.size() != 2) {
      error = "diff needs two folders, OLD and NEW";
      return false;
    }
    if (!options.report.empty() || options.output || !options.sortKeys.empty()) {
      error = "diff cannot be used with --report, --output or --sort";
      return false;
    }
    if (format == "json" && options.byFile) {
      error = "--json and --by-file cannot be used together (the JSON lists every changed file)";
      return false;
    }
    return true;
  }
  if (options.paths.empty()) {
    error = "no PATH to count";
    return false;
  }
  if (options.output && options.report.empty()) {
    error = "--output needs --report";
    return false;
  }
  if (!options.report.empty() && options.report != "csv" && !options.output) {
    error = "a " + options.report + " report needs --output FILE";
    return false;
  }
  if (options.report == "csv" && !options.output && (format != "table" || options.byFile)) {
    error = std::string(options.json ? "--json" : format != "table" ? "--format " + format : "--by-file") +
            " and a CSV report cannot both go to standard output; give the report --output FILE";
    return false;
  }
  if (format == "json" && options.byFile) {
    error = "--json and --by-file cannot be used together (the JSON lists every file)";
    return false;
  }
  if (!options.sortKeys.empty() && !options.byFile && format != "json" && options.report.empty()) {
    error = "--sort orders the files: use it with --by-file, --json or --report";
    return false;
  }
  return true;
}

const std::string& CliOptions::OutputFormat() const {
  static const std::string kJson = "json";
  static const std::string kTable = "table";
  if (!format.empty()) return format;
  return json ? kJson : kTable;
}

int32_t ApplyMixedOption(int32_t mode, const std::optional<std::string>& mixed) {
  if (!mixed) return mode;
  const int32_t bits = StatisticsMode::MixedAsCode | StatisticsMode::MixedAsComment;
  int32_t set = 0;
  if (*mixed == "code") set = StatisticsMode::MixedAsCode;
  if (*mixed == "comment") set = StatisticsMode::MixedAsComment;
  if (*mixed == "both") set = bits;
  return (mode & ~bits) | set;
}

bool ParseSortKeys(const std::string& text, const std::vector<std::string>& captions,
                   std::vector<CliSortKey>& keys, std::string& error) {
  keys.clear();
  std::vector<std::string> pieces;
  CStringUtils::Split(text, ',', pieces, 0, 1);
  if (pieces.empty()) {
    error = "--sort needs at least one column";
    return false;
  }
  for (const std::string& rawPiece : pieces) {
    std::string piece = Trimmed(rawPiece);
    CliSortKey key;
    const std::size_t colon = piece.rfind(':');
    if (colon != std::string::npos) {
      const std::string direction = Trimmed(piece.substr(colon + 1));
      if (CStringUtils::EqualsNoCase(direction, "desc")) {
        key.descending = true;
      } else if (CStringUtils::EqualsNoCase(direction, "asc")) {
        key.descending = false;
      } else {
        error = "--sort: direction must be asc or desc, not '" + direction + "'";
        return false;
      }
      piece = Trimmed(piece.substr(0, colon));
    }
    if (piece.empty()) {
      error = "--sort: empty column in '" + text + "'";
      return false;
    }
    key.column = -1;
    int64_t index = -1;
    if (piece.find_first_not_of("0123456789") == std::string::npos) {
      if (ParseInt(piece, 0, static_cast<int64_t>(captions.size()) - 1, index))
        key.column = static_cast<int>(index);
    } else {
      for (std::size_t c = 0; c < captions.size(); ++c) {
        if (CStringUtils::EqualsNoCase(captions[c], piece)) key.column = static_cast<int>(c);
      }
    }
    if (key.column < 0) {
      std::string known;
      for (const std::string& caption : captions) known += (known.empty() ? "" : ", ") + caption;
      error = "--sort: no column '" + piece + "' (columns 0 to " + std::to_string(captions.size() - 1) +
              ": " + known + ")";
      return false;
    }
    for (const CliSortKey& k : keys) {
      if (k.column == key.column) {
        error = "--sort: column '" + piece + "' given twice";
        return false;
      }
    }
    keys.push_back(key);
  }
  return true;
}
