#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cli_test {

// What a finished run of tallyfox-cli left behind.
struct CliRun {
  int status = -1;    // exit status, or -1 when it ended by a signal
  int signal = 0;     // the signal that ended it, if any
  std::string out;    // standard output
  std::string err;    // standard error
  std::string terminal;  // what reached the terminal, when standard error was one
};

// How to start it. Standard input is /dev/null.
struct CliLaunch {
  std::string program;            // empty: the built tallyfox-cli
  std::vector<std::string> args;  // without the program name
  std::string stdoutPath;         // when set, standard output goes to this file
  // "NAME=value" entries that replace or add to this process's environment;
  // "NAME" alone removes the variable.
  std::vector<std::string> env;
  std::string workingDir;  // when set, the program starts in this folder
  // When set, standard error is this terminal (closed here once the process
  // runs) and its master side is read into CliRun::terminal.
  int terminalSlave = -1;
  int terminalMaster = -1;
  // The terminal is standard output instead (standard error is then a pipe).
  bool terminalIsStdout = false;
  // Called when the process runs and after each piece of output, with its id.
  std::function<void(int pid, const CliRun& soFar)> onOutput;
};

// The built binary.
const std::string& CliPath();

// Runs the program with an argument list (no shell) and waits for it,
// collecting both output streams.
CliRun RunCli(const CliLaunch& launch);
CliRun RunCli(const std::vector<std::string>& args);

}  // namespace cli_test
