// Where the installed, the copied and the build-tree program find their data.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "cli_process.h"
#include "json_value.h"
#include "platform/file_utils.h"
#include "platform/product_info.h"
#include "support/git_runner.h"
#include "support/temp_dir.h"

namespace cli_test {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// Every file below `folder` with its content.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::vector<std::string> pending = {folder};
  while (!pending.empty()) {
    const std::string current = pending.back();
    pending.pop_back();
    DIR* d = ::opendir(current.c_str());
    if (!d) continue;
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = current + "/" + name;
      if (brindle::IsDirectory(path)) {
        pending.push_back(path);
      } else {
        files[path] = ReadFile(path);
      }
    }
    ::closedir(d);
  }
  return files;
}

constexpr const char* kShipped = TALLYFOX_SOURCE_DIR "/data/dat/default/";

class CliLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    src = dir.MakeDir("src");
    dir.Write("src/a.c", "int a; // one\n\n/* two */\n");
    dir.Write("src/b.py", "# py\nx = 1\n");
    dir.Write("src/sub/c.sh", "echo\n");
    dir.Write("src/sub/Makefile", "all:\n\ttrue\n");
    config = dir / "config";
  }

  CliRun Run(const std::string& program, std::vector<std::string> args) const {
    CliLaunch launch;
    launch.program = program;
    launch.args = std::move(args);
    launch.env = {"XDG_CONFIG_HOME=" + config, "HOME=" + (dir / "home")};
    return RunCli(launch);
  }

  // The JSON count of `src` by `program`, with the number of files found.
  std::string Count(const std::string& program, std::int64_t& files) const {
    const CliRun run = Run(program, {"--json", src});
    EXPECT_EQ(run.status, 0) << run.err;
    JsonValue doc;
    EXPECT_TRUE(ParseJson(run.out, doc)) << run.out;
    files = doc["total"]["files"].integer;
    return run.out;
  }

  TempDir dir;
  std::string src;
  std::string config;
};

TEST_F(CliLayout, ACopyWithoutDataCountsWithTheShippedDataBuiltIntoIt) {
  // The same program beside a copy of the shipped files, and alone.
  const std::string beside = dir.MakeDir("app/bin") + "/tallyfox-cli";
  PlaceProgram(beside);
  for (const char* name : {"lang_grammar.xml", "filter_tree.xml", "report_stylesheet.xsl"}) {
    dir.Write(std::string("app/dat/default/") + name, ReadFile(std::string(kShipped) + name));
  }
  const std::string alone = dir.MakeDir("home/bin") + "/tallyfox-cli";
  PlaceProgram(alone);

  std::int64_t besideFiles = 0, aloneFiles = 0;
  const std::string besideOut = Count(beside, besideFiles);
  const std::string aloneOut = Count(alone, aloneFiles);
  EXPECT_EQ(besideFiles, 4);
  EXPECT_EQ(aloneOut, besideOut);
  const CliRun verbose = Run(alone, {"--verbose", "-q", src});
  EXPECT_NE(verbose.err.find("built into the program"), std::string::npos) << verbose.err;

  // The user's settings in the configuration folder still count, and the
  // program writes nothing there.
  dir.Write("config/tallyfox/preferences.ini", "[Options]\nSearchIncludeSubFolders=0\n");
  const auto before = FilesBelow(config);
  Count(alone, aloneFiles);
  EXPECT_EQ(aloneFiles, 2);
  EXPECT_EQ(FilesBelow(config), before);
}

// Every command line the README shows works as written, with the shipped
// languages (their names in --lang are the ones a reader types).
TEST_F(CliLayout, ReadmeExamplesRunAsWritten) {
  const std::string alone = dir.MakeDir("home/bin") + "/tallyfox-cli";
  PlaceProgram(alone);
  for (const char* tree : {"project-1.0", "project-1.1"}) {
    dir.Write(std::string(tree) + "/a.c", "int a;\n");
  }
  dir.Write("project-1.1/b.py", "x = 1\n");
  // The project is a repository with the release that --rev names.
  testing_support::GitOk(src, {"init", "-q"});
  testing_support::GitOk(src, {"add", "-A"});
  testing_support::GitOk(src, {"commit", "-q", "-m", "first"});
  testing_support::GitOk(src, {"tag", "v1.0"});
  const std::map<std::string, std::string> places = {{"~/src/project", src},
                                                     {"project-1.0", dir / "project-1.0"},
                                                     {"project-1.1", dir / "project-1.1"},
                                                     {"report.html", dir / "report.html"}};
  const std::string readme = ReadFile(TALLYFOX_SOURCE_DIR "/README.md");
  const std::string prefix = "    tallyfox-cli ";
  int examples = 0;
  for (std::size_t at = readme.find(prefix); at != std::string::npos; at = readme.find(prefix, at + 1)) {
    if (at > 0 && readme[at - 1] != '\n') continue;
    const std::string line = readme.substr(at + prefix.size(), readme.find('\n', at) - at - prefix.size());
    SCOPED_TRACE(line);
    std::vector<std::string> args;
    std::size_t from = 0;
    while (from < line.size()) {
      const std::size_t end = std::min(line.find(' ', from), line.size());
      std::string word = line.substr(from, end - from);
      from = end + 1;
      if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') word = word.substr(1, word.size() - 2);
      if (word.empty()) continue;
      if (word == ">") break;  // the shell's redirection
      const auto place = places.find(word);
      args.push_back(place == places.end() ? word : place->second);
    }
    const CliRun run = Run(alone, args);
    EXPECT_EQ(run.status, 0) << run.err;
    if (std::find(args.begin(), args.end(), "--verbose") == args.end()) {
      EXPECT_EQ(run.err, "");
    }
    ++examples;
  }
  EXPECT_GE(examples, 5);
}

