#pragma once

#include <string>
#include <vector>

class CResultTable;
struct SummaryTotals;

// Writes the application's report of `table` and `totals`: format "csv",
// "xls", "xml" or "html"; an empty `output` means standard output (the
// finished report is built in memory and then written there, with control
// and direction characters shown as '?' on a terminal). A file is written
// through CReportTextFile: under a temporary name beside its target (links
// followed), renamed over it only when complete. Anything but a regular file
// or a new name is refused, so a pipe without a reader cannot block. When a
// stop signal has arrived before the rename, nothing is put in place and
// false is returned without a message. On failure each reason goes to
// `messages` as one line.
bool WriteReport(const std::string& format, const CResultTable& table, const SummaryTotals& totals,
                 const std::string& output, std::vector<std::string>& messages);

// False, with the reason in `message`, when `output` names something a report
// may not replace: a folder, a pipe, a device, a socket.
bool CheckReportTarget(const std::string& output, std::string& message);
