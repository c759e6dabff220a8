// Pieces that turn a step per tap: the angle arithmetic, the group test after each finished
// turn, random starts, the three controllers' gates and effects, and bad content.
#include <gtest/gtest.h>

#include <set>

#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/rotation/rotate_click.h"
#include "platform/core/random.h"
#include "platform/ui/graphics.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// Positions count from one up to `total`. An `init` of 0 asks for a random start, and a `total` of
// 0 describes a broken piece.
struct PieceSpec {
  int total = 4;
  int answer = 1;
  int init = 1;
  float rotateTime = 0.25f;
};

class RotateClickTest : public puzzle_testing::PlayFixture {
 protected:
  // A close-up with a group of pieces; `controller` adds the controller and returns it.
  template <class F>
  PuzzleBox Group(const std::vector<PieceSpec>& defs, F&& controller) {
    return MakePuzzle("Rotate", [&](GameObject& g, PuzzleBox& b) {
      // Tests may call Group several times; `pieces` and `group` then describe the latest close-up
      // only.
      pieces.clear();
      for (size_t i = 0; i < defs.size(); ++i) {
        auto obj = GameObject::CreateDetached("Piece" + std::to_string(i));
        obj->AddComponent<Image>();
        auto* piece = obj->AddComponent<RotateClick>();
        piece->_totalRotationIndex = defs[i].total;
        piece->_answerRotationIndex = defs[i].answer;
        piece->_initRotation = defs[i].init;
        piece->_rotateTime = defs[i].rotateTime;
        pieces.push_back(piece);
        g.AdoptChild(std::move(obj));
      }
      // Set before the controller callback runs, because the callbacks store `group` in their
      // controller.
      group = g.AddComponent<RotateClickObjectGroup>();
      for (auto* p : pieces) group->_objects.emplace_back(p);
      // The callback returns the component that hears of solutions; the overload below returns
      // null for tests that look only at the pieces.
      group->_puzzleLogic = controller(g, b);
    });
  }
  PuzzleBox Group(const std::vector<PieceSpec>& defs) {
    return Group(defs, [](GameObject&, PuzzleBox&) -> Component* { return nullptr; });
  }
  // A tap, then the turn's time.
  void TapAndTurn(RotateClick* p) {
    p->OnTap();
    // The extra 0.05 s is three frames, enough for the turn to end and the group test to run.
    Seconds(p->_rotateTime + 0.05f);
  }
  static float Angle(RotateClick* p) { return p->_image->rectTransform().localEulerAngles.z; }

  RotateClickObjectGroup* group = nullptr;
  std::vector<RotateClick*> pieces;
};

// Counts the solutions the group reports.
class CountingController : public Component, public IPuzzleable {
 public:
  int solved = 0;
  void PuzzleSolved() override { ++solved; }
};

TEST_F(RotateClickTest, EachTapTurnsOneStepClockwiseAndWrapsAfterTheLastPosition) {
  // Position i stands at 360 - i * (360 / total) degrees, with 360 read as 0. Six positions
  // starting at 5: two taps go to 6 and then 1, at 360 - 60 = 300. Eight positions starting at 3:
  // thirteen taps make 16, which is position 8 again, at 0.
  struct Case {
    int total, init, taps, index;
    float angle;
  } cases[] = {
      {4, 1, 0, 1, 270}, {4, 1, 3, 4, 0}, {4, 4, 1, 1, 270},  // 4 -> 1 after a full turn
      {4, 2, 10, 4, 0},                                      // turns past 360 more than once
      {3, 1, 1, 2, 120}, {6, 5, 2, 1, 300}, {8, 3, 13, 8, 0},
  };
  for (auto& c : cases) {
    Group({{c.total, 1, c.init, 0.25f}});
    Frames(1);
    auto* p = pieces[0];
    EXPECT_EQ(p->oneRotationDegree, 360 / c.total);
    p->_rotateObjectGroup = nullptr;  // no group test: the piece keeps turning past its answer
    for (int i = 0; i < c.taps; ++i) TapAndTurn(p);
    EXPECT_EQ(p->_rotationIndex, c.index) << c.total << " positions, " << c.taps << " taps";
    EXPECT_FLOAT_EQ(Angle(p), c.angle) << c.total << " positions, " << c.taps << " taps";
    // Empties the scene between cases; the next Group call refills `pieces`, whose old pointers
    // are dead from here on.
    engine->Clear();
  }
}

