// The single-tween time model: delays, segments, By chaining, rotation starts, loops, pause,
// fast-forward and flip on start.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/tween/tween.h"
#include "platform/core/log.h"

using namespace Brindle;
using namespace Brindle::Tween;
using platform::Vec2;

namespace {

// The caller owns the object and must keep it alive while a tween works on it, because tweens are
// given just the raw pointer.
std::unique_ptr<platform::GameObject> Obj(Vec2 pos = {0, 0}) {
  auto o = platform::GameObject::CreateDetached("obj");
  o->rect().anchoredPosition = pos;
  return o;
}

// The delay is zero, but it still uses up one update, so the tests below count one more call than
// the duration alone would need.
MoveData Move(Vec2 to, float duration, Easing ease = Easing::Linear, TweenType type = TweenType::To) {
  return MoveData(to, duration, type, ease, 0);
}

// Each UpdateTween either ends the delay or advances the segment. A segment ends only once its
// elapsed time is greater than the duration, so 0.5 seconds in steps of 0.25 take four calls. The
// last writes the end value, calls back and returns false.
TEST(TweenTime, FirstUpdateEndsDelayEndWrittenPastDuration) {
  auto o = Obj();
  int done = 0;
  CTweenMove t("m", TargetType::RectTransform, o.get(), {Move({100, 0}, 0.5f)});
  t.SetCompleteCallback([&] { ++done; });
  t.Play();
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_TRUE(t.UpdateTween(0.25f));  // ends the zero delay only
  EXPECT_EQ(o->rect().anchoredPosition.x, 0);
  EXPECT_TRUE(t.UpdateTween(0.25f));
  EXPECT_FLOAT_EQ(o->rect().anchoredPosition.x, 50);
  EXPECT_TRUE(t.UpdateTween(0.25f));  // exactly at the duration: still interpolating
  EXPECT_FLOAT_EQ(o->rect().anchoredPosition.x, 100);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(t.UpdateTween(0.25f));  // past it: finished
  EXPECT_FLOAT_EQ(o->rect().anchoredPosition.x, 100);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsPlaying());
  // A finished tween may be updated again: the call returns false, and the callback isn't
  // repeated.
  EXPECT_FALSE(t.UpdateTween(0.25f));
  EXPECT_EQ(done, 1);
}

TEST(TweenTime, DelayHoldsStartValueAndIsNotCarriedOver) {
  auto o = Obj({10, 0});
  CTweenMove t("m", TargetType::RectTransform, o.get(), {MoveData({110, 0}, 1.f, TweenType::To, Easing::Linear, 0.5f)});
  t.Play();
  // A value put here by hand shows that the start was captured at Play and is written back on each
  // update of the delay.
  o->rect().anchoredPosition = {999, 0};
  EXPECT_TRUE(t.UpdateTween(0.25f));
  EXPECT_EQ(o->rect().anchoredPosition.x, 10);  // written during the delay, with the start value
  EXPECT_TRUE(t.UpdateTween(0.5f));             // delay overshot by 0.25: dropped
  EXPECT_EQ(o->rect().anchoredPosition.x, 10);
  // A quarter of the way from 10 to 110 gives 35. If the 0.25 left over from the delay had
  // counted, x would be 60.
  EXPECT_TRUE(t.UpdateTween(0.25f));
  EXPECT_FLOAT_EQ(o->rect().anchoredPosition.x, 35);
}

TEST(TweenTime, ZeroDurationFinishesOnFirstUpdateAfterDelayEvenWithZeroStep) {
  // With a zero step the elapsed time equals the duration, which for longer segments still means
  // interpolating. A zero duration has to finish anyway, without dividing by it.
  for (float step : {0.1f, 0.f}) {
    auto o = Obj();
    CTweenMove t("m", TargetType::RectTransform, o.get(), {Move({40, 30}, 0)});
    t.Play();
    EXPECT_TRUE(t.UpdateTween(0.1f));
    EXPECT_FALSE(t.UpdateTween(step)) << step;
    EXPECT_EQ(o->rect().anchoredPosition, Vec2(40, 30));
  }
}

// One NaN step could spoil the summed time for good, so the position is checked after a normal
// step has followed it.
TEST(TweenTime, NonFiniteStepNeverReachesTarget) {
  auto o = Obj();
  CTweenMove t("m", TargetType::RectTransform, o.get(), {Move({100, 0}, 1)});
  t.Play();
  t.UpdateTween(0.1f);
  t.UpdateTween(std::nanf(""));
  t.UpdateTween(0.1f);
  EXPECT_TRUE(std::isfinite(o->rect().anchoredPosition.x));
  EXPECT_TRUE(std::isfinite(o->rect().anchoredPosition.y));
}

