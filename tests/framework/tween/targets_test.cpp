// The UI targets: canvas-group input at full alpha only, image and text colours, whole numbers.
#include <gtest/gtest.h>

#include "framework/tween/tween.h"
#include "framework/tween/tweener.h"
#include "platform/ui/graphics.h"

using namespace Brindle;
using namespace Brindle::Tween;

namespace {

// Input is tied to the alpha written, so a half-faded panel can't be clicked in either direction.
// Both input flags change together, and they come back only when alpha is exactly 1.
TEST(UiTargets, CanvasGroupTakesInputOnlyAtFullAlpha) {
  auto o = platform::GameObject::CreateDetached("panel");
  // The object has no canvas group yet; making the tween adds one.
  CTweenFade out("f", TargetType::CanvasGroup, o.get(), {FadeData(0, 1, Easing::Linear, 0)}, LoopData(), false);
  auto* g = o->GetComponent<platform::CanvasGroup>();
  ASSERT_NE(g, nullptr);  // added for the tween
  out.Play();
  out.UpdateTween(0.1f);  // delay: writes 1 -> still takes input
  EXPECT_TRUE(g->interactable);
  out.UpdateTween(0.1f);
  EXPECT_LT(g->alpha, 1);
  EXPECT_FALSE(g->interactable);
  EXPECT_FALSE(g->blocksRaycasts);
  CTweenFade in("f", TargetType::CanvasGroup, o.get(), {FadeData(1, 1, Easing::Linear, 0)}, LoopData(), false);
  in.Play();
  in.UpdateTween(0.1f);
  for (int i = 0; i < 9; ++i) {
    in.UpdateTween(0.1f);
    // The fade-in may already reach 1 within these steps, so the flags are checked only while
    // alpha is still below it.
    if (g->alpha < 1) {
      EXPECT_FALSE(g->interactable) << g->alpha;
    }
  }
  while (in.UpdateTween(0.1f)) {}
  EXPECT_EQ(g->alpha, 1);
  EXPECT_TRUE(g->interactable);
  EXPECT_TRUE(g->blocksRaycasts);
}

TEST(UiTargets, ImageFadeKeepsRgbColourWritesPresentComponents) {
  auto o = platform::GameObject::CreateDetached("img");
  auto* img = o->AddComponent<platform::Image>();
  img->color = {0.2f, 0.4f, 0.6f, 1};
  // A fade writes alpha alone, so the red, green and blue set above must survive it.
  CTweenFade f(TargetType::Image, o.get(), FadeData(0, 0.5f, Easing::Linear, 0));
  f.Play();
  while (f.UpdateTween(0.25f)) {}
  EXPECT_EQ(img->color, platform::Color(0.2f, 0.4f, 0.6f, 0));
  CTweenColor c(o.get(), {1, 0, 0, 1}, 0.5f, 0, Easing::Linear, TargetType::Image);
  c.Play();
  while (c.UpdateTween(0.25f)) {}
  EXPECT_EQ(img->color, platform::Color(1, 0, 0, 1));
  TargetImage t(o.get());
  TweenColorData partial;
  // Two of four components: red and green are overwritten, while blue 0 and alpha 1 stay from the
  // colour tween before.
  partial.TargetData = {0.5f, 0.5f};
  t.SetTargetData(partial);
  EXPECT_EQ(img->color, platform::Color(0.5f, 0.5f, 0, 1));
  auto bare = platform::GameObject::CreateDetached("bare");
  // Unlike the canvas group, a missing image is not added: the factory gives null.
  EXPECT_EQ(TweenTargetFactory<TweenFadeData>().Create(TargetType::Image, bare.get()), nullptr);
  // The image is there this time, but the image kind doesn't serve number data.
  EXPECT_EQ(TweenTargetFactory<TweenNumberData>().Create(TargetType::Image, o.get()), nullptr);
}

TEST(UiTargets, NumberTweenShowsWholeNumbersOnly) {
  auto o = platform::GameObject::CreateDetached("score");
  auto* text = o->AddComponent<platform::Text>();
  // The old text is no number and must not matter, since the start value comes from the tween's
  // data.
  text->text = "ignored";
  CTweenNumber n("n", TargetType::Text, o.get(), NumberData(0, 100, Easing::OutQuad, TimeData(1.f)));
  n.Play();
  std::vector<std::string> shown;
  while (n.UpdateTween(0.07f)) shown.push_back(text->text);
  // The last write happens in the call that returns false, which the loop body doesn't see, so the
  // final text is added here.
  shown.push_back(text->text);
  EXPECT_EQ(shown.front(), "0");
  EXPECT_EQ(shown.back(), "100");
  for (auto& s : shown) EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos) << s;
  struct Case {
    float v;
    const char* want;
  };
  // Halves round away from zero, 2.5 to 3 and -2.5 to -3, and -0.4 must show as 0 without a minus
  // sign.
  for (Case c : {Case{2.5f, "3"}, Case{-2.5f, "-3"}, Case{-0.4f, "0"}, Case{99.49f, "99"}})
    EXPECT_EQ(TargetText::FormatWhole(c.v), c.want) << c.v;
}

}  // namespace


namespace {

// The shortcuts don't start from the current alpha. Play first writes the opposite of the first
// target, so 0.6 jumps to 0 before fading in, and FadeOut jumps from 0 to 1.
TEST(UiTargets, FadeShortcutsFlipThenFade) {
  auto o = platform::GameObject::CreateDetached("popup");
  auto* g = o->AddComponent<platform::CanvasGroup>();
  g->alpha = 0.6f;
  auto inOut = Tweener::FadeInOut(o.get(), 0.2f, TargetType::CanvasGroup);
  EXPECT_EQ(inOut->TweenId(), "popup");
  inOut->Play();
  EXPECT_EQ(g->alpha, 0);  // flipped: a fade-in starts from 0
  float peak = 0;
  while (inOut->UpdateTween(0.05f)) peak = std::max(peak, g->alpha);
  // The end value 0 equals the flipped start, so the peak is what shows that the fade-in took
  // place.
  EXPECT_EQ(peak, 1);
  EXPECT_EQ(g->alpha, 0);
  auto out = Tweener::FadeOut(o.get(), TargetType::CanvasGroup, 0.1f);
  out->Play();
  EXPECT_EQ(g->alpha, 1);
  while (out->UpdateTween(0.05f)) {}
  EXPECT_EQ(g->alpha, 0);
  EXPECT_FALSE(g->interactable);
}

}  // namespace
