// The command line's pieces that need no process: argument and sort-key
// parsing, JSON strings and the progress line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/json_writer.h"
#include "cli/progress_line.h"
#include "json_value.h"

namespace {

struct ArgsCase {
  std::vector<std::string> args;
  bool ok;
  const char* errorPart;  // part of the message when not ok
};

TEST(CliOptions, AcceptsAndRefuses) {
  const std::vector<ArgsCase> cases = {
      {{"src"}, true, ""},
      {{"--mode=7", "-j3", "--no-subfolders", "--by-file", "--sort", "Lines:desc", "a", "b"}, true, ""},
      {{"--report", "csv", "src"}, true, ""},
      {{"--report", "xls", "-o", "r.xls", "--json", "src"}, true, ""},
      {{"--", "--json"}, true, ""},
      {{"-h"}, true, ""},
      {{}, false, "no PATH"},
      {{"--frobnicate", "src"}, false, "unknown option '--frobnicate'"},
      {{"--mode", "0", "src"}, false, "--mode"},
      {{"--mode", "7x", "src"}, false, "'7x'"},
      {{"-j", "0", "src"}, false, "--jobs"},
      {{"--jobs=", "src"}, false, "--jobs"},
      {{"--grammar"}, false, "needs a value"},
      {{"--report", "pdf", "src"}, false, "csv, xls, xlsx, xml or html"},
      {{"--report", "xml", "src"}, false, "needs --output"},
      {{"-o", "r.csv", "src"}, false, "--output needs --report"},
      {{"--json", "--report", "csv", "src"}, false, "standard output"},
      {{"--by-file", "--report", "csv", "src"}, false, "standard output"},
      {{"--json", "--by-file", "src"}, false, "together"},
      {{"--sort", "Lines", "src"}, false, "--sort"},
      {{"--json=1", "src"}, false, "takes no value"},
  };
  for (const ArgsCase& c : cases) {
    CliOptions options;
    std::string error;
    const bool ok = ParseCliOptions(c.args, options, error);
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(ok, c.ok) << shown << ": " << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << shown << ": " << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << shown;
    }
  }

  CliOptions options;
  std::string error;
  ASSERT_TRUE(ParseCliOptions({"--mode=7", "-j3", "--no-subfolders", "-ofile.xml", "--report=xml", "--", "-x"},
                              options, error))
      << error;
  EXPECT_EQ(options.mode, 7);
  EXPECT_EQ(options.jobs, 3);
  EXPECT_EQ(options.subfolders, false);
  EXPECT_EQ(options.output, "file.xml");
  EXPECT_EQ(options.report, "xml");
  EXPECT_EQ(options.paths, std::vector<std::string>{"-x"});
}

TEST(CliOptions, TheFirstWordMayNameACommand) {
  struct Case {
    std::vector<std::string> args;
    std::string command;
    std::vector<std::string> paths;
  };
  const std::vector<Case> cases = {
      {{"diff", "a", "b"}, "diff", {"a", "b"}},
      {{"--json", "diff", "a", "b"}, "diff", {"a", "b"}},
      {{"a", "diff"}, "", {"a", "diff"}},
      {{"--", "diff"}, "", {"diff"}},
      {{"./diff"}, "", {"./diff"}},
  };
  for (const Case& c : cases) {
    CliOptions options;
    std::string error;
    EXPECT_TRUE(ParseCliOptions(c.args, options, error)) << error;
    EXPECT_EQ(options.command, c.command) << c.args[0];
    EXPECT_EQ(options.paths, c.paths) << c.args[0];
  }
}

TEST(CliOptions, SortKeys) {
  const std::vector<std::string> captions = {"File Name", "Extension", "Lines", "Code",
                                             "Comment",   "Mixed",     "Blank", "Path"};
  struct Case {
    const char* text;
    std::vector<std::pair<int, int>> keys;  // column, direction (-1 default, 0 asc, 1 desc)
    const char* errorPart;
  };
  const std::vector<Case> cases = {
      {"Lines:desc,0", {{2, 1}, {0, -1}}, nullptr},
      {"file name:ASC, 7", {{0, 0}, {7, -1}}, nullptr},
      {" code : desc ", {{3, 1}}, nullptr},
      {"Lines,Lines", {}, "twice"},
      {"Lines,", {}, "empty column"},
      {"8", {}, "no column '8'"},
      {"-1", {}, "no column"},
      {"Size", {}, "no column 'Size'"},
      {"Lines:up", {}, "asc or desc"},
  };
  for (const Case& c : cases) {
    std::vector<CliSortKey> keys;
    std::string error;
    const bool ok = ParseSortKeys(c.text, captions, keys, error);
    EXPECT_EQ(ok, c.errorPart == nullptr) << c.text << ": " << error;
    if (!ok) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << ": " << error;
      continue;
    }
    ASSERT_EQ(keys.size(), c.keys.size()) << c.text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].column, c.keys[i].first) << c.text;
      EXPECT_EQ(keys[i].descending ? (*keys[i].descending ? 1 : 0) : -1, c.keys[i].second) << c.text;
    }
  }
}

TEST(JsonWriter, AnyBytesGiveAValidStringThatKeepsWhatItCan) {
  struct Case {
    std::string in;
    std::string literal;  // what is written
  };
  const std::vector<Case> cases = {
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"bad\xff.c", "\"bad\\ufffd.c\""},
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},          // overlong
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
      {"\xe2\x82", "\"\\ufffd\\ufffd\""},          // cut short
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    std::string out;
    AppendJsonString(out, c.in);
    EXPECT_EQ(out, c.literal);
    cli_test::JsonValue value;
    EXPECT_TRUE(cli_test::ParseJson(out, value)) << out;
  }
}

TEST(ProgressLine, ComposesWhatTheDialogShows) {
  ProgressDisplay display;
  display.status = "Found 12 files";
  display.path = "/src/a.c";
  EXPECT_EQ(CProgressLine::Compose(display, 0, 100, false, 80), "Found 12 files  /src/a.c");

  display.status = "Processing - 5 of 10";
  display.percent = "50%";
  display.position = 5;
  EXPECT_EQ(CProgressLine::Compose(display, 0, 10, true, 80),
            "Processing - 5 of 10 [##########..........] 50%  /src/a.c");

  // Too narrow for the path: the end of the path stays, the line never
  // fills the last column.
  display.path = "/a/very/long/folder/name/file.c";
  const std::string line = CProgressLine::Compose(display, 0, 10, true, 60);
  EXPECT_EQ(line.size(), 59u);
  EXPECT_EQ(line.substr(line.size() - 6), "file.c");
  EXPECT_NE(line.find("..."), std::string::npos);

  // Narrower than the status: the status is cut and nothing else shown.
  EXPECT_EQ(CProgressLine::Compose(display, 0, 10, true, 11), "Processing");

  // Control bytes could drive the terminal; they are shown as '?'.
  display.status = "Found 1 files";
  display.path = "evil\x1b[2J\n.c";
  EXPECT_EQ(CProgressLine::Compose(display, 0, 100, false, 80), "Found 1 files  evil?[2J?.c");

  // An empty range shows an empty bar rather than dividing by zero.
  display.status = "Processing - 0 of 0";
  display.path.clear();
  display.position = 0;
  display.percent = "0%";
  EXPECT_EQ(CProgressLine::Compose(display, 0, 0, true, 80), "Processing - 0 of 0 [....................] 0%");
}

}  // namespace
