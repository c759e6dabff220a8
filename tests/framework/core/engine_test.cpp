// Engine creation and its systems, the scene starter and global messages.
#include <gtest/gtest.h>

#include <functional>

#include "framework/core/engine.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using namespace Brindle::Core;

namespace {

// Points at the running fixture's call list. The fixtures set it in their constructors and null it
// in their destructors, because the list dies with the fixture and a later Note would write to
// freed memory.
std::vector<std::string>* g_calls = nullptr;
void Note(const std::string& s) {
  if (g_calls) g_calls->push_back(s);
}

// Records the order of the engine's callbacks and which systems can be looked up at each step. The
// init and start bodies stand below SystemB because their lookups name that class, which has to be
// declared first.
class SystemA : public platform::Component, public ISystem {
 public:
  void InitSystem(BrindleEngine* e) override;
  void StartSystem(BrindleEngine* e) override;
  void UpdateSystem(float) override { ++updates; }
  void OnChangeScene(int index) override { Note(name() + ".scene" + std::to_string(index)); }
  int updates = 0;
};
class SystemB : public SystemA {};  // also an A: lookups of A find the earlier one

void SystemA::InitSystem(BrindleEngine* e) {
  Note(name() + ".init sees A:" + (e->GetSystem<SystemA>(false) ? "y" : "n") + " B:" + (e->GetSystem<SystemB>(false) ? "y" : "n"));
}
void SystemA::StartSystem(BrindleEngine* e) {
  // Start notes the name of the A it found, not just its presence: SysB also satisfies a lookup of
  // A, and the name shows which of the two won.
  Note(name() + ".start sees A:" + (e->GetSystem<SystemA>(false) ? e->GetSystem<SystemA>(false)->name() : "-") +
       " B:" + (e->GetSystem<SystemB>(false) ? "y" : "n"));
}

// These strings are what the "type" fields in the fixture's JSON refer to, so both sides have to
// change together.
PLATFORM_REGISTER_TYPE(SystemA, "EngineTestSystemA");
PLATFORM_REGISTER_TYPE(SystemB, "EngineTestSystemB");

// No test adds this type to an engine or a starter, which makes it the sure miss for the lookup
// tests.
class Unused : public platform::Component, public ISystem {
 public:
  void InitSystem(BrindleEngine*) override {}
  void StartSystem(BrindleEngine*) override {}
  void UpdateSystem(float) override {}
  void OnChangeScene(int) override {}
};

// Both scenes embed this same object, so loading the second scene brings in a second engine. The
// order of the two templates is the order in which the systems are expected to start.
const char* kEngineObject = R"({"name": "BrindleEngine", "components": [
    {"type": "BrindleEngine", "m_systemTemplates": ["Startup/SysA", "Startup/SysB"]}]})";

