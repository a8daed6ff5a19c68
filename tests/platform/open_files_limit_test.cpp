#include "platform/open_files_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each case runs in a child process: a lowered hard limit cannot be raised
// again without privileges. The child's exit status says what it found.
enum : int { kAsExpected = 0, kCannotSet = 2, kWrongResult = 3, kWrongLimit = 4 };

int InChild(rlim_t soft, rlim_t hard, int64_t wanted, int64_t expected) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const struct rlimit limit = {soft, hard};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(kCannotSet);
    const int64_t result = RaiseOpenFilesLimit(wanted);
    if (result != expected) ::_exit(kWrongResult);
    if (OpenFilesLimit() != expected) ::_exit(kWrongLimit);
    ::_exit(kAsExpected);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(OpenFilesLimit, ALowSoftLimitIsRaisedAsFarAsTheHardLimitAllows) {
  struct rlimit now;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
  if (now.rlim_max != RLIM_INFINITY && now.rlim_max < 4096) GTEST_SKIP() << "hard limit " << now.rlim_max;
  struct Case {
    const char* name;
    rlim_t soft, hard;
    int64_t wanted, expected;
  } const cases[] = {
      {"raised to what is wanted", 20, 4096, 1024, 1024},
      {"raised to the hard limit", 20, 200, 1024, 200},
      {"the hard limit is the soft one", 20, 20, 1024, 20},
      {"a higher soft limit is kept", 2048, 4096, 1024, 2048},
      {"exactly what is wanted", 1024, 4096, 1024, 1024},
  };
  for (const Case& c : cases) EXPECT_EQ(InChild(c.soft, c.hard, c.wanted, c.expected), kAsExpected) << c.name;
}

}  // namespace
