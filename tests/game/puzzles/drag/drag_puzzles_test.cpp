// The drag machinery and the puzzles built on it: swept slides, touching rectangles, the gem's
// fall, rest and bounce, shape fitting and the chess problem. A camera at one pixel per world
// unit keeps the sizes and positions of the fixtures readable.
#include <gtest/gtest.h>

#include <functional>

#include "game/extensions/game_extensions.h"
#include "game/puzzles/drag/chess.h"
#include "game/puzzles/drag/slide_puzzles.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "game/puzzles/puzzle_fixture.h"

using platform::GameObject;
using platform::Vec2;
using puzzle_testing::PlayFixture;

namespace {

// The constructor makes the camera, so Screen and DragTo work from a test's first line. A test
// that clears the engine has to call MakeCamera again, because cam would point at a destroyed
// component.
class DragFixture : public PlayFixture {
 protected:
  DragFixture() { MakeCamera(); }
  void MakeCamera() {
    auto* go = GameObject::Create("Camera");
    cam = go->AddComponent<platform::Camera>();
    cam->isMainCamera = true;
    // orthographicSize is half the height the camera sees, so half the screen's pixel height gives
    // one unit per pixel: a screen 768 high gets 384.
    cam->orthographicSize = cam->View().screenSize.y / 2;
  }
  Vec2 Screen(Vec2 world) const { return cam->WorldToScreenPoint(world); }

  // A rectangle of `size` centred on `pos`, turned by `angle` degrees.
  template <class T>
  T* Rect(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr, float angle = 0,
          const std::function<void(platform::RectTransform&)>& beforeLife = nullptr) {
    // The object is built detached and then attached, so its size and components are in place when
    // it enters the tree. With beforeLife the caller places it and pos is ignored. Without it pos
    // is set after attaching, as a world position that the parent can no longer shift.
    auto obj = GameObject::CreateDetached(name);
    obj->rect().sizeDelta = size;
    obj->rect().localEulerAngles.z = angle;
    obj->AddComponent<platform::Image>();
    // DragMovement goes on first, so that a T which drags finds it already on its object.
    if constexpr (std::is_base_of_v<DragMovementCollisionDetection, T> || std::is_base_of_v<TetrisBlock, T> ||
                  std::is_base_of_v<ChessPiece, T>)
      obj->AddComponent<DragMovement>();
    auto* t = obj->AddComponent<T>();
    GameObject* raw = obj.get();
    if (beforeLife) beforeLife(raw->rect());
    if (parent) parent->AdoptChild(std::move(obj));
    else engine->AddRoot(std::move(obj));
    if (!beforeLife) raw->rect().SetPosition(pos);
    return t;
  }
  // Drags an element from its centre to a world point in one step.
  void DragTo(DragMovement* d, Vec2 world) {
    // The grab is at the centre, so the centre itself aims at the target. A single DragAt covers
    // the whole distance, which makes long drags a test of the sweep between the two points.
    d->BeginDragAt(Screen(d->rectTransform().position()));
    d->DragAt(Screen(world));
    d->EndDragAt(Screen(world));
  }

