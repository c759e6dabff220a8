// A turned piece is drawn turned about its pivot and taken by taps where it is drawn.
#include <gtest/gtest.h>

#include "game/puzzles/rotation/rotate_click.h"
#include "platform/ui/renderer.h"
#include "platform/ui/ui_fixture.h"

using namespace platform;

namespace {

class TurnedPieceTest : public ui_testing::UiTest {
 protected:
  TurnedPieceTest() { renderer = Renderer::CreateOffscreen(1136, 768); }
  // Red channel at a canvas point, after drawing a frame.
  int RedAt(Vec2 p) {
    renderer->RenderFrame(*engine);
    return int(renderer->PixelAt(int(568 + p.x), int(384 - p.y)) >> 24);
  }
  std::unique_ptr<Renderer> renderer;
};

TEST_F(TurnedPieceTest, TheBarTurnsAboutItsPivotAndTapsFollowIt) {
  ASSERT_TRUE(renderer);
  Canvas* canvas = MakeCanvas();
  // A bar 200 long pointing right from its pivot at the canvas centre.
  GameObject* bar = MakeImage(canvas->gameObject(), "Bar", {0, 0}, {200, 40}, Color{1, 0, 0, 1});
  bar->rect().pivot = {0, 0.5f};
  bar->AddComponent<Button>();
  auto* piece = bar->AddComponent<RotateClick>();
  piece->_totalRotationIndex = 4;
  piece->_initRotation = 4;
  piece->_answerRotationIndex = 3;
  piece->_rotateTime = 0.1f;
  Frames(1);
  EXPECT_GT(RedAt({150, 0}), 200);
  EXPECT_LT(RedAt({0, -150}), 100);

  Tap(At(canvas, {150, 0}));
  Frames(10);
  EXPECT_EQ(piece->_rotationIndex, 1);
  EXPECT_LT(RedAt({150, 0}), 100) << "turned away clockwise";
  EXPECT_GT(RedAt({0, -150}), 200) << "now pointing down from its pivot";

  Tap(At(canvas, {150, 0}));  // where it was: nothing there now
  Frames(10);
  EXPECT_EQ(piece->_rotationIndex, 1);
  Tap(At(canvas, {0, -150}));
  Frames(10);
  EXPECT_EQ(piece->_rotationIndex, 2);
  EXPECT_GT(RedAt({-150, 0}), 200) << "pointing left";
}

}  // namespace
