// String, number, colour and rectangle helpers.
#include <gtest/gtest.h>

#include "framework/extensions/color_ext.h"
#include "framework/extensions/math_ext.h"
#include "framework/extensions/rect_ext.h"
#include "framework/extensions/scene_ext.h"
#include "framework/extensions/string_ext.h"

using namespace Brindle;
using platform::Vec2;

namespace {

TEST(Strings, IsEqualAndMatches) {
  EXPECT_TRUE(StringExt::IsEqual("Tween", "tween"));
  // Two empty strings are deliberately not equal here, so callers cannot use IsEqual to test for
  // emptiness.
  EXPECT_FALSE(StringExt::IsEqual("", ""));
  EXPECT_FALSE(StringExt::IsEqual("ab", "abc"));
  struct Case {
    const char *l, *r;
    ComparisonType t;
    bool want;
  };
  // Match and NotEqual ignore case, while StartsWith does not: "do" fails against "Door". The cast
  // to 9 stands for a value outside the enum, which gives false even for identical texts.
  const Case cases[] = {
      {"Door", "door", ComparisonType::Match, true},      {"Door", "oo", ComparisonType::Contain, true},
      {"Door", "Do", ComparisonType::StartsWith, true},   {"Door", "do", ComparisonType::StartsWith, false},
      {"Door", "or", ComparisonType::EndsWith, true},     {"Door", "DOOR", ComparisonType::NotEqual, false},
      {"Door", "Key", ComparisonType::NotEqual, true},    {"Door", "Door", static_cast<ComparisonType>(9), false},
  };
  for (auto& c : cases) EXPECT_EQ(StringExt::Matches(c.l, c.r, c.t), c.want) << c.l << " " << c.r;
  // Standardize trims and lowercases; CheckEquals accepts the same differences, so " A" and "a "
  // are equal.
  EXPECT_EQ(StringExt::Standardize("  MiXed \t"), "mixed");
  EXPECT_TRUE(StringExt::CheckEquals(" A", "a "));
  EXPECT_TRUE(StringExt::EndsWithMulti("file.png", {".jpg", ".png"}));
  // With no suffixes to try, nothing matches.
  EXPECT_FALSE(StringExt::EndsWithMulti("file.png", {}));
}

TEST(Strings, Ellipsis) {
  EXPECT_EQ(StringExt::Ellipsis("abcdef", 3), "abc...");
  EXPECT_EQ(StringExt::Ellipsis("ab", 3), "ab");
  // A text exactly as long as the limit still gets the dots; just shorter ones and the empty text
  // stay as they are.
  EXPECT_EQ(StringExt::Ellipsis("abc", 3), "abc...");
  EXPECT_EQ(StringExt::Ellipsis("", 3), "");
  EXPECT_EQ(StringExt::Ellipsis("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9...");  // whole characters
}

TEST(Numbers, RoundSecToStringAndPowers) {
  // 0.125 and 0.375 are exact in binary, so scaled by 100 they are true ties, 12.5 and 37.5. Ties
  // go to the even neighbour, giving 12 and 38.
  EXPECT_FLOAT_EQ(MathExtensions::Round(0.125f), 0.12f);
  EXPECT_FLOAT_EQ(MathExtensions::Round(0.375f), 0.38f);
  EXPECT_FLOAT_EQ(MathExtensions::Round(1.234f), 1.23f);
  EXPECT_EQ(MathExtensions::RoundHalfToEven(2.5f), 2);
  EXPECT_EQ(MathExtensions::RoundHalfToEven(3.5f), 4);
  struct Case {
    float s;
    const char* want;
  };
  // Whole hours are dropped and fractions cut off: 3725 seconds are 62 minutes and 5 seconds,
  // shown as 2:05, and 61.9 reads as 1:01.
  for (Case c : {Case{59, "0:59"}, Case{3600, "0:00"}, Case{3725, "2:05"}, Case{61.9f, "1:01"}, Case{0, "0:00"}})
    EXPECT_EQ(MathExtensions::SecToString(c.s), c.want) << c.s;
  EXPECT_TRUE(IntExt::IsPowerOfTwo(64));
  // Zero needs its own check, since the common test n & (n - 1) == 0 would accept it.
  EXPECT_FALSE(IntExt::IsPowerOfTwo(0));
  EXPECT_FALSE(IntExt::IsPowerOfTwo(6));
  // A power of two is its own answer; other values fall to the one below, 100 to 64.
  EXPECT_EQ(IntExt::PrevPowerOfTwo(64), 64u);
  EXPECT_EQ(IntExt::PrevPowerOfTwo(100), 64u);
  EXPECT_EQ(IntExt::PrevPowerOfTwo(1), 1u);
}

TEST(Numbers, AnglesClampAndNearest) {
  EXPECT_FLOAT_EQ(MathExtensions::AngleBetween(0, 1, 0), 90);
  // Angles are brought into the 0 to 360 range, so straight down is 270 and not -90. In the next
  // line, 370 lies 10 degrees past a full turn.
  EXPECT_FLOAT_EQ(MathExtensions::AngleBetween(0, -1, 0), 270);
  EXPECT_FLOAT_EQ(MathExtensions::AngleBetween(1, 0, 370), 10);
  // The angle is wrapped before it is clamped: -30 becomes 330, whereas clamping it directly would
  // give 0.
  EXPECT_FLOAT_EQ(MathExtensions::ClampAngle(-30, 0, 360), 330);
  EXPECT_FLOAT_EQ(MathExtensions::ClampAngle(400, 0, 30), 30);
  EXPECT_EQ(MathExtensions::Clamp(5, 0, 3), 3);
  EXPECT_TRUE(MathExtensions::IsWithin(3, 3, 4));
  EXPECT_EQ(MathExtensions::Flip(4), -4);
  // The distances are 1.4, 0.6 and 0.4, so the last entry wins; the list need not be sorted.
  EXPECT_FLOAT_EQ(MathExtensions::GetNearestPointf(2.4f, {1, 3, 2}), 2);
  EXPECT_EQ(MathExtensions::GetNearestPointi(2, {1, 3}), 1);  // first on ties
  EXPECT_TRUE(MathExtensions::Approximately(1, 1 + 1e-7f));
  // The tolerance close to zero is tiny, so even 1e-30 counts as different from 0.
  EXPECT_FALSE(MathExtensions::Approximately(0, 1e-30f));
}

TEST(Numbers, RandomDraws) {
  // A fixed seed makes the draws repeat from run to run.
  platform::Random::InitState(7);
  auto values = MathExtensions::GetRandomValue(2, 5, 50);
  EXPECT_EQ(values.size(), 50u);
  for (int v : values) EXPECT_TRUE(v >= 2 && v < 5);
  std::vector<int> except{1, 3};
  // The numbers 0 to 5 without 1 and 3 are exactly four, so the set is known in advance whatever
  // order the draws take.
  auto arr = MathExtensions::GetUniqueRandomValueArr(0, 6, 4, &except);
  EXPECT_EQ(arr.size(), 4u);
  std::set<int> got(arr.begin(), arr.end());
  EXPECT_EQ(got, (std::set<int>{0, 2, 4, 5}));
  // Asking for more than the range holds outside the exceptions stops at what exists.
  EXPECT_EQ(MathExtensions::GetUniqueRandomValue(0, 3, 3, &except).size(), 2u);
  // A negative count is treated as nothing to draw.
  EXPECT_TRUE(MathExtensions::GetUniqueRandomValue(0, 10, -2).empty());
}

TEST(Colours, HexRoundTrips) {
  auto c = ColorExt::HexToColor("#FF000080");
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 0);
  // Hex 80 is 128, which is slightly more than half of 255.
  EXPECT_FLOAT_EQ(c.a, 128 / 255.f);
  auto g = ColorExt::HexToColor("00FF00");
  EXPECT_FLOAT_EQ(g.g, 1);
  // Six digits carry no alpha, and the colour is then opaque.
  EXPECT_FLOAT_EQ(g.a, 1);
  EXPECT_FLOAT_EQ(ColorExt::HexToColor("0x0000FF").b, 1);
  EXPECT_EQ(ColorExt::ColorToHex(platform::Color::White()), "FFFFFFFF");
  // Channels go out in red, green, blue, alpha order, padded to two digits: 1 becomes 01.
  EXPECT_EQ(ColorExt::ColorToHex(Color32(1, 0xAB, 0x10, 0)), "01AB1000");
  EXPECT_EQ(ColorExt::ColorWithNewAlpha("FF8000FF", 0.5f), "FF800080");  // 127.5 -> 128 (even)
  // An alpha of 2 is held to 1, and the missing alpha pair is appended as FF.
  EXPECT_EQ(ColorExt::ColorWithNewAlpha("FF8000", 2.f), "FF8000FF");
  // Short or broken texts read what they can instead of failing.
  auto broken = ColorExt::HexToColor("#F");
  // A single digit makes no full pair, so the colour channels stay 0 and alpha keeps its default
  // of 1.
  EXPECT_EQ(broken, platform::Color(0, 0, 0, 1));
  // The unreadable pair counts as 0 without spoiling the pairs after it.
  EXPECT_EQ(ColorExt::HexToColor("zz00ff"), platform::Color(0, 0, 1, 1));
}

TEST(Colours, FloatAndVectorConversions) {
  EXPECT_EQ(ColorExt::ToFloats({0.1f, 0.2f, 0.3f, 0.4f}), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(FloatExt::ToColor({0.1f, 0.2f, 0.3f, 0.4f}), platform::Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(FloatExt::ToVector2({3, 4}), Vec2(3, 4));
  EXPECT_EQ(Vector2Ext::ToFloats({3, 4}), (std::vector<float>{3, 4}));
  EXPECT_EQ(Vector2Ext::ClampVec2({-5, 50}, {0, 0}, {10, 10}), Vec2(0, 10));
}

using RTE = RectTransformExtensions;

TEST(Rects, SetSizeAboutPivotAndMaxSize) {
  auto o = platform::GameObject::CreateDetached("r");
  auto& rt = o->rect();
  rt.sizeDelta = {300, 150};
  // The longer side sets the factor: 300 to 100 is a third, so 150 becomes 50. A rectangle already
  // within the limit is not enlarged, as 80 by 60 shows.
  RTE::SetMaxSize(rt, 100);
  EXPECT_EQ(RTE::Size(rt), Vec2(100, 50));
  rt.sizeDelta = {80, 60};
  RTE::SetMaxSize(rt, 100);
  EXPECT_EQ(RTE::Size(rt), Vec2(80, 60));
  // Stretched anchors: the offsets move about the pivot.
  auto parent = platform::GameObject::CreateDetached("p");
  parent->rect().sizeDelta = {200, 100};
  auto* child = parent->AdoptChild(platform::GameObject::CreateDetached("c"));
  auto& c = child->rect();
  c.anchorMin = {0, 0};
  c.anchorMax = {1, 1};
  // With anchors at the parent's corners, a zero sizeDelta means the child is as large as the
  // parent, 200 by 100.
  c.sizeDelta = {0, 0};
  c.pivot = {0, 0.5f};
  // Growth is shared out by the pivot. The extra 100 in width all goes right, since pivot x is 0;
  // the extra 40 in height splits into 20 below and 20 above.
  RTE::SetSize(c, Vec2{300, 140});
  EXPECT_EQ(RTE::Size(c), Vec2(300, 140));
  EXPECT_EQ(c.offsetMin(), Vec2(0, -20));
  EXPECT_EQ(c.offsetMax(), Vec2(100, 20));
  RTE::SetSize(c, CenterRect{5, 6, 10, 20}, false);
  EXPECT_EQ(c.anchoredPosition, Vec2(5, 6));
  EXPECT_EQ(RTE::Size(c), Vec2(10, 20));
}

TEST(Rects, IntersectsTouchingCountsAndPositions) {
  // Edges that meet at 10 count as an overlap; a gap of 0.1 does not.
  EXPECT_TRUE(RectExt::Intersects({0, 0, 10, 10}, {10, 0, 10, 10}));
  EXPECT_FALSE(RectExt::Intersects({0, 0, 10, 10}, {10.1f, 0, 10, 10}));
  EXPECT_TRUE(RectExt::Intersects({0, 0, 10, 10}, {0, -10, 10, 10}));
  auto root = platform::GameObject::CreateDetached("root");
  root->rect().sizeDelta = {100, 100};
  auto* mid = root->AdoptChild(platform::GameObject::CreateDetached("m"));
  mid->rect().anchoredPosition = {10, 0};
  auto* a = mid->AdoptChild(platform::GameObject::CreateDetached("a"));
  a->rect().anchoredPosition = {35, 3};
  a->rect().sizeDelta = {20, 10};
  // Offsets add up on the way to the root: 10 + 35 = 45. Against mid, just the rectangle's own 35
  // counts.
  EXPECT_EQ(RTE::RectAgainstRoot(a->rect()), (CenterRect{45, 3, 20, 10}));
  EXPECT_EQ(RTE::RectAgainstOther(a->rect(), mid->rect()), (CenterRect{35, 3, 20, 10}));
  EXPECT_TRUE(RTE::IsOutOfWidth(a->rect()));  // 45 + 10 > 50
  EXPECT_FALSE(RTE::IsOutOfHeight(a->rect(), 0));
  // The margin is added to the reach: 3 + 5 + 44 = 52, past the root's half height of 50. With
  // margin 0 it is 8.
  EXPECT_TRUE(RTE::IsOutOfHeight(a->rect(), 44));
  EXPECT_EQ(RTE::PivotAgainstOther(a->rect(), mid->rect()), Vec2(1, 1));
  EXPECT_TRUE(RTE::Intersects(a->rect(), mid->rect(), {0, 0}));
  // Clamps the position per axis: 35 is cut to 10, while 3 already fits.
  RTE::Clamp(a->rect(), {-10, -10}, {10, 10});
  EXPECT_EQ(a->rect().anchoredPosition, Vec2(10, 3));
}

TEST(Rects, RotationScaleAndScaledPos) {
  auto root = platform::GameObject::CreateDetached("root");
  root->rect().localScale = {2, 4, 1};
  root->rect().localEulerAngles.z = 30;
  auto* a = root->AdoptChild(platform::GameObject::CreateDetached("a"));
  // The value is a total rotation, so the parent's 30 is taken off and 70 is stored locally.
  RTE::SetRotation(a->rect(), 100.f);
  EXPECT_FLOAT_EQ(a->rect().localEulerAngles.z, 70);
  EXPECT_FLOAT_EQ(RTE::Rotation(a->rect()), 100);
  RTE::SetLocalRotation(a->rect(), 340.5f);
  EXPECT_FLOAT_EQ(RTE::Rotation(a->rect(), true), 10);  // 370.5 -> 10.5 -> 10
  // The parent's scale is divided out per axis: 8 / 2 = 4 and 8 / 4 = 2.
  EXPECT_EQ(RTE::GetScaledPos(a->rect(), {8, 8}), Vec2(4, 2));
  RTE::SetScaledPos(a->rect(), {8, 8});
  EXPECT_EQ(a->rect().anchoredPosition, Vec2(4, 2));
  RTE::SetScale(a->rect(), Vec2{3, 5});
  // A two-part scale leaves z at 0, not at 1.
  EXPECT_EQ(a->rect().localScale, platform::Vec3(3, 5, 0));
  RTE::SetDefaultScale(a->rect());
  EXPECT_EQ(RTE::Scale(a->rect()), Vec2(1, 1));
  EXPECT_EQ(RTE::AnchorFromSize(a->rect(), {0.5f, 1}), Vec2(50, 100));
}

TEST(Scene, IterateChildrenDescendsOnRequest) {
  auto root = platform::GameObject::CreateDetached("root");
  auto* a = root->AdoptChild(platform::GameObject::CreateDetached("a"));
  a->AdoptChild(platform::GameObject::CreateDetached("a1"));
  auto* b = root->AdoptChild(platform::GameObject::CreateDetached("b"));
  b->AdoptChild(platform::GameObject::CreateDetached("b1"));
  std::vector<std::string> seen;
  IterateChildren(root.get(), [&](platform::GameObject* g) {
    seen.push_back(g->name());
    // The return value decides whether to go deeper: a gives true and a1 follows at once, b gives
    // false and b1 is not visited.
    return g->name() == "a";
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "b"}));
}

}  // namespace
