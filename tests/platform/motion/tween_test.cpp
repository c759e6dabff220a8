/*
 * Exercises tweens, which move a value from where it is to a target over time, and sequences,
 * which put tweens, pauses and callbacks on one timeline. Tests build a tween with chained calls,
 * step the engine at 60 frames per second and compare the value with the one worked out from the
 * frame count. They also cover how tweens end: by completing, by being killed with or without
 * completion, or by losing their target. The engine runs the tweens, so they go on without a
 * handle being kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/motion/tween.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// The rectangle is taken from the object, so the two members must stay in this order. After a test
// destroys the object, the reference may no longer be used.
class TweenTest : public testing_support::EngineTest {
 protected:
  GameObject* obj = GameObject::Create("Thing");
  RectTransform& rt = obj->rect();
};

// Half a second is 30 frames. Fifteen give exactly half the way, 29 must not complete, and the
// thirtieth both lands on the exact end value and calls back. The extra 60 frames show that the
// callback is not repeated.
TEST_F(TweenTest, MovesOverItsDurationAndCompletesOnce) {
  int completions = 0;
  DOAnchorPos(rt, {100, -50}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Frames(15);
  EXPECT_NEAR(rt.anchoredPosition.x, 50, 1e-3);
  EXPECT_NEAR(rt.anchoredPosition.y, -25, 1e-3);
  EXPECT_TRUE(Tweens::IsTweening(&rt));
  Frames(14);
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(rt.anchoredPosition, (Vec2{100, -50}));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Tweens::IsTweening(&rt));
  Frames(60);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenTheDelayEnds) {
  rt.localScale = {1, 1, 1};
  // The delay is 30 frames, so frame 29 still shows the old scale. At frame 60 the motion is half
  // done: 2 + (3 - 2) * 0.5 = 2.5, where a start read at creation would give 2. The full duration
  // counts the delay.
  auto tw = DOScaleX(rt, 3, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(29);
  EXPECT_FLOAT_EQ(rt.localScale.x, 1);
  rt.localScale.x = 2;  // changed during the delay: the tween starts from here
  Frames(31);           // 0.5 s into the motion
  EXPECT_NEAR(rt.localScale.x, 2.5f, 1e-3);
  EXPECT_NEAR(tw.FullDuration(), 1.5f, 1e-6);
}

// Starts a move from its per-frame hook on the first frame.
class Starter : public Component {
 public:
  // Without this flag a new tween would be started on every frame.
  bool started = false;
  void Update(float) override {
    if (started) return;
    started = true;
    DOAnchorPosX(rectTransform(), 60, 1).SetEase(Ease::Linear);
  }
};

// Tweens advance after the per-frame hooks within the same frame. At 60 units per second the first
// frame must already show 1, and the move ends on frame 60 instead of 61.
TEST_F(TweenTest, ATweenStartedInAPerFrameHookMovesInThatFrame) {
  obj->AddComponent<Starter>();
  Frames(1);
  EXPECT_NEAR(rt.anchoredPosition.x, 1, 1e-3);
  Frames(59);
  EXPECT_FLOAT_EQ(rt.anchoredPosition.x, 60);
  EXPECT_FALSE(Tweens::IsTweening(&rt));
}

TEST_F(TweenTest, ScaledGameTimeDrivesTweens) {
  // At half speed 60 frames are worth 0.5 s, so x gets to 5 of 10. A time scale of zero holds the
  // tween there without ending it.
  engine->SetTimeScale(0.5f);
  DOAnchorPosX(rt, 10, 1).SetEase(Ease::Linear);
  Frames(60);
  EXPECT_NEAR(rt.anchoredPosition.x, 5, 1e-3);
  engine->SetTimeScale(0);
  Frames(60);
  EXPECT_NEAR(rt.anchoredPosition.x, 5, 1e-3);
}

struct LoopCase {
  int loops;
  LoopType type;
  int frames;  // at 60 per second; each pass is 1 s
  float value;
  bool complete;
};

TEST_F(TweenTest, LoopCountsAndTypesEndWhereTheyShould) {
  // Restart jumps back to 0 at each pass, Yoyo runs every second pass backwards, and Incremental
  // adds 10 per pass. So Yoyo at 105 frames is 0.75 into its way back, at 2.5, and Incremental at
  // 150 frames has done 2.5 passes and stands at 25.
  const LoopCase cases[] = {
      {1, LoopType::Restart, 60, 10, true},   {2, LoopType::Restart, 90, 5, false},
      {2, LoopType::Restart, 120, 10, true},  {2, LoopType::Yoyo, 90, 5, false},
      {2, LoopType::Yoyo, 105, 2.5f, false},  {2, LoopType::Yoyo, 120, 0, true},
      {3, LoopType::Yoyo, 180, 10, true},     {3, LoopType::Incremental, 180, 30, true},
      {3, LoopType::Incremental, 150, 25, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.loops) + " " + EnumName(c.type) + " after " + std::to_string(c.frames));
    // Reset before the tween is made, because each case expects to start from 0 and the case
    // before leaves its own end value.
    rt.anchoredPosition = {0, 0};
    int done = 0;
    auto tw = DOAnchorPosX(rt, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++done; });
    Frames(c.frames);
    EXPECT_NEAR(rt.anchoredPosition.x, c.value, 1e-3);
    EXPECT_EQ(done, c.complete ? 1 : 0);
    EXPECT_EQ(tw.IsComplete(), c.complete);
    // Some cases stop in mid-loop. Killing them keeps an old tween from moving x in the next case
    // and from calling back into a counter that has gone out of scope.
    tw.Kill();
  }
}

TEST_F(TweenTest, EndlessLoopRunsUntilKilledAndThenStops) {
  int done = 0;
  // 359 degrees over 10 s is half done after 300 frames, at 179.5. The beyond-360 mode is needed
  // because the short way to 359 would be one degree backwards.
  DOLocalRotate(rt, 359, 10, RotateMode::FastBeyond360).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++done; });
  Frames(300);  // half a turn
  EXPECT_NEAR(rt.localEulerAngles.z, 179.5f, 1e-2);
  Frames(60 * 60);  // six more passes
  EXPECT_TRUE(Tweens::IsTweening(&rt));
  EXPECT_EQ(done, 0);
  // Kill returns how many tweens it stopped. Without the completion argument the value stays where
  // it is and the callback does not run.
  EXPECT_EQ(Tweens::Kill(&rt), 1);
  float stopped = rt.localEulerAngles.z;
  Frames(30);
  EXPECT_EQ(rt.localEulerAngles.z, stopped);
  EXPECT_FALSE(Tweens::IsTweening(&rt));
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndCallsBackOnce) {
  int done = 0;
  DOAnchorPosY(rt, 40, 2).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++done; });
  Frames(10);
  // The passes still to come are taken into account: 0 to 40, back to 0, then to 40 again, so the
  // jump ends at 40. The second such Kill below finds nothing and returns 0.
  EXPECT_EQ(Tweens::Kill(&rt, true), 1);
  EXPECT_FLOAT_EQ(rt.anchoredPosition.y, 40);  // three yoyo passes end at the end value
  EXPECT_EQ(done, 1);
  Frames(200);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tweens::Kill(&rt, true), 0);

  // An endless one completes its current pass.
  rt.anchoredPosition = {0, 0};
  DOAnchorPosY(rt, 40, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++done; });
  // An endless loop has no last pass, so completion finishes the one in progress. At 1.5 s that is
  // the way back, which ends at 0.
  Frames(90);  // in the backward pass
  Tweens::Kill(&rt, true);
  EXPECT_FLOAT_EQ(rt.anchoredPosition.y, 0);
  EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, KillByTargetLeavesOtherTargetsAndMatchesTheOwningObject) {
  auto* other = GameObject::Create("Other");
  DOAnchorPosX(rt, 10, 1);
  DOScale(rt, 2, 1);
  DOAnchorPosX(other->rect(), 10, 1);
  EXPECT_EQ(Tweens::PlayingCount(), 3);
  EXPECT_TRUE(Tweens::IsTweening(obj));  // the object the rectangle belongs to
  // A tween made for a rectangle can also be found through the object that owns it, so this stops
  // both the move and the scale. No frame has run yet, which is why x is still exactly 0 later.
  EXPECT_EQ(Tweens::Kill(obj), 2);
  EXPECT_FALSE(Tweens::IsTweening(&rt));
  EXPECT_TRUE(Tweens::IsTweening(&other->rect()));
  EXPECT_FALSE(Tweens::IsTweening(nullptr));
  Frames(60);
  EXPECT_EQ(rt.anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(other->rect().anchoredPosition.x, 10);
}

TEST_F(TweenTest, PlayingCountCanLeaveOutEndlessLoops) {
  DOAnchorPosX(rt, 10, 1).SetLoops(-1, LoopType::Yoyo);
  DOScale(rt, 2, 1).SetLoops(2);
  EXPECT_EQ(Tweens::PlayingCount(), 2);
  // The argument leaves endless loops out of the count, so it can tell whether anything that will
  // end by itself is still running.
  EXPECT_EQ(Tweens::PlayingCount(true), 1);
  Frames(150);  // the two passes of the scale are over, the yo-yo goes on
  EXPECT_EQ(Tweens::PlayingCount(), 1);
  EXPECT_EQ(Tweens::PlayingCount(true), 0);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  int done = 0;
  // The tween has a callback that must not run: losing the target ends it without completing it.
  DOAnchorPos(rt, {5, 5}, 0.5f).OnComplete([&] { ++done; });
  Frames(5);
  Destroy(obj);
  Frames(60);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(TweenTest, CompletionCallbacksMayChainKillAndStartTweens) {
  // A flash loop: each fade starts the next from its completion.
  std::vector<float> ends;
  std::function<void(float)> fade = [&](float to) {
    // The parameter is captured by value because the call that received it has returned by the
    // time the tween completes. The function object and the list are captured by reference and
    // must outlive the chain.
    DOAnchorPosX(rt, to, 0.1f).OnComplete([&, to] {
      ends.push_back(rt.anchoredPosition.x);
      if (ends.size() < 4) fade(to > 0 ? 0 : 1);
    });
  };
  fade(1);
  auto* bystander = GameObject::Create("Bystander");
  // This ends after 3 frames while the first fade needs 6, so it kills another tween from inside
  // the engine's own update.
  DOAnchorPosX(bystander->rect(), 5, 0.05f).OnComplete([&] { Tweens::Kill(&rt); });
  Frames(3);  // the bystander's completion kills the first fade
  EXPECT_FALSE(Tweens::IsTweening(&rt));
  EXPECT_TRUE(ends.empty());

  fade(1);
  // Four fades of 6 frames take 24. Each completion records the end value just reached and starts
  // the opposite fade until four are recorded.
  Frames(60);
  EXPECT_EQ(ends, (std::vector<float>{1, 0, 1, 0}));
}

TEST_F(TweenTest, RotationTurnsTheShortWayUnlessAskedForTheWholeTurn) {
  // From 0 the short way to 350 is 10 degrees backwards, so half way is -5. The angle is left at
  // -10 and not wrapped to 350.
  DOLocalRotate(rt, 350, 1).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(rt.localEulerAngles.z, -5, 1e-3);
  Frames(30);
  EXPECT_NEAR(rt.localEulerAngles.z, -10, 1e-3);

  rt.localEulerAngles.z = 0;
  // In this mode the turn covers the full 300 degrees and is at 150 half way. The short way would
  // have gone to -60 and been at -30.
  DOLocalRotate(rt, 300, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(rt.localEulerAngles.z, 150, 1e-3);
}

TEST_F(TweenTest, WorldMovesAndTurnsAccountForTheParent) {
  auto* parent = GameObject::Create("Parent");
  parent->rect().anchoredPosition = {100, 0};
  parent->rect().localEulerAngles.z = 90;
  auto* child = GameObject::Create("Child", parent);
  // The target is a world position while the child is stored relative to a moved and turned
  // parent. World rotation 120 under a parent at 90 means a local angle of 30.
  DOMove(child->rect(), {100, 50}, 0.5f);
  DORotate(child->rect(), 120, 0.5f);
  Frames(30);
  EXPECT_NEAR(child->rect().position().x, 100, 1e-3);
  EXPECT_NEAR(child->rect().position().y, 50, 1e-3);
  EXPECT_NEAR(child->rect().WorldRotation(), 120, 1e-3);
  EXPECT_NEAR(child->rect().localEulerAngles.z, 30, 1e-3);

  DOLocalMoveY(child->rect(), -210, 0.5f);
  Frames(30);
  EXPECT_NEAR(child->rect().localPosition().y, -210, 1e-3);
}

TEST_F(TweenTest, PunchSwingsOutAndComesBackToTheStart) {
  rt.localScale = {1, 1, 1};
  float peak = 1, low = 1;
  DOPunchScale(rt, {0.3f, 0.3f, 0.3f}, 0.3f, 5, 0.5f);
  // Eighteen frames are the whole 0.3 s. The extremes fall somewhere in between, so they are
  // collected frame by frame, and the last frame must restore the start exactly.
  for (int i = 0; i < 18; ++i) {
    Frames(1);
    peak = std::max(peak, rt.localScale.x);
    low = std::min(low, rt.localScale.x);
  }
  EXPECT_GT(peak, 1.15f);
  EXPECT_LT(low, 1.f);  // the elastic swing goes past the start
  EXPECT_EQ(rt.localScale, (Vec3{1, 1, 1}));

  // Without vibrato an endless punch is a pulse that never goes below the start.
  rt.anchoredPosition = {0, 10};
  // With zero vibrato each pass is a single swing from 10 up to 11.5 and back. Watching 2.5 passes
  // also covers the joins between passes, where a dip below the start could appear.
  DOPunchAnchorPos(rt, {0, 1.5f}, 1, 0, 1).SetLoops(-1);
  float lowest = 10, highest = 10;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    lowest = std::min(lowest, rt.anchoredPosition.y);
    highest = std::max(highest, rt.anchoredPosition.y);
  }
  EXPECT_GE(lowest, 10.f);
  EXPECT_NEAR(highest, 11.5f, 0.01f);
}

TEST_F(TweenTest, ShakeMovesWithinItsStrengthAndEndsAtTheStart) {
  rt.anchoredPosition = {20, 30};
  bool ended = false;
  DOShakePosition(rt, 0.5f, 10, 50, 90, false, true).OnComplete([&] { ended = true; });
  float maxOff = 0;
  int moved = 0;
  Vec2 last = rt.anchoredPosition;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // Measures the straight-line offset from the start, so the strength of 10 limits both axes
    // together and not each by itself.
    maxOff = std::max(maxOff, Vec2::Distance(rt.anchoredPosition, {20, 30}));
    if (!(rt.anchoredPosition == last)) ++moved;
    last = rt.anchoredPosition;
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(moved, 20);
  EXPECT_GT(maxOff, 3.f);
  EXPECT_LE(maxOff, 10.001f);
  EXPECT_EQ(rt.anchoredPosition, (Vec2{20, 30}));

  // Snapping keeps whole units.
  DOShakePosition(rt, 0.5f, 10, 20, 90, true);
  // Stops in the middle of the shake, where a value without snapping would normally be a fraction.
  // The start at 20 is whole too.
  Frames(7);
  EXPECT_EQ(rt.anchoredPosition.x, std::round(rt.anchoredPosition.x));
}

TEST_F(TweenTest, SequencePlaysInOrderAndEachStepStartsWhereTheLastEnded) {
  std::vector<std::string> log;
  auto seq = Tweens::Sequence();
  // The turn back is created while the angle is still 0, yet it has to run from 300 to 0. Its
  // start is therefore read when its turn comes and not when it is appended. The join runs beside
  // the first turn and adds no time: 0.5 + 0.5 + 0.5 = 1.5 s.
  seq.Append(DOLocalRotate(rt, 300, 0.5f, RotateMode::FastBeyond360).SetEase(Ease::Linear).OnComplete([&] {
       log.push_back("out");
     }))
      .Join(DOScale(rt, 2, 0.25f).SetEase(Ease::Linear))
      .Append(DOLocalRotate(rt, 0, 0.5f, RotateMode::FastBeyond360).SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("back"); })
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("after interval"); })
      .OnComplete([&] { log.push_back("done"); });
  EXPECT_NEAR(seq.FullDuration(), 1.5f, 1e-6);
  EXPECT_EQ(Tweens::PlayingCount(), 1);  // the steps belong to the sequence
  Frames(15);
  EXPECT_NEAR(rt.localEulerAngles.z, 150, 1e-2);
  EXPECT_FLOAT_EQ(rt.localScale.x, 2);  // the joined step ran alongside
  Frames(30);                           // 0.75 s: half way back
  EXPECT_NEAR(rt.localEulerAngles.z, 150, 1e-2);
  EXPECT_EQ(log, (std::vector<std::string>{"out"}));
  Frames(15);
  EXPECT_NEAR(rt.localEulerAngles.z, 0, 1e-3);
  EXPECT_EQ(log, (std::vector<std::string>{"out", "back"}));
  Frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"out", "back", "after interval", "done"}));
  Frames(60);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(TweenTest, LoopedSequenceRestartsItsStepsAndCallsBackEachPass) {
  int passes = 0, done = 0;
  auto seq = Tweens::Sequence();
  // A new pass puts the step back to its first start. At 0.75 s x is 5, half way from 0 to 10;
  // continuing from 10 would leave it at 10 for good.
  seq.Append(DOAnchorPosX(rt, 10, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++passes; })
      .SetLoops(3)
      .OnComplete([&] { ++done; });
  Frames(45);  // half way through the second pass
  EXPECT_EQ(passes, 1);
  EXPECT_NEAR(rt.anchoredPosition.x, 5, 1e-3);
  Frames(45);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(rt.anchoredPosition.x, 10);

  rt.anchoredPosition.x = 0;
  auto yoyo = Tweens::Sequence();
  yoyo.Append(DOAnchorPosX(rt, 10, 0.5f).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
  // In a yo-yo the steps themselves run backwards: 0.75 s is half way back, at 5, and one second
  // ends at 0.
  Frames(45);
  EXPECT_NEAR(rt.anchoredPosition.x, 5, 1e-3);
  Frames(15);
  EXPECT_NEAR(rt.anchoredPosition.x, 0, 1e-3);
  EXPECT_TRUE(yoyo.IsComplete());
}

TEST_F(TweenTest, ATinyEndlessSequenceDoesNotStallALongFrame) {
  int calls = 0;
  auto seq = Tweens::Sequence();
  seq.AppendInterval(1e-6f).AppendCallback([&] { ++calls; }).SetLoops(-1);
  // The number of passes run in one step is capped, here at no more than 1001 callbacks, and the
  // sequence stays active instead of counting the rest.
  engine->Step(10);  // ten million passes in one step
  EXPECT_GT(calls, 0);
  EXPECT_LE(calls, 1001);
  EXPECT_TRUE(seq.IsActive());
  // The callback refers to a local counter, so the endless sequence is stopped before that counter
  // goes away.
  seq.Kill();
}

TEST_F(TweenTest, KillingATargetInsideASequenceStopsTheSequence) {
  auto* other = GameObject::Create("Other");
  int calls = 0;
  auto seq = Tweens::Sequence();
  seq.Append(DOAnchorPosX(rt, 10, 0.5f)).Append(DOAnchorPosX(other->rect(), 10, 0.5f)).AppendCallback([&] { ++calls; });
  // A step counts for its target even before its turn has come.
  EXPECT_TRUE(Tweens::IsTweening(&other->rect()));
  Frames(10);
  // A sequence counts as one, and killing the target of any step ends it as a whole, including the
  // step that is moving another object.
  EXPECT_EQ(Tweens::Kill(&other->rect()), 1);
  EXPECT_FALSE(seq.IsActive());
  Frames(60);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(other->rect().anchoredPosition.x, 0);

  // Kill with completion runs the rest of the timeline at once.
  auto seq2 = Tweens::Sequence();
  seq2.Append(DOAnchorPosX(other->rect(), 7, 0.5f)).AppendCallback([&] { ++calls; });
  // Found through the owning object. Completing a sequence sets the step to its end value and also
  // runs the callbacks it had not reached.
  Tweens::Kill(other, true);
  EXPECT_FLOAT_EQ(other->rect().anchoredPosition.x, 7);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, AStepKilledInsideASequenceIsSkippedAndItsHandleOutlivesTheSequence) {
  auto* other = GameObject::Create("Other");
  Tween first = DOAnchorPosX(rt, 10, 0.25f);
  Tween second = DOAnchorPosX(other->rect(), 10, 0.25f).SetEase(Ease::Linear);
  {
    auto seq = Tweens::Sequence();
    seq.Append(first).Append(second);
    // Killing one step through its own handle leaves the sequence running. The step's time slot
    // remains: the second still begins at 0.25 s, so after 20 frames (1/3 s) it is 1/12 s in, a
    // third of the way to 10.
    first.Kill();
    EXPECT_TRUE(second.IsActive());
    Frames(20);  // the sequence is past the killed step and into the second
    EXPECT_EQ(rt.anchoredPosition.x, 0);
    EXPECT_NEAR(other->rect().anchoredPosition.x, 10.f / 3, 1e-3);  // 1/12 s of its 1/4 s
  }
  Frames(60);  // the sequence ends and nothing holds it any more
  EXPECT_FLOAT_EQ(other->rect().anchoredPosition.x, 10);
  EXPECT_TRUE(second.IsComplete());
  EXPECT_FALSE(first.IsActive());
  second.Kill(true);  // a finished handle ignores it
}

// Unlike a kill by target, a destroyed target does not end the sequence. The step for the lost
// object is passed over, and the next step and the callback still run.
TEST_F(TweenTest, SequenceStepOnADestroyedObjectIsSkipped) {
  auto* doomed = GameObject::Create("Doomed");
  int calls = 0;
  auto seq = Tweens::Sequence();
  seq.Append(DOAnchorPosX(doomed->rect(), 10, 0.25f))
      .Append(DOAnchorPosX(rt, 10, 0.25f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++calls; });
  Frames(2);
  Destroy(doomed);
  Frames(60);
  EXPECT_FLOAT_EQ(rt.anchoredPosition.x, 10);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, GenericTweensAndWaitsUseGettersAndSetters) {
  float v = 2;
  Color c = Color::White();
  bool waited = false;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 4, 1).SetEase(Ease::Linear);
  // A tween built from a getter and a setter has no target of its own. SetTarget gives it an
  // address by which IsTweening and Kill can find it.
  Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color{1, 1, 1, 0}, 1).SetEase(Ease::Linear).SetTarget(&c);
  Tweens::Delay(0.5f, [&] { waited = true; });
  Frames(30);
  EXPECT_NEAR(v, 3, 1e-3);
  EXPECT_NEAR(c.a, 0.5f, 1e-3);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(Tweens::IsTweening(&c));
  // The setters write to local variables and the tweens still have half a second left, so they are
  // stopped before the test returns.
  Tweens::KillAll();
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

// A plain TEST is used because the fixture would create an engine, and the assert makes sure none
// is left from before. With no engine, calls still return usable handles that do nothing.
TEST(TweenWithoutEngine, HandlesAreInertAndQueriesAreEmpty) {
  ASSERT_EQ(Engine::TryGet(), nullptr);
  float v = 0;
  auto tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(Tweens::PlayingCount(), 0);
  EXPECT_EQ(Tweens::Kill(&v), 0);
  Tween empty;
  // A default handle accepts the whole chain of calls, so callers need no check before using one.
  empty.SetEase(Ease::InQuad).SetLoops(-1).Kill(true);
  EXPECT_FALSE(empty.IsActive());
}

}  // namespace