  platform::Camera* cam = nullptr;
};

// ---- rectangles and slides ---------------------------------------------------------------------

TEST(CollisionRectTest, TouchingRectanglesCollideAndSeparatedOnesDoNot) {
  using CollisionRectangle::CollisionRect;
  // b1 is the top left and b2 the bottom right corner, with y going up, tested against the square
  // from (0, 10) to (10, 0). Edges count as touching: x = 10 hits and x = 10.01 does not.
  struct Case {
    Vec2 b1, b2;
    bool hit;
  } cases[] = {
      {{10, 10}, {20, 0}, true},         // shares the right edge x = 10
      {{-10, 20}, {0, 10}, true},        // touches only at the corner (0, 10)
      {{10.01f, 10}, {20, 0}, false},    // a hair to the right
      {{0, -0.01f}, {10, -10}, false},   // a hair below
      {{2, 8}, {8, 2}, true},            // inside
      {{-5, 15}, {15, -5}, true},        // around
  };
  for (auto& c : cases)
    EXPECT_EQ(CollisionRect::IsCollisionRect({0, 10}, {10, 0}, c.b1, c.b2, 0, 0), c.hit) << c.b1.x << "," << c.b1.y;
}

TEST_F(DragFixture, ABlockDraggedFarPastAnObstacleStopsJustBeforeIt) {
  auto* panelObj = GameObject::Create("Panel");
  auto* panel = panelObj->AddComponent<SlideBlockPanel>();
  auto* block = Rect<DragMovementCollisionDetection>("Block", {0, 0}, {20, 10}, panelObj);
  auto* thinWall = Rect<ManualCollisionDetection>("ThinWall", {60, 0}, {1, 40}, panelObj);
  auto* leftWall = Rect<ManualCollisionDetection>("LeftWall", {-60, 0}, {10, 40}, panelObj);
  panel->_blocks.emplace_back(block);
  panel->_walls = {thinWall, leftWall};
  Frames(1);
  auto* drag = block->_dragMovement.get();
  ASSERT_TRUE(drag->IsHorizontalMoveEnabled());
  ASSERT_FALSE(drag->IsVerticalMoveEnabled());

  DragTo(drag, {900, 37});  // far beyond the wall, and off its axis
  // The wall's near edge is 60 - 0.5 = 59.5. Less the half width 10 and a gap of 0.01, the centre
  // stops at 49.49. Touching edges count as a collision, so the gap keeps the resting block clear
  // of the wall.
  EXPECT_NEAR(block->rectTransform().position().x, 59.5f - 10 - 0.01f, 1e-4f);
  EXPECT_FLOAT_EQ(block->rectTransform().position().y, 0);
  DragTo(drag, {-900, 0});
  EXPECT_NEAR(block->rectTransform().position().x, -55 + 10 + 0.01f, 1e-4f);
  DragTo(drag, {10, 0});  // a free move goes all the way
  EXPECT_NEAR(block->rectTransform().position().x, 10, 1e-4f);
}

TEST_F(DragFixture, ABlockTallerThanWideStillMeetsAThinWallOnItsWay) {
  auto* panelObj = GameObject::Create("Panel");
  auto* panel = panelObj->AddComponent<SlideBlockPanel>();
  // Not turned, so it slides sideways; steps of its height (40) would jump the 1-unit wall.
  auto* block = Rect<DragMovementCollisionDetection>("Post", {0, 0}, {10, 40}, panelObj);
  panel->_blocks = {block};
  panel->_walls = {Rect<ManualCollisionDetection>("Thin", {25, 0}, {1, 60}, panelObj)};
  Frames(1);
  DragTo(block->_dragMovement.get(), {1000, 0});
  // The wall starts at 24.5; less the half width 5 and the gap, the centre stops at 19.49.
  EXPECT_NEAR(block->rectTransform().position().x, 24.5f - 5 - 0.01f, 1e-4f);
}

TEST_F(DragFixture, AQuarterTurnedBlockSlidesVerticallyAndBlocksStopEachOther) {
  auto* panelObj = GameObject::Create("Panel");
  auto* panel = panelObj->AddComponent<SlideBlockPanel>();
  // 30 x 10 turned a quarter: 10 wide and 30 high on screen.
  auto* tall = Rect<DragMovementCollisionDetection>("Tall", {0, 0}, {30, 10}, panelObj, 90);
  auto* flat = Rect<DragMovementCollisionDetection>("Flat", {0, -70}, {20, 10}, panelObj);
  panel->_blocks = {tall, flat};
  Frames(1);
  EXPECT_TRUE(tall->IsRotate());
  // GetSize gives the on-screen width at [2] and the height at [3], so the quarter turn makes the
  // 30 of sizeDelta the height.
  EXPECT_FLOAT_EQ(tall->GetSize()[3], 30);
  auto* drag = tall->_dragMovement.get();
  EXPECT_TRUE(drag->IsVerticalMoveEnabled());
  EXPECT_FALSE(drag->IsHorizontalMoveEnabled());
  DragTo(drag, {0, -500});
  // Flat's top is at -65; tall's half height is 15.
  EXPECT_NEAR(tall->rectTransform().position().y, -65 + 15 + 0.01f, 1e-4f);
  EXPECT_FLOAT_EQ(tall->rectTransform().position().x, 0);
}

TEST_F(DragFixture, OnlyAQuarterTurnEitherWaySwapsTheExtents) {
  // 270 is the same turn as -90 and swaps; 180 maps the extents onto themselves; 5 is not near
  // enough to a quarter and counts as unturned. When turned, the 30 x 10 rectangle is 10 wide.
  struct Case {
    float angle;
    bool turned;
  } cases[] = {{0, false}, {90, true}, {-90, true}, {270, true}, {180, false}, {-180, false}, {5, false}};
  for (auto& c : cases) {
    auto* r = Rect<ManualCollisionDetection>("R", {0, 0}, {30, 10}, nullptr, c.angle);
    EXPECT_EQ(r->IsRotate(), c.turned) << c.angle;
    EXPECT_FLOAT_EQ(r->GetSize()[2], c.turned ? 10 : 30) << c.angle;
  }
}

TEST_F(DragFixture, LockedBlocksSecondPointersAndEmptyRectanglesLeaveBlocksInPlace) {
  auto* panelObj = GameObject::Create("Panel");
  auto* panel = panelObj->AddComponent<SlideBlockPanel>();
  auto* block = Rect<DragMovementCollisionDetection>("Block", {0, 0}, {20, 10}, panelObj);
  auto* empty = Rect<DragMovementCollisionDetection>("Empty", {0, 40}, {0, 0}, panelObj);
  panel->_blocks = {block, empty, nullptr};
  Frames(1);
  auto* drag = block->_dragMovement.get();
  panel->SetLock(true);
  DragTo(drag, {50, 0});
  EXPECT_FLOAT_EQ(block->rectTransform().position().x, 0);
  panel->SetLock(false);

  // The events are made by hand to interleave two pointers: the second presses and drags while the
  // first holds the block, so its -40 must have no effect and the first still brings the block to
  // 30.
  platform::PointerEventData first, second;
  first.pointerId = 1;
  second.pointerId = 2;
  first.position = Screen({0, 0});
  drag->OnPointerDown(first);
  drag->OnBeginDrag(first);
  second.position = Screen({-40, 0});
  drag->OnPointerDown(second);
  drag->OnDrag(second);  // the second finger does not take the block
  first.position = Screen({30, 0});
  drag->OnDrag(first);
  // Lifting the pointer is enough to let the block go; no end-drag event is sent here.
  drag->OnPointerUp(first);
  EXPECT_FLOAT_EQ(block->rectTransform().position().x, 30);
  EXPECT_FALSE(drag->IsSelected());

  DragTo(empty->_dragMovement.get(), {200, 40});  // a point still sweeps and collides
  EXPECT_FLOAT_EQ(empty->rectTransform().position().y, 40);
}

TEST_F(DragFixture, RealPointerDragsMoveABlockAndASecondFingerCannotTakeIt) {
  platform::Screen::SetSize(1136, 768);
  // Input goes through the EventSystem here instead of straight to the handlers, so the hit test
  // and the drag threshold take part. The frames in between let it handle the input.
  platform::EventSystem events(*engine);
  auto* canvasObj = GameObject::Create("Canvas");
  canvasObj->AddComponent<platform::Canvas>()->ApplyScaler();
  auto* panel = canvasObj->AddComponent<SlideBlockPanel>();
  auto* block = Rect<DragMovementCollisionDetection>("Block", {0, 0}, {40, 20}, canvasObj);
  auto* wall = Rect<ManualCollisionDetection>("Wall", {100, 0}, {10, 60}, canvasObj);
  panel->_blocks = {block};
  panel->_walls = {wall};
  Frames(1);
  // Guards the numbers below: a canvas scale other than 1 would change the width and the expected
  // stops.
  ASSERT_FLOAT_EQ(block->GetSize()[2], 40);
  events.PointerDown(-1, Screen({-10, 0}));  // the mouse, grabbing left of the centre
  Frames(1);
  events.PointerMove(-1, Screen({2, 0}));  // past the drag threshold: the drag begins here
  Frames(1);
  events.PointerMove(-1, Screen({32, 5}));
  Frames(1);
  // The move counts from where the drag began, not from the press: 32 - 2 = 30. The 5 upwards is
  // off the block's axis.
  EXPECT_NEAR(block->rectTransform().position().x, 30, 1e-3f);
  events.PointerDown(4, Screen({30, 0}));  // a finger on the same block
  Frames(1);
  events.PointerMove(4, Screen({-200, 0}));
  Frames(1);
  EXPECT_NEAR(block->rectTransform().position().x, 30, 1e-3f);
  events.PointerMove(-1, Screen({2000, 0}));  // out of the window
  Frames(1);
  events.PointerUp(-1, Screen({2000, 0}));
  events.PointerUp(4, Screen({-200, 0}));
  Frames(1);
  // The wall's near edge is 100 - 5 = 95; less the half width 20 and the gap this gives 74.99. The
  // finger's drag to -200 has left no trace.
  EXPECT_NEAR(block->rectTransform().position().x, 95 - 20 - 0.01f, 1e-3f);
  EXPECT_FALSE(block->IsSelected());
}

// ---- the falling gem ----------------------------------------------------------------------------

struct SliderRig {
  // These pointers do not own their objects and are of no use after engine->Clear(), so the bounce
  // test makes a new rig for each time step.
  PuzzleBlockSlider* slider = nullptr;
  SlideBlockPanel* panel = nullptr;
  ManualCollisionDetection* gem = nullptr;
  DragMovementCollisionDetection* block = nullptr;
  puzzle_testing::PuzzleBox box;
};

class GemFixture : public DragFixture {
 protected:
  // A gem 10 x 10 at (0, gemY) above a block 40 wide and `thickness` high whose top is at 0.
  SliderRig Make(float gemY, float thickness) {
    SliderRig rig;
    rig.box = MakePuzzle("Slider", [&](GameObject& root, puzzle_testing::PuzzleBox&) {
      rig.panel = root.AddComponent<SlideBlockPanel>();
      rig.slider = root.AddComponent<PuzzleBlockSlider>();
    });
    rig.gem = Rect<ManualCollisionDetection>("Gem", {0, gemY}, {10, 10}, rig.box.root);
    rig.block = Rect<DragMovementCollisionDetection>("Block", {0, -thickness / 2}, {40, thickness}, rig.box.root);
    // The parts are linked here, before the first frame sets them up. The panel reaches the slider
    // through _puzzleLogic, and the slider reaches the panel through _slideBlockPanel.
    rig.panel->_blocks = {rig.block};
    rig.panel->_otherObject = {rig.gem};
    rig.panel->_puzzleLogic = rig.slider;
    rig.slider->_puzzleable = rig.box.puzzleable;
    rig.slider->_slideBlockPanel = rig.panel;
    rig.slider->_greenGemStone = rig.gem;
    return rig;
  }
  float GemY(const SliderRig& r) { return r.gem->rectTransform().position().y; }
};

TEST_F(GemFixture, AShortFallRestsOnTheBlockAndUnlocksIt) {
  auto rig = Make(20, 10);
  Frames(1);  // set up
  // The loop ends after 60 frames, so a gem that never lands fails the next assertion instead of
  // hanging the test.
  for (int i = 0; i < 60 && !rig.slider->IsGemLocked(); ++i) Frames(1);
  ASSERT_TRUE(rig.slider->IsGemLocked());
  // Half the gem's height, 5, above the block's top at 0, plus the gap of 0.01.
  EXPECT_NEAR(GemY(rig), 5.01f, 1e-4f);
  EXPECT_FLOAT_EQ(rig.slider->GetGemSpeed(), PuzzleBlockSlider::DEFAULT_SPEED);
  EXPECT_FALSE(rig.block->_dragMovement->IsLocked());
}

TEST_F(GemFixture, AFastGemBouncesThenFallsAgainAndNeverPassesAThinBlock) {
  // The longer step is the harder case: at 1/15 s a gem faster than 15 units a second covers more
  // than the block's thickness of 1 in one frame.
  for (float dt : {1.f / 60, 1.f / 15}) {
    engine->SetFixedDeltaTime(dt);
    auto rig = Make(150, 1);
    Frames(1);
    bool bounced = false;
    for (int i = 0; i < 600 && !rig.slider->IsGemLocked(); ++i) {
      Frames(1);
      if (rig.slider->GetGemDirection() == GEM_DIRECTION::BOUNCE_UP) {
        // The speed is compared in the first frame of the bounce alone, because it is the starting
        // speed that is checked.
        if (!bounced) {
          EXPECT_FLOAT_EQ(rig.slider->GetGemSpeed(), PuzzleBlockSlider::DEFAULT_BOUNCE_SPEED);
        }
        bounced = true;
      }
      // A centre above 5 means the gem's lower edge is above the block's top, so this catches a
      // gem that sinks in for even one frame.
      ASSERT_GT(GemY(rig), 5) << "dt " << dt << " frame " << i << " speed " << rig.slider->GetGemSpeed();
    }
    EXPECT_TRUE(bounced) << dt;
    EXPECT_TRUE(rig.slider->IsGemLocked()) << dt;
    EXPECT_NEAR(GemY(rig), 5.01f, 1e-4f) << dt;
    EXPECT_FALSE(rig.box.puzzleable->_hasSolved);
    // Clear takes the camera with it, so a new one is made, and the usual time step is restored
    // for whatever runs next.
    engine->Clear();
    MakeCamera();
    engine->SetFixedDeltaTime(1.f / 60);
  }
}

TEST_F(GemFixture, DragEndsReleaseOnlyAHeldGemAndTheExitSolvesOnce) {
  auto rig = Make(20, 10);
  Frames(1);
  // A drag end releases a gem only from rest. While the gem falls, the call must not restart it or
  // change its speed.
  rig.slider->OnDragEnd({});  // still falling: nothing changes
  EXPECT_FALSE(rig.slider->IsGemLocked());
  float speed = rig.slider->GetGemSpeed();
  rig.slider->OnDragEnd({});
  EXPECT_FLOAT_EQ(rig.slider->GetGemSpeed(), speed);
  for (int i = 0; i < 60 && !rig.slider->IsGemLocked(); ++i) Frames(1);
  ASSERT_TRUE(rig.slider->IsGemLocked());

  // Slide the block out of the way: it stops at nothing, the drag end lets the gem go.
  DragTo(rig.block->_dragMovement.get(), {80, -5});
  // At x = 80 the block covers 60 to 100 and the gem -5 to 5, so nothing is left under the gem.
  // Ending the drag releases it and locks the block again.
  EXPECT_FLOAT_EQ(rig.block->rectTransform().position().x, 80);
  EXPECT_FALSE(rig.slider->IsGemLocked());
  EXPECT_TRUE(rig.block->_dragMovement->IsLocked());
  Seconds(3);
  EXPECT_FALSE(rig.gem->gameObject()->activeSelf());
  EXPECT_TRUE(rig.box.puzzleable->_hasSolved);
  EXPECT_EQ(rig.box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  EXPECT_FLOAT_EQ(rig.block->GetComponent<platform::Image>()->color.a, 0);
}

TEST_F(GemFixture, LeavingUnsolvedPutsEverythingBackAndTheToolSolvesIt) {
  auto rig = Make(20, 10);
  rig.slider->_solutionPositions = {{80, -5}};
  Frames(1);
  for (int i = 0; i < 60 && !rig.slider->IsGemLocked(); ++i) Frames(1);
  // The block now covers -50 to -10, so the gem, whose left edge is at -5, loses its support and
  // falls for three frames before the hide.
  DragTo(rig.block->_dragMovement.get(), {-30, -5});
  Frames(3);
  rig.slider->OnHide();
  EXPECT_FLOAT_EQ(rig.block->rectTransform().position().x, 0);
  EXPECT_FLOAT_EQ(GemY(rig), 20);
  EXPECT_FALSE(rig.slider->IsGemLocked());
  EXPECT_FALSE(rig.slider->SolveByTool());  // the gem is falling, the blocks locked
  // After the reset the gem falls from 20 once more, and the tool works only when it has landed
  // and the blocks are free.
  for (int i = 0; i < 60 && !rig.slider->IsGemLocked(); ++i) Frames(1);
  EXPECT_TRUE(rig.slider->SolveByTool());
  Seconds(3);
  EXPECT_TRUE(rig.box.puzzleable->_hasSolved);
}

TEST_F(DragFixture, TheTrunkOpensOnlyOnceItsItemIsUsedAndInPlay) {
  auto box = MakePuzzle("Trunk", [](GameObject& root, puzzle_testing::PuzzleBox& b) {
    auto* req = root.AddComponent<RequireInventory>();
    req->_requiredInventoryName = "key";
    b.container->_components.emplace_back(req);
    root.AddComponent<PuzzleTrunkDiamond>()->_requireInventory = req;
  });
  auto* trunk = box.root->GetComponent<PuzzleTrunkDiamond>();
  auto* sliderObj = GameObject::Create("SliderGroup", box.root);
  trunk->_blockSliderCanvasGroup = sliderObj->AddComponent<platform::CanvasGroup>();
  trunk->_trunkImg = box.root->AddComponent<platform::Image>();
  Frames(1);
  auto* group = trunk->_blockSliderCanvasGroup.get();
  EXPECT_FLOAT_EQ(group->alpha, 0);
  trunk->OnClickTrunk();
  Seconds(1);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // The image keeps catching clicks until the item is used, and gives them up within a frame after
  // that.
  EXPECT_TRUE(trunk->_trunkImg->raycastTarget);

  box.root->GetComponent<RequireInventory>()->_hasInventoryUsed = true;
  Frames(1);
  EXPECT_FALSE(trunk->_trunkImg->raycastTarget);
  // Even with the item used, a click outside PLAY must do nothing; the second that follows gives a
  // wrongly started fade time to show.
  ctl->SetGameState(GameState::SHOWING_ANIMATION);
  trunk->OnClickTrunk();
  Seconds(1);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  ctl->SetGameState(GameState::PLAY);
  trunk->OnClickTrunk();
  Seconds(1);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);
}

// ---- shape fitting -------------------------------------------------------------------------------

class TetrisFixture : public DragFixture {
 protected:
  void Build(int pieces) {
    box = MakePuzzle("Tetris", [&](GameObject& root, puzzle_testing::PuzzleBox&) { puzzle = root.AddComponent<PuzzleTetrisBlocks>(); });
    puzzle->_puzzleable = box.puzzleable;
    auto* cover = GameObject::Create("Cover", box.root);
    puzzle->_coverCanvasGroup = cover->AddComponent<platform::CanvasGroup>();
    for (int i = 0; i < pieces; ++i) {
      // The tray placement is in place when the piece wakes and takes it as its start.
      auto* p = Rect<TetrisBlock>("Piece" + std::to_string(i), {0, 0}, {20, 20}, box.root, 0, [i](platform::RectTransform& rt) {
        rt.anchoredPosition = {-100.f + 30 * i, -80};
        rt.localScale = {0.5f, 0.5f, 1};
      });
      p->_correctPos = {10.f * i, 40};
      puzzle->_tetrisBlocks.emplace_back(p);
    }
  }
  TetrisBlock* Piece(int i) { return puzzle->_tetrisBlocks[i].get(); }
  void Release(TetrisBlock* p, Vec2 anchored) {
    // Calls the piece's own handlers and sets the position in between, so the drop distance is
    // exact and no pointer or camera takes part.
    p->OnDragStart({});
    p->rectTransform().anchoredPosition = anchored;
    p->OnDragEnd({});
  }
  puzzle_testing::PuzzleBox box;
  PuzzleTetrisBlocks* puzzle = nullptr;
};

TEST_F(TetrisFixture, APieceSnapsWithinTwentyFiveUnitsInclusiveAndOtherwiseGoesBack) {
  // The distance is measured in a straight line: (15, 20) is exactly 25 away and snaps, while (18,
  // 18) is about 25.46 away and does not, though both parts are below 25.
  struct Case {
    Vec2 offset;
    bool snaps;
  } cases[] = {{{25, 0}, true}, {{0, -25}, true}, {{15, 20}, true}, {{25.01f, 0}, false}, {{18, 18}, false}};
  for (auto& c : cases) {
    Build(1);
    Frames(1);
    auto* p = Piece(0);
    // Read before the release, since a failed drop must return here at half size; a snapped piece
    // grows to full size and is locked.
    Vec2 tray = p->GetInitialPos();
    Release(p, p->_correctPos + c.offset);
    EXPECT_EQ(p->HasBeenCorrectlyPlaced(), c.snaps) << c.offset.x << "," << c.offset.y;
    if (c.snaps) {
      EXPECT_EQ(p->rectTransform().anchoredPosition, p->_correctPos);
      EXPECT_FLOAT_EQ(p->rectTransform().localScale.x, 1);
      EXPECT_TRUE(p->_dragMovement->IsLocked());
    } else {
      EXPECT_EQ(p->rectTransform().anchoredPosition, tray);
      EXPECT_FLOAT_EQ(p->rectTransform().localScale.x, 0.5f);
    }
  }
}

TEST_F(TetrisFixture, HeadStartPiecesArePlacedAndTheLastPieceSolvesBehindTheFadingCover) {
  Build(3);
  // Set before the first frame, because that is when the head-start pieces are put in place.
  puzzle->_headStartBlocks = {puzzle->_tetrisBlocks[0]};
  Frames(1);
  EXPECT_TRUE(Piece(0)->HasBeenCorrectlyPlaced());
  Release(Piece(1), Piece(1)->_correctPos);
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  Release(Piece(2), Piece(2)->_correctPos + Vec2{3, 3});
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  Seconds(1);
  EXPECT_FLOAT_EQ(puzzle->_coverCanvasGroup->alpha, 0);
  EXPECT_FALSE(puzzle->_coverCanvasGroup->blocksRaycasts);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
}

TEST_F(TetrisFixture, TheToolPlacesEveryPiece) {
  Build(3);
  Frames(1);
  EXPECT_TRUE(puzzle->SolveByTool());
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Piece(i)->rectTransform().anchoredPosition, Piece(i)->_correctPos);
}

