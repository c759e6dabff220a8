#pragma once
// Shortcut tweens. Each returns a new tween, not yet playing, whose id is the object's name.
#include <memory>

#include "framework/tween/tween.h"

namespace Brindle::Tween {

class Tweener {
 public:
  explicit Tweener(std::shared_ptr<ITween> tween) : m_tween(std::move(tween)) {}
  // Fast-forwards the tween and plays it again.
  void Play();
  bool Update(float dt) { return m_tween && m_tween->UpdateTween(dt); }
  ITween* Tween() const { return m_tween.get(); }

  static std::shared_ptr<ITween> Pulse(platform::GameObject* obj, float targetScale, float duration);
  static std::shared_ptr<ITween> Fade(platform::GameObject* obj, float alpha, TargetType type, float duration);
  static std::shared_ptr<ITween> FadeIn(platform::GameObject* obj, TargetType type, float duration) { return Fade(obj, 1, type, duration); }
  static std::shared_ptr<ITween> FadeOut(platform::GameObject* obj, TargetType type, float duration) { return Fade(obj, 0, type, duration); }
  static std::shared_ptr<ITween> FadeInOut(platform::GameObject* obj, float duration, TargetType type);
  // Moves the rectangle at once by -from and returns the move back to where it was.
  static std::shared_ptr<ITween> Slide(platform::RectTransform& rect, platform::Vec2 from, float duration);
  static std::shared_ptr<ITween> SlideFromBottom(platform::RectTransform& rect, float duration) { return Slide(rect, {0, 10}, duration); }
  static std::shared_ptr<ITween> SlideFromRight(platform::RectTransform& rect, float duration) { return Slide(rect, {-10, 0}, duration); }
  static std::shared_ptr<ITween> RotateBy(platform::GameObject* obj, float rot, float duration);

 private:
  std::shared_ptr<ITween> m_tween;
};

}  // namespace Brindle::Tween
