#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace cli_test {

const std::string& CliPath() {
  static const std::string path = TALLYFOX_CLI_PATH;
  return path;
}

namespace {

void Check(int result, const char* what) {
  if (result != 0) throw std::runtime_error(std::string(what) + " failed");
}

}  // namespace

CliRun RunCli(const CliLaunch& launch) {
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const bool outToFile = !launch.stdoutPath.empty();
  if (!outToFile && ::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  const auto onTerminal = [&launch](int fd) {
    return launch.terminalSlave >= 0 && launch.terminalIsStdout == (fd == 1);
  };
  posix_spawn_file_actions_t actions;
  Check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
  Check(posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0), "addopen");
  if (outToFile) {
    Check(posix_spawn_file_actions_addopen(&actions, 1, launch.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
          "addopen");
  } else {
    Check(posix_spawn_file_actions_adddup2(&actions, onTerminal(1) ? launch.terminalSlave : outPipe[1], 1), "adddup2");
  }
  // With a terminal for standard error (or output), the pipe collects nothing
  // but keeps the reading loop uniform.
  Check(posix_spawn_file_actions_adddup2(&actions, onTerminal(2) ? launch.terminalSlave : errPipe[1], 2), "adddup2");
  if (!launch.workingDir.empty()) {
    Check(posix_spawn_file_actions_addchdir_np(&actions, launch.workingDir.c_str()), "addchdir");
  }

  std::vector<std::string> argvStrings;
  argvStrings.push_back(launch.program.empty() ? CliPath() : launch.program);
  for (const std::string& a : launch.args) argvStrings.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& change : launch.env) replaced = replaced || change.substr(0, change.find('=')) == name;
    if (!replaced) envStrings.push_back(entry);
  }
  for (const std::string& change : launch.env) {
    if (change.find('=') != std::string::npos) envStrings.push_back(change);
  }
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (outPipe[1] >= 0) ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (launch.terminalSlave >= 0) ::close(launch.terminalSlave);
  if (spawned != 0) {
    if (outPipe[0] >= 0) ::close(outPipe[0]);
    ::close(errPipe[0]);
    throw std::runtime_error("posix_spawn failed");
  }

  CliRun run;
  std::vector<pollfd> fds;
  std::vector<std::string*> sinks;
  if (outPipe[0] >= 0) {
    fds.push_back({outPipe[0], POLLIN, 0});
    sinks.push_back(&run.out);
  }
  fds.push_back({errPipe[0], POLLIN, 0});
  sinks.push_back(&run.err);
  if (launch.terminalMaster >= 0) {
    fds.push_back({launch.terminalMaster, POLLIN, 0});
    sinks.push_back(&run.terminal);
  }
  char buffer[65536];
  std::size_t open = fds.size();
  if (launch.onOutput) launch.onOutput(pid, run);
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
        if (launch.onOutput) launch.onOutput(pid, run);
      } else if (got == 0 || errno != EINTR) {
        // A terminal's master reads EIO once the last slave is closed.
        if (fds[i].fd != launch.terminalMaster) ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

CliRun RunCli(const std::vector<std::string>& args) {
  CliLaunch launch;
  launch.args = args;
  return RunCli(launch);
}

}  // namespace cli_test
