/*
 * Builds tweens that each write one field of a UI component: a getter and a setter wrap the field,
 * and MakeTween hands the result to the tween service. The start value comes from the getter once
 * the delay has passed, so a change made during the delay becomes the starting point. A null
 * component yields an empty Tween.
 */
#include "platform/motion/ui_tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/motion/tween_core.h"

namespace platform {

namespace {
// NaN, infinite and negative lengths become 0, so each pass has a finite length.
float SafeDuration(float d) { return std::isfinite(d) && d > 0 ? d : 0.f; }
}  // namespace

Tween DOFade(Graphic* graphic, float to, float duration) {
  if (!graphic) return {};
  return detail::MakeTween<float>([graphic] { return graphic->color.a; }, [graphic](const float& a) { graphic->color.a = a; },
                                  to, SafeDuration(duration), graphic, graphic);
}

Tween DOColor(Graphic* graphic, Color to, float duration) {
  if (!graphic) return {};
  return detail::MakeTween<Color>([graphic] { return graphic->color; }, [graphic](const Color& c) { graphic->color = c; },
                                  to, SafeDuration(duration), graphic, graphic);
}

Tween DOFade(CanvasGroup* group, float to, float duration) {
  if (!group) return {};
  return detail::MakeTween<float>([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, to,
                                  SafeDuration(duration), group, group);
}

Tween DOFillAmount(Image* image, float to, float duration) {
  if (!image) return {};
  // The clamp acts on each write, not on `to`: a linear tween from 0 to 1.2 is full after 5/6 of
  // its time.
  return detail::MakeTween<float>([image] { return image->fillAmount; },
                                  [image](const float& f) { image->fillAmount = std::clamp(f, 0.f, 1.f); }, to,
                                  SafeDuration(duration), image, image);
}

}  // namespace platform
