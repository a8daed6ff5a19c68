#pragma once

#include <cstdint>
#include <string_view>

#include "engine/file_statistics.h"
#include "engine/line_counter.h"
#include "engine/state_table_counter.h"
#include "platform/stdio_ex_file.h"

namespace engine_test {

// Counts `text` by running the state table's Step over every byte, as the
// table is written, with none of the counter's shortcuts: the reference the
// counter must agree with. Returns the state at the end of the text.
inline int32_t StepEveryByte(std::string_view text, FileStatistics& record) {
  CStateTableCounter counter(record);
  CStdioExFile file;
  file.OpenMemory(text);
  int32_t state = 0;
  std::string_view line;
  while (file.ReadLine(line)) {
    counter.ResetState();  // the per-line counts; the state is kept here
    counter.AddLine(0);
    line = TrimLine(line);
    if (line.empty()) {
      if (state == 3) {
        counter.AddBlankInBlockComment();
      } else {
        counter.AddLine(LineClass::Blank);
      }
      continue;
    }
    for (std::size_t p = 0; p < line.size(); ++p) state = counter.Step(line, p, state);
  }
  return state;
}

}  // namespace engine_test
