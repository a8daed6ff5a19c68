#pragma once

#include <string>

#include "job/progress_state.h"

// The progress dialog as one line on a terminal: the status ("Found %d
// files", "Processing - %d of %d"), in the count phase a bar and the
// percentage, and the path of the file, cut to the terminal's width.
class CProgressLine {
 public:
  // `fd` is the terminal the line is drawn on.
  explicit CProgressLine(int fd);
  ~CProgressLine();
  CProgressLine(const CProgressLine&) = delete;
  CProgressLine& operator=(const CProgressLine&) = delete;

  // Draws what the state shows; `counting` adds the bar.
  void Draw(const CProgressState& state, bool counting);
  // Removes the line, leaving the cursor at the start of an empty line.
  void Clear();

  // The text of the line for a terminal `columns` wide (without the
  // control sequences); control bytes of a path are shown as '?'.
  static std::string Compose(const ProgressDisplay& display, int32_t lower, int32_t upper, bool counting,
                             int columns);

 private:
  void Write(const std::string& text);
  int Columns() const;

  int m_fd;
  bool m_shown = false;
  std::string m_last;
  std::string m_buffer;
};