// ---- chess ------------------------------------------------------------------------------------------

class ChessFixture : public DragFixture {
 protected:
  struct PieceSpec {
    PieceType type;
    int col, row;
  };
  void Build(std::initializer_list<PieceSpec> defs, int answerPiece, int answerCol, int answerRow) {
    box = MakePuzzle("Chess", [&](GameObject& root, puzzle_testing::PuzzleBox&) {
      chess = root.AddComponent<PuzzleChess>();
      board = root.AddComponent<ChessBoard>();
    });
    chess->_puzzleable = box.puzzleable;
    chess->_chessBoard = board;
    board->_puzzleLogic = chess;
    board->_restartCover = GameObject::Create("Cover", box.root)->AddComponent<platform::Image>();
    int i = 0;
    for (auto& s : defs) {
      auto* p = Rect<ChessPiece>("Piece" + std::to_string(i), {0, 0}, {12, 12}, box.root);
      // Type, index and square are set before the frame below, which places the pieces on the
      // board. _index is the piece's position in _piece, and answerPiece uses the same numbering.
      p->_type = s.type;
      p->_index = i++;
      p->_col = s.col;
      p->_row = s.row;
      board->_piece.emplace_back(p);
    }
    board->_pieceToMove = board->_piece[answerPiece];
    board->_answerCol = answerCol;
    board->_answerRow = answerRow;
    Frames(1);
  }
  ChessPiece* P(int i) { return board->_piece[i].get(); }
  std::vector<std::pair<int, int>> Marks(ChessPiece* p) {
    // Leaves the piece held, because the marks belong to the touch; the caller ends it with
    // OnTouchEnd. Sorting makes the comparison independent of the order in which squares are
    // found.
    p->OnTouchStart();
    auto marks = p->GetPossibleTiles();
    std::sort(marks.begin(), marks.end());
    return marks;
  }
  // Holds a piece, drops it at a world point and lets go.
  void Drop(ChessPiece* p, Vec2 world) {
    p->OnTouchStart();
    p->Move(world);
    p->OnTouchEnd();
  }
  Vec2 At(int col, int row) { return board->GetTile(col, row)->GetPosition(); }