TEST_F(RotateClickTest, ATurnTakesItsTimeClockwiseAndTapsMeanwhileAreIgnored) {
  Group({{4, 1, 1, 0.5f}});
  Frames(1);
  auto* p = pieces[0];
  EXPECT_FLOAT_EQ(Angle(p), 270) << "the start is set at once";
  p->OnTap();
  Seconds(0.25f);
  EXPECT_TRUE(p->_isRotating);
  // Brought into one common range before comparing, since the raw angle during a turn may be
  // expressed differently. The limits lie 5 degrees inside the 270 to 180 turn, so neither end
  // passes.
  float mid = NormalizeAngle(Angle(p));
  EXPECT_LT(mid, 265) << "half way, turning clockwise from 270 to 180";
  EXPECT_GT(mid, 185);
  p->OnTap();  // ignored while turning
  Seconds(0.4f);
  EXPECT_FALSE(p->_isRotating);
  EXPECT_EQ(p->_rotationIndex, 2);
  EXPECT_FLOAT_EQ(Angle(p), 180);
}

TEST_F(RotateClickTest, APieceWaitsForItsItemAndALockedPieceStays) {
  RequireInventory* req = nullptr;
  // The answer is 3 and the piece gets no further than 2, so the group never locks it. The last
  // check therefore rests on SetLock alone.
  Group({{4, 3, 1, 0.1f}});
  auto extra = GameObject::CreateDetached("Lock");
  req = extra->AddComponent<RequireInventory>();
  // Wired after Group has put the piece in the scene but before the first frame.
  pieces[0]->_requireInventory = req;
  engine->AddRoot(std::move(extra));
  Frames(1);
  TapAndTurn(pieces[0]);
  EXPECT_EQ(pieces[0]->_rotationIndex, 1) << "item not used yet";
  req->_hasInventoryUsed = true;
  TapAndTurn(pieces[0]);
  EXPECT_EQ(pieces[0]->_rotationIndex, 2);
  pieces[0]->SetLock(true);
  TapAndTurn(pieces[0]);
  EXPECT_EQ(pieces[0]->_rotationIndex, 2);
}

TEST_F(RotateClickTest, RandomStartsAvoidTheFullTurnAndRepeatWithTheSeed) {
  auto starts = [&](uint64_t seed) {
    Random::InitState(seed);
    std::vector<int> out;
    // Forty draws among four possible starts make it practically certain that each one turns up,
    // and a fixed seed keeps the outcome the same on every run.
    for (int i = 0; i < 40; ++i) {
      // Five positions with a random start. Position 5 would stand at 360 - 5 * 72 = 0, the full
      // turn that must not come up.
      Group({{5, 2, 0}});
      Frames(1);
      out.push_back(pieces[0]->_rotationIndex);
      engine->Clear();
    }
    return out;
  };
  auto a = starts(7);
  std::set<int> seen(a.begin(), a.end());
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4})) << "1 ... total-1, never total";
  EXPECT_EQ(starts(7), a) << "the same seed gives the same starts";
  EXPECT_NE(starts(8), a);
}

TEST_F(RotateClickTest, TheGroupIsTestedOnlyAfterATurnAndLocksEveryPieceWhenRight) {
  // This local hides the fixture's `ctl`, so in this test the name means the counting controller
  // and not the gameplay controller.
  CountingController* ctl = nullptr;
  // The first piece starts on its answer and the second is one step short, so a single tap on the
  // second, from 2 to 3, completes the group.
  Group({{4, 2, 2, 0.1f}, {4, 3, 2, 0.1f}}, [&](GameObject& g, PuzzleBox&) {
    ctl = g.AddComponent<CountingController>();
    return ctl;
  });
  Frames(5);
  EXPECT_EQ(ctl->solved, 0) << "a start on the answer is not a solution";
  TapAndTurn(pieces[1]);
  EXPECT_EQ(ctl->solved, 1);
  EXPECT_TRUE(pieces[0]->_isLocked && pieces[1]->_isLocked);
  TapAndTurn(pieces[0]);
  EXPECT_EQ(pieces[0]->_rotationIndex, 2) << "locked";
}

TEST_F(RotateClickTest, TheToolSolvesThroughTaps) {
  CountingController* ctl = nullptr;
  // Taps needed: three for the first piece (2, 3, 4, 1), five for the second (1 to 6), none for
  // the third.
  Group({{4, 1, 2}, {6, 6, 1}, {3, 2, 2}}, [&](GameObject& g, PuzzleBox&) {
    ctl = g.AddComponent<CountingController>();
    return ctl;
  });
  Frames(1);
  group->SolveByTaps();
  // No frame runs between the call and this check, so the tool must finish the turns itself
  // instead of waiting for them.
  EXPECT_EQ(ctl->solved, 1);
  for (auto* p : pieces) EXPECT_TRUE(p->IsCorrectRotation()) << p->gameObject()->name();
  EXPECT_FLOAT_EQ(Angle(pieces[1]), 0);
}

