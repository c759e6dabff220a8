// Platform scene loads (survivors, notification, build index) and timed sequences.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Runs scene loading, component lookups and timed sequences against the engine that the shared
// test base supplies. Scenes are small JSON files that the fixture writes before each test, then
// loads by name, and the components in them show which objects lived or died. Sequences are
// coroutines started on a component; they write to a log or counter while Frames steps the engine,
// so the tests read progress in whole frames.
class Counter : public Component {
 public:
  // Shared by every instance and kept between tests, so the fixture sets it back to zero before a
  // test counts.
  static inline int destroyed = 0;
  int value = 0;
  void reflect(Reflector& r) override { r.field("value", value); }

 protected:
  void OnDestroy() override { ++destroyed; }
};
// Scene JSON names the type by this string, not by the C++ class name, so the two must change
// together.
PLATFORM_REGISTER_TYPE(Counter, "SceneTestCounter");

// Interface lookups must find implementers by dynamic type.
class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual std::string Greet() const = 0;
};
// IGreeter is unrelated to Component, so a lookup has to go from the component to the interface
// through the object's dynamic type.
class Greeter : public Component, public IGreeter {
 public:
  std::string Greet() const override { return "hi " + name(); }
};
PLATFORM_REGISTER_TYPE(Greeter, "SceneTestGreeter");

class SceneTest : public testing_support::EngineTest {
 protected:
  SceneTest() {
    // The position in this list is the build index: MainMenu is 0 and Gameplay is 1.
    WriteScene("build", R"({"scenes": ["MainMenu", "Gameplay", "Loading"]})");
    WriteScene("MainMenu", R"({"name": "MainMenu", "objects": [
        {"name": "Title", "components": [{"type": "SceneTestCounter", "value": 1}]},
        {"name": "Services", "components": [{"type": "SceneTestCounter", "value": 2}]}]})");
    WriteScene("Gameplay", R"({"name": "Gameplay", "objects": [
        {"name": "Board", "components": [{"type": "SceneTestCounter", "value": 3}]}]})");
    Resources::InstallSceneLoader(*engine);
    Counter::destroyed = 0;
  }
};

TEST_F(SceneTest, LoadReplacesSceneKeepsSurvivorsAndNotifiesBuildIndex) {
  std::vector<SceneInfo> loaded;
  // The listener has no owner and refers to a local vector, so no scene may load once the test
  // body has ended.
  engine->AddSceneLoadedListener([&](const SceneInfo& s) { loaded.push_back(s); });
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].buildIndex, 0);
  // Ref turns false once its object is gone; a raw pointer would dangle after the load below.
  Ref<GameObject> title(engine->Find("Title"));
  Ref<GameObject> services(engine->Find("Services"));
  ASSERT_TRUE(title && services);
  DontDestroyOnLoad(services.get());

  // Unlike LoadSceneNow, this only queues the load, so Title lives until the next frame has run.
  engine->LoadScene("Gameplay");
  EXPECT_TRUE(title) << "a requested load happens at the end of the frame";
  Frames(1);
  EXPECT_FALSE(title);
  EXPECT_TRUE(services);
  EXPECT_NE(engine->Find("Board"), nullptr);
  // Only Title's counter is destroyed: the one on Services survives with its object, and Board's
  // is new.
  EXPECT_EQ(Counter::destroyed, 1);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1].name, "Gameplay");
  EXPECT_EQ(loaded[1].buildIndex, 1);
  EXPECT_EQ(engine->activeScene().buildIndex, 1);
}

TEST_F(SceneTest, UnknownSceneKeepsTheCurrentOne) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  LogCapture log;
  EXPECT_FALSE(engine->LoadSceneNow("Nowhere"));
  EXPECT_TRUE(log.Contains("Nowhere"));
  EXPECT_NE(engine->Find("Title"), nullptr);
  EXPECT_EQ(engine->activeScene().name, "MainMenu");
}

TEST_F(SceneTest, OwnedListenerEndsWithItsOwner) {
  auto* owner = GameObject::Create("listener");
  // The owner must not go with a scene change, so that the Destroy below is what ends the
  // listener.
  DontDestroyOnLoad(owner);
  int calls = 0;
  engine->AddSceneLoadedListener([&](const SceneInfo&) { ++calls; }, owner);
  engine->LoadSceneNow("MainMenu");
  Destroy(owner);
  Frames(1);
  engine->LoadSceneNow("Gameplay");
  EXPECT_EQ(calls, 1);
}

TEST_F(SceneTest, InterfaceLookupsIncludeInactiveOnRequest) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root);
  auto* b = GameObject::Create("b", a);
  auto* c = GameObject::Create("c", root);
  b->AddComponent<Greeter>();
  c->AddComponent<Greeter>();
  // b stays active itself but is inactive through its parent a, so the default search under root
  // finds only c. With true, b comes first because the whole branch of a is walked before c.
  a->SetActive(false);
  auto active = root->GetComponentsInChildren<IGreeter>();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0]->Greet(), "hi c");
  auto all = root->GetComponentsInChildren<IGreeter>(true);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->Greet(), "hi b") << "hierarchy order";
  EXPECT_EQ(root->GetComponentInChildren<IGreeter>()->Greet(), "hi c");
  EXPECT_EQ(root->GetComponentInChildren<IGreeter>(true)->Greet(), "hi b");
  // GetComponent looks at root alone, not at its children, and root has no greeter.
  EXPECT_EQ(root->GetComponent<IGreeter>(), nullptr);
  Ref<IGreeter> weak(c->GetComponent<IGreeter>());
  Destroy(c);
  EXPECT_FALSE(weak);
}

