/*
 * Implements the helpers that need state or more than a line of arithmetic: the shared shuffle
 * generator, the rectangle test, the conversions between screen and world, and the shake. The
 * conversions share one replaceable camera provider, held in a function-local static, and the size
 * query builds on the bounds query, which builds on the point conversion.
 */
#include "game/extensions/game_extensions.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace ListExtensions {
platform::Rng& ListExt::rng() {
  static platform::Rng shared;
  return shared;
}
}  // namespace ListExtensions

namespace CollisionRectangle {
bool CollisionRect::IsCollisionRect(platform::Vec2 pos1, platform::Vec2 pos2, platform::Vec2 pos3, platform::Vec2 pos4, float offsetX,
                                    float offsetY) {
  float a1x = pos1.x + offsetX, b1x = pos3.x + offsetX, a1y = pos1.y + offsetY, b1y = pos3.y + offsetY;
  // On each axis one rectangle's near edge must lie within the other. The offset trims every side:
  // with offsetX 1, A from 0 to 10 and B from 9 to 20 compare 10 with 9 and miss, while offset 0
  // collides.
  bool x = (a1x <= b1x && b1x <= pos2.x - offsetX) || (a1x >= b1x && a1x <= pos4.x - offsetX);
  bool y = (a1y >= b1y && b1y >= pos2.y - offsetY) || (a1y <= b1y && a1y >= pos4.y - offsetY);
  return x && y;
}
}  // namespace CollisionRectangle

namespace ScreenUtilities {

namespace {
ScreenUtil::CameraProvider& Provider() {
  static ScreenUtil::CameraProvider p;
  return p;
}
platform::ViewMapping ViewOf(platform::Camera* cam) { return cam ? cam->View() : platform::Camera::DefaultView(); }
}  // namespace

void ScreenUtil::SetGameplayCameraProvider(CameraProvider provider) { Provider() = std::move(provider); }

platform::Vec2 ScreenUtil::ScreenToWorldPosition(const platform::RectTransform&, platform::Vec2 screenPoint) {
  platform::Camera* cam = Provider() ? Provider()() : nullptr;
  // A provider that returns null ends up here just as a missing one does.
  if (!cam) cam = platform::Camera::main();
  return ViewOf(cam).ScreenToWorld(screenPoint);
}

std::vector<float> ScreenUtil::GetBoundsInWorldPoint(const platform::RectTransform& rect, float scaleFactor) {
  platform::Vec2 screen = ViewOf(platform::Camera::main()).WorldToScreen(rect.position());
  platform::Vec2 half = rect.size() * 0.5f * scaleFactor;
  platform::Vec2 topLeft = ScreenToWorldPosition(rect, {screen.x - half.x, screen.y + half.y});
  platform::Vec2 bottomRight = ScreenToWorldPosition(rect, {screen.x + half.x, screen.y - half.y});
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

std::vector<float> ScreenUtil::GetSizeInWorldPoint(const platform::RectTransform& rect, float scaleFactor) {
  auto b = GetBoundsInWorldPoint(rect, scaleFactor);
  platform::Vec2 p = rect.position();
  float hw = b[2] - p.x, hh = b[1] - p.y;
  return {hw, hh, 2 * hw, 2 * hh};
}

float ScreenUtil::ShakeMagnitude(float elapsed, float duration, float magnitude) {
  if (duration <= 0) return 0;
  // q reaches 0 at three quarters of the duration and 1 at its end: 1.75 s of 2 s gives 0.5, so
  // half the magnitude.
  float q = elapsed / duration * 4.f - 3.f;
  return magnitude * (q < 0 ? 1.f : 1.f - std::min(q, 1.f));
}

platform::Sequence ScreenUtil::DoShakeScene(platform::Ref<platform::GameObject> transform, float duration, float magnitude) {
  if (!transform) co_return;
  float elapsed = 0;
  const platform::Vec2 p0 = transform->rect().position();
  for (;;) {
    // The object may have been destroyed during the wait, so the reference is tested again on each
    // step.
    if (!transform) co_return;
    if (elapsed >= duration) {
      transform->rect().SetPosition(p0);
      co_return;
    }
    elapsed += platform::Engine::Get().deltaTime();
    float m = ShakeMagnitude(elapsed, duration, magnitude);
    float r1 = platform::Random::Value(), r2 = platform::Random::Value();
    transform->rect().SetPosition({(2 * r1 - 1) * m, (2 * r2 - 1) * m});
    co_await platform::WaitNextFrame{};
  }
}

}  // namespace ScreenUtilities
