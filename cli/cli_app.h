#pragma once

#include <string>
#include <vector>

// Exit statuses of tallyfox-cli.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // a PATH or data file could not be read, a report not written
constexpr int kExitUsage = 2;

// The whole command: parses `args` (without the program name), counts and
// prints. Returns the exit status; a stop signal gives 128 + its number.
int RunCli(const std::vector<std::string>& args);