// A By entry is added to the end of the entry before it, not to the place at Play: (10, 20) goes
// to (10, 320), then to (510, 320).
TEST(TweenSegments, ByEntriesChainFromThePreviousEnd) {
  auto o = Obj({10, 20});
  CTweenMove t("m", TargetType::RectTransform, o.get(),
               {Move({0, 300}, 0.5f, Easing::Linear, TweenType::By), Move({500, 0}, 0.5f, Easing::Linear, TweenType::By)});
  t.Play();
  // One call for the delay, two that reach 0.5 and one that passes it. The second segment then
  // spends its own update on its delay.
  for (int i = 0; i < 4; ++i) t.UpdateTween(0.25f);  // first segment done on the 4th update
  EXPECT_EQ(o->rect().anchoredPosition, Vec2(10, 320));
  t.UpdateTween(0.25f);  // second segment's delay: its start value
  EXPECT_EQ(o->rect().anchoredPosition, Vec2(10, 320));
  while (t.UpdateTween(0.25f)) {}
  EXPECT_EQ(o->rect().anchoredPosition, Vec2(510, 320));
}

// InBack is about -0.088 and OutBack about 1.088 at half time, which would put x near -9 and 109.
// The tween keeps the result between start and end, so these curves pause at the limits instead of
// passing them.
TEST(TweenSegments, BackCurvesHoldInsteadOfOvershooting) {
  for (Easing e : {Easing::InBack, Easing::OutBack, Easing::InOutBack}) {
    auto o = Obj();
    CTweenMove t("m", TargetType::RectTransform, o.get(), {Move({100, 0}, 1, e)});
    t.Play();
    float lo = 0, hi = 0;
    while (t.UpdateTween(0.01f)) {
      lo = std::min(lo, o->rect().anchoredPosition.x);
      hi = std::max(hi, o->rect().anchoredPosition.x);
    }
    EXPECT_GE(lo, 0) << platform::EnumName(e);
    EXPECT_LE(hi, 100) << platform::EnumName(e);
  }
}

// Both versions end at 350 + 20 = 370 but start differently. V1 takes 350 as -10, so halfway it is
// at (-10 + 370) / 2 = 180 and makes more than a full turn. V2 starts at 350 and passes 360,
// turning just the 20 degrees.
TEST(TweenRotationStart, ReducedStartForV1AnglesAsTheyAreForV2) {
  struct Case {
    bool v2;
    float mid, end;
  };
  for (Case c : {Case{false, 180, 370}, Case{true, 360, 370}}) {
    auto o = Obj();
    o->rect().localEulerAngles.z = 350;
    RotationData d(20, TweenData(TweenType::By, Easing::Linear, TimeData(1.f)));
    std::unique_ptr<ITween> t;
    if (c.v2) t = std::make_unique<CTweenRotationV2>("r", TargetType::RectTransform, o.get(), std::vector<RotationData>{d});
    else t = std::make_unique<CTweenRotation>("r", TargetType::RectTransform, o.get(), std::vector<RotationData>{d});
    t->Play();
    // Ends the zero delay, so the object now shows the start value each version uses.
    t->UpdateTween(0.5f);
    EXPECT_FLOAT_EQ(o->rect().localEulerAngles.z, c.v2 ? 350 : -10);
    t->UpdateTween(0.5f);
    EXPECT_FLOAT_EQ(o->rect().localEulerAngles.z, c.mid);
    while (t->UpdateTween(0.5f)) {}
    EXPECT_FLOAT_EQ(o->rect().localEulerAngles.z, c.end);
  }
}

// A loop count of 1 means one more pass after the first, and the callback waits for the end of the
// last.
TEST(TweenLoops, YoyoAndRestartPasses) {
  struct Case {
    Loop type;
    std::vector<float> xs;
  };
  // Each pass takes four updates: its start, 50, 100 and once more 100 as the end is passed.
  // Restart then begins again at 0, while yoyo starts its second pass at 100 and runs down to 0.
  const Case cases[] = {
      {Loop::Restart, {0, 50, 100, 100, 0, 50, 100, 100}},
      {Loop::Yoyo, {0, 50, 100, 100, 100, 50, 0, 0}},
  };
  for (auto& c : cases) {
    auto o = Obj();
    CTweenMove t("m", TargetType::RectTransform, o.get(), {Move({100, 0}, 0.5f)}, LoopData(1, c.type));
    int done = 0;
    t.SetCompleteCallback([&] { ++done; });
    t.Play();
    std::vector<float> xs;
    bool running = true;
    while (running) {
      running = t.UpdateTween(0.25f);
      xs.push_back(o->rect().anchoredPosition.x);
    }
    EXPECT_EQ(xs, c.xs) << platform::EnumName(c.type);
    EXPECT_EQ(done, 1);
  }
}

