/*
 * Maps a progress fraction to an eased one. GetEasing picks the curve for an enumerator and calls
 * the matching struct; most of those pass straight on to the platform's curves, while the
 * exponential and elastic ones are computed here. Nothing is stored between calls, so the result
 * depends on the arguments alone.
 */
#include "framework/tween/easing.h"

#include <cmath>

#include "framework/extensions/math_ext.h"
#include "platform/motion/easing.h"

namespace Brindle::Tween {

namespace {
constexpr float kPi = 3.14159265358979f;
bool Near(float a, float b) { return MathExtensions::Approximately(a, b); }
float E(platform::Ease ease, float k) { return platform::EaseValue(ease, k); }
}  // namespace

const float Back::s = 1.70158f;
// This is s times 1.525: 1.70158 * 1.525 = 2.5949095.
const float Back::s2 = 2.5949095f;

// These curves are the platform's own; only the exponential and elastic ones are the
// framework's (their ends snap within a tolerance and the elastic one has its own period).
float Quadratic::In(float k) { return E(platform::Ease::InQuad, k); }
float Quadratic::Out(float k) { return E(platform::Ease::OutQuad, k); }
float Quadratic::InOut(float k) { return E(platform::Ease::InOutQuad, k); }
float Cubic::In(float k) { return E(platform::Ease::InCubic, k); }
float Cubic::Out(float k) { return E(platform::Ease::OutCubic, k); }
float Cubic::InOut(float k) { return E(platform::Ease::InOutCubic, k); }
float Quartic::In(float k) { return E(platform::Ease::InQuart, k); }
float Quartic::Out(float k) { return E(platform::Ease::OutQuart, k); }
float Quartic::InOut(float k) { return E(platform::Ease::InOutQuart, k); }
float Quintic::In(float k) { return E(platform::Ease::InQuint, k); }
float Quintic::Out(float k) { return E(platform::Ease::OutQuint, k); }
float Quintic::InOut(float k) { return E(platform::Ease::InOutQuint, k); }
float Sinusoidal::In(float k) { return E(platform::Ease::InSine, k); }
float Sinusoidal::Out(float k) { return E(platform::Ease::OutSine, k); }
float Sinusoidal::InOut(float k) { return E(platform::Ease::InOutSine, k); }
float Circular::In(float k) { return E(platform::Ease::InCirc, k); }
float Circular::Out(float k) { return E(platform::Ease::OutCirc, k); }
float Circular::InOut(float k) { return E(platform::Ease::InOutCirc, k); }
float Back::In(float k) { return E(platform::Ease::InBack, k); }
float Back::Out(float k) { return E(platform::Ease::OutBack, k); }
float Back::InOut(float k) { return E(platform::Ease::InOutBack, k); }
float Bounce::In(float k) { return E(platform::Ease::InBounce, k); }
float Bounce::Out(float k) { return E(platform::Ease::OutBounce, k); }
float Bounce::InOut(float k) { return E(platform::Ease::InOutBounce, k); }

// The formula gives 2^-10, about 0.001, at k = 0, so the start is snapped to exactly 0. At k = 1
// it is 2^0 = 1 and needs no such case.
float Exponential::In(float k) { return Near(k, 0) ? 0.f : std::pow(2.f, 10.f * (k - 1.f)); }
// The mirror case: at k = 1 the formula stops at 1 - 2^-10, about 0.999, so the end is snapped.
float Exponential::Out(float k) { return Near(k, 1) ? 1.f : 1.f - std::pow(2.f, -10.f * k); }
float Exponential::InOut(float k) {
  if (Near(k, 0)) return 0;
  if (Near(k, 1)) return 1;
  // Doubling k gives each half its own run of length 1. For k = 0.25, m = 0.5 and the result is
  // 0.5 * 2^-5 = 0.015625; for k = 0.75, m = 1.5 and it is 0.5 * (2 - 2^-5) = 0.984375. Both
  // halves meet at 0.5.
  float m = k * 2.f;
  if (m < 1) return 0.5f * std::pow(2.f, 10.f * (m - 1.f));
  return 0.5f * (2.f - std::pow(2.f, -10.f * (m - 1.f)));
}

float Elastic::In(float k) {
  if (Near(k, 0)) return 0;
  if (Near(k, 1)) return 1;
  // A sine with period 0.4 under a growing exponential. The 1.1 shift puts the sine at -1 when k =
  // 1, so the curve arrives at 1. On the way it dips below zero: k = 0.8 gives -(2^-2) * 1 =
  // -0.25.
  return -std::pow(2.f, 10.f * (k - 1.f)) * std::sin((k - 1.1f) * 2.f * kPi / 0.4f);
}
float Elastic::Out(float k) {
  if (Near(k, 0)) return 0;
  if (Near(k, 1)) return 1;
  // In turned around, so it overshoots early and settles: k = 0.2 gives 2^-2 * 1 + 1 = 1.25, and k
  // = 0.4 gives 0.9375.
  return std::pow(2.f, -10.f * k) * std::sin((k - 0.1f) * 2.f * kPi / 0.4f) + 1.f;
}
float Elastic::InOut(float k) {
  // Both halves use the 1.1 shift. At m = 1 the sine is -1, so the first half tends to 0.5 and the
  // second starts at -0.5 + 1 = 0.5, without a jump.
  float m = k * 2.f;
  if (m < 1) return -0.5f * std::pow(2.f, 10.f * (m - 1.f)) * std::sin((m - 1.1f) * 2.f * kPi / 0.4f);
  return 0.5f * std::pow(2.f, -10.f * (m - 1.f)) * std::sin((m - 1.1f) * 2.f * kPi / 0.4f) + 1.f;
}

float CEasings::GetEasing(float t, Easing easeType) {
  // The enumeration has no sine or elastic entries, so those curves are reached by calling their
  // structs directly. An enumerator added without a case here would ease linearly.
  switch (easeType) {
    case Easing::Linear: return t;
    case Easing::InQuad: return Quadratic::In(t);
    case Easing::OutQuad: return Quadratic::Out(t);
    case Easing::InOutQuad: return Quadratic::InOut(t);
    case Easing::InCubic: return Cubic::In(t);
    case Easing::OutCubic: return Cubic::Out(t);
    case Easing::InOutCubic: return Cubic::InOut(t);
    case Easing::InQuart: return Quartic::In(t);
    case Easing::OutQuart: return Quartic::Out(t);
    case Easing::InOutQuart: return Quartic::InOut(t);
    case Easing::InExpo: return Exponential::In(t);
    case Easing::OutExpo: return Exponential::Out(t);
    case Easing::InOutExpo: return Exponential::InOut(t);
    case Easing::InCirc: return Circular::In(t);
    case Easing::OutCirc: return Circular::Out(t);
    case Easing::InOutCirc: return Circular::InOut(t);
    case Easing::InQuint: return Quintic::In(t);
    case Easing::OutQuint: return Quintic::Out(t);
    case Easing::InOutQuint: return Quintic::InOut(t);
    case Easing::InBounce: return Bounce::In(t);
    case Easing::OutBounce: return Bounce::Out(t);
    case Easing::InOutBounce: return Bounce::InOut(t);
    case Easing::InBack: return Back::In(t);
    case Easing::OutBack: return Back::Out(t);
    case Easing::InOutBack: return Back::InOut(t);
  }
  return t;
}

}  // namespace Brindle::Tween
