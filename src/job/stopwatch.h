#pragma once

#include <cstdint>

// An interval timer on elapsed wall-clock milliseconds (a steady clock, so
// changes of the system time do not disturb it).
class Stopwatch {
 public:
  // Milliseconds from a fixed, monotonic origin. Tests pass their own.
  using NowFn = int64_t (*)();

  explicit Stopwatch(int64_t intervalMs, NowFn now = &SteadyNowMs);

  // The last stamp becomes now.
  void Stamp();
  // The start becomes now.
  void Restart();
  // The start and the last stamp become now.
  void Reset();
  // Last stamp minus start, never negative.
  int64_t Elapsed() const;
  // Elapsed() has reached the interval.
  bool Expired() const { return Elapsed() >= m_interval; }
  int64_t Interval() const { return m_interval; }

  static int64_t SteadyNowMs();

 private:
  NowFn m_now;
  int64_t m_interval;
  int64_t m_lastStamp;
  int64_t m_start;
};