// ---- timed sequences ------------------------------------------------------------------------

Sequence Steps(std::vector<std::string>* out, float wait) {
  // The sequence keeps a copy of the pointer, not of the vector, so the log must outlive it.
  out->push_back("begin");
  co_await WaitSeconds{wait};
  out->push_back("after-wait");
  co_await WaitEndOfFrame{};
  out->push_back("end-of-frame");
  co_await WaitNextFrame{};
  out->push_back("next-frame");
}

Sequence Inner(std::vector<std::string>* out) {
  // At 1/60 s per frame this takes about 6 frames.
  co_await WaitSeconds{0.1f};
  out->push_back("inner");
}

Sequence Outer(std::vector<std::string>* out) {
  // Awaiting another sequence holds this one until the inner one has finished, so "inner" is
  // logged before "outer".
  co_await Inner(out);
  out->push_back("outer");
}

class Host : public Component {};
PLATFORM_REGISTER_TYPE(Host, "SequenceTestHost");

using SequenceTest = testing_support::EngineTest;

TEST_F(SequenceTest, FollowsScaledGameTime) {
  struct Case {
    float timeScale;
    float wait;
    // One less than the full count: 29 for a wait that ends on frame 30.
    int framesBefore;  // frames that must pass without the wait ending
  };
  // At 1/60 s per frame: 0.5 s is 30 frames; at half speed 60; at double speed 15.
  for (Case c : {Case{1.f, 0.5f, 29}, Case{0.5f, 0.5f, 59}, Case{2.f, 0.5f, 14}}) {
    SCOPED_TRACE(c.timeScale);
    engine->SetTimeScale(c.timeScale);
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    host->StartSequence(Steps(&log, c.wait));
    EXPECT_EQ(log, std::vector<std::string>{"begin"}) << "runs to the first wait at once";
    Frames(c.framesBefore);
    EXPECT_EQ(log.size(), 1u);
    // One frame would complete the count; the second allows for rounding in the summed time. If
    // the wait ends on the first, "next-frame" is logged too and the size is 4, otherwise it is 3,
    // hence the check for at least 3.
    Frames(2);
    EXPECT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], "after-wait");
    EXPECT_EQ(log[2], "end-of-frame") << "end of the same frame";
    Frames(1);
    EXPECT_EQ(log.back(), "next-frame");
    Destroy(host->gameObject());
    Frames(1);
  }
}

TEST_F(SequenceTest, PausedTimeStopsTheWait) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  bool fired = false;
  // 0.2 s is 12 frames at normal speed. The 100 paused frames add no game time, and 13 frames
  // afterwards leave one spare for rounding.
  host->StartSequence(Delay(0.2f, [&] { fired = true; }));
  engine->SetTimeScale(0);
  Frames(100);
  EXPECT_FALSE(fired);
  engine->SetTimeScale(1);
  Frames(13);
  EXPECT_TRUE(fired);
}

TEST_F(SequenceTest, EndsWithOwnerDestroyedOrDeactivated) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    auto* go = GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    int fired = 0;
    host->StartSequence(Delay(0.1f, [&] { ++fired; }));
    // On the second pass this also shows that the destroyed host left no sequence behind.
    EXPECT_EQ(engine->runningSequences(), 1u);
    if (destroy) Destroy(go);
    else go->SetActive(false);
    // Five times the 6 frames that the delay needs, so a sequence still alive would have fired.
    Frames(30);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(engine->runningSequences(), 0u);
    if (!destroy) {
      go->SetActive(true);
      Frames(30);
      EXPECT_EQ(fired, 0) << "a stopped sequence does not come back";
      Destroy(go);
      Frames(1);
    }
  }
}

TEST_F(SequenceTest, NestedSequencesAndStop) {
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<std::string> log;
  host->StartSequence(Outer(&log));
  Frames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));

  int fired = 0;
  // Both delays add to the same counter, so a final count of 1 shows that stopping by id ended one
  // and left the other running.
  int id = host->StartSequence(Delay(0.1f, [&] { ++fired; }));
  host->StartSequence(Delay(0.1f, [&] { ++fired; }));
  host->StopSequence(id);
  Frames(10);
  EXPECT_EQ(fired, 1);
  host->StartSequence(Delay(0.1f, [&] { ++fired; }));
  host->StopAllSequences();
  Frames(10);
  EXPECT_EQ(fired, 1);
}

TEST_F(SequenceTest, InactiveOwnerCannotStartOne) {
  auto* go = GameObject::Create("host");
  auto* host = go->AddComponent<Host>();
  go->SetActive(false);
  LogCapture log;
  // An id of 0 means that nothing was started. The null callback is harmless here because the
  // delay never runs out.
  EXPECT_EQ(host->StartSequence(Delay(0.1f, nullptr)), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
