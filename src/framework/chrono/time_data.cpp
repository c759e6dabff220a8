/*
 * Cleans a time range before drawing from it, and gives time back to a timer.
 */
#include "framework/chrono/time_data.h"

#include <algorithm>
#include <cmath>

#include "framework/extensions/math_ext.h"

namespace Brindle {

void RangeData::Clamp() {
  if (m_hasClamped) return;
  m_hasClamped = true;
  // NaN from bad content reads as 0.
  if (!(m_min == m_min)) m_min = 0;
  if (!(m_max == m_max)) m_max = 0;
  m_min = std::clamp(m_min, 0.f, 1000.f);
  // The cleaned minimum is the lower bound, so (5, 2) becomes (5, 5).
  m_max = std::clamp(m_max, m_min, 1000.f);
}

float RangeData::GetRand() {
  Clamp();
  if (MathExtensions::Approximately(m_min, m_max)) return m_max;
  auto rng = MathExtensions::GetRandom();
  float r = rng.Value();
  // A draw of exactly 1 would return the maximum, which the range excludes.
  if (r >= 1.f) r = std::nextafter(1.f, 0.f);
  return m_min + (m_max - m_min) * r;
}

namespace Chrono {

void Timer::AddTime(float t) { m_data.Cur = std::clamp(m_data.Cur - t, 0.f, std::max(m_data.Max, 0.f)); }

}  // namespace Chrono
}  // namespace Brindle
