#include "job/stopwatch.h"

#include <chrono>

Stopwatch::Stopwatch(int64_t intervalMs, NowFn now)
    : m_now(now ? now : &SteadyNowMs), m_interval(intervalMs), m_lastStamp(m_now()), m_start(m_lastStamp) {}

void Stopwatch::Stamp() { m_lastStamp = m_now(); }

void Stopwatch::Restart() { m_start = m_now(); }

void Stopwatch::Reset() {
  m_start = m_now();
  m_lastStamp = m_start;
}

int64_t Stopwatch::Elapsed() const {
  const int64_t elapsed = m_lastStamp - m_start;
  return elapsed < 0 ? 0 : elapsed;
}

int64_t Stopwatch::SteadyNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
