#include "job/progress_state.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int64_t DISPLAY_INTERVAL_MS = 10;
// The last files are always drawn, so the display ends on the true numbers.
constexpr int32_t ALWAYS_DRAWN_AT_END = 3;
}  // namespace

CProgressState::CProgressState(Stopwatch::NowFn now) : m_displayStopwatch(DISPLAY_INTERVAL_MS, now) {}

void CProgressState::SetText(std::string& field, const std::string& text, unsigned bit) {
  if (field == text) return;
  field = text;
  m_changes |= bit;
}

void CProgressState::SetPosition(int32_t position) {
  // A progress bar keeps its position inside its range.
  position = std::clamp(position, m_lower, m_upper);
  if (m_display.position == position) return;
  m_display.position = position;
  m_changes |= PositionChanged;
}

void CProgressState::SetCaption(const std::string& caption) { SetText(m_display.caption, caption, CaptionChanged); }

void CProgressState::SetStatus(const std::string& status) { SetText(m_display.status, status, StatusChanged); }

int CProgressState::OnSearched(int32_t lower, int32_t upper) {
  m_lower = lower;
  m_upper = std::max(lower, upper);
  SetPosition(m_display.position);
  return 0;
}

int CProgressState::OnProgress(const ProgressInfo& info) {
  m_lastRedrawn = false;
  m_displayStopwatch.Stamp();
  // A file past the range is one the search did not find. The index may
  // step over files the count passed over without a message.
  if (m_bCancelled || !(m_display.position < m_upper) || info.index > m_upper) return 0;

  if (info.index >= m_upper - ALWAYS_DRAWN_AT_END || m_displayStopwatch.Expired()) {
    if (!info.caption.empty()) SetCaption(info.caption);
    if (!info.status.empty()) {
      SetStatus(info.status);
    } else {
      char status[64];
      std::snprintf(status, sizeof status, "Processing - %d of %d", static_cast<int>(info.index),
                    static_cast<int>(m_upper));
      SetStatus(status);
    }
    SetPosition(info.index);
    SetText(m_display.percent, FormatPercent(info.index, m_lower, m_upper), PercentChanged);
    SetText(m_display.path, info.path, PathChanged);
    m_displayStopwatch.Restart();
    m_lastRedrawn = true;
  }
  return 1;
}

unsigned CProgressState::TakeChanges() {
  const unsigned changes = m_changes;
  m_changes = 0;
  return changes;
}

std::string CProgressState::FormatPercent(int32_t index, int32_t lower, int32_t upper) {
  int64_t p = 0;
  // 64-bit so that large counts cannot overflow; an empty range cannot divide.
  if (upper > lower) p = (static_cast<int64_t>(index) - lower) * 100 / (static_cast<int64_t>(upper) - lower);
  if (p != 100) p %= 100;
  char text[32];
  std::snprintf(text, sizeof text, "%d%c", static_cast<int>(p), '%');
  return text;
}
