// Chunks in both player modes, the chainer's registry rules, the chainer component and the
// shortcut tweens.
#include <gtest/gtest.h>

#include "framework/tween/components.h"
#include "framework/tween/tweener.h"
#include "support/test_support.h"

using namespace Brindle::Tween;
using platform::Vec2;

namespace {

// Two objects at 0, each with a linear tween taking x to 100 in half a second. The objects are
// declared before the tweens because members are initialised in that order and the tweens take
// their pointers.
struct Fixture {
  std::unique_ptr<platform::GameObject> a = platform::GameObject::CreateDetached("a");
  std::unique_ptr<platform::GameObject> b = platform::GameObject::CreateDetached("b");
  std::shared_ptr<CTweenMove> ta = Make("A", a.get(), 0.5f);
  std::shared_ptr<CTweenMove> tb = Make("B", b.get(), 0.5f);
  static std::shared_ptr<CTweenMove> Make(const std::string& id, platform::GameObject* o, float d) {
    return std::make_shared<CTweenMove>(id, TargetType::RectTransform, o, std::vector<MoveData>{MoveData({100, 0}, d, TweenType::To, Easing::Linear, 0)});
  }
};

// In this mode a chunk waits until the one before it has finished. With steps of 0.25 a tween
// needs four updates: one ends its zero delay, two bring it to 50 and 100, and the fourth passes
// the end and completes it.
TEST(TweenChunks, StepByStepWaitsAndNextChunkStartsInTheSameUpdate) {
  Fixture f;
  CTweenChainer c(TweenerType::StepByStep);
  c.Add(f.ta).Add(f.tb);
  int doneA = 0, doneB = 0;
  ASSERT_TRUE(c.PlayExistingTween({"A"}, [&] { ++doneA; }));
  ASSERT_TRUE(c.PlayExistingTween({"B"}, [&] { ++doneB; }));  // B's start (0) captured now
  // Moved by hand so that any write to B shows up: -7 stays while A runs, then B's first update
  // puts back the captured start, 0.
  f.b->rect().anchoredPosition = {-7, 0};
  for (int i = 0; i < 3; ++i) c.Update(0.25f);
  EXPECT_FLOAT_EQ(f.a->rect().anchoredPosition.x, 100);
  EXPECT_EQ(f.b->rect().anchoredPosition.x, -7);  // untouched while A runs
  EXPECT_TRUE(c.Update(0.25f));                  // A completes; B's first update ends its delay
  EXPECT_EQ(doneA, 1);
  EXPECT_EQ(f.b->rect().anchoredPosition.x, 0);
  c.Update(0.25f);
  EXPECT_FLOAT_EQ(f.b->rect().anchoredPosition.x, 50);
  while (c.Update(0.25f)) {}
  EXPECT_EQ(doneB, 1);
  EXPECT_FALSE(c.IsPlaying());
}

// A chainer made without a type runs its chunks side by side. After the update that ends the
// delays, one step of 0.25 is half of A's time but a quarter of S's, hence 50 and 25. A's callback
// must not fire again while S goes on.
TEST(TweenChunks, SimultaneousAdvancesAllAndCallsEachCallbackOnce) {
  Fixture f;
  auto slow = Fixture::Make("S", f.b.get(), 1.f);
  CTweenChainer c;
  c.Add(f.ta).Add(slow);
  int doneA = 0, doneS = 0;
  c.PlayExistingTween({"a"}, [&] { ++doneA; });  // ids ignore case
  c.PlayExistingTween({"s"}, [&] { ++doneS; });
  c.Update(0.25f);
  c.Update(0.25f);
  EXPECT_FLOAT_EQ(f.a->rect().anchoredPosition.x, 50);
  EXPECT_FLOAT_EQ(f.b->rect().anchoredPosition.x, 25);
  while (c.Update(0.25f)) {}
  EXPECT_EQ(doneA, 1);
  EXPECT_EQ(doneS, 1);
}

// A request fails if it names nothing, an unknown or empty id, or a tween still playing, and a
// refused request adds no chunk.
TEST(TweenChunks, PlayExistingTweenRefusesPlayingAndUnknown) {
  Fixture f;
  CTweenChainer c;
  c.Add(f.ta);
  EXPECT_FALSE(c.PlayExistingTween({}));
  EXPECT_FALSE(c.PlayExistingTween({"nope"}));
  EXPECT_FALSE(c.PlayExistingTween({""}));
  EXPECT_TRUE(c.PlayExistingTween({"A"}));
  c.Update(0.25f);
  c.Update(0.25f);
  EXPECT_FALSE(c.PlayExistingTween({"A"}));  // still playing: not restarted
  // This third update brings the tween to its end. Had the refused request restarted it, x would
  // still be near the start.
  c.Update(0.25f);
  EXPECT_FLOAT_EQ(f.a->rect().anchoredPosition.x, 100);
  EXPECT_EQ(c.Player().Count(), 1u);
}

// Stopping one tween and stopping the chainer differ in what happens to the chunk. StopTween
// leaves the chunk in place, and the next Update finds nothing running in it and calls back. Stop
// drops the chunk, so its callback is lost.
TEST(TweenChunks, StopTweenCompletesItsChunkNextUpdateStopNeverCalls) {
  Fixture f;
  CTweenChainer c;
  c.Add(f.ta).Add(f.tb);
  int done = 0;
  c.PlayExistingTween({"A"}, [&] { ++done; });
  c.Update(0.25f);
  c.StopTween("A");
  EXPECT_FALSE(f.ta->IsPlaying());
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(c.Update(0.25f));
  EXPECT_EQ(done, 1);

  int stopped = 0;
  c.PlayExistingTween({"B"}, [&] { ++stopped; });
  c.Update(0.25f);
  c.Stop();
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_FALSE(f.tb->IsPlaying());
  c.Update(0.25f);
  EXPECT_EQ(stopped, 0);
}

// Fast-forward also writes the end value of B, whose turn had not come yet. Both kinds of
// callback, the tween's own and the chunk's, stay silent, so code that waits for completion must
// not rely on them here.
TEST(TweenChunks, FastForwardEndsEverythingWithoutCallbacks) {
  Fixture f;
  CTweenChainer c(TweenerType::StepByStep);
  c.Add(f.ta).Add(f.tb);
  int calls = 0;
  f.ta->SetCompleteCallback([&] { ++calls; });
  c.PlayExistingTween({"A"}, [&] { ++calls; });
  c.PlayExistingTween({"B"}, [&] { ++calls; });
  c.Update(0.25f);
  c.FastForward();
  EXPECT_EQ(f.a->rect().anchoredPosition.x, 100);
  EXPECT_EQ(f.b->rect().anchoredPosition.x, 100);
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_EQ(calls, 0);
}

// Clear forgets the chunks but doesn't stop the tweens in them. With no chunk left to advance it,
// A still counts as playing and a new request is refused until it is stopped directly.
TEST(TweenChunks, ClearLeavesTweensPlayingSoTheyCannotBeReplayed) {
  Fixture f;
  CTweenChainer c;
  c.Add(f.ta);
  c.PlayExistingTween({"A"});
  c.Clear();
  EXPECT_FALSE(c.IsPlaying());
  EXPECT_TRUE(c.IsTweenPlaying("A"));
  EXPECT_FALSE(c.PlayExistingTween({"A"}));
  f.ta->Stop();
  EXPECT_TRUE(c.PlayExistingTween({"A"}));
}

TEST(TweenChunks, PlayAllAndPlayOnlyAndQueries) {
  Fixture f;
  // A second tween with the same id but another target. Registration goes by the tween object, not
  // its id, so this one is kept while the repeated f.ta is not.
  auto other = Fixture::Make("A", f.b.get(), 0.5f);
  CTweenChainer c;
  c.Add(f.ta).Add(other).Add(f.ta);  // the same tween twice is registered once
  EXPECT_EQ(c.RegisteredCount(), 2u);
  EXPECT_EQ(c.GetExistingTweens("a").size(), 2u);
  EXPECT_NE(c.GetExistingTween("A"), nullptr);
  EXPECT_EQ(c.GetExistingTween(""), nullptr);
  int done = 0;
  // Both tweens share one chunk, so the callback comes once, after the last has ended.
  c.PlayExistingAll([&] { ++done; });
  // One playing id is enough for a true result; the unknown x doesn't spoil it.
  EXPECT_TRUE(c.IsTweensPlaying({"x", "A"}));
  while (c.Update(0.25f)) {}
  EXPECT_EQ(done, 1);
  auto loose = Fixture::Make("L", f.a.get(), 0.25f);
  // Tweens given directly are played without being registered, so lookups by id can't see them
  // even while they run.
  c.PlayOnly(std::vector<std::shared_ptr<ITween>>{loose}, [&] { ++done; });
  EXPECT_TRUE(loose->IsPlaying());
  EXPECT_FALSE(c.IsTweenPlaying("L"));  // not registered
  while (c.Update(0.25f)) {}
  EXPECT_EQ(done, 2);
}

TEST(TweenChunks, CallbackMayStartTheNextChunk) {
  Fixture f;
  CTweenChainer c(TweenerType::StepByStep);
  c.Add(f.ta).Add(f.tb);
  bool second = false;
  // This runs inside Update, so B's chunk is added while the player is still dealing with A's.
  // That same Update has to report more work, or the loop below would end with B unmoved.
  c.PlayExistingTween({"A"}, [&] { second = c.PlayExistingTween({"B"}); });
  int updates = 0;
  while (c.Update(0.25f)) ++updates;
  EXPECT_TRUE(second);
  EXPECT_EQ(f.b->rect().anchoredPosition.x, 100);
}

class TweenComponents : public testing_support::EngineTest {};

// The chainer sets up the tweens on its own object and below it, then plays the ids listed for
// awake. The fields are filled while the root is detached, because AddRoot triggers that step.
TEST_F(TweenComponents, ChainerSetsUpEveryTweenBelowAndPlaysItsIds) {
  auto root = platform::GameObject::CreateDetached("root");
  auto* ch = root->AddComponent<TweenChainer>();
  ch->m_tweenerType = TweenerType::Simultaneous;
  ch->m_playOnAwake = {"slide"};
  auto* child = root->AdoptChild(platform::GameObject::CreateDetached("child"));
  // An inactive object would not wake its own components, so the tween on it depends on the
  // chainer for its setup.
  child->SetActive(false);
  auto* mv = child->AddComponent<TweenMove>();
  mv->m_tweenData.m_id = "slide";
  mv->m_type = TargetType::RectTransform;
  mv->m_moveData = {MoveData({60, 0}, 0.1f, TweenType::To, Easing::Linear, 0)};
  auto* sc = root->AddComponent<TweenScale>();
  sc->m_tweenData.m_id = "grow";
  // The component sits on the root but scales the child, which is why the last check reads the
  // child's scale.
  sc->m_tweenData.m_otherTarget = child;
  sc->m_scaleData = {ScaleData({2, 2}, 0.1f, Easing::Linear, 0)};
  auto* live = engine->AddRoot(std::move(root));
  EXPECT_TRUE(mv->IsPlaying());   // set up although inactive, and played
  EXPECT_FALSE(sc->IsPlaying());  // set up, not in the list
  ASSERT_NE(sc->Built(), nullptr);
  Frames(20);
  EXPECT_FLOAT_EQ(child->rect().anchoredPosition.x, 60);
  EXPECT_FALSE(mv->IsPlaying());
  live->GetComponent<TweenChainer>()->Play("grow");
  Frames(20);
  EXPECT_FLOAT_EQ(child->rect().localScale.x, 2);
}

// Being set up and being played are separate: the tween is built, but with no ids listed it stays
// idle and the object keeps its place.
TEST_F(TweenComponents, ChainerWithNothingToPlayOnAwakePlaysNothing) {
  auto root = platform::GameObject::CreateDetached("root");
  root->AddComponent<TweenChainer>();
  auto* mv = root->AddComponent<TweenMove>();
  mv->m_tweenData.m_id = "x";
  mv->m_moveData = {MoveData({60, 0}, 0.1f, TweenType::To, Easing::Linear, 0)};
  auto* live = engine->AddRoot(std::move(root));
  EXPECT_NE(mv->Built(), nullptr);
  EXPECT_FALSE(live->GetComponent<TweenChainer>()->Chainer()->IsPlaying());
  Frames(5);
  EXPECT_EQ(live->rect().anchoredPosition.x, 0);
}

TEST_F(TweenComponents, DestroyedComponentDropsOutOfChunks) {
  auto* go = platform::GameObject::Create("g");
  auto* mv = go->AddComponent<TweenMove>();
  mv->m_tweenData.m_id = "m";
  mv->m_moveData = {MoveData({60, 0}, 1.f, TweenType::To, Easing::Linear, 0)};
  CTweenChainer c;
  // The chainer gets a plain pointer here while the component belongs to its game object, so the
  // tween can vanish while it is still in a chunk.
  c.Add(static_cast<ITween*>(mv));
  int done = 0;
  c.PlayExistingTween({"m"}, [&] { ++done; });
  c.Update(0.1f);
  platform::Destroy(go);
  Frames(1);
  // The chunk treats the destroyed tween as finished. It ends and still calls back once, so
  // whoever waits for it isn't left hanging.
  EXPECT_FALSE(c.Update(0.1f));
  EXPECT_EQ(done, 1);
}

TEST(Shortcuts, SlideFromBottomStartsTenBelowAndReturns) {
  auto o = platform::GameObject::CreateDetached("panel");
  o->rect().anchoredPosition = {5, 40};
  auto t = Tweener::SlideFromBottom(o->rect(), 0.3f);
  // Creating the shortcut already moves the panel to its start, 10 below 40, before Play. The
  // place it had at that moment becomes the end, so an object that is already sliding would get a
  // wrong end.
  EXPECT_EQ(o->rect().anchoredPosition, Vec2(5, 30));
  EXPECT_EQ(t->TweenId(), "panel");
  EXPECT_FALSE(t->IsPlaying());
  Tweener tw(t);
  tw.Play();
  float prev = 30;
  int updates = 0;
  while (tw.Update(0.05f)) {
    EXPECT_GE(o->rect().anchoredPosition.y, prev);
    prev = o->rect().anchoredPosition.y;
    ++updates;
  }
  EXPECT_EQ(o->rect().anchoredPosition, Vec2(5, 40));
  // Six steps of 0.05 fill the 0.3 seconds; the lower bound leaves room for the delay update and
  // for rounding.
  EXPECT_GE(updates, 6);
  auto r = Tweener::SlideFromRight(o->rect(), 0.3f);
  // Sliding from the right shifts x by 10, from 5 to 15, and leaves y alone.
  EXPECT_EQ(o->rect().anchoredPosition, Vec2(15, 40));
}

TEST(Shortcuts, PulseGrowsOnceAndReturnsRotateByAdds) {
  auto o = platform::GameObject::CreateDetached("icon");
  auto p = Tweener::Pulse(o.get(), 1.5f, 0.2f);
  p->Play();
  // The largest scale seen proves that the pulse really reaches 1.5 on the way, since the end
  // value alone would also fit a tween that did nothing.
  float peak = 1;
  while (p->UpdateTween(0.05f)) peak = std::max(peak, o->rect().localScale.x);
  EXPECT_FLOAT_EQ(peak, 1.5f);
  EXPECT_FLOAT_EQ(o->rect().localScale.x, 1);
  o->rect().localEulerAngles.z = 350;
  auto r = Tweener::RotateBy(o.get(), 20, 0.2f);
  r->Play();
  while (r->UpdateTween(0.05f)) {}
  // The turn is added to the angle as it stands: 350 and 20 give 370, not wrapped round to 10.
  EXPECT_FLOAT_EQ(o->rect().localEulerAngles.z, 370);
}

}  // namespace
