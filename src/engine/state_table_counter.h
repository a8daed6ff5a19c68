#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/line_counter.h"

// Type 2601: a fixed ten-state automaton run over every byte of a line,
// which decides the class of the line at its last byte; always mode 255.
class CStateTableCounter final : public CLineCounter {
 public:
  explicit CStateTableCounter(FileStatistics& record);

  void CountFile() override;
  void CountLines(CStdioExFile& file) override;
  // A blank line inside a block comment, by m_nBlankMode.
  void AddBlankInBlockComment() override;
  // Back to state 0 with nothing seen on the line.
  virtual void ResetState();

  // Runs the byte at `pos` through the automaton from `state`: its action
  // (which may tally the line, at its last byte) and the next state.
  int32_t Step(std::string_view line, std::size_t pos, int32_t state);

  int32_t TableState() const { return m_nTableState; }

 private:
  enum Action : uint8_t { kA, kB, kC, kD, kE };
  struct Column {
    int16_t byte;  // -1: any byte
    uint8_t next;
    Action action;
  };
  static constexpr int kStates = 10;
  // The bytes the table names (/ * " ' \) each have a class; every other
  // byte is class 0. Which column a byte takes depends only on its class.
  static constexpr int kClasses = 6;

  // A line's counts start at nothing seen; a string ends with its line
  // unless strings span lines.
  void StartLine(bool stringSpansLines);
  void TallyBlank();
  // Step without the range check, for the counting loop.
  int32_t StepInState(std::string_view line, std::size_t pos, int32_t state);
  void RunAction(Action action, unsigned char b, bool last);
  // The tally at the last byte of the line, by action.
  void TallyComment();
  void TallyCode();
  // Counts one trimmed, non-empty line from m_nTableState: line[pos, end),
  // with bytes up to the line's size looked at; `last` when end is the
  // line's own end (the byte there is tallied). Returns where it stopped.
  std::size_t CountLine(std::string_view line, std::size_t pos, std::size_t end, bool last);

  int32_t m_nTableState = 0;
  int32_t m_nCodeSeen = 0;
  int32_t m_nCommentSeen = 0;
  bool m_bCodePending = false;
  int32_t m_nBlankMode = 1;
  Column m_table[kStates][4];
  uint8_t m_byteClass[256];
  // The column each class of byte takes in each state, copied out of
  // m_table so that a step costs two lookups.
  Column m_step[kStates][kClasses];
};
