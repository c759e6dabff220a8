/*
 * Reads and changes the position, size and rotation of rect transforms, and tests them for overlap
 * or for leaving the root. Queries build a CenterRect, a centre point with full width and height,
 * in the space the caller picks: own anchored position, world, root or another ancestor. Overlap
 * tests then compare such rectangles with RectExt::Intersects. Resizing overloads end in the Vec2
 * form of SetSize, which works on the offsets. Conversions to root units divide by the root's
 * scale.
 */
#include "framework/extensions/rect_ext.h"

#include <cmath>

#include "framework/extensions/math_ext.h"

namespace Brindle {

using platform::Vec2;
using RT = platform::RectTransform;

bool RectExt::Intersects(const CenterRect& r1, const CenterRect& r2) {
  // Edges are included, so rectangles that just touch intersect: widths of 10 centred at 0 and 10
  // meet at 5.
  return r1.x - r1.width / 2 <= r2.x + r2.width / 2 && r1.x + r1.width / 2 >= r2.x - r2.width / 2 &&
         r1.y + r1.height / 2 >= r2.y - r2.height / 2 && r1.y - r1.height / 2 <= r2.y + r2.height / 2;
}

const RT& RectTransformExtensions::Root(const RT& rt) {
  // A transform without a parent is its own root.
  const RT* r = &rt;
  while (r->parent()) r = r->parent();
  return *r;
}

void RectTransformExtensions::SetPos(RT& rt, const std::vector<float>& p) {
  // A list with fewer than two entries leaves the position as it was.
  if (p.size() >= 2) rt.anchoredPosition = {p[0], p[1]};
}

void RectTransformExtensions::SetScale(RT& rt, const std::vector<float>& s) {
  if (s.size() >= 2) SetScale(rt, Vec2{s[0], s[1]});
}

Vec2 RectTransformExtensions::Size(const RT& rt, bool shouldRound) {
  Vec2 s = rt.size();
  if (shouldRound) s = {MathExtensions::Round(s.x), MathExtensions::Round(s.y)};
  return s;
}

void RectTransformExtensions::SetSize(RT& rt, Vec2 size) {
  // The change in size is shared out by the pivot, so the pivot point stays in place. With pivot.x
  // 0.25 and 40 more width, the left edge moves out by 10 and the right by 30.
  Vec2 d = size - rt.size();
  Vec2 omin = rt.offsetMin(), omax = rt.offsetMax();
  rt.SetOffsetMin({omin.x - d.x * rt.pivot.x, omin.y - d.y * rt.pivot.y});
  rt.SetOffsetMax({omax.x + d.x * (1 - rt.pivot.x), omax.y + d.y * (1 - rt.pivot.y)});
}

void RectTransformExtensions::SetSize(RT& rt, const CenterRect& r, bool ignorePos) {
  // Done before the resize, because SetSize works from the offsets it finds at that moment.
  if (!ignorePos) rt.anchoredPosition = {r.x, r.y};
  SetSize(rt, Vec2{r.width, r.height});
}

void RectTransformExtensions::SetMaxSize(RT& rt, float maxSize) {
  Vec2 s = rt.size();
  float larger = std::max(s.x, s.y);
  // One factor for both axes keeps the proportions: 400 by 200 with a maximum of 100 becomes 100
  // by 50. Smaller rectangles are not enlarged.
  if (larger > maxSize && larger > 0) SetSize(rt, s * (maxSize / larger));
}

float RectTransformExtensions::Rotation(const RT& rt, bool shouldRound) {
  float a = std::fmod(rt.WorldRotation(), 360.f);
  if (a < 0) a += 360.f;
  if (shouldRound) a = MathExtensions::RoundHalfToEven(a);
  // Rounding can reach a full turn: 359.7 becomes 360 and must read as 0.
  if (a >= 360.f) a -= 360.f;
  return a;
}

void RectTransformExtensions::SetRotation(RT& rt, float angle) {
  float parentRot = rt.parent() ? rt.parent()->WorldRotation() : 0.f;
  // The angle is meant in world terms, so the parent's rotation is taken off: 90 under a parent at
  // 30 stores 60. Tilt around x and y is reset to zero.
  rt.localEulerAngles = {0, 0, angle - parentRot};
}

void RectTransformExtensions::SetRotation(RT& rt, platform::Vec3 euler) {
  float parentRot = rt.parent() ? rt.parent()->WorldRotation() : 0.f;
  // Only z is made relative to the parent; x and y are stored as given.
  rt.localEulerAngles = {euler.x, euler.y, euler.z - parentRot};
}

void RectTransformExtensions::SetRotation(RT& rt, const std::vector<float>& angles) {
  if (!angles.empty()) SetRotation(rt, angles[0]);
}

Vec2 RectTransformExtensions::GetScaledPos(const RT& rt, Vec2 screenDelta) {
  Vec2 s = Root(rt).localScale.xy();
  // Turns a screen distance into root units: 30 at a root scale of 1.5 gives 20. An axis with zero
  // scale passes through undivided.
  return {s.x != 0 ? screenDelta.x / s.x : screenDelta.x, s.y != 0 ? screenDelta.y / s.y : screenDelta.y};
}

Vec2 RectTransformExtensions::CenterRootPoint(const RT& rt) {
  const RT& root = Root(rt);
  Vec2 s = root.localScale.xy();
  Vec2 p = root.anchoredPosition;
  return {s.x != 0 ? p.x / s.x : p.x, s.y != 0 ? p.y / s.y : p.y};
}

void RectTransformExtensions::Clamp(RT& rt, Vec2 min, Vec2 max) {
  rt.anchoredPosition = {MathExtensions::Clamp(rt.anchoredPosition.x, min.x, max.x),
                         MathExtensions::Clamp(rt.anchoredPosition.y, min.y, max.y)};
}

CenterRect RectTransformExtensions::Rect(const RT& rt) {
  Vec2 s = rt.size();
  return {rt.anchoredPosition.x, rt.anchoredPosition.y, s.x, s.y};
}

CenterRect RectTransformExtensions::RectWorldPos(const RT& rt) {
  Vec2 s = rt.size(), p = rt.position();
  return {p.x, p.y, s.x, s.y};
}

CenterRect RectTransformExtensions::RectAgainstRoot(const RT& rt) {
  Vec2 p = rt.anchoredPosition;
  // Stops before the root, whose own position is not part of the sum: 10 inside a parent at 100
  // gives 110. Scale and rotation of the parents are not applied.
  for (const RT* r = rt.parent(); r && r->parent(); r = r->parent()) p += r->anchoredPosition;
  Vec2 s = rt.size();
  return {p.x, p.y, s.x, s.y};
}

CenterRect RectTransformExtensions::RectAgainstOther(const RT& rt, const RT& other) {
  Vec2 p = rt.anchoredPosition;
  // The position of other is left out, as the result is relative to it. If other is not an
  // ancestor, the walk adds everything up to and including the root.
  for (const RT* r = rt.parent(); r && r != &other; r = r->parent()) p += r->anchoredPosition;
  Vec2 s = rt.size();
  return {p.x, p.y, s.x, s.y};
}

CenterRect RectTransformExtensions::RectWithOffset(const RT& rt, const RT& offset) {
  CenterRect r = Rect(rt);
  r.x += offset.anchoredPosition.x;
  r.y += offset.anchoredPosition.y;
  return r;
}

// Compares plain anchored positions, so both transforms need the same parent and anchors for a
// meaningful answer.
bool RectTransformExtensions::Intersects(const RT& a, const RT& b) { return RectExt::Intersects(Rect(a), Rect(b)); }

bool RectTransformExtensions::Intersects(const RT& a, const RT& b, Vec2 offset) {
  CenterRect r = Rect(a);
  // The offset replaces the position of a rather than adding to it, which tests a at a place it
  // has not moved to.
  r.x = offset.x;
  r.y = offset.y;
  return RectExt::Intersects(r, Rect(b));
}

Vec2 RectTransformExtensions::PivotAgainstOther(const RT& rt, const RT& other) {
  // Gives the side of other on which rt lies, per axis; equal positions count as -1.
  return {rt.anchoredPosition.x > other.anchoredPosition.x ? 1.f : -1.f,
          rt.anchoredPosition.y > other.anchoredPosition.y ? 1.f : -1.f};
}

Vec2 RectTransformExtensions::AnchoredPosFromRoot(const RT& rt, Vec2 m, Vec2 offset) {
  Vec2 c = CenterRootPoint(rt), h = rt.size() * 0.5f;
  // Each axis of m scales the root centre less half the own size. With a centre of 960, a half
  // width of 50, m.x of -1 and an offset of 10, x is -900; an m of 0 leaves just the offset.
  return {m.x * (c.x - h.x) + offset.x, m.y * (c.y - h.y) + offset.y};
}

bool RectTransformExtensions::IsOutOfHeight(const RT& rt, float offset) {
  float rootHalf = Root(rt).size().y * 0.5f;
  // Looks at the own anchored position only, so it fits transforms placed directly under the root.
  // Touching the edge is still inside: 490 plus a half height of 50 against 540 is not out.
  return std::fabs(rt.anchoredPosition.y + offset) + HalfHeight(rt) > rootHalf;
}

bool RectTransformExtensions::IsOutOfWidth(const RT& rt) {
  float rootHalf = Root(rt).size().x * 0.5f;
  float x = rt.anchoredPosition.x;
  // Unlike the height test, this adds the positions of parents below the root, so nested
  // transforms are measured too.
  for (const RT* r = rt.parent(); r && r->parent(); r = r->parent()) x += r->anchoredPosition.x;
  return std::fabs(x) + HalfWidth(rt) > rootHalf;
}

}  // namespace Brindle
