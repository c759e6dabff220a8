/*
 * Runs tweens and animator clips on UI components, steps the engine with Frames and checks the
 * values that reach alpha, colour, fill and sprite. Sixty frames make one second, so a frame count
 * is a time: 9 frames are 0.15 s. The fixture supplies one object with an image, and tests add
 * labels, groups or an animator to it. Kills and destroys sit between two Frames calls, so they
 * strike at a known point of the motion.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/resources.h"
#include "platform/motion/animator.h"
#include "platform/motion/ui_tweens.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// A 2 x 2 red PNG.
const std::string kRedPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00\x00"
    "\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x84\x19\x60\x0c\x00\x47\xca"
    "\x07\xf9\x67\x59\x6e\xb7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74);

class UiMotionTest : public testing_support::EngineTest {
 protected:
  GameObject* obj = GameObject::Create("Picture");
  // Must stay declared after obj: members initialise in declaration order and this one needs the
  // object.
  Image* image = obj->AddComponent<Image>();
};

TEST_F(UiMotionTest, DelayedFadeOutOfAnImageEndsAtZeroAndCallsBack) {
  int done = 0;
  DOFade(image, 0, 0.5f).SetDelay(0.15f).SetEase(Ease::OutQuad).OnComplete([&] { ++done; });
  Frames(9);
  EXPECT_FLOAT_EQ(image->color.a, 1);
  // 38 frames in all, one short of the end: about 0.483 s of the 0.5 s fade has run, and OutQuad
  // leaves roughly 0.001 of alpha.
  Frames(29);
  EXPECT_GT(image->color.a, 0);
  EXPECT_EQ(done, 0);
  Frames(1);  // 0.15 + 0.5 s
  EXPECT_FLOAT_EQ(image->color.a, 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(image->color.r, 1);  // only the alpha moved
}

TEST_F(UiMotionTest, TextsCanvasGroupsColoursAndFillsTween) {
  auto* label = GameObject::Create("Label")->AddComponent<Text>();
  auto* group = GameObject::Create("Panel")->AddComponent<CanvasGroup>();
  label->color.a = 0;
  DOFade(label, 1, 0.3f).SetEase(Ease::Linear);
  DOFade(group, 0, 0.3f).SetEase(Ease::Linear);
  DOColor(image, Color{0, 0, 1, 1}, 0.3f).SetEase(Ease::Linear);
  DOFillAmount(image, 0.2f, 0.3f).SetEase(Ease::Linear);
  // Half of 0.3 s, so linear easing puts the values midway: fill runs from 1 to 0.2 and stands at
  // 1 - 0.8 / 2 = 0.6.
  Frames(9);
  EXPECT_NEAR(label->color.a, 0.5f, 1e-3);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-3);
  EXPECT_NEAR(image->color.r, 0.5f, 1e-3);
  EXPECT_NEAR(image->fillAmount, 0.6f, 1e-3);
  EXPECT_TRUE(Tweens::IsTweening(image));
  // The count is per target: the colour and fill tweens belong to the image, the two fades to
  // other components.
  EXPECT_EQ(Tweens::Kill(image), 2);
  EXPECT_TRUE(Tweens::IsTweening(label));
  Frames(9);
  // A killed tween leaves its value where it stood, neither finishing nor rewinding it.
  EXPECT_NEAR(image->color.r, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(label->color.a, 1);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(DOFade(static_cast<Image*>(nullptr), 1, 1).valid());
}

TEST_F(UiMotionTest, EndlessGlowRestartsFromOpaqueUntilKilled) {
  image->color = Color::White();
  DOFade(image, 0, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
  // 1.5 s is one full pass and half of the next, so alpha is halfway down again.
  Frames(90);
  EXPECT_NEAR(image->color.a, 0.5f, 1e-3);
  Frames(60 * 20);
  EXPECT_TRUE(Tweens::IsTweening(image));
  Tweens::Kill(image);
  EXPECT_FALSE(Tweens::IsTweening(obj));
}

TEST_F(UiMotionTest, DestroyedImageEndsItsFadeSilently) {
  int done = 0;
  DOFade(image, 0, 0.5f).OnComplete([&] { ++done; });
  Frames(3);
  // Strikes 0.05 s into the fade; the 60 frames after it outlast the 0.5 s the tween would have
  // needed.
  Destroy(image);
  Frames(60);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(UiMotionTest, AnimatorTracksDriveAlphaColourSpriteAndFill) {
  // The bytes contain zeros, which is why kRedPng is built with an explicit length; without it the
  // string would end at the first zero.
  content.Write("Resources/Sprites/red.png", kRedPng);
  WriteResource("Anims/Glow.json", R"({
    "states": [{"name": "Glow", "tag": "OnPlay", "clip": "glow"}],
    "clips": {"glow": {"length": 1, "tracks": [
      {"property": "alpha", "keys": [[0, 1], [1, 0]]},
      {"path": "Icon", "property": "alpha", "component": "Image", "keys": [[0, 0], [1, 1]]},
      {"path": "Icon", "property": "color", "keys": [[0, "FF0000FF"], [1, "0000FFFF"]]},
      {"path": "Icon", "property": "sprite", "keys": [[0, null], [0.5, "Sprites/red"]]},
      {"path": "Icon", "property": "fillAmount", "interpolation": "Stepped", "keys": [[0, 0], [0.5, 1]]}]}}
  })");
  auto* group = obj->AddComponent<CanvasGroup>();
  auto* icon = GameObject::Create("Icon", obj);
  auto* iconImage = icon->AddComponent<Image>();
  auto* animator = obj->AddComponent<Animator>();
  LogCapture log;
  ASSERT_TRUE(animator->SetController("Anims/Glow"));
  EXPECT_EQ(log.lines().size(), 0u);
  // At 0.25 s the icon's alpha track alone would give 0.25, but the colour track listed after it
  // writes 1.
  Frames(15);
  EXPECT_NEAR(group->alpha, 0.75f, 1e-3);            // the group wins on its object
  EXPECT_FLOAT_EQ(image->color.a, 1);                // the image beside it is left alone
  EXPECT_NEAR(iconImage->color.b, 0.25f, 1e-3);      // colour blends red to blue
  EXPECT_NEAR(iconImage->color.a, 1, 1e-3);          // colour keys carry alpha; the later track wins
  EXPECT_EQ(iconImage->sprite, nullptr);
  EXPECT_FLOAT_EQ(iconImage->fillAmount, 0);
  // 0.75 s is past the keys at 0.5, so the sprite is set and the stepped fill has jumped straight
  // to 1.
  Frames(30);
  ASSERT_NE(iconImage->sprite, nullptr);
  EXPECT_EQ(iconImage->sprite->nativeSize(), (Vec2{2, 2}));
  EXPECT_FLOAT_EQ(iconImage->fillAmount, 1);
  Frames(30);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_GE(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1);
}

TEST_F(UiMotionTest, SpriteKeyThatNamesNoSpriteIsAFault) {
  WriteResource("Anims/Bad.json", R"({
    "states": [{"name": "A", "clip": "a"}],
    "clips": {"a": {"tracks": [{"property": "sprite", "keys": [[0, "Sprites/none"]]}]}}
  })");
  LogCapture log;
  auto* animator = obj->AddComponent<Animator>();
  // Loading still succeeds; the unresolved sprite shows only as a logged message.
  EXPECT_TRUE(animator->SetController("Anims/Bad"));
  EXPECT_TRUE(log.Contains("a key is"));
}

}  // namespace
