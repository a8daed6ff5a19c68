// Where tallyfox-cli writes: report targets it refuses or follows, standard
// output without a temporary folder, and what reaches a terminal.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace cli_test {
namespace {

using testing_support::FolderEntries;
using testing_support::ReadFile;
using testing_support::TempDir;

// Targets a report may not replace are refused before the count, quickly
// (a pipe without a reader must not block) and without touching them.
TEST_F(CliTree, ReportTargetsThatCannotBeReplacedAreRefused) {
  const std::string fifo = dir / "out/fifo";
  dir.MakeDir("out");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string readOnly = dir.Write("out/old.csv", "the old report");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string linkToReadOnly = dir / "out/link.csv";
  ASSERT_EQ(::symlink("old.csv", linkToReadOnly.c_str()), 0);
  struct Case {
    std::string target;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {fifo, "not a regular file"},
      {"/dev/null", "not a regular file"},
      {readOnly, "read-only"},
      {linkToReadOnly, "read-only"},
  };
  for (const Case& c : cases) {
    for (const char* format : {"csv", "xls"}) {
      SCOPED_TRACE(c.target + " " + format);
      const CliRun run = Run({"--report", format, "-o", c.target, src});
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(c.target), std::string::npos) << run.err;
    }
  }
  EXPECT_EQ(ReadFile(readOnly), "the old report");
  EXPECT_EQ(FolderEntries(dir / "out"), (std::vector<std::string>{"fifo", "link.csv", "old.csv"}));
}

TEST_F(CliTree, AReportThroughALinkReplacesWhatTheLinkNames) {
  const std::string real = dir.Write("keep/report.csv", "old");
  const std::string link = dir / "report-link.csv";
  ASSERT_EQ(::symlink("keep/report.csv", link.c_str()), 0);
  const CliRun run = Run({"--report", "csv", "-o", link, src});
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(real).rfind("File Name,Extension,", 0), 0u);
  EXPECT_EQ(FolderEntries(dir / "keep"), std::vector<std::string>{"report.csv"});
}

// The folder takes no new file but the report could be written in place:
// it is refused, never truncated.
TEST_F(CliTree, NoTemporaryFileBesideTheReportIsAnError) {
  if (testing_support::RunningAsRoot()) GTEST_SKIP() << "root may create files in any folder";
  const std::string report = dir.Write("locked/report.csv", "old");
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
  const CliRun run = Run({"--report", "csv", "-o", report, src});
  ::chmod((dir / "locked").c_str(), 0755);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no temporary file"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(report), "old");
}

TEST_F(CliTree, ReportToStandardOutputNeedsNoTemporaryFolder) {
  const char* previous = std::getenv("TMPDIR");
  const std::string saved = previous ? previous : "";
  ::setenv("TMPDIR", (dir / "no such folder").c_str(), 1);
  const CliRun run = Run({"--report", "csv", src});
  if (previous) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("File Name,Extension,", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Total Lines:,"), std::string::npos) << run.out;
}

// Runs the program with standard output on a terminal of its own (raw, so
// that what arrives is what was written) and returns what arrived.
CliRun RunOnTerminal(const std::vector<std::string>& args) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master, 0);
  EXPECT_EQ(::grantpt(master), 0);
  EXPECT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(slave, 0);
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  CliLaunch launch;
  launch.args = args;
  launch.terminalSlave = slave;
  launch.terminalMaster = master;
  launch.terminalIsStdout = true;
  CliRun run = RunCli(launch);
  ::close(master);
  return run;
}

