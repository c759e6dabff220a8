// The swipe detector's signs, directions and holds; the knobs moving the selection and the
// stretch; the stretch limits and the strict window of the solution; the screen fit.
#include <gtest/gtest.h>

#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/swipe/swipe_controls.h"
#include "platform/core/log.h"
#include "platform/ui/ui_fixture.h"

using namespace platform;
using puzzle_testing::PuzzleBox;

namespace {

// One recorded callback. The last int of the interface's callbacks is dropped, and a start is
// stored as IDLE with sign 0 because its callback carries no direction. The defaulted equality
// lets a test compare a whole sequence in one EXPECT_EQ.
struct Call {
  std::string what;
  SwipeDirection dir;
  int sign;
  bool operator==(const Call&) const = default;
};

// Holds are counted apart from `calls`, since they come once a frame. That way calls.back() stays
// the last start, swipe or end however many frames have run.
class RecordingListener : public Component, public ISwipeCallback {
 public:
  std::vector<Call> calls;
  int holds = 0;
  int lastHoldSign = 0;
  void OnStartSwipe(int) override { calls.push_back({"start", SwipeDirection::IDLE, 0}); }
  void OnSwiping(SwipeDirection d, int s, int) override { calls.push_back({"swiping", d, s}); }
  void OnEndSwipe(SwipeDirection d, int s, int) override { calls.push_back({"end", d, s}); }
  void OnHoldSwiping(SwipeDirection, int s, int) override {
    ++holds;
    lastHoldSign = s;
  }
};

// Drives a detector as the event system does, one pointer at a time.
struct Finger {
  // Not owned. It comes first so that Finger{detector} and Finger{detector, id} work as aggregate
  // initialisation.
  SwipeDetector* d;
  int id = 0;
  PointerEventData e;
  void Down(Vec2 at) {
    e.pointerId = id;
    e.position = at;
    d->OnPointerDown(e);
  }
  void Begin() { d->OnBeginDrag(e); }
  // The delta must be taken before the position is overwritten, or it would come out as zero. From
  // {5, 0} to {10, 0} the detector gets a delta of {5, 0}.
  void To(Vec2 at) {
    e.delta = at - e.position;
    e.position = at;
    d->OnDrag(e);
  }
  // A lift reaches the detector twice, as pointer up and as the end of the drag, yet the tests
  // expect a single "end" call from the pair.
  void Up() {
    d->OnPointerUp(e);
    d->OnEndDrag(e);
  }
};

class SwipeDetectorTest : public testing_support::EngineTest {
 protected:
  // The type and the listener are set before the first frame runs, so the detector never updates
  // half wired. Each call makes a new object and repoints `listener`, so a loop over cases starts
  // each one with an empty record.
  SwipeDetector* Make(SwipeType type) {
    auto* obj = GameObject::Create("Control");
    listener = obj->AddComponent<RecordingListener>();
    auto* d = obj->AddComponent<SwipeDetector>();
    d->_eSwipeType = type;
    d->_swipeListener = listener;
    Frames(1);
    return d;
  }
  RecordingListener* listener = nullptr;
};

// The second and fourth cases move further across the axis than along it, {-10, 30} sideways and
// {50, -10} upright, to show that only the part along the axis decides the direction.
TEST_F(SwipeDetectorTest, SignsAndDirectionsFollowTheAxis) {
  struct Case {
    SwipeType type;
    Vec2 move;
    SwipeDirection dir;
    int sign;
  } cases[] = {{SwipeType::HORIZONTAL, {10, 3}, SwipeDirection::RIGHT, 1},
               {SwipeType::HORIZONTAL, {-10, 30}, SwipeDirection::LEFT, -1},
               {SwipeType::VERTICAL, {5, 10}, SwipeDirection::UP, 1},
               {SwipeType::VERTICAL, {50, -10}, SwipeDirection::DOWN, -1}};
  for (auto& c : cases) {
    Finger f{Make(c.type)};
    f.Down({100, 100});
    f.Begin();
    f.To(Vec2{100, 100} + c.move);  // the first drag only starts the swipe
    // Both drags have the same delta, for the first case {100, 100} to {110, 103} to {120, 106},
    // but only this second one appears as "swiping".
    f.To(Vec2{100, 100} + c.move * 2);
    f.Up();
    std::vector<Call> want = {{"start", SwipeDirection::IDLE, 0}, {"swiping", c.dir, c.sign}, {"end", c.dir, c.sign}};
    EXPECT_EQ(listener->calls, want) << int(c.type) << " " << c.move.x << "," << c.move.y;
    // The direction stays readable after the lift and does not fall back to IDLE.
    EXPECT_EQ(f.d->GetSwipeDirection(), c.dir);
  }
}

TEST_F(SwipeDetectorTest, AMoveAcrossTheAxisKeepsTheDirectionWithSignZero) {
  Finger f{Make(SwipeType::HORIZONTAL)};
  f.Down({0, 0});
  f.Begin();
  f.To({5, 0});
  f.To({10, 0});
  // The delta is {0, 40}: nothing along x, so the sign is 0 while RIGHT is kept from the drag
  // before.
  f.To({10, 40});
  EXPECT_EQ(listener->calls.back(), (Call{"swiping", SwipeDirection::RIGHT, 0}));
  // The delta is {-6, 0}, so the same unbroken drag turns round to LEFT without a new start.
  f.To({4, 40});
  EXPECT_EQ(listener->calls.back(), (Call{"swiping", SwipeDirection::LEFT, -1}));
  f.Up();
  EXPECT_EQ(listener->calls.back(), (Call{"end", SwipeDirection::LEFT, -1})) << "the last sign goes with the end";
}

TEST_F(SwipeDetectorTest, HoldsRunEveryFrameWhileTheFingerIsDownOnly) {
  Finger f{Make(SwipeType::VERTICAL)};
  f.Down({0, 0});
  f.Begin();
  // The drag has begun but nothing has moved, so there is no direction to hold yet.
  Frames(3);
  EXPECT_EQ(listener->holds, 0) << "no swipe yet";
  f.To({0, 5});
  // The first move only started the swipe; this one gives it a direction and the sign 1 that each
  // later hold repeats.
  f.To({0, 15});
  Frames(10);
  EXPECT_EQ(listener->holds, 10);
  EXPECT_EQ(listener->lastHoldSign, 1);
  f.Up();
  Frames(5);
  EXPECT_EQ(listener->holds, 10);
}

TEST_F(SwipeDetectorTest, ASecondFingerIsIgnored) {
  auto* d = Make(SwipeType::HORIZONTAL);
  // Both fingers share one detector and differ only by pointerId, each keeping its own event data.
  Finger a{d, 0}, b{d, 1};
  a.Down({0, 0});
  a.Begin();
  a.To({5, 0});
  b.Down({200, 0});
  b.Begin();
  // These moves go left. Were the second finger listened to, they would record LEFT with sign -1,
  // and its lift would add a second "end".
  b.To({150, 0});
  b.To({100, 0});
  b.Up();
  // The delta is counted from this finger's own last place, 5 to 20, so the other finger's travel
  // must not leak into it.
  a.To({20, 0});
  EXPECT_EQ(listener->calls.back(), (Call{"swiping", SwipeDirection::RIGHT, 1}));
  Frames(2);
  EXPECT_GT(listener->holds, 0) << "the first finger is still down and holding";
  a.Up();
  EXPECT_EQ(std::count_if(listener->calls.begin(), listener->calls.end(), [](auto& c) { return c.what == "end"; }), 1);
}

// ---- the portraits ---------------------------------------------------------------------------

class PortraitsTest : public puzzle_testing::PlayFixture {
 protected:
  // Builds the whole puzzle in code: one portrait for each entry of `initial`, with the targets
  // passed on as they are, so a test can give lists of different lengths. The note goes into the
  // player data before the puzzle exists, so the puzzle finds it from its first frame.
  PuzzleBox Build(std::vector<float> initial, std::vector<float> targets, bool withNote = true) {
    if (withNote) GameData::Instance->GetPlayerData()._notes.push_back(uint32_t(EntryName::BAMBOO_STRETCH_PORTRAITS));
    return MakePuzzle("Portraits", [&](GameObject& g, PuzzleBox& b) {
      puzzle = g.AddComponent<PuzzleStretchPortraits>();
      puzzle->_puzzleable = b.puzzleable;
      puzzle->_solvedConditions = targets;
      puzzle->_onSolvedToGameScene = "SceneElsewhere";
      auto row = GameObject::CreateDetached("Row");
      selection = row->AddComponent<UISelection>();
      puzzle->_uiSelection = selection;
      portraits.clear();
      for (size_t i = 0; i < initial.size(); ++i) {
        auto obj = GameObject::CreateDetached("Portrait" + std::to_string(i));
        auto* p = obj->AddComponent<StretchablePortrait>();
        p->_initialFillAmount = initial[i];
        p->_puzzleStretchPortraits = puzzle;
        auto picture = GameObject::CreateDetached("Picture");
        p->_portraitImage = picture->AddComponent<Image>();
        auto frame = GameObject::CreateDetached("Frame");
        // An x other than zero, so that a test can see the stretch change only the frame's y.
        frame->rect().anchoredPosition = {7, 0};
        p->_frame = frame->AddComponent<Image>();
        auto outline = GameObject::CreateDetached("Outline");
        p->_outline = outline->AddComponent<Image>();
        obj->AdoptChild(std::move(picture));
        obj->AdoptChild(std::move(frame));
        obj->AdoptChild(std::move(outline));
        // The selection and the puzzle get the portraits in the same order, so one index serves
        // for the selection, `portraits` and the targets.
        selection->UIChildren.emplace_back(p);
        puzzle->_portraits.emplace_back(p);
        portraits.push_back(p);
        row->AdoptChild(std::move(obj));
      }
      g.AdoptChild(std::move(row));
      // AddControl reads `selection`, so the row must exist by now. The order of these two calls
      // also fixes the indexes: buttons[0] belongs to the selector and buttons[1] to the
      // stretcher.
      selector = AddControl(g, "Selector", ControlButtonType::PORTRAIT_SELECTOR, SwipeType::HORIZONTAL);
      stretcher = AddControl(g, "Stretcher", ControlButtonType::PORTRAIT_STRETCHER, SwipeType::VERTICAL);
    });
  }
  // The button is both the detector's listener and the mover of the knob. The knob rests at {3, 4}
  // rather than at the origin, so a return to rest can't be confused with a reset to zero.
  Finger AddControl(GameObject& g, const std::string& name, ControlButtonType type, SwipeType axis) {
    auto obj = GameObject::CreateDetached(name);
    auto* button = obj->AddComponent<PortraitControlButton>();
    button->_controlButtonType = type;
    button->_uiSelection = selection;
    auto knob = GameObject::CreateDetached("Knob");
    knob->rect().anchoredPosition = {3, 4};
    button->_button = knob->AddComponent<Image>();
    obj->AdoptChild(std::move(knob));
    auto* d = obj->AddComponent<SwipeDetector>();
    d->_eSwipeType = axis;
    d->_swipeListener = button;
    buttons.push_back(button);
    g.AdoptChild(std::move(obj));
    return Finger{d};
  }
  // A swipe of two steps along `delta`, kept down for `holdFrames`, then lifted.
  void Swipe(Finger& f, Vec2 delta, int holdFrames = 0) {
    f.Down({300, 300});
    f.Begin();
    f.To(Vec2{300, 300} + delta);
    f.To(Vec2{300, 300} + delta * 2);
    Frames(holdFrames);
    f.Up();
    // Gives the knob time to travel back before the next swipe; the knob test finds it at rest
    // 0.25 s after a lift.
    Seconds(0.3f);
  }
  int Selected() { return selection->GetSelectedChildIndex(); }

