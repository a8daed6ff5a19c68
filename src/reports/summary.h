#pragma once

#include <cstdint>
#include <string>

class CResultTable;

struct SummaryTotals {
  int32_t files = 0;
  int32_t lines = 0;
  int32_t code = 0;
  int32_t comment = 0;
  int32_t blank = 0;
  int32_t mixed = 0;
};

// "0%", "100%" or the share with two decimals, rounded half away from zero
// on the decimal expansion ("37.50%", "0.13%").
std::string FormatPercent(uint32_t part, uint32_t whole);
// "%d".
std::string FormatCount(int32_t value);
// Local time as "%Y-%m-%d %H:%M:%S".
std::string FormatNow();
