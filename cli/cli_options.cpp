#include "cli/cli_options.h"

#include <charconv>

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

}  // namespace

const char* CliUsage() {
  return "Usage: tallyfox-cli [OPTIONS] PATH...\n"
         "Counts the lines of code, comments and blanks in the source files below each PATH\n"
         "(or in PATH itself when it names a file), with the languages and file types of\n"
         "Tallyfox. Defaults come from the application's data files and preferences.ini,\n"
         "which are only read.\n"
         "\n"
         "Options:\n"
         "  --grammar FILE        read the languages from this lang_grammar.xml\n"
         "  --filters FILE        read the file types from this filter_tree.xml (its ticked items)\n"
         "  --mode N              the StatisticsMode bits to count with (default: preferences.ini)\n"
         "  --subfolders          search below each PATH (default: preferences.ini)\n"
         "  --no-subfolders       count only the files directly in each PATH\n"
         "  --by-file             list every file instead of the per-language table\n"
         "  --sort KEYS           order of the files: column captions or indices, each optionally\n"
         "                        followed by :asc or :desc, primary key first (e.g. Lines:desc,0)\n"
         "  --json                print the result as JSON\n"
         "  --report FORMAT       write the application's report: csv, xls, xml or html\n"
         "  -o, --output FILE     where the report goes (a CSV report goes to standard output\n"
         "                        without it; the other formats need it)\n"
         "  -j, --jobs N          number of files counted at once (default: the processors)\n"
         "  -q, --quiet           no progress line on a terminal\n"
         "  -h, --help            show this help\n"
         "  -V, --version         show the version\n"
         "\n"
         "Exit status: 0 when everything was counted, 1 when a PATH or a data file could not\n"
         "be read or a report could not be written, 2 for a usage error, 130 when stopped\n"
         "with Ctrl+C.\n";
}

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      options.paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }

    // --name=value and -jN / -oFILE forms.
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
    } else if (arg.size() > 2 && (arg[1] == 'j' || arg[1] == 'o')) {
      name = arg.substr(0, 2);
      inlineValue = arg.substr(2);
    }

    auto takeValue = [&](std::string& value) {
      if (inlineValue) {
        value = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = "option '" + name + "' needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    auto noValue = [&]() {
      if (inlineValue) {
        error = "option '" + name + "' takes no value";
        return false;
      }
      return true;
    };

    std::string value;
    if (name == "--grammar") {
      if (!takeValue(value)) return false;
      options.grammarFile = value;
    } else if (name == "--filters") {
      if (!takeValue(value)) return false;
      options.filtersFile = value;
    } else if (name == "--mode") {
      if (!takeValue(value)) return false;
      int64_t n = 0;
      if (!ParseInt(value, 1, INT32_MAX, n)) {
        error = "--mode needs a positive whole number, not '" + value + "'";
        return false;
      }
      options.mode = static_cast<int32_t>(n);
    } else if (name == "--subfolders") {
      if (!noValue()) return false;
      options.subfolders = true;
    } else if (name == "--no-subfolders") {
      if (!noValue()) return false;
      options.subfolders = false;
    } else if (name == "--by-file") {
      if (!noValue()) return false;
      options.byFile = true;
    } else if (name == "--sort") {
      if (!takeValue(value)) return false;
      options.sortKeys = value;
    } else if (name == "--json") {
      if (!noValue()) return false;
      options.json = true;
    } else if (name == "--report") {
      if (!takeValue(value)) return false;
      if (value != "csv" && value != "xls" && value != "xml" && value != "html") {
        error = "--report must be csv, xls, xml or html, not '" + value + "'";
        return false;
      }
      options.report = value;
    } else if (name == "-o" || name == "--output") {
      if (!takeValue(value)) return false;
      if (value.empty()) {
        error = "option '" + name + "' needs a file name";
        return false;
      }
      options.output = value;
    } else if (name == "-j" || name == "--jobs") {
      if (!takeValue(value)) return false;
      int64_t n = 0;
      if (!ParseInt(value, 1, 1024, n)) {
        error = "--jobs needs a whole number from 1 to 1024, not '" + value + "'";
        return false;
      }
      options.jobs = static_cast<int>(n);
    } else if (name == "-q" || name == "--quiet") {
      if (!noValue()) return false;
      options.quiet = true;
    } else if (name == "-h" || name == "--help") {
      if (!noValue()) return false;
      options.help = true;
    } else if (name == "-V" || name == "--version") {
      if (!noValue()) return false;
      options.version = true;
    } else {
      error = "unknown option '" + name + "'";
      return false;
    }
  }

  if (options.help || options.version) return true;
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
  if (options.report == "csv" && !options.output && (options.json || options.byFile)) {
    error = std::string(options.json ? "--json" : "--by-file") +
            " and a CSV report cannot both go to standard output; give the report --output FILE";
    return false;
  }
  if (options.json && options.byFile) {
    error = "--json and --by-file cannot be used together (the JSON lists every file)";
    return false;
  }
  if (!options.sortKeys.empty() && !options.byFile && !options.json && options.report.empty()) {
    error = "--sort orders the files: use it with --by-file, --json or --report";
    return false;
  }
  return true;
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
      if (ParseInt(piece, 0, static_cast<int64_t>(captions.size()) - 1, index)) key.column = static_cast<int>(index);
    } else {
      for (std::size_t c = 0; c < captions.size(); ++c) {
        if (CStringUtils::EqualsNoCase(captions[c], piece)) key.column = static_cast<int>(c);
      }
    }
    if (key.column < 0) {
      std::string known;
      for (const std::string& caption : captions) known += (known.empty() ? "" : ", ") + caption;
      error = "--sort: no column '" + piece + "' (columns 0 to " + std::to_string(captions.size() - 1) + ": " +
              known + ")";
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