// Writes the templates and scenes before a test body loads anything. The position in the build
// list is the scene's index, so MainMenu reports as scene0 and Gameplay as scene1.
class EngineSystems : public testing_support::EngineTest {
 protected:
  EngineSystems() {
    g_calls = &calls;
    WriteResource("Startup/SysA.json", R"({"name": "SysA", "components": [{"type": "EngineTestSystemA"}]})");
    WriteResource("Startup/SysB.json", R"({"name": "SysB", "components": [{"type": "EngineTestSystemB"}]})");
    WriteScene("build", R"({"scenes": ["MainMenu", "Gameplay", "Loading"]})");
    WriteScene("MainMenu", std::string(R"({"name": "MainMenu", "objects": [)") + kEngineObject + "]}");
    WriteScene("Gameplay", std::string(R"({"name": "Gameplay", "objects": [)") + kEngineObject + R"(, {"name": "Board"}]})");
    platform::Resources::InstallSceneLoader(*engine);
  }
  ~EngineSystems() override { g_calls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(EngineSystems, TwoPhaseStartInTemplateOrder) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  auto* be = BrindleEngine::Instance();
  ASSERT_NE(be, nullptr);
  EXPECT_EQ(BrindleEngine::FindInScene(), be);
  // A system can be found by others once its own init is over: SysA sees nothing, SysB sees A but
  // not itself. Every init precedes the first start, so in start both are visible. The scene
  // change is announced last.
  EXPECT_EQ(calls, (std::vector<std::string>{"SysA.init sees A:n B:n", "SysB.init sees A:y B:n", "SysA.start sees A:SysA B:y",
                                             "SysB.start sees A:SysA B:y", "SysA.scene0", "SysB.scene0"}));
  EXPECT_EQ(be->SystemCount(), 2u);
  // System objects hang below the engine's object and so share its lifetime across scene loads.
  EXPECT_EQ(be->GetSystem<SystemB>(false)->gameObject()->parent(), be->gameObject());
  Frames(3);
  // SysB inherits the counter, but the lookup of A returns SysA, so these are two separate
  // counters and both read 3 after three frames.
  EXPECT_EQ(be->GetSystem<SystemA>(false)->updates, 3);
  EXPECT_EQ(be->GetSystem<SystemB>(false)->updates, 3);
}

TEST_F(EngineSystems, SecondEngineDestroysItselfAndFirstSurvivesSceneLoads) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  // Held as a Ref so the check after the scene load can tell whether the engine is still alive
  // before it is dereferenced.
  platform::Ref<BrindleEngine> first(BrindleEngine::Instance());
  // Drops the startup notes, leaving just what the scene change adds.
  calls.clear();
  engine->LoadScene("Gameplay");
  // LoadScene, unlike LoadSceneNow, is followed by frames here, so that the load and the removal
  // of Gameplay's own engine can both take place before the checks.
  Frames(2);
  ASSERT_TRUE(first);
  EXPECT_EQ(BrindleEngine::Instance(), first.get());
  EXPECT_EQ(calls, (std::vector<std::string>{"SysA.scene1", "SysB.scene1"}));  // no second set of systems
  // Gameplay carries an engine object of its own; a count of 2 would mean the duplicate stayed.
  int engines = 0;
  for (auto* r : engine->roots())
    if (r->GetComponent<BrindleEngine>()) ++engines;
  EXPECT_EQ(engines, 1);
  EXPECT_EQ(first->SystemCount(), 2u);
  // Board exists in Gameplay alone, which proves the new scene was loaded and the single engine is
  // not the result of a failed load.
  EXPECT_NE(engine->Find("Board"), nullptr);
}

TEST_F(EngineSystems, LookupMissesLogOnlyWhenAsked) {
  ASSERT_TRUE(engine->LoadSceneNow("MainMenu"));
  // The capture begins after the load, so startup messages cannot disturb the counts.
  platform::LogCapture log;
  EXPECT_EQ(BrindleEngine::Instance()->GetSystem<Unused>(false), nullptr);
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(BrindleEngine::Instance()->GetSystem<Unused>(true), nullptr);
  ASSERT_EQ(log.Count(platform::LogLevel::Error), 1);
  // The message is checked in two pieces, which leaves open how the type name is prefixed between
  // them.
  EXPECT_TRUE(log.Contains("cant find system "));
  EXPECT_TRUE(log.Contains("Unused in the BrindleEngine"));
}

TEST_F(EngineSystems, TemplateWithoutSystemIsSkipped) {
  WriteResource("Startup/Empty.json", R"({"name": "Empty"})");
  platform::LogCapture log;
  // Built detached so that the template list is filled in before AddRoot brings the engine to life
  // and the list is read.
  auto root = platform::GameObject::CreateDetached("BrindleEngine");
  root->AddComponent<BrindleEngine>()->m_systemTemplates = {"Startup/Empty", "Startup/SysA"};
  auto* live = engine->AddRoot(std::move(root));
  // The empty template costs a log line but does not stop the list: SysA after it is still
  // created, hence one system.
  EXPECT_EQ(live->GetComponent<BrindleEngine>()->SystemCount(), 1u);
  EXPECT_TRUE(log.Contains("system template Startup/Empty has no system"));
}

// ---- scene starter

