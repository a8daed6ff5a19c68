#include "platform/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace brindle {
namespace {

std::mutex g_sinkMutex;
std::shared_ptr<TraceSink> g_sink;
std::atomic<bool> g_enabled{false};

}  // namespace

void SetTraceSink(TraceSink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  if (sink) {
    g_sink = std::make_shared<TraceSink>(std::move(sink));
  } else {
    g_sink.reset();
  }
  g_enabled.store(g_sink != nullptr, std::memory_order_release);
}

bool TraceEnabled() { return g_enabled.load(std::memory_order_acquire); }

void Trace(const char* format, ...) {
  if (!TraceEnabled()) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (size > 0) {
    line.resize(static_cast<std::size_t>(size));
    std::vsnprintf(line.data(), line.size() + 1, format, args);
  }
  va_end(args);

  std::shared_ptr<TraceSink> sink;
  {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    sink = g_sink;
  }
  if (sink) (*sink)(line);
}

struct ScopedTraceCapture::Impl {
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

ScopedTraceCapture::ScopedTraceCapture() : m_impl(std::make_shared<Impl>()) {
  std::shared_ptr<Impl> impl = m_impl;
  SetTraceSink([impl](std::string_view line) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    impl->lines.emplace_back(line);
  });
}

ScopedTraceCapture::~ScopedTraceCapture() {
  SetTraceSink(nullptr);
}

std::vector<std::string> ScopedTraceCapture::Lines() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->lines;
}

bool ScopedTraceCapture::Contains(std::string_view text) const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  for (const std::string& line : m_impl->lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace brindle