// A file name can hold escape sequences, C1 controls and direction marks: a
// terminal shows each as '?', a pipe gets the exact bytes.
TEST_F(CliTree, ControlAndDirectionCharactersNeverReachATerminal) {
  const std::vector<std::string> hostile = {
      "\x1b]0;pwned\x07.c",        // sets the window title
      "\x1b[2Jclear.c",            // clears the screen
      "csi\xc2\x9b" "31m.c",       // C1 CSI, as UTF-8
      "osc\xc2\x9d" "0;t.c",       // C1 OSC
      "raw\x9b" "1m.c",            // CSI as a lone byte (an 8-bit terminal)
      "evil\xe2\x80\xae" "c.txt.c",  // right-to-left override
      "iso\xe2\x81\xa6" "x.c",     // left-to-right isolate
  };
  const std::string tree = dir.MakeDir("hostile");
  for (const std::string& name : hostile) dir.Write("hostile/" + name, "int x;\n");
  const std::vector<std::string> forbidden = {"\x1b", "\x07", "\xc2\x9b", "\xc2\x9d", "\x9b", "\xe2\x80\xae",
                                              "\xe2\x81\xa6"};
  for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
           {"--report", "csv"}, {"--by-file", ""}, {"--json", ""}}) {
    std::vector<std::string> args = Args(extra);
    if (extra[1].empty()) args.pop_back();
    args.push_back(tree);
    SCOPED_TRACE(extra[0] + " " + extra[1]);
    const CliRun shown = RunOnTerminal(args);
    EXPECT_EQ(shown.status, 0) << shown.err;
    for (const std::string& bytes : forbidden) {
      EXPECT_EQ(shown.terminal.find(bytes), std::string::npos) << shown.terminal;
    }
    EXPECT_NE(shown.terminal.find("clear.c"), std::string::npos) << shown.terminal;
    EXPECT_NE(shown.terminal.find('?'), std::string::npos) << shown.terminal;

    const CliRun piped = RunCli(args);
    EXPECT_EQ(piped.status, 0) << piped.err;
    if (extra[1] == "csv") {
      for (const std::string& name : hostile) EXPECT_NE(piped.out.find(name), std::string::npos) << piped.out;
    }
  }

  // The diff of two trees, file by file, as well.
  const std::string older = dir.MakeDir("older");
  for (const std::string& name : hostile) dir.Write("older/" + name, "int x;\nint y;\n");
  const CliRun diff = RunOnTerminal({"diff", "--grammar", grammar, "--filters", filters, "--mode", "255", "-q",
                                     "--by-file", older, tree});
  EXPECT_NE(diff.terminal.find("clear.c"), std::string::npos) << diff.terminal << diff.err;
  for (const std::string& bytes : forbidden) EXPECT_EQ(diff.terminal.find(bytes), std::string::npos) << diff.terminal;
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

// The program never looks for its libraries in the folder it starts in (an
// empty entry of a search path means that folder): counting a folder that
// holds a library named as one of them loads only the system's. For each
// program, its libraries' names are those the dynamic loader lists for it.
TEST_F(CliTree, ALibraryInTheFolderItStartsInIsNeverLoaded) {
  std::vector<std::string> programs = {CliPath()};
#ifdef TALLYFOX_APP_PATH
  programs.push_back(TALLYFOX_APP_PATH);
#endif
  const std::string planted = ReadFile(TALLYFOX_PLANTED_LIBRARY);
  ASSERT_FALSE(planted.empty());
  const std::string work = dir.MakeDir("work");
  dir.Write("work/a.c", "int x;\n");
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    CliLaunch list;
    list.program = program;
    list.env = {"LD_TRACE_LOADED_OBJECTS=1"};
    const CliRun listed = RunCli(list);
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> names;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t arrow = line.find(" => /");
      if (arrow == std::string::npos) continue;
      const std::size_t begin = line.find_first_not_of(" \t");
      names.push_back(line.substr(begin, arrow - begin));
    }
    ASSERT_GT(names.size(), 3u) << listed.out;
    for (const std::string& name : names) dir.Write("work/" + name, planted);

    CliLaunch run;
    run.program = program;
    run.workingDir = work;
    run.env = {"TALLYFOX_PLANTED_MARK=" + (dir / "loaded"), "QT_QPA_PLATFORM=offscreen"};
    run.args = {"--version"};
    if (program == CliPath()) run.args = {"-q", "."};
    const CliRun ran = RunCli(run);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(::access((dir / "loaded").c_str(), F_OK), 0) << "a library of the folder was loaded";
  }
}

}  // namespace
}  // namespace cli_test
