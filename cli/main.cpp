#include <cstddef>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "languages/data_files.h"

// The shipped data files, built into the program (see CMakeLists.txt).
extern const BuiltInDataFile kBuiltInDataFiles[];
extern const std::size_t kBuiltInDataFileCount;

int main(int argc, char** argv) {
  RegisterBuiltInDataFiles(kBuiltInDataFiles, kBuiltInDataFileCount);
  std::vector<std::string> args;
  args.reserve(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return RunCli(args);
}