// The tool solves only what taps could solve now: a compass without its item or its note is left
// alone (taps would lock it for good), and pieces already at their answers are turned once round.
TEST_F(RotateClickTest, TheToolSolvesOnlyWhatTapsCouldSolveNow) {
  PuzzleCompass* compass = nullptr;
  RequireInventory* req = nullptr;
  auto box = Group({{4, 2, 1, 0.1f}, {8, 5, 3, 0.1f}}, [&](GameObject& g, PuzzleBox& b) {
    compass = g.AddComponent<PuzzleCompass>();
    req = g.AddComponent<RequireInventory>();
    b.container->_components.emplace_back(req);
    compass->_rotateGroup = group;
    compass->_puzzleable = b.puzzleable;
    compass->_requireInventory = req;
    // The pieces and the compass share one gate, so using the item once frees both.
    for (auto* p : pieces) p->_requireInventory = req;
    return compass;
  });
  Frames(1);
  EXPECT_FALSE(compass->SolveByTool()) << "the needle is not set";
  req->_hasInventoryUsed = true;
  EXPECT_FALSE(compass->SolveByTool()) << "no THEATER_COMPASS note";
  for (auto* p : pieces) EXPECT_FALSE(p->_isLocked) << "a refusal changes nothing";
  // Still at its start of 3: the refused calls did not even turn a piece part of the way.
  EXPECT_EQ(pieces[1]->_rotationIndex, 3);
  ctl->AddNewNoteSolution(EntryName::THEATER_COMPASS);
  EXPECT_TRUE(compass->SolveByTool());
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_FALSE(compass->SolveByTool()) << "solved already";

  PuzzleNatureSymbols* box2 = nullptr;
  auto nature = Group({{4, 2, 2}, {4, 3, 3}}, [&](GameObject& g, PuzzleBox& b) {
    box2 = g.AddComponent<PuzzleNatureSymbols>();
    box2->_blockRotateGroup = group;
    box2->_puzzleable = b.puzzleable;
    return box2;
  });
  Frames(1);
  // A group is tested only after a finished turn, so pieces that already stand right need a turn
  // to be counted.
  EXPECT_TRUE(box2->SolveByTool()) << "blocks that start at their answers";
  EXPECT_TRUE(nature.puzzleable->_hasSolved);
  for (auto* p : pieces) EXPECT_TRUE(p->IsCorrectRotation());

  PuzzleColoredCircularPattern* pattern = nullptr;
  auto glass = Group({{4, 1, 3}}, [&](GameObject& g, PuzzleBox& b) {
    pattern = g.AddComponent<PuzzleColoredCircularPattern>();
    pattern->_blockRotateGroup = group;
    pattern->_puzzleable = b.puzzleable;
    pattern->_middleGlassCG = g.AddComponent<CanvasGroup>();
    return pattern;
  });
  Frames(1);
  EXPECT_TRUE(pattern->SolveByTool());
  EXPECT_FALSE(glass.puzzleable->_hasSolved) << "counted once the glass has faded";
  // The tool's result passes through the same fade as a player's, and 0.6 s outlasts it.
  Seconds(0.6f);
  EXPECT_TRUE(glass.puzzleable->_hasSolved);
}