  PuzzleStretchPortraits* puzzle = nullptr;
  UISelection* selection = nullptr;
  std::vector<StretchablePortrait*> portraits;
  std::vector<PortraitControlButton*> buttons;
  // Null until Build fills them in, so no swipe may be made before it.
  Finger selector{nullptr}, stretcher{nullptr};
};

// Each swipe moves the selection by one at most: two to the right go from 0 to 2, and a swipe past
// either end leaves it where it is.
TEST_F(PortraitsTest, TheSelectorMovesTheSelectionWithinTheRow) {
  Build({0.5f, 0.5f, 0.5f}, {0.9f, 0.9f, 0.9f});
  Frames(1);
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(portraits[0]->_outline->enabled());
  Swipe(selector, {-10, 0});
  EXPECT_EQ(Selected(), 0) << "nothing left of the first portrait";
  Swipe(selector, {10, 0});
  Swipe(selector, {10, 0});
  EXPECT_EQ(Selected(), 2);
  EXPECT_FALSE(portraits[0]->_outline->enabled()) << "only the selected one is outlined";
  EXPECT_TRUE(portraits[2]->_outline->enabled());
  Swipe(selector, {10, 0});
  EXPECT_EQ(Selected(), 2) << "nothing right of the last portrait";
  EXPECT_EQ(buttons[0]->_button->rectTransform().anchoredPosition, (Vec2{3, 4})) << "the knob returns";
}

TEST_F(PortraitsTest, TheKnobGoesToItsEndAlongItsAxisOnly) {
  Build({0.5f}, {0.9f});
  Frames(1);
  stretcher.Down({0, 0});
  stretcher.Begin();
  stretcher.To({0, 10});
  stretcher.To({0, 20});
  Seconds(0.15f);
  // The finger has gone 20 up but the knob 28, so the knob runs to a fixed end instead of
  // following the finger. Its x stays at 3.
  EXPECT_EQ(buttons[1]->_button->rectTransform().anchoredPosition, (Vec2{3, 4 + 28}));
  EXPECT_TRUE(buttons[1]->_hasReachedMaxPos);
  stretcher.Up();
  Seconds(0.25f);
  EXPECT_EQ(buttons[1]->_button->rectTransform().anchoredPosition, (Vec2{3, 4}));
  EXPECT_EQ(buttons[1]->_lastSwipeDirection, SwipeDirection::IDLE);
}

TEST_F(PortraitsTest, AMoveAcrossTheSelectorsAxisMovesNothing) {
  Build({0.5f, 0.5f}, {0.9f, 0.9f});
  Frames(1);
  selector.Down({0, 0});
  selector.Begin();
  selector.To({0, 10});
  selector.To({0, 40});  // straight up on a sideways control
  Seconds(0.15f);
  EXPECT_FALSE(buttons[0]->_hasReachedMaxPos) << "no knob move for a sign of 0";
  EXPECT_EQ(Selected(), 0);
  // Still the same press: the delta is now {10, 0}, sign 1, so the earlier drag with sign 0 has
  // not used up the gesture.
  selector.To({10, 40});
  Seconds(0.15f);
  EXPECT_TRUE(buttons[0]->_hasReachedMaxPos);
  EXPECT_EQ(Selected(), 1);
  selector.Up();
}

// Built without the note, so the puzzle can't solve itself and lock the controls while the fill
// runs through its range.
TEST_F(PortraitsTest, HoldingStretchesEveryFrameWithinItsLimitsHoweverLong) {
  Build({0.5f, 0.5f}, {0.9f, 0.9f}, false);
  Frames(1);
  // Down shortens nothing: a downward swipe (sign -1) lengthens by 0.02 a frame.
  stretcher.Down({0, 0});
  stretcher.Begin();
  stretcher.To({0, -5});
  stretcher.To({0, -10});
  // Five frames at 0.02 take the fill from 0.5 to 0.6, which puts the frame at y = 0.6 * -545 =
  // -327.
  Frames(5);
  EXPECT_NEAR(portraits[0]->GetFillAmount(), 0.6f, 1e-4);
  EXPECT_NEAR(portraits[0]->_frame->rectTransform().anchoredPosition.y, 0.6f * -545, 1e-2);
  EXPECT_EQ(portraits[0]->_frame->rectTransform().anchoredPosition.x, 7) << "x is left alone";
  // 7200 frames at 0.02 would add 144, while 25 are enough to reach 1, so this shows that the
  // clamp holds and nothing piles up beyond it.
  Frames(60 * 120);  // two minutes
  EXPECT_FLOAT_EQ(portraits[0]->GetFillAmount(), 1);
  EXPECT_FLOAT_EQ(portraits[0]->_portraitImage->fillAmount, 1);
  // From y = -10 to 20 the delta is 30 upwards, so the sign turns to 1 and the fill shrinks. It
  // stops at 0.08, not at 0.
  stretcher.To({0, 20});  // upwards now
  Frames(60 * 120);
  EXPECT_FLOAT_EQ(portraits[0]->GetFillAmount(), 0.08f);
  stretcher.Up();
  Frames(10);
  EXPECT_FLOAT_EQ(portraits[0]->GetFillAmount(), 0.08f) << "lifting stops it";
  EXPECT_FLOAT_EQ(portraits[1]->GetFillAmount(), 0.5f) << "only the selected portrait";

  // The clamp lies in the setter itself, so callers other than the held control get it too.
  portraits[1]->SetStrecthImage(7);
  EXPECT_FLOAT_EQ(portraits[1]->GetFillAmount(), 1);
  portraits[1]->SetStrecthImage(-3);
  EXPECT_FLOAT_EQ(portraits[1]->GetFillAmount(), 0.08f);
}

// A fill is right only while it is less than the threshold away from the target; exactly at the
// threshold it is wrong. The target of 0.5 lies well inside the limits of 0.08 and 1, so the
// setter does not clamp fills close to it.
TEST_F(PortraitsTest, TheWindowIsStrictOnBothSides) {
  Build({0.5f}, {0.5f}, false);
  Frames(1);
  float t = 0.5f, d = PuzzleStretchPortraits::SOLVED_THRESHOLD;
  struct Case {
    float fill;
    bool right;
  } cases[] = {{t, true}, {t + d, false}, {t - d, false}, {t + d - 0.001f, true}, {t - d + 0.001f, true},
               {t + d + 0.001f, false}};
  for (auto& c : cases) {
    portraits[0]->SetStrecthImage(c.fill);
    EXPECT_EQ(puzzle->ArePortraitsRight(), c.right) << c.fill;
  }
}

TEST_F(PortraitsTest, RightWithTheNoteLocksThenShakesSolvesAndLeaves) {
  // The second portrait starts on its target of 0.3, so the first, 0.5 against 0.9, is the one
  // that decides.
  auto box = Build({0.5f, 0.3f}, {0.9f, 0.3f}, false);
  Frames(1);
  ASSERT_FALSE(box.puzzleable->_hasSolved) << "right where it starts but not yet stretched";
  portraits[0]->SetStrecthImage(0.9f);
  // Longer than the two-second delay, so a solve that had been set going without the note would
  // have shown by now.
  Seconds(3);
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "not without the note";
  EXPECT_TRUE(selection->IsSwappable());

  GameData::Instance->GetPlayerData()._notes.push_back(uint32_t(EntryName::BAMBOO_STRETCH_PORTRAITS));
  // Asks for the solution through the tools' entry point. The lock is in place as soon as it
  // returns, before a frame has run.
  EXPECT_TRUE(puzzle->StretchAllToTargets());
  EXPECT_TRUE(puzzle->_checked);
  EXPECT_FALSE(selection->IsSwappable()) << "locked";
  EXPECT_FALSE(portraits[0]->_outline->enabled());
  EXPECT_EQ(ctl->GetGameState(), GameState::SHOWING_ANIMATION)
      << "held: the player cannot leave the close-up and be carried off from elsewhere two seconds later";
  // Takes 20 frames and then 0.3 s, about 0.63 s in all. With the 1.2 s below that makes 1.83 s,
  // just short of the delay, and the last 0.25 s brings it to 2.08 s.
  Swipe(stretcher, {0, 10}, 20);
  EXPECT_FLOAT_EQ(portraits[0]->GetFillAmount(), 0.9f) << "the locked controls stretch nothing";
  Seconds(1.2f);  // 1.83 s since the portraits came right
  EXPECT_FALSE(box.puzzleable->_hasSolved) << "two seconds later";
  Seconds(0.25f);
  EXPECT_TRUE(box.puzzleable->_hasSolved);
  EXPECT_NE(ctl->GetGameState(), GameState::SHOWING_ANIMATION);
  EXPECT_EQ(box.recorder->Count(ComponentEvent::PUZZLE_SOLVED), 1);
  EXPECT_EQ(static_cast<const std::string&>(GameData::Instance->GetPlayerData()._currentScene), "SceneElsewhere")
      << "saved for the scene it leaves for";
}

TEST_F(PortraitsTest, BadListsLogAndNeverSolve) {
  std::vector<std::string> lines;
  // Added before Build so that a message logged while building or in the first frame is caught. It
  // is removed before `lines` goes out of scope, because the sink holds a reference to it.
  int sink = Log::AddSink([&](const LogLine& l) { lines.push_back(l.text); });
  // The note is there and the portrait already stands on 0.5, so the unequal lists are all that
  // keeps the puzzle from solving.
  auto box = Build({0.5f}, {0.5f, 0.5f});
  Frames(1);
  Log::RemoveSink(sink);
  EXPECT_FALSE(puzzle->StretchAllToTargets());
  EXPECT_FALSE(box.puzzleable->_hasSolved);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Portraits: 2 targets but only 1 portraits"), lines.end());
}

// Up to an aspect of 1.61 the scale stays 1. At 16:9, about 1.778, the expected value agrees with
// 1.61 / 1.778 = 0.906 within the tolerance.
TEST(ScreenFitTest, WideScreensScaleThePortraitsDown) {
  EXPECT_FLOAT_EQ(PuzzleStretchPortraitsScreenController::ScaleFor(1.5f), 1);
  EXPECT_FLOAT_EQ(PuzzleStretchPortraitsScreenController::ScaleFor(1.61f), 1);
  EXPECT_NEAR(PuzzleStretchPortraitsScreenController::ScaleFor(16.f / 9), 0.905f, 0.001f);
}

}  // namespace

