#include "report_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>

extern char** environ;

namespace report_testing {

ReportFixture::ReportFixture(const std::vector<RowSpec>& rows) {
  for (const RowSpec& row : rows) Add(row);
  UpdateTotals();
}

void ReportFixture::Add(const RowSpec& row) {
  auto record = std::make_unique<FileStatistics>();
  record->SetPath(row.path);
  record->totalLines = row.total;
  record->codeLines = row.code;
  record->commentLines = row.comment;
  record->mixedLines = row.mixed;
  record->blankLines = row.blank;
  table.AddRow(std::move(record));
}

void ReportFixture::UpdateTotals() {
  summary.ClearSummary();
  summary.UpdateSummary(table, 0);
}

std::vector<RowSpec> TwoFileRows() {
  return {{"/src/a.c", 10, 6, 2, 1, 1}, {"/src/inc/b.h", 6, 3, 1, 0, 2}};
}

std::string NormaliseTimestamps(std::string text) {
  static const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(text, stamp, "2011-09-07 04:09:38");
}

std::string GoldenPath(const std::string& name) { return std::string(TALLYFOX_TEST_DATA) + "/reports/" + name; }

int RunProgram(const std::vector<std::string>& argv, const std::string& outputPath) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PythonWithXlrd() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string scratch = std::string(tmp && *tmp ? tmp : "/tmp") + "/tallyfox-xlrd-probe-" + std::to_string(getpid());
  std::string found;
  for (const char* candidate : {"python3", "/usr/bin/python3"}) {
    if (RunProgram({candidate, "-c", "import xlrd"}, scratch) == 0) {
      found = candidate;
      break;
    }
  }
  ::unlink(scratch.c_str());
  return found;
}

}  // namespace report_testing