TEST_F(RotateClickTest, TheCompassNeedsItsNoteAndItemAndKeepsItsPiecesLockedWhenRefused) {
  PuzzleCompass* compass = nullptr;
  RequireInventory* req = nullptr;
  GameObject* hand = nullptr;
  auto box = Group({{4, 2, 1, 0.1f}}, [&](GameObject& g, PuzzleBox& b) {
    compass = g.AddComponent<PuzzleCompass>();
    req = g.AddComponent<RequireInventory>();
    b.container->_components.emplace_back(req);
    auto h = GameObject::CreateDetached("Hand");
    hand = h.get();
    g.AdoptChild(std::move(h));
    compass->_rotateGroup = group;
    compass->_puzzleable = b.puzzleable;
    compass->_requireInventory = req;
    compass->_compassHand = hand;
    return compass;
  });
  Frames(1);
  EXPECT_FALSE(hand->activeSelf()) << "no hand before the item";
  req->_hasInventoryUsed = true;
  Frames(1);
  EXPECT_TRUE(hand->activeSelf()) << "shown as soon as the item is used";

  // One tap from 1 to 2 is the answer, so the group locks the piece before the compass checks its
  // note. A refusal does not undo that lock, and finding the note later does not help this
  // instance.
  TapAndTurn(pieces[0]);
  EXPECT_TRUE(pieces[0]->_isLocked);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "no THEATER_COMPASS note";
  ctl->AddNewNoteSolution(EntryName::THEATER_COMPASS);
  TapAndTurn(pieces[0]);
  compass->OnHide();  // a hide clears turning, not the lock
  TapAndTurn(pieces[0]);
  EXPECT_EQ(pieces[0]->_rotationIndex, 2);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "refused until a new instance";

  // A new instance of the close-up, with the note held and the item used, counts.
  auto again = Group({{4, 2, 1, 0.1f}}, [&](GameObject& g, PuzzleBox& b) {
    compass = g.AddComponent<PuzzleCompass>();
    compass->_rotateGroup = group;
    compass->_puzzleable = b.puzzleable;
    // The gate of the first close-up is used again. It is already marked as used, so the new
    // pieces and compass start with the item in place.
    compass->_requireInventory = req;
    return compass;
  });
  Frames(1);
  EXPECT_FALSE(pieces[0]->_isLocked);
  TapAndTurn(pieces[0]);
  EXPECT_TRUE(again.puzzleable->_hasSolved);
  EXPECT_EQ(again.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  // The new instance reports to its own Puzzleable, so the refused one stays unsolved.
  EXPECT_FALSE(box.puzzleable->_hasSolved);
}

TEST_F(RotateClickTest, TheNatureBoxSolvesAtOnceAndItsCoverFadesOutOfTheWay) {
  PuzzleNatureSymbols* box = nullptr;
  CanvasGroup* cover = nullptr;
  // Two positions are half a turn apart, so one tap from 1 reaches the answer 2.
  auto b = Group({{2, 2, 1, 0.1f}}, [&](GameObject& g, PuzzleBox& pb) {
    box = g.AddComponent<PuzzleNatureSymbols>();
    auto c = GameObject::CreateDetached("Cover");
    cover = c->AddComponent<CanvasGroup>();
    g.AdoptChild(std::move(c));
    box->_puzzleable = pb.puzzleable;
    box->_blockRotateGroup = group;
    box->_boxCoverCanvasGroup = cover;
    return box;
  });
  Frames(1);
  TapAndTurn(pieces[0]);
  EXPECT_TRUE(b.puzzleable->_hasSolved);
  EXPECT_EQ(b.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  // TapAndTurn ends about three frames after the 0.1 s turn, so the puzzle already counts while
  // the cover has barely begun to fade.
  EXPECT_GT(cover->alpha, 0.f) << "still fading";
  EXPECT_TRUE(cover->blocksRaycasts);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(cover->alpha, 0);
  EXPECT_FALSE(cover->blocksRaycasts);
  EXPECT_FALSE(cover->interactable);
}

TEST_F(RotateClickTest, TheColouredPatternCountsOnlyOnceItsGlassHasFaded) {
  PuzzleColoredCircularPattern* pattern = nullptr;
  CanvasGroup* glass = nullptr;
  auto b = Group({{2, 2, 1, 0.1f}}, [&](GameObject& g, PuzzleBox& pb) {
    pattern = g.AddComponent<PuzzleColoredCircularPattern>();
    auto c = GameObject::CreateDetached("Glass");
    glass = c->AddComponent<CanvasGroup>();
    g.AdoptChild(std::move(c));
    pattern->_puzzleable = pb.puzzleable;
    pattern->_blockRotateGroup = group;
    pattern->_middleGlassCG = glass;
    return pattern;
  });
  Frames(1);
  TapAndTurn(pieces[0]);
  // Read at the same moment as in the nature box test, but with the opposite result: here the
  // solution comes at the end of the fade, not at its start.
  EXPECT_FALSE(b.puzzleable->_hasSolved) << "the glass is still fading";
  Seconds(0.5f);
  EXPECT_TRUE(b.puzzleable->_hasSolved);
  EXPECT_FALSE(glass->blocksRaycasts);
  EXPECT_EQ(b.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
}

TEST_F(RotateClickTest, BadPiecesLogTheirNameAndNeverTurnOrCrash) {
  LogCapture log;
  CountingController* ctl = nullptr;
  // The first piece has no positions, so its step of 360 / total cannot be computed and stays 0.
  // The second has four positions and an answer of 9 that no turn reaches.
  Group({{0, 1, 0}, {4, 9, 1}}, [&](GameObject& g, PuzzleBox&) {
    ctl = g.AddComponent<CountingController>();
    return ctl;
  });
  // Whatever walks the group's list has to step over this empty entry.
  group->_objects.emplace_back(nullptr);  // a missing reference in the list
  Frames(1);
  EXPECT_TRUE(log.Contains("RotateClick on Piece0: no positions"));
  EXPECT_TRUE(log.Contains("RotateClick on Piece1: answer 9"));
  TapAndTurn(pieces[0]);
  EXPECT_EQ(pieces[0]->oneRotationDegree, 0);
  // Five taps from 1 pass 2, 3, 4, 1 and 2, so each of the four positions is tested once and none
  // is taken as right.
  for (int i = 0; i < 5; ++i) TapAndTurn(pieces[1]);
  // The tool has to come to an end as well, although no number of taps could bring this piece to
  // its answer.
  group->SolveByTaps();
  EXPECT_EQ(ctl->solved, 0) << "an unreachable answer is never right";
}

}  // namespace
