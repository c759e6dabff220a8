// Game-level helpers: colours, shuffling, the rectangle test, resizing and the scene shake.
#include <gtest/gtest.h>

#include <cmath>

#include "game/extensions/game_extensions.h"
#include "support/test_support.h"

using platform::Vec2;

namespace {

// Small checks of game helpers, from plain value functions to those that need a running engine.
// The first group passes values in and compares results, with a detached object for resizing. The
// shake test runs a sequence on a scene object frame by frame and compares each position with the
// same envelope function that is tested on its own. The camera tests derive their expected values
// from the camera's view and must reset the shared gameplay camera provider afterwards.
TEST(GameColours, SameAsFramework) {
  EXPECT_EQ(ColorExtensions::ColorExt::ColorToHex(platform::Color::White()), "FFFFFFFF");
  // Hex 80 is 128 of 255, slightly more than half, so comparing with 0.5 would fail. The leading #
  // is accepted.
  EXPECT_FLOAT_EQ(ColorExtensions::ColorExt::HexToColor("#FF000080").a, 128 / 255.f);
}

TEST(GameLists, ShuffleKeepsElementsAndSwap) {
  std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
  auto sorted = v;
  bool changed = false;
  // A single shuffle may leave the order unchanged by chance, so five are tried and one change is
  // enough. With 40320 orders of eight elements, five unchanged results in a row are practically
  // impossible.
  for (int i = 0; i < 5; ++i) {
    ListExtensions::ListExt::Shuffle(v);
    changed = changed || v != sorted;
    // Sorts a copy, so the list stays shuffled for the next round.
    auto copy = v;
    std::sort(copy.begin(), copy.end());
    EXPECT_EQ(copy, sorted);
  }
  EXPECT_TRUE(changed);
  std::vector<int> one{1};
  ListExtensions::ListExt::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{1});
  // Changes the reference list itself, so it has to come after the comparisons above.
  ListExtensions::ListExt::Swap(sorted, 0, 7);
  EXPECT_EQ(sorted.front(), 8);
  EXPECT_EQ(sorted.back(), 1);
}

TEST(GameCollision, RectanglesOverlapAndTouch) {
  using CollisionRectangle::CollisionRect;
  // Each rectangle is given by its top-left and bottom-right corners with y pointing up: (0, 10)
  // and (10, 0) is a square of side 10.
  struct Case {
    Vec2 a1, a2, b1, b2;
    bool want;
  };
  const Case cases[] = {
      {{0, 10}, {10, 0}, {5, 15}, {15, 5}, true},     // overlap
      {{0, 10}, {10, 0}, {10, 10}, {20, 0}, true},    // touching edges
      {{0, 10}, {10, 0}, {10.5f, 10}, {20, 0}, false},
      {{0, 10}, {10, 0}, {2, 30}, {8, 11}, false},    // above
      {{5, 15}, {15, 5}, {0, 10}, {10, 0}, true},     // the other way round
  };
  for (auto& c : cases) EXPECT_EQ(CollisionRect::IsCollisionRect(c.a1, c.a2, c.b1, c.b2, 0, 0), c.want);
}

TEST(GameRects, ResizeAboutPivot) {
  auto o = platform::GameObject::CreateDetached("r");
  // The pivot decides which point stays fixed. With a centred pivot the same resizing would put
  // the lower-left corner at (-20, -15).
  o->rect().pivot = {0, 0};
  RectTransformExtensions::SetWidth(o->rect(), 40);
  RectTransformExtensions::SetHeight(o->rect(), 30);
  EXPECT_EQ(RectTransformExtensions::GetSize(o->rect()), Vec2(40, 30));
  EXPECT_EQ(o->rect().offsetMin(), Vec2(0, 0));  // pivot at the corner: it stays put
}

// The arguments are elapsed time, duration and strength. Full strength lasts for three quarters of
// the duration, here 1.5 s of 2, and then falls evenly: 1.75 s is halfway down, giving 1.5. Times
// past the end stay at 0 and don't turn negative.
TEST(SceneShake, EnvelopeFullThenLinearToZero) {
  using ScreenUtilities::ScreenUtil;
  EXPECT_FLOAT_EQ(ScreenUtil::ShakeMagnitude(0.5f, 2, 3), 3);
  EXPECT_FLOAT_EQ(ScreenUtil::ShakeMagnitude(1.5f, 2, 3), 3);
  EXPECT_FLOAT_EQ(ScreenUtil::ShakeMagnitude(1.75f, 2, 3), 1.5f);
  EXPECT_FLOAT_EQ(ScreenUtil::ShakeMagnitude(2, 2, 3), 0);
  EXPECT_FLOAT_EQ(ScreenUtil::ShakeMagnitude(3, 2, 3), 0);
}

