// Every easing curve at the quarter points, and the exact ends near 0 and 1.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/tween/easing.h"

using namespace Brindle::Tween;

namespace {

struct Row {
  Easing ease;
  float v[5];  // at 0, 0.25, 0.5, 0.75, 1
};

// The values follow from each curve's formula: InQuad at 0.25 is 0.25 squared, 0.0625. Each Out
// curve mirrors its In curve, so Out(k) is 1 - In(1 - k): OutQuad at 0.25 is 1 - 0.5625, or
// 0.4375. The InOut curves cross 0.5 halfway. The Back rows go below 0 and above 1, so callers of
// the curves must expect values outside that range.
const Row kRows[] = {
    {Easing::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
    {Easing::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {Easing::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Easing::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
    {Easing::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {Easing::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {Easing::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {Easing::InQuart, {0, 0.00390625f, 0.0625f, 0.31640625f, 1}},
    {Easing::OutQuart, {0, 0.68359375f, 0.9375f, 0.99609375f, 1}},
    {Easing::InOutQuart, {0, 0.03125f, 0.5f, 0.96875f, 1}},
    {Easing::InExpo, {0, 0.0055242717f, 0.03125f, 0.1767767f, 1}},
    {Easing::OutExpo, {0, 0.8232233f, 0.96875f, 0.9944757f, 1}},
    {Easing::InOutExpo, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Easing::InCirc, {0, 0.031754163f, 0.13397461f, 0.33856217f, 1}},
    {Easing::OutCirc, {0, 0.66143783f, 0.8660254f, 0.9682458f, 1}},
    {Easing::InOutCirc, {0, 0.066987306f, 0.5f, 0.9330127f, 1}},
    {Easing::InQuint, {0, 0.0009765625f, 0.03125f, 0.2373047f, 1}},
    {Easing::OutQuint, {0, 0.7626953f, 0.96875f, 0.99902344f, 1}},
    {Easing::InOutQuint, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Easing::InBounce, {0, 0.02734375f, 0.234375f, 0.52734375f, 1}},
    {Easing::OutBounce, {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
    {Easing::InOutBounce, {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
    {Easing::InBack, {0, -0.06413656f, -0.08769750f, 0.18259031f, 1}},
    {Easing::OutBack, {0, 0.81740969f, 1.0876975f, 1.0641366f, 1}},
    {Easing::InOutBack, {0, -0.09968184f, 0.5f, 1.0996819f, 1}},
};

// The small tolerance covers float rounding in the powers and roots; a failure names the curve and
// the point.
TEST(Easing, EveryCurveAtQuarterPoints) {
  const float ks[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  for (const auto& row : kRows)
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(CEasings::GetEasing(ks[i], row.ease), row.v[i], 2e-5f)
          << platform::EnumName(row.ease) << " at " << ks[i];
}

// The exponential formula doesn't reach its ends by itself: 2 to the power -10 is about 0.001, so
// an unsnapped tween would start and stop with a small jump.
TEST(Easing, ExpoEndsAreExact) {
  EXPECT_EQ(CEasings::GetEasing(0, Easing::InExpo), 0.f);
  EXPECT_EQ(CEasings::GetEasing(1, Easing::OutExpo), 1.f);
  EXPECT_EQ(CEasings::GetEasing(0, Easing::InOutExpo), 0.f);
  EXPECT_EQ(CEasings::GetEasing(1, Easing::InOutExpo), 1.f);
  // Within the relative tolerance of 1 the end is snapped; outside it the formula runs.
  EXPECT_EQ(CEasings::GetEasing(1 - 1e-7f, Easing::OutExpo), 1.f);
  // At 0.999 the formula gives about 0.99902, so this value lies outside the snapping range.
  EXPECT_LT(CEasings::GetEasing(0.999f, Easing::OutExpo), 1.f);
  EXPECT_GT(CEasings::GetEasing(1e-3f, Easing::InExpo), 0.f);
}

// A stored number that matches no curve gives k back unchanged, so the tween still runs from start
// to end.
TEST(Easing, ValuesOutsideTheEnumerationAreLinear) {
  EXPECT_FLOAT_EQ(CEasings::GetEasing(0.3f, static_cast<Easing>(99)), 0.3f);
}

// No Easing value in the table above selects these families, so they are called directly.
TEST(Easing, FamiliesWithoutEnumValue) {
  EXPECT_NEAR(Sinusoidal::In(0.5f), 1 - std::cos(3.14159265f / 4), 1e-6f);
  EXPECT_NEAR(Sinusoidal::Out(0.5f), std::sin(3.14159265f / 4), 1e-6f);
  EXPECT_NEAR(Sinusoidal::InOut(0.5f), 0.5f, 1e-6f);
  EXPECT_EQ(Elastic::In(0), 0.f);
  EXPECT_EQ(Elastic::In(1), 1.f);
  EXPECT_EQ(Elastic::Out(0), 0.f);
  EXPECT_EQ(Elastic::Out(1), 1.f);
  // The sine's argument comes to one full turn, so the wave adds nothing and the result is 1
  // already at half time.
  EXPECT_NEAR(Elastic::Out(0.5f), std::pow(2.f, -5.f) * std::sin((0.4f) * 2 * 3.14159265f / 0.4f) + 1, 1e-5f);
  // Here the argument is minus a quarter turn: 0.5 times -1, plus 1, gives 0.5.
  EXPECT_NEAR(Elastic::InOut(0.5f), 0.5f * std::sin(-0.1f * 2 * 3.14159265f / 0.4f) + 1, 1e-5f);
  EXPECT_NEAR(Back::s2, 1.70158f * 1.525f, 1e-6f);
}

}  // namespace