TEST_F(CliLayout, InstalledTreeReadsShareAndKeepsUserCopiesInTheConfigurationFolder) {
  // Installing writes its manifest into the build folder.
  if (::access(TALLYFOX_BINARY_DIR, W_OK) != 0) GTEST_SKIP() << "the build folder is not writable by this user";
  const std::string prefix = dir / "prefix";
  CliLaunch install;
  install.program = CMAKE_COMMAND;
  install.args = {"--install", TALLYFOX_BINARY_DIR, "--prefix", prefix};
  const CliRun installed = RunCli(install);
  ASSERT_EQ(installed.status, 0) << installed.err << installed.out;

  // Programs in bin/, the data and help pages in share/tallyfox/, nothing in
  // the prefix's own dat/ or help/.
  for (const char* path : {"bin/tallyfox-cli", "share/tallyfox/lang_grammar.xml", "share/tallyfox/filter_tree.xml",
                           "share/tallyfox/report_stylesheet.xsl", "share/tallyfox/help/index.html"}) {
    EXPECT_TRUE(brindle::FileExists(prefix + "/" + path)) << path;
  }
  EXPECT_EQ(ReadFile(prefix + "/share/tallyfox/filter_tree.xml"), ReadFile(std::string(kShipped) + "filter_tree.xml"));
  EXPECT_FALSE(brindle::FileExists(prefix + "/dat"));
  EXPECT_FALSE(brindle::FileExists(prefix + "/help"));

  const std::string program = prefix + "/bin/tallyfox-cli";
  std::int64_t files = 0;
  Count(program, files);
  EXPECT_EQ(files, 4);

  // A user copy with only *.c ticked, in the configuration folder: used.
  std::string tree = ReadFile(prefix + "/share/tallyfox/filter_tree.xml");
  std::size_t at = 0;
  while ((at = tree.find("checked=\"3\"", at)) != std::string::npos) tree.replace(at, 11, "checked=\"1\"");
  const std::string cFiles = "<file text=\"*.c\" type=\"*.c\" checked=\"1\"";
  at = tree.find(cFiles);
  ASSERT_NE(at, std::string::npos);
  tree.replace(at, cFiles.size(), "<file text=\"*.c\" type=\"*.c\" checked=\"3\"");
  dir.Write("config/tallyfox/filter_tree.xml", tree);

  const auto before = FilesBelow(dir.path());
  const CliRun run = Run(program, {"--json", src});
  ASSERT_EQ(run.status, 0) << run.err;
  JsonValue doc;
  ASSERT_TRUE(ParseJson(run.out, doc));
  ASSERT_EQ(doc["files"].size(), 1u) << run.out;
  EXPECT_EQ(doc["files"][0]["name"].text, "a.c");
  EXPECT_EQ(FilesBelow(dir.path()), before);
}

#ifdef TALLYFOX_APP_PATH
TEST_F(CliLayout, ApplicationAnswersHelpAndVersionWithoutAWindow) {
  const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                              "XDG_CONFIG_HOME=" + config};
  const std::string version = std::string("tallyfox ") + product::kVersion + "\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;  // expected at the start of standard output
  } cases[] = {
      {{"--version"}, 0, version},
      {{"-V"}, 0, version},
      {{"--help"}, 0, "Usage: tallyfox "},
      {{"some/folder", "-h"}, 0, "Usage: tallyfox "},
      // Anything else goes on to open the window, which needs a display.
      {{"--", "--help"}, 1, ""},
      {{"--verbose"}, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    CliLaunch launch;
    launch.program = TALLYFOX_APP_PATH;
    launch.args = c.args;
    launch.env = noDisplay;
    const CliRun run = RunCli(launch);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    if (c.status != 0) {
      EXPECT_NE(run.err.find("no display available"), std::string::npos) << run.err;
    }
  }
  // The help names where the settings are kept.
  CliLaunch help;
  help.program = TALLYFOX_APP_PATH;
  help.args = {"--help"};
  help.env = noDisplay;
  EXPECT_NE(RunCli(help).out.find("Settings are kept in "), std::string::npos);
}
#endif

}  // namespace
}  // namespace cli_test