TEST(TweenLoops, NegativeCountLoopsUntilStopped) {
  auto o = Obj();
  CTweenMove t("m", TargetType::RectTransform, o.get(), {Move({100, 0}, 0.1f)}, LoopData(-1, Loop::Yoyo));
  t.Play();
  // A pass takes about four updates here, so this covers some 250 passes in both directions
  // without finishing.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(t.UpdateTween(0.05f));
  EXPECT_TRUE(t.IsPlaying());
  t.Stop();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_FALSE(t.UpdateTween(0.05f));
}

// A paused tween still returns true, so whoever drives it keeps it in the list. Its time stands
// still: x is 25 at the pause, and after 2.5 paused seconds one step of 0.25 gives 50.
TEST(TweenControl, PausedTweenRunsWithoutChangingTarget) {
  auto o = Obj();
  CTweenMove t("m", TargetType::RectTransform, o.get(), {Move({100, 0}, 1)});
  t.Play();
  t.UpdateTween(0.25f);
  t.UpdateTween(0.25f);
  float x = o->rect().anchoredPosition.x;
  t.Pause();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(t.UpdateTween(0.25f));
  EXPECT_EQ(o->rect().anchoredPosition.x, x);
  t.Resume();
  t.UpdateTween(0.25f);
  EXPECT_FLOAT_EQ(o->rect().anchoredPosition.x, 50);
}

// The segments in between are skipped, and only the last end is written. Since no callback comes,
// a caller that needs one must act itself.
TEST(TweenControl, FastForwardWritesLastEndWithoutCallback) {
  auto o = Obj();
  int done = 0;
  CTweenMove t("m", TargetType::RectTransform, o.get(), {Move({10, 0}, 1), Move({20, 5}, 1), Move({30, 7}, 1)});
  t.SetCompleteCallback([&] { ++done; });
  t.Play();
  t.UpdateTween(0.1f);
  t.FastForward();
  EXPECT_EQ(o->rect().anchoredPosition, Vec2(30, 7));
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_FALSE(t.UpdateTween(0.1f));
  EXPECT_EQ(done, 0);
}

TEST(TweenControl, PlayAgainRebuildsFromCurrentValueWithoutCompletion) {
  auto o = Obj();
  int done = 0;
  CTweenMove t("m", TargetType::RectTransform, o.get(), {Move({100, 0}, 1, Easing::Linear, TweenType::By)});
  t.SetCompleteCallback([&] { ++done; });
  t.Play();
  t.UpdateTween(0.5f);
  t.UpdateTween(0.5f);
  // The By distance is added to the place at this moment, 50, giving 150 rather than 100. The
  // dropped first play doesn't count as completed, so done ends at 1.
  t.Play();  // from 50: the running play is dropped
  while (t.UpdateTween(0.5f)) {}
  EXPECT_FLOAT_EQ(o->rect().anchoredPosition.x, 150);
  EXPECT_EQ(done, 1);
}

// Play logs the problem and leaves the tween stopped instead of failing, so one badly set up tween
// doesn't break the others.
TEST(TweenControl, MissingTargetOrSettingsLogsAndDoesNotPlay) {
  platform::LogCapture log;
  auto o = Obj();
  CTweenMove noSettings("empty", TargetType::RectTransform, o.get(), {});
  noSettings.Play();
  EXPECT_FALSE(noSettings.IsPlaying());
  CTweenMove noTarget("ghost", TargetType::RectTransform, nullptr, {Move({1, 1}, 1)});
  noTarget.Play();
  EXPECT_FALSE(noTarget.IsPlaying());
  // Fast-forwarding writes end values, so without a target it must do nothing rather than use a
  // null pointer.
  noTarget.FastForward();
  EXPECT_TRUE(log.Contains("tween empty has no settings"));
  EXPECT_TRUE(log.Contains("tween ghost has no target"));
}

// An alpha target that records every write, standing in for a UI element.
struct FakeAlpha : ITweenTarget<TweenFadeData> {
  float alpha = 0.5f;
  // The order of writes matters to the tests: the first one shows what Play itself wrote, before
  // any update.
  std::vector<float> writes;
  TweenFadeData& GetTargetData(TweenFadeData& d) override {
    d.TargetData = {alpha};
    return d;
  }
  void SetTargetData(const TweenFadeData& d) override {
    alpha = d.TargetData[0];
    writes.push_back(alpha);
  }
};

