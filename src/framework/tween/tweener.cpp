/*
 * Builds ready-made tweens, each from a list with a single segment plus easing and loop settings.
 * A caller can wrap the result in a Tweener, whose Play restarts it and whose Update advances it.
 * Slide is the one factory that changes the object before the tween runs.
 */
#include "framework/tween/tweener.h"

namespace Brindle::Tween {

namespace {
std::string NameOf(platform::GameObject* obj) { return obj ? obj->name() : std::string(); }
}  // namespace

void Tweener::Play() {
  if (!m_tween) return;
  m_tween->FastForward();
  m_tween->Play();
}

std::shared_ptr<ITween> Tweener::Pulse(platform::GameObject* obj, float targetScale, float duration) {
  return std::make_shared<CTweenScale>(NameOf(obj), TargetType::RectTransform, obj,
                                       std::vector<ScaleData>{ScaleData({targetScale, targetScale}, duration, Easing::OutQuad, 0)},
                                       LoopData(1, Loop::Yoyo));
}

std::shared_ptr<ITween> Tweener::Fade(platform::GameObject* obj, float alpha, TargetType type, float duration) {
  return std::make_shared<CTweenFade>(NameOf(obj), type, obj, std::vector<FadeData>{FadeData(alpha, duration, Easing::Linear, 0)},
                                      LoopData(), true);
}

std::shared_ptr<ITween> Tweener::FadeInOut(platform::GameObject* obj, float duration, TargetType type) {
  return std::make_shared<CTweenFade>(NameOf(obj), type, obj, std::vector<FadeData>{FadeData(1, duration, Easing::OutQuad, 0)},
                                      LoopData(1, Loop::Yoyo), true);
}

std::shared_ptr<ITween> Tweener::Slide(platform::RectTransform& rect, platform::Vec2 from, float duration) {
  platform::Vec2 p = rect.anchoredPosition;
  // The resting position is saved first, since it is the tween's target. With p = (100, 50) and
  // from = (0, 10) the rectangle jumps to (100, 40) and the tween brings it back to (100, 50).
  rect.anchoredPosition = p - from;
  auto* obj = rect.gameObject();
  return std::make_shared<CTweenMove>(NameOf(obj), TargetType::RectTransform, obj,
                                      std::vector<MoveData>{MoveData(p, duration, TweenType::To, Easing::OutQuad, 0)});
}

std::shared_ptr<ITween> Tweener::RotateBy(platform::GameObject* obj, float rot, float duration) {
  // Built through TweenData because RotationData's duration constructor would make it a To tween.
  RotationData d(rot, TweenData(TweenType::By, Easing::OutQuad, TimeData(duration)));
  return std::make_shared<CTweenRotationV2>(NameOf(obj), TargetType::RectTransform, obj, std::vector<RotationData>{d});
}

}  // namespace Brindle::Tween