class Controller : public platform::Component, public ISceneController {
 public:
  // The note goes out before the starter is stored, and the object's name in it tells the
  // controllers apart in the shared list.
  void InitSceneController(ISceneStarter* s) override {
    Note(name() + ".init");
    starter = s;
  }
  void StartSceneController(ISceneStarter*) override { Note(name() + ".start"); }
  void UpdateSceneController(float) override { ++updates; }
  ISceneStarter* starter = nullptr;
  int updates = 0;
};
// A distinct type that is still a Controller, so a lookup by the base type has two candidates.
class OtherController : public Controller {};

// Shares the g_calls arrangement of EngineSystems but writes no scenes, as these tests build their
// objects by hand.
class StarterTest : public testing_support::EngineTest {
 protected:
  StarterTest() { g_calls = &calls; }
  ~StarterTest() override { g_calls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(StarterTest, ControllersDeduplicatedTwoPassesAndUpdated) {
  platform::LogCapture log;
  auto root = platform::GameObject::CreateDetached("scene");
  auto* a = root->AdoptChild(platform::GameObject::CreateDetached("a"));
  auto* ca = a->AddComponent<Controller>();
  auto* b = root->AdoptChild(platform::GameObject::CreateDetached("b"));
  b->AddComponent<OtherController>();
  auto* plain = root->AdoptChild(platform::GameObject::CreateDetached("plain"));
  auto* st = root->AddComponent<SceneStarter>();
  // The list holds a twice and an object without a controller. The repeat is dropped and plain is
  // logged and passed over, leaving two controllers in list order.
  st->m_sceneControllerObjs = {a, plain, b, a};
  engine->AddRoot(std::move(root));
  Frames(2);
  // Both inits come before the first start, so a controller may count on the others being
  // initialised when it starts.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.init", "b.init", "a.start", "b.start"}));
  EXPECT_TRUE(log.Contains("scene controller objects plain (GameObject) is not a scene controller"));
  // Two frames give 2 updates, not 4: the double listing does not lead to double updates.
  EXPECT_EQ(ca->updates, 2);
  EXPECT_EQ(st->Controllers().size(), 2u);
  EXPECT_EQ(st->GetController<OtherController>(false)->name(), "b");
  // The controller on b is a Controller as well; the earlier entry, a, wins.
  EXPECT_EQ(st->GetController<Controller>(false), ca);
  EXPECT_EQ(st->Engine(), nullptr);  // no engine in this scene
  // Removes the line about plain so the next checks see just the failed lookup.
  log.Clear();
  EXPECT_EQ(st->GetController<Unused>(true), nullptr);
  EXPECT_TRUE(log.Contains("cant find controller "));
  EXPECT_TRUE(log.Contains(" in ISceneStarter"));
  // One frame lets the destruction take effect. Afterwards the lookup has to answer null, not hand
  // out a pointer to the dead controller.
  platform::Destroy(b);
  Frames(1);
  EXPECT_EQ(st->GetController<OtherController>(false), nullptr);
}

// ---- messages

struct Ping {
  // Tells broadcasts apart, so a test can see which of them an observer received.
  int n;
};
struct Pong {};
struct PingObserver : IObserverOf<Ping> {
  std::vector<int> got;
  void ReceiveMessage(const Ping& p) override { got.push_back(p.n); }
};
// Observes two message types at once, showing that the type of the message picks the overload that
// runs.
struct BothObserver : IObserverOf<Ping>, IObserverOf<Pong> {
  int pings = 0, pongs = 0;
  void ReceiveMessage(const Ping&) override { ++pings; }
  void ReceiveMessage(const Pong&) override { ++pongs; }
};

TEST(Messenger, TypedDeliveryOncePerObserver) {
  CMessenger m;
  PingObserver p;
  BothObserver both;
  m.AddObserver(&p);
  // Adding the same observer again has no effect: the count stays at 2 and Ping{4} arrives once.
  m.AddObserver(&p);
  m.AddObserver(&both);
  EXPECT_EQ(m.Count(), 2u);
  m.BroadcastMessage(Ping{4});
  m.BroadcastMessage(Pong{});
  m.BroadcastMessage(3.5);  // nobody handles it
  EXPECT_EQ(p.got, std::vector<int>{4});
  EXPECT_EQ(both.pings, 1);
  EXPECT_EQ(both.pongs, 1);
  EXPECT_TRUE(m.RemoveObserver(&p));
  EXPECT_FALSE(m.RemoveObserver(&p));
  // Reaches both but not p, whose list stays at one entry. That makes two pings for both, and
  // Ping{6} after Clear adds none.
  m.BroadcastMessage(Ping{5});
  EXPECT_EQ(p.got.size(), 1u);
  m.Clear();
  m.BroadcastMessage(Ping{6});
  EXPECT_EQ(both.pings, 2);
}

// Observers that join or leave while a message goes round: one that left hears no more of it,
// one that joined hears the next message, and the list is tidy afterwards.
TEST(Messenger, ObserversJoiningOrLeavingDuringABroadcast) {
  // Runs a callback from inside delivery, so the observer list changes while it is being walked.
  // The count goes up first, so an actor that removes itself still counts that message.
  struct Actor : IObserverOf<Ping> {
    std::function<void()> act;
    int heard = 0;
    void ReceiveMessage(const Ping&) override {
      ++heard;
      if (act) act();
    }
  };
  CMessenger m;
  Actor first, leaver, late, self;
  // The order of adding matters: first has its turn before leaver, so leaver is already removed
  // when its turn would come.
  m.AddObserver(&first);
  m.AddObserver(&self);
  m.AddObserver(&leaver);
  first.act = [&] {
    m.RemoveObserver(&leaver);
    m.AddObserver(&late);
  };
  self.act = [&] { m.RemoveObserver(&self); };
  m.BroadcastMessage(Ping{1});
  EXPECT_EQ(first.heard, 1);
  EXPECT_EQ(self.heard, 1);
  EXPECT_EQ(leaver.heard, 0);
  EXPECT_EQ(late.heard, 0);
  EXPECT_EQ(m.Count(), 2u);  // first and late
  // Without this, the second round would call AddObserver for late and remove leaver all over
  // again.
  first.act = nullptr;
  m.BroadcastMessage(Ping{2});
  EXPECT_EQ(first.heard, 2);
  EXPECT_EQ(late.heard, 1);
  EXPECT_EQ(self.heard, 1);
  // Clearing from inside a broadcast silences the rest of it.
  first.act = [&] { m.Clear(); };
  // first is served before late, so its Clear takes effect before late's turn and late stays at 1.
  m.BroadcastMessage(Ping{3});
  EXPECT_EQ(late.heard, 1);
  EXPECT_EQ(m.Count(), 0u);
}

TEST_F(StarterTest, EngineRelaysGlobalEvents) {
  auto root = platform::GameObject::CreateDetached("BrindleEngine");
  // No templates are set, so this engine has no systems; relaying messages does not depend on
  // them.
  root->AddComponent<BrindleEngine>();
  auto* be = engine->AddRoot(std::move(root))->GetComponent<BrindleEngine>();
  PingObserver p;
  be->AddGlobalObserver(&p);
  be->BroadcastGlobalEvent(Ping{9});
  // Ping{10} is sent after this removal, so just the 9 may be in the list.
  be->RemoveGlobalObserver(&p);
  be->BroadcastGlobalEvent(Ping{10});
  EXPECT_EQ(p.got, std::vector<int>{9});
}

}  // namespace

namespace {

// Reads the real content folder instead of files written by the test, so it fails when a shipped
// template is renamed without updating the engine's list.
class ShippedStartup : public testing_support::EngineTest {};

TEST_F(ShippedStartup, EngineTemplateNamesExistingSystemTemplates) {
  platform::Resources::SetContentRoot(testing_support::SourceDir() + "/content");
  const platform::GameObject* t = platform::Resources::LoadTemplate("Startup/BrindleEngine");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name(), BrindleEngine::kObjectName);
  // The template is inspected as data and not added to the engine.
  auto* be = t->GetComponent<BrindleEngine>();
  ASSERT_NE(be, nullptr);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(be->m_systemTemplates.empty());
  for (auto& path : be->m_systemTemplates) EXPECT_TRUE(platform::Resources::Locate(path, {".json"})) << path;
}

}  // namespace
