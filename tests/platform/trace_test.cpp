#include "platform/trace.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Trace, SilentWithoutSink) {
  EXPECT_FALSE(brindle::TraceEnabled());
  brindle::Trace("nobody hears %d", 1);  // must not crash
}

TEST(Trace, CaptureCollectsFormattedLines) {
  brindle::ScopedTraceCapture capture;
  EXPECT_TRUE(brindle::TraceEnabled());
  brindle::Trace("Cost %d for [%s]", 12, "COUNT");
  brindle::Trace("%s", "");
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0], "Cost 12 for [COUNT]");
  EXPECT_EQ(capture.Lines()[1], "");
  EXPECT_TRUE(capture.Contains("[COUNT]"));
}

TEST(Trace, SafeFromSeveralThreads) {
  brindle::ScopedTraceCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 250; ++i) brindle::Trace("thread %d line %d", t, i);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(capture.Lines().size(), 1000u);
}

}  // namespace