class ShakeRun : public testing_support::EngineTest {};

TEST_F(ShakeRun, StaysInsideEnvelopeAndRestoresStart) {
  auto* scene = platform::GameObject::Create("Scene");
  scene->rect().SetPosition({3, 4});
  auto* owner = scene->AddComponent<platform::Component>();
  // A fixed step makes the shake last 20 frames, so the frame counts below depend on it.
  engine->SetFixedDeltaTime(0.1f);
  owner->StartSequence(ScreenUtilities::ScreenUtil::DoShakeScene(scene, 2.f, 5.f));
  float elapsed = 0;
  bool moved = false;
  // Stops at 1.9 s, one step before the end, where the envelope is down to 5 x 0.1 / 0.5 = 1.
  for (int i = 0; i < 19; ++i) {
    Frames(1);
    elapsed += 0.1f;
    Vec2 p = scene->rect().position();
    float limit = ScreenUtilities::ScreenUtil::ShakeMagnitude(elapsed, 2, 5) + 1e-3f;
    // The position itself is held to the limit, not its distance from the start at (3, 4): while
    // shaking, the scene moves about the origin. The small tolerance absorbs float error in the
    // summed time.
    EXPECT_LE(std::fabs(p.x), limit) << elapsed;
    EXPECT_LE(std::fabs(p.y), limit) << elapsed;
    moved = moved || p != Vec2(3, 4);
  }
  EXPECT_TRUE(moved);
  Frames(2);
  EXPECT_NEAR(scene->rect().position().x, 3, 1e-4f);  // back at the start, not about the origin
  EXPECT_NEAR(scene->rect().position().y, 4, 1e-4f);
  // The sequence must have ended by itself, not merely left the scene at rest.
  EXPECT_EQ(engine->runningSequences(), 0u);
}

}  // namespace

namespace {

class ScreenWorld : public testing_support::EngineTest {
 protected:
  // The provider is shared beyond this test and its lambda holds a pointer to a camera of this
  // test, so leaving it set would give later tests a dangling pointer.
  ~ScreenWorld() override { ScreenUtilities::ScreenUtil::SetGameplayCameraProvider(nullptr); }
};

TEST_F(ScreenWorld, ConversionsThroughMainOrGameplayCamera) {
  using ScreenUtilities::ScreenUtil;
  platform::Screen::SetSize(1136, 768);
  auto* camObj = platform::GameObject::Create("Main Camera");
  auto* cam = camObj->AddComponent<platform::Camera>();
  cam->isMainCamera = true;
  auto* el = platform::GameObject::Create("el");
  el->rect().sizeDelta = {100, 50};
  el->rect().SetPosition({0, 0});
  auto v = cam->View();
  Vec2 world = ScreenUtil::ScreenToWorldPosition(el->rect(), {568, 384});
  EXPECT_NEAR(world.x, v.ScreenToWorld({568, 384}).x, 1e-4f);
  // 100 x 50 units at scale factor 1: screen pixels per unit decide the world size.
  auto size = ScreenUtil::GetSizeInWorldPoint(el->rect(), 1);
  // Stops before the indexing below if the result has a different length.
  ASSERT_EQ(size.size(), 4u);
  // The first two values are half the width and half the height; the width follows in full.
  EXPECT_NEAR(size[0], 50 / v.pixelsPerUnit, 1e-3f);
  EXPECT_NEAR(size[1], 25 / v.pixelsPerUnit, 1e-3f);
  EXPECT_NEAR(size[2], 2 * size[0], 1e-4f);
  auto bounds = ScreenUtil::GetBoundsInWorldPoint(el->rect(), 2);
  // The scale factor of 2 doubles the 100 units to 200 before they are divided by pixels per unit.
  EXPECT_NEAR(bounds[2] - bounds[0], 200 / v.pixelsPerUnit, 1e-3f);
  // The entries at 1 and 3 are the upper and lower edge, with y pointing up.
  EXPECT_GT(bounds[1], bounds[3]);

  auto* gpObj = platform::GameObject::Create("Gameplay Camera");
  // Moved sideways so that the same screen point gives a different world x through each camera; at
  // the same place the two results couldn't be told apart.
  gpObj->rect().SetPosition({40, 0});
  auto* gp = gpObj->AddComponent<platform::Camera>();
  // Once set, the provider's camera takes precedence over the main one, which still exists.
  ScreenUtil::SetGameplayCameraProvider([gp] { return gp; });
  Vec2 viaGameplay = ScreenUtil::ScreenToWorldPosition(el->rect(), {568, 384});
  EXPECT_NEAR(viaGameplay.x, gp->View().ScreenToWorld({568, 384}).x, 1e-4f);
  EXPECT_NE(viaGameplay.x, world.x);
}

}  // namespace
