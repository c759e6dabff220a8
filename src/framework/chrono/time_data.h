#pragma once
// Time records of the framework: ranges of seconds (delays, durations) and the plain timer that
// tweens and views advance once per frame. All times are in seconds.
#include "platform/core/reflect.h"

namespace Brindle {

// A value or a range to draw from; clamped once to [0, 1000] with max at least min.
struct RangeData {
  float m_min = 0;
  float m_max = 0;
  bool m_hasClamped = false;

  RangeData() = default;
  RangeData(float value) : m_min(value), m_max(value) {}
  RangeData(float min, float max) : m_min(min), m_max(max) {}

  void Clamp();
  // The max when min and max are (approximately) equal, else a uniform draw in [min, max).
  float GetRand();

  void reflect(platform::Reflector& r) {
    r.field("m_min", m_min);
    r.field("m_max", m_max);
  }
};

// Duration and delay of a tween segment. Clamping is idempotent, so copies behave as a shared
// record would.
struct TimeData {
  RangeData m_duration;
  RangeData m_delay;

  TimeData() = default;
  TimeData(float duration) : m_duration(duration), m_delay(0.f) {}
  TimeData(float duration, float delay) : m_duration(duration), m_delay(delay) {}
  TimeData(RangeData duration) : m_duration(duration), m_delay(0.f) {}
  TimeData(RangeData duration, RangeData delay) : m_duration(duration), m_delay(delay) {}

  void reflect(platform::Reflector& r) {
    r.field("m_duration", m_duration);
    r.field("m_delay", m_delay);
  }
};

namespace Chrono {

struct TimerData {
  float Max = 0;
  float Cur = 0;
  float Multiplier = 1;
  TimerData() = default;
  explicit TimerData(float max) : Max(max) {}
  TimerData(float max, float multiplier) : Max(max), Multiplier(multiplier) {}
};

class Timer {
 public:
  explicit Timer(float max) : m_data(max) {}
  explicit Timer(int max) : m_data(static_cast<float>(max)) {}
  explicit Timer(const TimerData& other) : m_data(other) {}

  // Advances; true while the elapsed time has not passed the maximum.
  bool UpdateTimer(float dT) {
    m_data.Cur += m_data.Multiplier * dT;
    return m_data.Cur <= m_data.Max;
  }
  // Elapsed share of the maximum; a zero-length timer counts as complete.
  float GetPercentage() const { return m_data.Max > 0 ? m_data.Cur / m_data.Max : 1.f; }
  void Reset() { m_data.Cur = 0; }
  // Gives time back, never below 0 nor above the maximum.
  void AddTime(float t);
  float GetCurrentTime() const { return m_data.Cur; }
  float GetDeltaTime() const { return m_data.Max - m_data.Cur; }
  float GetMax() const { return m_data.Max; }
  const TimerData& Data() const { return m_data; }

 private:
  TimerData m_data;
};

}  // namespace Chrono
}  // namespace Brindle
