#include "support/git_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/temp_dir.h"

extern char** environ;

namespace testing_support {

namespace {

std::string GitHome() {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/tallyfox-git-home-" + std::to_string(::getpid());
}

}  // namespace

void UseIsolatedGitEnvironment() {
  static const bool done = [] {
    const std::string home = GitHome();
    ::mkdir(home.c_str(), 0700);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/xdg").c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::setenv("GIT_AUTHOR_NAME", "Test", 1);
    ::setenv("GIT_AUTHOR_EMAIL", "test@example.invalid", 1);
    ::setenv("GIT_COMMITTER_NAME", "Test", 1);
    ::setenv("GIT_COMMITTER_EMAIL", "test@example.invalid", 1);
    ::setenv("GIT_AUTHOR_DATE", "2024-01-01T00:00:00Z", 1);
    ::setenv("GIT_COMMITTER_DATE", "2024-01-01T00:00:00Z", 1);
    ::unsetenv("GIT_DIR");
    ::unsetenv("GIT_WORK_TREE");
    std::atexit([] { RemoveTree(GitHome()); });
    return true;
  }();
  (void)done;
}

GitRun Git(const std::string& dir, const std::vector<std::string>& args, const std::string& input) {
  UseIsolatedGitEnvironment();
  GitRun run;
  TempDir io;
  const std::string inPath = io.Write("in", input);
  const std::string outPath = io / "out";

  std::vector<std::string> argvStrings{"git", "-C", dir};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = ReadFile(outPath);
  return run;
}

std::string GitOk(const std::string& dir, const std::vector<std::string>& args, const std::string& input) {
  const GitRun run = Git(dir, args, input);
  std::string command = "git";
  for (const std::string& a : args) command += " " + a;
  EXPECT_EQ(run.status, 0) << command << " in " << dir;
  return run.out;
}

bool GitAvailable() {
  static const bool available = Git("/", {"--version"}).status == 0;
  return available;
}

}  // namespace testing_support
