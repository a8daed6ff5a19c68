#pragma once

#include <cstdint>
#include <string>

#include "job/count_host.h"
#include "job/stopwatch.h"

// What the progress display shows.
struct ProgressDisplay {
  std::string caption;
  std::string status;
  std::string percent = " 0 %";
  std::string path;
  int32_t position = 0;
};

// The progress dialog's answers and display rules without a window, shared
// by the dialog and the command-line progress line. Not thread-safe: the
// owner serialises the calls (the dialog makes them on its own thread).
class CProgressState {
 public:
  // Bits of TakeChanges(): which parts of the display changed.
  static constexpr unsigned CaptionChanged = 0x01;
  static constexpr unsigned StatusChanged = 0x02;
  static constexpr unsigned PositionChanged = 0x04;
  static constexpr unsigned PercentChanged = 0x08;
  static constexpr unsigned PathChanged = 0x10;

  explicit CProgressState(Stopwatch::NowFn now = &Stopwatch::SteadyNowMs);

  // Set by the owner when it opens the display ("Please Wait...", "Start To Count...").
  void SetCaption(const std::string& caption);
  void SetStatus(const std::string& status);

  // WM_COUNT_SEARCHED: the range becomes lower to upper. Answers 0.
  int OnSearched(int32_t lower, int32_t upper);
  // WM_COUNT_PROGRESS: 1 goes on, 0 stops (cancelled, or the position has
  // reached the upper end of the range). Redraws at most every 10 ms,
  // except near the end of the range, which is always drawn.
  int OnProgress(const ProgressInfo& info);
  // WM_COUNT_QUERY_CANCEL.
  bool OnQueryCancel() const { return m_bCancelled; }

  // Cancel button, Escape, the close box. There is no way back.
  void Cancel() { m_bCancelled = true; }
  bool IsCancelled() const { return m_bCancelled; }

  int32_t Lower() const { return m_lower; }
  int32_t Upper() const { return m_upper; }
  int32_t Position() const { return m_display.position; }
  const ProgressDisplay& Display() const { return m_display; }
  // Whether the last OnProgress redrew the display.
  bool LastRedrawn() const { return m_lastRedrawn; }
  // The change bits gathered since the last call; clears them.
  unsigned TakeChanges();

  // "%d%%" of (index - lower) * 100 / (upper - lower), taken modulo 100
  // unless it is exactly 100; "0%" for an empty range.
  static std::string FormatPercent(int32_t index, int32_t lower, int32_t upper);

 private:
  void SetText(std::string& field, const std::string& text, unsigned bit);
  void SetPosition(int32_t position);

  bool m_bCancelled = false;
  int32_t m_lower = 0;
  int32_t m_upper = 100;
  Stopwatch m_displayStopwatch;
  ProgressDisplay m_display;
  unsigned m_changes = 0;
  bool m_lastRedrawn = false;
};