  puzzle_testing::PuzzleBox box;
  PuzzleChess* chess = nullptr;
  ChessBoard* board = nullptr;
};

TEST_F(ChessFixture, TheBoardIsLaidOutWithDarkCornersAndPiecesOnTheirSquares) {
  Build({{PieceType::King, 3, 4}}, 0, 3, 3);
  // Squares are 15 apart: column c is at x = -52 + 15c and row r at y = 52 - 15r, so row 0 is at
  // the top and (7, 7) lands on (53, -53).
  EXPECT_EQ(At(0, 0), (Vec2{-52, 52}));
  EXPECT_EQ(At(7, 7), (Vec2{53, -53}));
  EXPECT_TRUE(board->GetTile(0, 0)->IsDarkTile());
  EXPECT_FALSE(board->GetTile(1, 0)->IsDarkTile());
  EXPECT_EQ(board->GetTile(3, 4)->GetPieceIndex(), 0);
  EXPECT_EQ(P(0)->rectTransform().position(), At(3, 4));
}

TEST_F(ChessFixture, MarkedSquaresFollowEachPiecesRule) {
  // A rook at (2, 5) with a pawn at (2, 2) above it and a king at (4, 5) to its right.
  Build({{PieceType::Rook, 2, 5}, {PieceType::Pawns, 2, 2}, {PieceType::King, 4, 5}, {PieceType::Pawns, 6, 0}}, 0, 2, 3);
  using V = std::vector<std::pair<int, int>>;
  // The rook runs along its row and column until a piece is in the way: up to row 3 below the
  // pawn, right to column 3 beside the king, and to the board's edge on the other two sides.
  // Occupied squares are not marked.
  EXPECT_EQ(Marks(P(0)), (V{{0, 5}, {1, 5}, {2, 3}, {2, 4}, {2, 6}, {2, 7}, {3, 5}}));
  P(0)->OnTouchEnd();
  // The pawn moves one square up, towards row 0. The marked square turns red and goes back to
  // white when the touch ends.
  EXPECT_EQ(Marks(P(1)), (V{{2, 1}}));
  EXPECT_EQ(board->GetTile(2, 1)->GetImage()->color, (platform::Color{1, 0, 0, 1}));
  P(1)->OnTouchEnd();
  EXPECT_EQ(board->GetTile(2, 1)->GetImage()->color, (platform::Color{1, 1, 1, 1}));
  EXPECT_EQ(Marks(P(2)), (V{{3, 4}, {3, 5}, {3, 6}, {4, 4}, {4, 6}, {5, 4}, {5, 5}, {5, 6}}));
  P(2)->OnTouchEnd();
  EXPECT_TRUE(Marks(P(3)).empty());  // a pawn on the top row
  // With no marked square the held pawn has nowhere to snap, so it returns to its own square.
  P(3)->Move(At(6, 0) + Vec2{2, 2});
  P(3)->OnTouchEnd();
  EXPECT_EQ(P(3)->rectTransform().position(), At(6, 0));
}

