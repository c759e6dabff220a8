#pragma once
// Game-level helpers: hex colours, list shuffling, the drag puzzles' rectangle test, rectangle
// resizing and the scene shake.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/extensions/color_ext.h"
#include "framework/extensions/rect_ext.h"
#include "framework/extensions/ui_ext.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/sequence.h"
#include "platform/motion/animator.h"
#include "platform/ui/graphics.h"

namespace ColorExtensions {
struct ColorExt {
  static std::string ColorToHex(Brindle::Color32 c) { return Brindle::ColorExt::ColorToHex(c); }
  static std::string ColorToHex(const platform::Color& c) { return Brindle::ColorExt::ColorToHex(c); }
  static platform::Color HexToColor(std::string_view hex) { return Brindle::ColorExt::HexToColor(hex); }
  static std::vector<float> ToFloats(const platform::Color& c) { return Brindle::ColorExt::ToFloats(c); }
};
}  // namespace ColorExtensions

namespace ListExtensions {
struct ListExt {
  // One generator shared by every shuffle, created with a fixed seed on first use.
  static platform::Rng& rng();
  // Fisher-Yates from the end.
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    size_t n = list.size();
    while (n > 1) {
      size_t k = static_cast<size_t>(rng().Range(0, static_cast<int>(n)));
      --n;
      std::swap(list[k], list[n]);
    }
  }
  template <class T>
  static void Swap(std::vector<T>& list, size_t a, size_t b) {
    if (a < list.size() && b < list.size()) std::swap(list[a], list[b]);
  }
};
}  // namespace ListExtensions

namespace CollisionRectangle {
struct CollisionRect {
  // A is pos1 (top-left) to pos2 (bottom-right), B pos3 to pos4; touching collides.
  static bool IsCollisionRect(platform::Vec2 pos1, platform::Vec2 pos2, platform::Vec2 pos3, platform::Vec2 pos4, float offsetX,
                              float offsetY);
};
}  // namespace CollisionRectangle

// Animator queries for game code.
struct AnimatorExtensions {
  static bool HasParameterOfType(const platform::Animator& a, std::string_view name, platform::AnimatorControllerParameterType type) {
    return Brindle::AnimatorExtensions::HasParameterOfType(a, name, type);
  }
  static bool IsPlayingTag(const platform::Animator& a, std::string_view tag) { return Brindle::AnimatorExtensions::IsPlayingTag(a, tag); }
  static bool HasFinishedPlayingAnim(const platform::Animator& a, std::string_view tag) {
    return Brindle::AnimatorExtensions::HasFinishedPlayingAnim(a, tag);
  }
};

// Resizing about the pivot for game code.
struct RectTransformExtensions {
  static platform::Vec2 GetSize(const platform::RectTransform& rt) { return rt.size(); }
  static void SetSize(platform::RectTransform& rt, platform::Vec2 size) { Brindle::RectTransformExtensions::SetSize(rt, size); }
  static void SetWidth(platform::RectTransform& rt, float w) { Brindle::RectTransformExtensions::SetWidth(rt, w); }
  static void SetHeight(platform::RectTransform& rt, float h) { Brindle::RectTransformExtensions::SetHeight(rt, h); }
};

namespace ScreenUtilities {
struct ScreenUtil {
  static constexpr int LEFT = 0;
  static constexpr int UP = 1;
  static constexpr int RIGHT = 2;
  static constexpr int DOWN = 3;

  // The camera the gameplay controller draws through; it installs this when it exists.
  using CameraProvider = std::function<platform::Camera*()>;
  static void SetGameplayCameraProvider(CameraProvider provider);

  // The world point in the element's plane under a screen point, through the gameplay camera
  // when there is one, else the main camera (else the default gameplay view).
  static platform::Vec2 ScreenToWorldPosition(const platform::RectTransform& rect, platform::Vec2 screenPoint);
  // [left, top, right, bottom] in world units.
  static std::vector<float> GetBoundsInWorldPoint(const platform::RectTransform& rect, float scaleFactor);
  // [half width, half height, width, height] in world units.
  static std::vector<float> GetSizeInWorldPoint(const platform::RectTransform& rect, float scaleFactor);

  // The shake strength at `elapsed` seconds: full for three quarters, then fading to 0.
  static float ShakeMagnitude(float elapsed, float duration, float magnitude);
  // One step per frame; x and y are absolute world coordinates about the origin, the depth is
  // kept. The start position is restored on the step after the duration.
  static platform::Sequence DoShakeScene(platform::Ref<platform::GameObject> transform, float duration, float magnitude);
};
}  // namespace ScreenUtilities
