// Time ranges (clamped once, drawn inside) and the plain timer.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/chrono/time_data.h"

using namespace Brindle;

namespace {

// A reversed range such as (5, 2) gives its first value, 5, instead of failing. Out-of-range
// values are pulled in: -1 is lifted to 0 and 2000 is cut to 1000.
TEST(TimeRanges, ClampedOnceAndDrawnInside) {
  RangeData d(5, 2);
  EXPECT_EQ(d.GetRand(), 5);
  RangeData delay(-1, 0);
  EXPECT_EQ(delay.GetRand(), 0);
  RangeData big(2000);
  EXPECT_EQ(big.GetRand(), 1000);
  RangeData r(1, 2);
  // The draw is random, so 200 rounds probe the half-open range: 1 may come up, 2 may not.
  for (int i = 0; i < 200; ++i) {
    float v = r.GetRand();
    EXPECT_GE(v, 1);
    EXPECT_LT(v, 2);
  }
}

TEST(Timers, UpdateAddTimeAndPercentage) {
  Chrono::Timer t(1.f);
  EXPECT_TRUE(t.UpdateTimer(0.5f));
  EXPECT_FLOAT_EQ(t.GetPercentage(), 0.5f);
  EXPECT_FLOAT_EQ(t.GetDeltaTime(), 0.5f);
  EXPECT_TRUE(t.UpdateTimer(0.5f));  // at the max: still running
  EXPECT_FALSE(t.UpdateTimer(0.01f));
  // AddTime gives time back to the timer: 1.01 elapsed less 0.25 leaves 0.76. The next two calls
  // show both limits, 0 for a large gift and the max of 1 for a large negative one.
  t.AddTime(0.25f);
  EXPECT_FLOAT_EQ(t.GetCurrentTime(), 0.76f);
  t.AddTime(5);
  EXPECT_EQ(t.GetCurrentTime(), 0);
  t.AddTime(-5);
  EXPECT_EQ(t.GetCurrentTime(), 1);
  t.Reset();
  EXPECT_EQ(t.GetCurrentTime(), 0);
  // With a second value of 2, a step of 0.6 is already enough to pass a max of 1.
  Chrono::Timer doubled(Chrono::TimerData(1.f, 2.f));
  EXPECT_FALSE(doubled.UpdateTimer(0.6f));
  Chrono::Timer fromInt(3);
  EXPECT_EQ(fromInt.GetMax(), 3);
}

TEST(TimeRanges, SharedRecordsClampOnceAndNaNReadsAsZero) {
  TimeData t(RangeData(-3, 4), RangeData(std::nanf(""), 2));
  TimeData copy = t;
  EXPECT_LT(copy.m_duration.GetRand(), 4);
  EXPECT_GE(copy.m_duration.GetRand(), 0);
  EXPECT_TRUE(copy.m_duration.m_hasClamped);
  // The record itself holds the clamped 0 in place of -3, so a later read of m_min agrees with
  // what was drawn.
  EXPECT_EQ(copy.m_duration.m_min, 0);
  float d = copy.m_delay.GetRand();
  EXPECT_GE(d, 0);
  EXPECT_LT(d, 2);
}

}  // namespace