// Replaces the creator for image targets with one that hands out the recording fake, and puts the
// old state back afterwards. The table is shared by the whole program, so a change left behind
// would reach other tests.
class FadeFlip : public ::testing::Test {
 protected:
  FadeFlip() {
    auto& table = TargetCreators::Table();
    if (auto it = table.find(TargetType::Image); it != table.end()) saved = it->second;
    // The creator captures this fixture and reads fake only when it is called. It must therefore
    // be out of the table before the fixture is gone.
    TargetCreators::Register(TargetType::Image, [this](platform::GameObject*) {
      TargetCreators::Made m;
      m.fade = fake;
      return m;
    });
  }
  ~FadeFlip() override {
    // An empty saved function means that no creator was registered before, so the entry is removed
    // instead of restored.
    if (saved) TargetCreators::Register(TargetType::Image, saved);
    else TargetCreators::Table().erase(TargetType::Image);
  }
  std::shared_ptr<FakeAlpha> fake = std::make_shared<FakeAlpha>();
  TargetCreators::Fn saved;
};

// With the flip on, Play writes the opposite end at once: 0 before a fade to 1, and 1 before a
// fade to 0. The start value is read after that, so the alpha the object had plays no part.
TEST_F(FadeFlip, FadeInStartsFromZeroFadeOutFromOne) {
  auto o = Obj();
  CTweenFade in(o.get(), 1.f, 0.5f, TargetType::Image, true);
  in.Play();
  ASSERT_FALSE(fake->writes.empty());
  EXPECT_EQ(fake->writes.front(), 0.f);
  in.UpdateTween(0.25f);
  // The first update ended the delay, so this one is half of the 0.5 seconds: alpha 0.5, counted
  // from the flipped 0.
  in.UpdateTween(0.25f);
  EXPECT_FLOAT_EQ(fake->alpha, 0.5f);
  while (in.UpdateTween(0.25f)) {}
  EXPECT_EQ(fake->alpha, 1.f);

  fake->writes.clear();
  fake->alpha = 0.3f;
  CTweenFade out(o.get(), 0.f, 0.5f, TargetType::Image, true);
  out.Play();
  EXPECT_EQ(fake->writes.front(), 1.f);
  // The delay update writes the start value. It is 1, not the 0.3 set above, so the start was
  // taken after the flip.
  out.UpdateTween(0.25f);
  EXPECT_EQ(fake->alpha, 1.f);

  fake->writes.clear();
  fake->alpha = 0.3f;
  // Without the flip Play writes nothing, and the first update writes the current 0.3 as the
  // start.
  CTweenFade plain(o.get(), 1.f, 0.5f, TargetType::Image, false);
  plain.Play();
  EXPECT_TRUE(fake->writes.empty());
  plain.UpdateTween(0.25f);
  EXPECT_FLOAT_EQ(fake->alpha, 0.3f);
}

// A target needs a kind that serves the data type and an object to act on. A rect can move but has
// no alpha, so asking it for a fade gives null, as does a missing object.
TEST(TweenTargets, UnservedKindHasNoTarget) {
  auto o = Obj();
  EXPECT_EQ(TweenTargetFactory<TweenFadeData>().Create(TargetType::RectTransform, o.get()), nullptr);
  EXPECT_NE(TweenTargetFactory<TweenMoveData>().Create(TargetType::RectTransform, o.get()), nullptr);
  EXPECT_EQ(TweenTargetFactory<TweenMoveData>().Create(TargetType::RectTransform, nullptr), nullptr);
}

TEST(TweenTargets, RectRotationReadsRoundedWorldAngle) {
  auto parent = Obj();
  auto* child = parent->AdoptChild(platform::GameObject::CreateDetached("c"));
  parent->rect().localEulerAngles.z = 300.5f;
  child->rect().localEulerAngles.z = 100;  // world 400.5 -> 40.5 -> 40 (half to even)
  TargetRectTransform target(child);
  TweenRotationData d;
  target.GetTargetData(d);
  EXPECT_EQ(d.TargetData, std::vector<float>{40});
  d.TargetData = {10};
  // Writing sets the world angle as well: the child must end up at 10 although its parent is
  // turned by 300.5, so the local angle has to make up the difference.
  target.SetTargetData(d);
  EXPECT_FLOAT_EQ(child->rect().WorldRotation(), 10);
  TweenScaleData s;
  s.TargetData = {2, 3};
  target.SetTargetData(s);
  // Scale data holds just x and y, and writing it sets z to 0.
  EXPECT_EQ(child->rect().localScale, platform::Vec3(2, 3, 0));
}

}  // namespace
