// The stained glass window: whole-degree turns of 30 per tap, the fixed angles with their
// rounding, the one test when the item is first found used, and the solution's effects.
#include <gtest/gtest.h>

#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/rotation/rotate_click.h"
#include "game/puzzles/rotation/stained_glass.h"
#include "platform/ui/graphics.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Puts a window of two tappable rings through taps, simulated time and a used item, then reads
// back the drawn angles and the solved flag. Window() has to run first, because it builds the
// item's container and both rings and leaves the pointers to them in the fixture. A test marks the
// item as used through req->_hasInventoryUsed, runs frames so that the window notices, and turns
// rings with TapAndTurn. The answer is 0 for the outer ring and 210 for the inner, so starts of 30
// and 240 are one tap away from it.
class StainedGlassTest : public puzzle_testing::PlayFixture {
 protected:
  PuzzleBox Window(float outerStart, float innerStart) {
    auto lock = GameObject::CreateDetached("WindowLock");
    lockContainer = lock->AddComponent<SaveableContainerObject>();
    lockContainer->_containerType = ContainerType::REQUIRE_INVENTORY;
    lockContainer->_uniqueName = "WindowLock";
    req = lock->AddComponent<RequireInventory>();
    lockContainer->_components.emplace_back(req);
    // The engine takes the object over here, so lock can't be used afterwards; lockContainer and
    // req still point into it.
    engine->AddRoot(std::move(lock));
    return MakePuzzle("Window", [&](GameObject& g, PuzzleBox& b) {
      window = g.AddComponent<PuzzleStainedGlassS11>();
      window->_puzzleable = b.puzzleable;
      window->_requireInventory = req;
      auto ring = [&](const char* name, float z, StainedGlassPiece*& piece) {
        auto obj = GameObject::CreateDetached(name);
        obj->rect().localEulerAngles.z = z;
        auto* image = obj->AddComponent<Image>();
        piece = obj->AddComponent<StainedGlassPiece>();
        g.AdoptChild(std::move(obj));
        return image;
      };
      window->OuterPiece = ring("Outer", outerStart, outer);
      window->InnerPiece = ring("Inner", innerStart, inner);
    });
  }
  void TapAndTurn(StainedGlassPiece* p, int times = 1) {
    for (int i = 0; i < times; ++i) {
      p->OnTap();
      // A tap during a turn is ignored, so this wait must outlast one turn or later taps in the
      // loop would be lost.
      Seconds(0.35f);
    }
  }
  static float Z(StainedGlassPiece* p) { return p->_image->rectTransform().localEulerAngles.z; }

  SaveableContainerObject* lockContainer = nullptr;
  RequireInventory* req = nullptr;
  PuzzleStainedGlassS11* window = nullptr;
  StainedGlassPiece* outer = nullptr;
  StainedGlassPiece* inner = nullptr;
};

TEST_F(StainedGlassTest, AnglesCountToTheNearestWholeDegreeWithHalvesToEven) {
  Window(0, 0);
  Frames(1);
  // The angle is brought into one turn first and rounded second, so -0.4 becomes 359.6 and then
  // 360, not 0. Halves go to the even neighbour: 209.5 and 210.5 both give 210, while 211.5 gives
  // 212.
  struct Case {
    float z;
    int whole;
  } cases[] = {{0.4f, 0}, {359.6f, 360}, {-0.4f, 360}, {209.5f, 210}, {210.5f, 210}, {211.5f, 212},
               {-150, 210}, {570, 210}, {-720, 0}, {29.5f, 30}};
  for (auto& c : cases) {
    outer->_image->rectTransform().localEulerAngles.z = c.z;
    EXPECT_EQ(PuzzleStainedGlassS11::WholeAngle(outer->_image.get()), c.whole) << c.z;
  }
}

TEST_F(StainedGlassTest, TurnsAreWholeDegreesSoManyTapsStillMeetTheFixedAngles) {
  Window(0, 0);
  Frames(1);
  TapAndTurn(outer);
  EXPECT_FLOAT_EQ(Z(outer), 330);
  TapAndTurn(outer, 23);  // two turns round less one step
  EXPECT_FLOAT_EQ(Z(outer), 0) << "24 taps make two full turns";
  // The 36 extra taps are three full turns; the other 5 take 150 off 0, which is 210.
  TapAndTurn(inner, 5 + 36);
  EXPECT_EQ(PuzzleStainedGlassS11::WholeAngle(inner->_image.get()), 210);

  // A ring placed off the whole degrees drops to whole ones on its first turn.
  outer->_image->rectTransform().localEulerAngles.z = 359.6f;
  TapAndTurn(outer);
  // The fraction is cut, not rounded; rounding would have given 330.
  EXPECT_FLOAT_EQ(Z(outer), 329);
}

