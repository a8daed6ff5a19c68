#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct GitRun {
  int status = -1;  // exit status; -1 when git did not run or ended by a signal
  std::string out;
};

// Makes git and libgit2 see a home and configuration of their own below
// $TMPDIR (no user's or system's settings), with an author for commits.
// Call before the first libgit2 use of the process.
void UseIsolatedGitEnvironment();

// Runs `git -C dir ARGS` with an argument list, `input` on its standard
// input; standard error goes to the test's own.
GitRun Git(const std::string& dir, const std::vector<std::string>& args, const std::string& input = std::string());
// The same, failing the current test unless git exits with 0.
std::string GitOk(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input = std::string());

bool GitAvailable();

}  // namespace testing_support
