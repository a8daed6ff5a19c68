#include "report_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  static constexpr std::string_view kFixed = "2011-09-07 04:09:38";
  const auto matches = [&text](std::size_t at) {
    for (std::size_t i = 0; i < kShape.size(); ++i) {
      const char c = text[at + i];
      if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != kShape[i]) return false;
    }
    return true;
  };
  for (std::size_t at = 0; at + kShape.size() <= text.size(); ++at) {
    if (matches(at)) {
      text.replace(at, kShape.size(), kFixed);
      at += kShape.size() - 1;
    }
  }
  return text;
}

std::string CollapseSpaceBetweenTags(const std::string& html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size(); ++i) {
    out += html[i];
    if (html[i] != '>') continue;
    std::size_t j = i + 1;
    while (j < html.size() && (html[j] == ' ' || html[j] == '\n' || html[j] == '\r' || html[j] == '\t')) ++j;
    if (j < html.size() && html[j] == '<') i = j - 1;
  }
  return out;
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