TEST_F(StainedGlassTest, MidTurnTapsAreIgnoredAndTheWindowIsTestedAfterEachTurn) {
  auto box = Window(30, 240);
  req->_hasInventoryUsed = true;
  Frames(2);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "the first check found the rings wrong";
  outer->OnTap();
  Seconds(0.1f);
  float mid = Z(outer);
  EXPECT_LT(mid, 30);
  EXPECT_GT(mid, 0);
  outer->OnTap();  // ignored: still turning
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Z(outer), 0);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "inner ring still at 240";
  TapAndTurn(inner);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(lockContainer->_isInvalid) << "the item's container is spent";
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  TapAndTurn(inner);
  EXPECT_FLOAT_EQ(Z(inner), 210) << "a solved window does not turn";
}

TEST_F(StainedGlassTest, RightRingsWaitForTheItemAndAreTestedOnceWhenItIsUsed) {
  auto box = Window(30, 240);
  Frames(1);
  TapAndTurn(outer);
  TapAndTurn(inner);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "turning works before the item, solving does not";
  // No ring moves from here on, so the solve can only come from the check made when the item is
  // found used.
  req->_hasInventoryUsed = true;
  Frames(1);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_TRUE(window->_rotationChecked);
}

TEST_F(StainedGlassTest, AnOuterRingJustShortOfAFullTurnIsNotAtZero) {
  LogCapture log;
  auto box = Window(359.6f, 210);
  req->_hasInventoryUsed = true;
  Frames(2);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "359.6 counts as 360";
  EXPECT_TRUE(log.Contains("the outer ring can never reach its answer")) << "turns keep the fraction";
  outer->_image->rectTransform().localEulerAngles.z = 0.4f;
  // Writing the angle by hand is not a turn, so the check is called directly; 0.4 rounds to 0 and
  // the outer ring is right.
  window->CheckPiecesRotations();
  EXPECT_TRUE(box.puzzleable->_hasSolved);
}

TEST_F(StainedGlassTest, TheToolTapsBothRingsHomeAndUnreachableRingsAreReported) {
  auto box = Window(90, 0);
  req->_hasInventoryUsed = true;
  Frames(1);
  // The outer ring needs three taps (90 to 0) and the inner five (0 - 150 = 210). No frames run
  // before the flag is read, so the solve must be complete when the call returns.
  EXPECT_TRUE(window->SolveByTool());
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_EQ(PuzzleStainedGlassS11::WholeAngle(inner->_image.get()), 210);

  LogCapture log;
  // 15 is no multiple of 30, so steps of 30 pass over 0; the inner ring can reach 210 from 0 and
  // must not be reported.
  Window(15, 0);
  Frames(1);
  EXPECT_TRUE(log.Contains("PuzzleStainedGlassS11 on Window: the outer ring can never reach its answer"));
  EXPECT_FALSE(log.Contains("inner ring"));
}

TEST_F(StainedGlassTest, AWindowWithoutRingsOrItemLogsAndTakesTaps) {
  LogCapture log;
  auto box = MakePuzzle("BareWindow", [&](GameObject& g, PuzzleBox& b) {
    window = g.AddComponent<PuzzleStainedGlassS11>();
    window->_puzzleable = b.puzzleable;
    auto obj = GameObject::CreateDetached("Loose");
    outer = obj->AddComponent<StainedGlassPiece>();
    g.AdoptChild(std::move(obj));
  });
  Frames(1);
  EXPECT_TRUE(log.Contains("PuzzleStainedGlassS11 on BareWindow: a ring is missing"));
  EXPECT_TRUE(log.Contains("StainedGlassPiece on Loose: no image to turn"));
  // With no image and no rings assigned, these calls must simply return, and the tool must report
  // failure.
  outer->OnTap();
  window->CheckPiecesRotations();
  EXPECT_FALSE(window->SolveByTool());
  Frames(30);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
}

}  // namespace
