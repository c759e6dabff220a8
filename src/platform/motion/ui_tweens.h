#pragma once
// Tweens of UI graphics and canvas groups. The target key is the component, its life anchor
// the component too (a destroyed image ends its fade silently).
//
//   platform::DOFade(image, 0, 0.5f).SetDelay(0.15f).SetEase(platform::Ease::OutQuad).OnComplete(...);
//   platform::Tweens::Kill(image);
#include "platform/motion/tween.h"
#include "platform/ui/graphics.h"

namespace platform {

// The alpha of an image's or a text's colour (its tint, which is also what a grey-scale
// material multiplies).
Tween DOFade(Graphic* graphic, float to, float duration);
Tween DOColor(Graphic* graphic, Color to, float duration);
Tween DOFade(CanvasGroup* group, float to, float duration);
Tween DOFillAmount(Image* image, float to, float duration);

}  // namespace platform
