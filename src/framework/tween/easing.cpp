#include "framework/tween/easing.h"

#include <cmath>

#include "framework/extensions/math_ext.h"

namespace Brindle::Tween {

namespace {
constexpr float kPi = 3.14159265358979f;
bool Near(float a, float b) { return MathExtensions::Approximately(a, b); }
float P2(float x) { return x * x; }
float P3(float x) { return x * x * x; }
float P4(float x) { return P2(x) * P2(x); }
float P5(float x) { return P4(x) * x; }
}  // namespace

const float Back::s = 1.70158f;
const float Back::s2 = 2.5949095f;

float Quadratic::In(float k) { return k * k; }
float Quadratic::Out(float k) { return k * (2.f - k); }
float Quadratic::InOut(float k) {
  float m = k * 2.f;
  if (m < 1) return 0.5f * m * m;
  return -0.5f * ((m - 1.f) * (m - 3.f) - 1.f);
}

float Cubic::In(float k) { return P3(k); }
float Cubic::Out(float k) { return P3(k - 1.f) + 1.f; }
float Cubic::InOut(float k) {
  float m = k * 2.f;
  if (m < 1) return 0.5f * P3(m);
  return 0.5f * (P3(m - 2.f) + 2.f);
}

float Quartic::In(float k) { return P4(k); }
float Quartic::Out(float k) { return 1.f - P4(k - 1.f); }
float Quartic::InOut(float k) {
  float m = k * 2.f;
  if (m < 1) return 0.5f * P4(m);
  return -0.5f * (P4(m - 2.f) - 2.f);
}

float Quintic::In(float k) { return P5(k); }
float Quintic::Out(float k) { return P5(k - 1.f) + 1.f; }
float Quintic::InOut(float k) {
  float m = k * 2.f;
  if (m < 1) return 0.5f * P5(m);
  return 0.5f * (P5(m - 2.f) + 2.f);
}

float Sinusoidal::In(float k) { return 1.f - std::cos(k * kPi / 2.f); }
float Sinusoidal::Out(float k) { return std::sin(k * kPi / 2.f); }
float Sinusoidal::InOut(float k) { return 0.5f * (1.f - std::cos(kPi * k)); }

float Exponential::In(float k) { return Near(k, 0) ? 0.f : std::pow(2.f, 10.f * (k - 1.f)); }
float Exponential::Out(float k) { return Near(k, 1) ? 1.f : 1.f - std::pow(2.f, -10.f * k); }
float Exponential::InOut(float k) {
  if (Near(k, 0)) return 0;
  if (Near(k, 1)) return 1;
  float m = k * 2.f;
  if (m < 1) return 0.5f * std::pow(2.f, 10.f * (m - 1.f));
  return 0.5f * (2.f - std::pow(2.f, -10.f * (m - 1.f)));
}

float Circular::In(float k) { return 1.f - std::sqrt(1.f - k * k); }
float Circular::Out(float k) { return std::sqrt(1.f - P2(k - 1.f)); }
float Circular::InOut(float k) {
  float m = k * 2.f;
  if (m < 1) return -0.5f * (std::sqrt(1.f - m * m) - 1.f);
  return 0.5f * (std::sqrt(1.f - P2(m - 2.f)) + 1.f);
}

float Elastic::In(float k) {
  if (Near(k, 0)) return 0;
  if (Near(k, 1)) return 1;
  return -std::pow(2.f, 10.f * (k - 1.f)) * std::sin((k - 1.1f) * 2.f * kPi / 0.4f);
}
float Elastic::Out(float k) {
  if (Near(k, 0)) return 0;
  if (Near(k, 1)) return 1;
  return std::pow(2.f, -10.f * k) * std::sin((k - 0.1f) * 2.f * kPi / 0.4f) + 1.f;
}
float Elastic::InOut(float k) {
  float m = k * 2.f;
  if (m < 1) return -0.5f * std::pow(2.f, 10.f * (m - 1.f)) * std::sin((m - 1.1f) * 2.f * kPi / 0.4f);
  return 0.5f * std::pow(2.f, -10.f * (m - 1.f)) * std::sin((m - 1.1f) * 2.f * kPi / 0.4f) + 1.f;
}

float Back::In(float k) { return k * k * ((s + 1.f) * k - s); }
float Back::Out(float k) {
  float j = k - 1.f;
  return j * j * ((s + 1.f) * j + s) + 1.f;
}
float Back::InOut(float k) {
  float m = k * 2.f;
  if (m < 1) return 0.5f * (m * m * ((s2 + 1.f) * m - s2));
  float j = m - 2.f;
  return 0.5f * (j * j * ((s2 + 1.f) * j + s2) + 2.f);
}

float Bounce::In(float k) { return 1.f - Out(1.f - k); }
float Bounce::Out(float k) {
  if (k < 0.36363637f) return 7.5625f * k * k;
  if (k < 0.72727275f) return 7.5625f * P2(k - 0.54545456f) + 0.75f;
  if (k < 0.90909094f) return 7.5625f * P2(k - 0.8181818f) + 0.9375f;
  return 7.5625f * P2(k - 0.95454544f) + 0.984375f;
}
float Bounce::InOut(float k) {
  if (k < 0.5f) return In(k * 2.f) * 0.5f;
  return Out(k * 2.f - 1.f) * 0.5f + 0.5f;
}

float CEasings::GetEasing(float t, Easing easeType) {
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
