#pragma once

#include <cstdint>

#include "engine/line_counter.h"

// Type 2601: a fixed ten-state automaton run over every byte; always mode 255.
class CStateTableCounter : public CLineCounter {
 public:
  explicit CStateTableCounter(FileStatistics& record);

  void CountFile() override;
  void CountLines(CStdioExFile& file) override;
  void AddBlankInBlockComment() override;
  virtual void ResetState();

  int32_t Step(std::string_view line, std::size_t pos, int32_t state);

 private:
  enum Action : uint8_t { kA, kB, kC, kD, kE };
  struct Column {
    int16_t byte;  // -1: any byte
    uint8_t next;
    Action action;
  };
  void RunAction(Action action, std::string_view line, std::size_t pos);

  int32_t m_nTableState = 0;
  int32_t m_nCodeSeen = 0;
  int32_t m_nCommentSeen = 0;
  bool m_bCodePending = false;
  int32_t m_nBlankMode = 1;
  Column m_table[10][4];
};