TEST_F(ChessFixture, ADropSnapsOnlyWithinTenUnitsOfAMarkedSquare) {
  Build({{PieceType::Rook, 0, 7}}, 0, 0, 0);
  // Squares are 15 apart, so the drop is 9.9 from (3, 7) and 5.1 from (4, 7): both are in range
  // and the nearer one wins.
  Drop(P(0), At(3, 7) + Vec2{9.9f, 0});  // nearer (4, 7) at 5.1
  EXPECT_EQ(P(0)->GetCurrentCol(), 4);
  Seconds(3);  // the wrong move is undone
  EXPECT_EQ(P(0)->GetCurrentCol(), 0);
  EXPECT_EQ(P(0)->GetCurrentRow(), 7);
  // This point is level with (0, 5), a square the rook could reach, and exactly 10 to its left, so
  // the limit itself does not snap. The piece goes home without this counting as a move, and no
  // undo starts.
  Drop(P(0), At(0, 7) + Vec2{-10, 30});  // 10 from nothing marked (off the board's edge)
  EXPECT_EQ(P(0)->rectTransform().position(), At(0, 7));
  EXPECT_FALSE(board->IsUndoing());
}

TEST_F(ChessFixture, ALegalWrongMoveIsUndoneBehindTheCoverAndTheRightOneSolves) {
  Build({{PieceType::Rook, 0, 7}, {PieceType::King, 5, 5}}, 0, 0, 2);
  auto* cover = board->_restartCover.get();
  Drop(P(0), At(0, 4));
  EXPECT_EQ(P(0)->GetCurrentRow(), 4);
  // While the undo runs the cover catches clicks and the other piece is locked too, so no second
  // move can get in between.
  EXPECT_TRUE(cover->raycastTarget);
  EXPECT_TRUE(P(1)->IsLocked());
  // By now the cover is opaque and the rook has been put back behind it. Both squares have to be
  // updated, or (0, 4) would still count as occupied.
  Seconds(1.05f);
  EXPECT_FLOAT_EQ(cover->color.a, 1);
  EXPECT_EQ(P(0)->GetCurrentRow(), 7);
  EXPECT_EQ(board->GetTile(0, 4)->GetPiece(), nullptr);
  EXPECT_EQ(board->GetTile(0, 7)->GetPiece(), P(0));
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(cover->color.a, 0);
  EXPECT_FALSE(cover->raycastTarget);
  EXPECT_FALSE(P(1)->IsLocked());
  EXPECT_FALSE(box.puzzleable->_hasSolved);

  EXPECT_TRUE(chess->SolveByTool());
  EXPECT_EQ(P(0)->GetCurrentRow(), 2);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  EXPECT_TRUE(P(0)->IsLocked());
  EXPECT_TRUE(P(1)->IsLocked());
  EXPECT_TRUE(Marks(P(1)).empty());
}

TEST_F(ChessFixture, BadPieceDataNeverLeavesAPieceOffTheBoard) {
  // Type 7 has no movement directions, and (12, -2) is off the board, so that piece is clamped to
  // column 7, row 0.
  Build({{static_cast<PieceType>(7), 3, 3}, {PieceType::Pawns, 12, -2}}, 0, 3, 2);
  EXPECT_TRUE(P(0)->GetMovementDirection().empty());
  // Without directions the answer square (3, 2) is not marked, so the drop goes back to (3, 3),
  // and the tool cannot make the move either.
  Drop(P(0), At(3, 2));
  EXPECT_EQ(P(0)->rectTransform().position(), At(3, 3));
  EXPECT_EQ(P(1)->GetCurrentCol(), 7);
  EXPECT_EQ(P(1)->GetCurrentRow(), 0);
  EXPECT_FALSE(chess->SolveByTool());
}

}  // namespace
