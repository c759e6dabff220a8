/*
 * Checks the easing curves against known values at the start, the middle and the end, then the
 * shape of in-out curves, input outside 0 to 1 and parsing by name. A table holds one expected
 * mid-value per curve, and the main test walks it and compares its size with the enum's own name
 * table.
 */
#include <gtest/gtest.h>

#include "platform/motion/easing.h"

using platform::Ease;
using platform::EaseValue;

namespace {

struct Row {
  Ease ease;
  float atHalf;
};

// Reference values of the closed forms at t = 0.5.
const Row kRows[] = {
    {Ease::Linear, 0.5f},        {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
    {Ease::InOutSine, 0.5f},     {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},    {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},    {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},    {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},     {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
    {Ease::InOutCirc, 0.5f},     {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},     {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f},  {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};

TEST(Easing, EveryCurveStartsAtZeroPassesItsMidValueAndEndsAtOne) {
  // Ties the table to the enum: adding a curve without adding a row fails here, before any value
  // is compared.
  ASSERT_EQ(std::size(kRows), platform::EnumTableFor<Ease>().entries().size()) << "a curve has no row";
  for (const auto& row : kRows) {
    SCOPED_TRACE(platform::EnumName(row.ease));
    // The ends are compared far more strictly than the middle. The plain formula for InExpo gives
    // 2^-10, about 0.001, at zero, which would fail here, so the ends must come out as true 0 and
    // 1.
    EXPECT_FLOAT_EQ(EaseValue(row.ease, 0.f), 0.f);
    EXPECT_NEAR(EaseValue(row.ease, 0.5f), row.atHalf, 1e-5f);
    EXPECT_FLOAT_EQ(EaseValue(row.ease, 1.f), 1.f);
  }
}

TEST(Easing, InOutCurvesUseTheInHalfFirst) {
  // At a quarter an in-out curve is half of its in-curve at one half.
  EXPECT_NEAR(EaseValue(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
  EXPECT_NEAR(EaseValue(Ease::InOutCubic, 0.25f), 0.0625f, 1e-6f);
  // In-out means the in-curve squeezed into the first half: InBounce is 0.234375 at one half, so
  // InOutBounce at a quarter is half of that.
  EXPECT_NEAR(EaseValue(Ease::InOutBounce, 0.25f), 0.5f * 0.234375f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.25f), 0.1464466f, 1e-5f);
}

TEST(Easing, OutsideTheRangeIsClampedAndNanGivesTheStart) {
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutBack, -2.f), 0.f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InElastic, 3.f), 1.f);
  // Comparisons with NaN are false, so a plain range clamp can let it through. It has to end up at
  // the start value instead of spreading into positions.
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutExpo, std::nanf("")), 0.f);
}

TEST(Easing, NamesParseForContent) {
  EXPECT_EQ(platform::EnumParse<Ease>("OutExpo"), Ease::OutExpo);
  EXPECT_EQ(platform::EnumParse<Ease>("InOutBounce"), Ease::InOutBounce);
  EXPECT_FALSE(platform::EnumParse<Ease>("Wobble").has_value());
}

}  // namespace
