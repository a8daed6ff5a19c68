#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// Diagnostic trace lines are never shown to the user. The trace is silent
// until a sink is installed; formatting is skipped while it is silent.
using TraceSink = std::function<void(std::string_view line)>;

void SetTraceSink(TraceSink sink);
bool TraceEnabled();
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Collects trace lines while it lives; used by tests to check them.
class ScopedTraceCapture {
 public:
  ScopedTraceCapture();
  ~ScopedTraceCapture();
  ScopedTraceCapture(const ScopedTraceCapture&) = delete;
  ScopedTraceCapture& operator=(const ScopedTraceCapture&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(std::string_view text) const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace brindle
