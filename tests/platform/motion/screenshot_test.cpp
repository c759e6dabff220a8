// Headless frames of motion, drawn by the software renderer: a fade, a punch and an animator's
// slide. Set MOTION_SHOTS_DIR to keep the PNGs for looking at; otherwise they go to a temp dir.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/motion/animator.h"
#include "platform/motion/ui_tweens.h"
#include "platform/ui/graphics.h"
#include "platform/ui/renderer.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Pixels hold red in the top byte, with green in the next one down, which the slide test reads
// with a shift of 16.
int Red(uint32_t px) { return static_cast<int>(px >> 24); }

// Screen and renderer get the same size, so one canvas unit is one pixel and At can turn a canvas
// point straight into a pixel. GoogleTest's ASSERT macros cannot be used in a constructor, so each
// test first asserts that a renderer was created.
class MotionScreenshotTest : public testing_support::EngineTest {
 protected:
  MotionScreenshotTest() {
    Screen::SetSize(1136, 768);
    renderer = Renderer::CreateOffscreen(1136, 768);
    auto* g = GameObject::Create("Canvas");
    canvas = g->AddComponent<Canvas>();
    canvas->ApplyScaler();
  }
  // Runs before the members are destroyed, so the scene objects go while the renderer still
  // exists.
  ~MotionScreenshotTest() override { engine->Clear(); }

  GameObject* Box(const std::string& name, Vec2 pos, Color color) {
    auto* g = GameObject::Create(name, canvas->gameObject());
    g->rect().anchoredPosition = pos;
    g->rect().sizeDelta = {160, 160};
    g->AddComponent<Image>()->color = color;
    return g;
  }
  // Pixel at a canvas point given from the centre (the canvas fills the 1136 x 768 screen).
  uint32_t At(Vec2 p) { return renderer->PixelAt(static_cast<int>(568 + p.x), static_cast<int>(384 - p.y)); }
  // Draws the scene as it is now and then saves it. Call it before At, which reads pixels from the
  // renderer and does not draw.
  void Shot(const std::string& name) {
    renderer->RenderFrame(*engine);
    std::string dir = std::getenv("MOTION_SHOTS_DIR") ? std::getenv("MOTION_SHOTS_DIR") : shots.path();
    EXPECT_TRUE(renderer->SaveScreenshot(dir + "/" + name + ".png"));
  }

  testing_support::TempDir shots;
  std::unique_ptr<Renderer> renderer;
  Canvas* canvas = nullptr;
};

TEST_F(MotionScreenshotTest, FadePunchAndAnimatedSlideShowFrameByFrame) {
  ASSERT_TRUE(renderer);
  // Slide is the only state, so it starts by itself with no parameters. Over one second it moves
  // the box from left to right while the colour changes.
  WriteResource("Anims/Slide.json", R"({
    "states": [{"name": "Slide", "clip": "slide"}],
    "clips": {"slide": {"length": 1, "tracks": [
      {"property": "anchoredPosition", "keys": [[0, [-300, -220]], [1, [300, -220]]]},
      {"property": "color", "keys": [[0, "2060FFFF"], [1, "20FF60FF"]]}]}}
  })");
  auto* fading = Box("Fading", {-350, 150}, Color{0.9f, 0.2f, 0.2f, 1});
  auto* punched = Box("Punched", {50, 150}, Color{0.95f, 0.8f, 0.1f, 1});
  auto* slider = Box("Slider", {-300, -220}, Color::White());
  ASSERT_TRUE(slider->AddComponent<Animator>()->SetController("Anims/Slide"));

  DOFade(fading->GetComponent<Image>(), 0, 1).SetEase(Ease::Linear);
  DOPunchScale(punched->rect(), {0.5f, 0.5f, 0.5f}, 1, 4, 0.5f);

  Frames(1);
  Shot("motion_0_start");
  EXPECT_GT(Red(At({-350, 150})), 200) << "the fading box starts opaque";
  // With the first frame this makes 30, half of the one-second fade. Red starts near 0.9 * 255 =
  // 230, so about 115 plus a little background is expected, well inside the limits of 60 and 200.
  Frames(29);
  Shot("motion_1_half");
  int halfRed = Red(At({-350, 150}));
  EXPECT_GT(halfRed, 60);
  EXPECT_LT(halfRed, 200) << "half faded over the dark background";
  // Frame 61, one past the full second, so that fade, punch and slide have all written their end
  // values.
  Frames(31);
  Shot("motion_2_end");
  EXPECT_LT(Red(At({-350, 150})), 40) << "the faded box is gone";
  EXPECT_FLOAT_EQ(punched->rect().localScale.x, 1);
  EXPECT_NEAR(slider->rect().anchoredPosition.x, 300, 1e-3);
  EXPECT_GT((At({300, -220}) >> 16) & 0xFF, 200u) << "the slider ends green at the right";
}

TEST_F(MotionScreenshotTest, PunchWidensTheBoxWhileItSwings) {
  ASSERT_TRUE(renderer);
  auto* punched = Box("Punched", {0, 0}, Color{0.95f, 0.8f, 0.1f, 1});
  // Zero vibrato gives one swing out and back. With linear easing it peaks half way, at 1 + 0.5 =
  // 1.5, which widens the half-width from 80 to 120. The point 110 to the right is then inside the
  // box.
  DOPunchScale(punched->rect(), {0.5f, 0.5f, 0.5f}, 1, 0, 1).SetEase(Ease::Linear);
  Frames(30);  // the peak of a single swing
  Shot("motion_punch_peak");
  EXPECT_NEAR(punched->rect().localScale.x, 1.5f, 0.01f);
  EXPECT_GT(Red(At({110, 0})), 200) << "beyond the resting half-width of 80 the box now shows";
}

}  // namespace

namespace {

TEST_F(MotionScreenshotTest, ARunningFadeDrawsEveryFrameAndTheSettledScreenNone) {
  ASSERT_TRUE(renderer);
  // Once attached, the renderer draws as part of the engine's frames, so this test never calls
  // Shot.
  renderer->Attach(*engine);
  auto* box = Box("Box", {0, 0}, Color{1, 1, 1, 1});
  // Lets the first draws of the new box pass before counting, so they are not taken for frames of
  // the fade.
  Frames(2);
  int before = renderer->framesDrawn();
  DOFade(box->GetComponent<Image>(), 0, 0.25f);  // 15 frames at 60 Hz
  Frames(10);
  EXPECT_EQ(renderer->framesDrawn() - before, 10) << "every frame of the fade is drawn";
  // Takes the total to 30 frames, twice the length of the fade, so the screen has settled before
  // the second count begins.
  Frames(20);
  before = renderer->framesDrawn();
  Frames(20);
  EXPECT_EQ(renderer->framesDrawn(), before) << "the faded-out screen is idle";
}

}  // namespace
