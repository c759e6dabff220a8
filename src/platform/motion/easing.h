#pragma once
// The standard easing curves. Every curve maps 0 to 0 and 1 to 1; back and elastic overshoot in
// between. Names are the ones content and code write ("OutExpo", "InOutQuad").
#include "platform/core/reflect.h"

namespace platform {

PLATFORM_ENUM(Ease, Linear,
              InSine, OutSine, InOutSine,
              InQuad, OutQuad, InOutQuad,
              InCubic, OutCubic, InOutCubic,
              InQuart, OutQuart, InOutQuart,
              InQuint, OutQuint, InOutQuint,
              InExpo, OutExpo, InOutExpo,
              InCirc, OutCirc, InOutCirc,
              InBack, OutBack, InOutBack,
              InElastic, OutElastic, InOutElastic,
              InBounce, OutBounce, InOutBounce)

// The easing of tweens that name none.
constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value of t (clamped to [0, 1]).
float EaseValue(Ease ease, float t);

}  // namespace platform
