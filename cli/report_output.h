#pragma once

#include <string>
#include <vector>

class CResultTable;
struct SummaryTotals;

// Writes the application's report of `table` and `totals`: format "csv",
// "xls", "xml" or "html"; an empty `output` means standard output (the
// writer's bytes are copied there). A regular file (new or replaced) is
// written beside its target under a temporary name and renamed over it only
// when complete, so a failure or a stop never leaves half a report and the
// previous file stays as it was; other targets (a pipe, a device) receive
// the finished report. When a stop signal has arrived before the rename,
// nothing is put in place and false is returned without a message. On
// failure each reason goes to `messages` as one line.
bool WriteReport(const std::string& format, const CResultTable& table, const SummaryTotals& totals,
                 const std::string& output, std::vector<std::string>& messages);