// ---- through the event system, as a mouse or an input script drives it ----------------------

namespace {

class SwipeByPointerTest : public ui_testing::UiTest {};

TEST_F(SwipeByPointerTest, AMousePressMoveAndHoldSwipesAndHoldsUntilRelease) {
  Canvas* canvas = MakeCanvas();
  auto* control = MakeImage(canvas->gameObject(), "Stretcher", {0, 0}, {200, 300});
  auto* listener = control->AddComponent<RecordingListener>();
  auto* d = control->AddComponent<SwipeDetector>();
  d->_eSwipeType = SwipeType::VERTICAL;
  d->_swipeListener = listener;
  Frames(1);
  Vec2 start = At(canvas, {0, 0});
  Press(start);
  // Several moves are needed, because beginning the drag and its first step report no swipe; the
  // later ones give the direction to hold.
  MoveTo(start + Vec2{0, 30});
  MoveTo(start + Vec2{0, 60});
  MoveTo(start + Vec2{0, 90});
  // Holds may already have run during the moves, so the test counts from here: 30 still frames
  // must add exactly 30.
  int before = listener->holds;
  Frames(30);  // the finger stays still
  EXPECT_EQ(listener->holds - before, 30);
  EXPECT_EQ(listener->lastHoldSign, 1);
  MoveTo(start + Vec2{0, 400});  // out of the control: the drag stays with it
  EXPECT_EQ(listener->calls.back(), (Call{"swiping", SwipeDirection::UP, 1}));
  Release(start + Vec2{0, 400});
  EXPECT_EQ(listener->calls.back(), (Call{"end", SwipeDirection::UP, 1}));
  // Read again after the release, so that only holds arriving after the lift would count as wrong.
  before = listener->holds;
  Frames(5);
  EXPECT_EQ(listener->holds, before);
}

}  // namespace
