#pragma once
// UI rectangle helpers. Rectangles here are (x, y, width, height) with x, y the element's
// anchored position, i.e. its centre for the centred elements these are used on.
#include <vector>

#include "platform/core/object.h"

namespace platform {
class Canvas;
}

namespace Brindle {

struct CenterRect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const CenterRect&) const = default;
};

struct RectExt {
  // Touching counts as intersecting.
  static bool Intersects(const CenterRect& r1, const CenterRect& r2);
  static float HalfWidth(const CenterRect& r) { return r.width * 0.5f; }
  static float HalfHeight(const CenterRect& r) { return r.height * 0.5f; }
};

struct RectTransformExtensions {
  using RT = platform::RectTransform;
  using Vec2 = platform::Vec2;

  static Vec2 Pos(const RT& rt) { return rt.anchoredPosition; }
  static float X(const RT& rt) { return rt.anchoredPosition.x; }
  static float Y(const RT& rt) { return rt.anchoredPosition.y; }
  static void SetPos(RT& rt, Vec2 p) { rt.anchoredPosition = p; }
  static void SetPos(RT& rt, const std::vector<float>& p);
  static void SetX(RT& rt, float x) { rt.anchoredPosition.x = x; }
  static void SetY(RT& rt, float y) { rt.anchoredPosition.y = y; }
  static void AddPos(RT& rt, Vec2 d) { rt.anchoredPosition += d; }
  static void AddPosX(RT& rt, float d) { rt.anchoredPosition.x += d; }
  static void AddPosY(RT& rt, float d) { rt.anchoredPosition.y += d; }

  static Vec2 Scale(const RT& rt) { return rt.localScale.xy(); }
  // Depth scale is written as 0, as the tween targets do.
  static void SetScale(RT& rt, Vec2 s) { rt.localScale = {s.x, s.y, 0}; }
  static void SetScale(RT& rt, const std::vector<float>& s);
  static void SetDefaultScale(RT& rt) { SetScale(rt, Vec2{1, 1}); }

  static Vec2 Size(const RT& rt, bool shouldRound = false);
  static float Width(const RT& rt) { return rt.size().x; }
  static float Height(const RT& rt) { return rt.size().y; }
  static float HalfWidth(const RT& rt) { return rt.size().x * 0.5f; }
  static float HalfHeight(const RT& rt) { return rt.size().y * 0.5f; }
  // Resizes about the pivot through the offsets, whatever the anchors.
  static void SetSize(RT& rt, Vec2 size);
  static void SetSize(RT& rt, const CenterRect& r, bool ignorePos);
  static void SetWidth(RT& rt, float w) { SetSize(rt, Vec2{w, rt.size().y}); }
  static void SetHeight(RT& rt, float h) { SetSize(rt, Vec2{rt.size().x, h}); }
  static void DivideSize(RT& rt, float d) { SetSize(rt, rt.size() / d); }
  static void MultiplySize(RT& rt, float m) { SetSize(rt, rt.size() * m); }
  static void SetMaxSize(RT& rt, float maxSize);

  // World rotation about the screen normal in [0, 360).
  static float Rotation(const RT& rt, bool shouldRound = false);
  static void SetRotation(RT& rt, float angle);
  static void SetLocalRotation(RT& rt, float angle) { rt.localEulerAngles = {0, 0, angle}; }
  static void SetRotation(RT& rt, platform::Vec3 euler);
  static void SetRotation(RT& rt, const std::vector<float>& angles);

  // Screen pixels to canvas units: divided by the root rectangle's scale.
  static Vec2 GetScaledPos(const RT& rt, Vec2 screenDelta);
  static void SetScaledPos(RT& rt, Vec2 screenDelta) { rt.anchoredPosition += GetScaledPos(rt, screenDelta); }
  static Vec2 CenterRootPoint(const RT& rt);

  static void Clamp(RT& rt, Vec2 min, Vec2 max);

  static CenterRect Rect(const RT& rt);
  static CenterRect RectWorldPos(const RT& rt);
  static CenterRect RectAgainstRoot(const RT& rt);
  static CenterRect RectAgainstOther(const RT& rt, const RT& other);
  static CenterRect RectWithOffset(const RT& rt, const RT& offset);
  static bool Intersects(const RT& a, const RT& b);
  static bool Intersects(const RT& a, const RT& b, Vec2 offset);
  static Vec2 PivotAgainstOther(const RT& rt, const RT& other);
  static Vec2 AnchoredPosFromRoot(const RT& rt, Vec2 anchorMultiplier, Vec2 offset);
  static Vec2 AnchorFromSize(const RT& rt, Vec2 anchor) { return Vec2::Scale(anchor, rt.size()); }
  static bool IsOutOfHeight(const RT& rt, float offset);
  static bool IsOutOfWidth(const RT& rt);

  // The canvas of the hierarchy's root, or of a descendant of the root when asked and the root
  // has none.
  static platform::Canvas* GetRootCanvasScaler(const RT& rt, bool findInChildren);
  static RT* GetRootCanvasScalerRectTransform(const RT& rt, bool findInChildren);
  // Viewport coordinates of the screen point times the canvas size, minus half the canvas size.
  static Vec2 ScreenToAnchoredPos(const RT& canvas, Vec2 screenPoint);
  static void SetFromScreenPos(RT& rt, const RT& canvas, Vec2 screenPoint) { rt.anchoredPosition = ScreenToAnchoredPos(canvas, screenPoint); }

 private:
  static const RT& Root(const RT& rt);
};

}  // namespace Brindle
