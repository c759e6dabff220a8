#pragma once
// Easing curves in normalised form: 0 at k = 0 and 1 at k = 1 (k outside [0, 1] is clamped).
// Those that are the standard formulas are the platform's curves (platform/motion/easing.h).
#include "platform/core/reflect.h"

namespace Brindle::Tween {

PLATFORM_ENUM(Easing, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart, OutQuart,
              InOutQuart, InExpo, OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc, InQuint, OutQuint, InOutQuint,
              InBounce, OutBounce, InOutBounce, InBack, OutBack, InOutBack)

struct CEasings {
  // Values outside the enumeration ease linearly.
  static float GetEasing(float t, Easing easeType);
};

struct Quadratic { static float In(float k); static float Out(float k); static float InOut(float k); };
struct Cubic { static float In(float k); static float Out(float k); static float InOut(float k); };
struct Quartic { static float In(float k); static float Out(float k); static float InOut(float k); };
struct Quintic { static float In(float k); static float Out(float k); static float InOut(float k); };
struct Sinusoidal { static float In(float k); static float Out(float k); static float InOut(float k); };
struct Exponential { static float In(float k); static float Out(float k); static float InOut(float k); };
struct Circular { static float In(float k); static float Out(float k); static float InOut(float k); };
struct Elastic { static float In(float k); static float Out(float k); static float InOut(float k); };
struct Back {
  static float In(float k);
  static float Out(float k);
  static float InOut(float k);
  static const float s;
  static const float s2;
};
struct Bounce { static float In(float k); static float Out(float k); static float InOut(float k); };

}  // namespace Brindle::Tween
