// Hook order, activation, per-frame stepping, destroy and Ref semantics of scene objects.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/methods.h"
#include "platform/core/single_instance.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Points at the running fixture's list and is null otherwise, so a hook that runs outside a
// fixture's life is not recorded.
std::vector<std::string>* g_events = nullptr;

// Records every hook as "<object>.<Hook>".
class Recorder : public Component {
 public:
  int updates = 0;
  float lastDt = 0;

 protected:
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void Update(float dt) override {
    ++updates;
    lastDt = dt;
    Note("Update");
  }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }

 private:
  void Note(const char* hook) {
    // The name is read when the hook runs, so the object must still be readable even in OnDestroy.
    if (g_events) g_events->push_back(gameObject()->name() + "." + hook);
  }
};

// Creates a child with a recorder during its own Awake, as global services do.
class Spawner : public Component {
 protected:
  void Awake() override {
    auto* child = GameObject::Create("spawned", gameObject());
    child->AddComponent<Recorder>();
  }
};

PLATFORM_REGISTER_TYPE(Recorder, "LifecycleRecorder");
PLATFORM_REGISTER_TYPE(Spawner, "LifecycleSpawner");

class LifecycleTest : public testing_support::EngineTest {
 protected:
  LifecycleTest() { g_events = &events; }
  // Cleared before the list and the base fixture go, so hooks run by the engine's teardown cannot
  // write into a destroyed vector.
  ~LifecycleTest() override { g_events = nullptr; }
  // Keeps the order of the events. The dot stops a hook's name from matching the tail of a longer
  // one, as "Destroy" would in "OnDestroy".
  std::vector<std::string> Only(const std::string& hook) const {
    std::vector<std::string> out;
    for (auto& e : events)
      if (e.ends_with("." + hook)) out.push_back(e);
    return out;
  }
  // Gives the first occurrence, or -1 when there is none. As -1 is less than any real index, a
  // test that expects one event before another must also make sure that the earlier one happened.
  int IndexOf(const std::string& e) const {
    auto it = std::find(events.begin(), events.end(), e);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
  }
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, AwakeAtCreationStartBeforeFirstUpdate) {
  auto* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  // The object is already active, so both hooks run inside AddComponent; Start waits for the next
  // frame.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
  Frames(2);
  EXPECT_EQ(r->updates, 3);
  EXPECT_FLOAT_EQ(r->lastDt, 1.f / 60.f);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationParentsFirst) {
  auto* parent = GameObject::Create("p");
  // Switched off before any recorder is added; on an active object AddComponent would run Awake
  // straight away.
  parent->SetActive(false);
  parent->AddComponent<Recorder>();
  auto* child = GameObject::Create("c", parent);
  child->AddComponent<Recorder>();
  Frames(3);
  EXPECT_TRUE(events.empty()) << "no hook may run while inactive in the hierarchy";

  parent->SetActive(true);
  // Activation runs the creation hooks at once, parent before child.
  EXPECT_EQ(Only("Awake"), (std::vector<std::string>{"p.Awake", "c.Awake"}));
  EXPECT_TRUE(Only("Start").empty());
  Frames(1);
  EXPECT_EQ(Only("Start"), (std::vector<std::string>{"p.Start", "c.Start"}));
  // The frame runs Start for the whole tree and only then Update, so even the child's Start comes
  // before the parent's Update.
  EXPECT_LT(IndexOf("c.Start"), IndexOf("p.Update")) << "all starts before any update";
}

TEST_F(LifecycleTest, NoUpdateWhileInactiveInHierarchyAndResumeAfter) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent);
  auto* r = child->AddComponent<Recorder>();
  Frames(2);
  ASSERT_EQ(r->updates, 2);
  parent->SetActive(false);
  // The child's own switch is untouched; only the state that takes its ancestors into account
  // changes.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  Frames(5);
  EXPECT_EQ(r->updates, 2);
  EXPECT_EQ(Only("OnDisable"), (std::vector<std::string>{"c.OnDisable"}));
  parent->SetActive(true);
  Frames(1);
  // Two updates before the pause plus one after it: the five inactive frames are not made up for.
  EXPECT_EQ(r->updates, 3);
  EXPECT_EQ(Only("Awake").size(), 1u) << "creation hook runs once only";
  EXPECT_EQ(Only("Start").size(), 1u);

  r->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(r->updates, 3) << "a disabled component gets no per-frame hook";
}

TEST_F(LifecycleTest, TemplateInstantiationRunsAllAwakesBeforeAnyStart) {
  auto tmpl = GameObject::CreateDetached("root");
  tmpl->AddComponent<Recorder>();
  auto a = GameObject::CreateDetached("a");
  a->AddComponent<Recorder>();
  // Added after a's Recorder, so that a.Awake is logged before the Spawner creates its child.
  a->AddComponent<Spawner>();
  tmpl->AdoptChild(std::move(a));
  auto b = GameObject::CreateDetached("b");
  b->AddComponent<Recorder>();
  tmpl->AdoptChild(std::move(b));
  Frames(1);
  EXPECT_TRUE(events.empty()) << "a detached template is inert";

  Instantiate(tmpl.get());
  Frames(1);
  auto firstStart = IndexOf("root.Start");
  // Makes sure that Start ran at all; with -1 here the comparisons below would fail without
  // showing why.
  ASSERT_GE(firstStart, 0);
  for (auto& aw : Only("Awake")) EXPECT_LT(IndexOf(aw), firstStart) << aw;
  // The spawned child wakes between a and b, since it is created while a is waking and the walk
  // has not reached b yet.
  EXPECT_EQ(Only("Awake"), (std::vector<std::string>{"root.Awake", "a.Awake", "spawned.Awake", "b.Awake"}));
  // One each for root, a, spawned and b: the child made during activation is stepped in the same
  // first frame, and the template adds none.
  EXPECT_EQ(Only("Update").size(), 4u);
}

TEST_F(LifecycleTest, DestroyIsDeferredButRefsReadAbsentAtOnce) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent);
  auto* r = child->AddComponent<Recorder>();
  Ref<GameObject> refParent(parent), refChild(child);
  Ref<Recorder> refComp(r);
  Frames(1);

  // Only the parent is destroyed, yet handles to its child and to the child's component read as
  // absent too.
  Destroy(parent);
  EXPECT_FALSE(refParent);
  EXPECT_FALSE(refChild);
  EXPECT_FALSE(refComp);
  EXPECT_TRUE(Only("OnDestroy").empty()) << "destruction hook waits for the end of the frame";
  EXPECT_EQ(engine->Find("p"), nullptr);
  EXPECT_EQ(child->name(), "c") << "memory stays valid until the end of the frame";
  Frames(1);
  // One entry only, because p carries no recorder.
  EXPECT_EQ(Only("OnDestroy"), (std::vector<std::string>{"c.OnDestroy"}));
  EXPECT_EQ(r == nullptr, false);
}

TEST_F(LifecycleTest, DestroyComponentOnly) {
  auto* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  Frames(1);
  Destroy(r);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  Frames(1);
  EXPECT_EQ(Only("OnDestroy").size(), 1u);
  // The one update is from the frame before Destroy; the second frame does not step the component.
  EXPECT_EQ(Only("Update").size(), 1u);
}

TEST_F(LifecycleTest, SiblingOrder) {
  auto* p = GameObject::Create("p");
  for (const char* n : {"a", "b", "c", "d"}) GameObject::Create(n, p);
  auto names = [&] {
    std::string s;
    for (auto* c : p->children()) s += c->name();
    return s;
  };
  p->FindChild("a")->SetAsLastSibling();
  EXPECT_EQ(names(), "bcda");
  p->FindChild("d")->SetAsFirstSibling();
  EXPECT_EQ(names(), "dbca");
  // The index counts places after the object has been taken out: "dbca" without a is "dbc", and
  // inserting at 1 gives "dabc".
  p->FindChild("a")->SetSiblingIndex(1);
  EXPECT_EQ(names(), "dabc");
  EXPECT_EQ(p->FindChild("c")->GetSiblingIndex(), 3);
  // An index past the end means the last place, so "dabc" becomes "dacb".
  p->FindChild("b")->SetSiblingIndex(99);
  EXPECT_EQ(names(), "dacb");
}

TEST_F(LifecycleTest, FindByPathReachesTheActiveOneOfSameNamedObjects) {
  // Two roots and two children of one name: the first of each is inactive.
  auto* hidden = GameObject::Create("Canvas");
  // The inner call runs first and makes the Panel, which then becomes the parent of this Back.
  GameObject::Create("Back", GameObject::Create("Panel", hidden));
  hidden->SetActive(false);
  auto* canvas = GameObject::Create("Canvas");
  auto* spent = GameObject::Create("Panel", canvas);
  auto* spentBack = GameObject::Create("Back", spent);
  spent->SetActive(false);
  auto* panel = GameObject::Create("Panel", canvas);
  auto* asleep = GameObject::Create("Back", panel);
  asleep->SetActive(false);
  auto* back = GameObject::Create("Back", panel);
  struct Case {
    const char* path;
    GameObject* found;
  };
  // Empty and "." segments are skipped, and a bare name also finds an object that is not a root.
  // Canvas/Panel/Back has to pass over the hidden Canvas, the spent Panel and the sleeping Back to
  // reach the active one.
  for (const Case& c : {Case{"Canvas/Panel/Back", back}, Case{"Canvas/Panel", panel}, Case{"Canvas/./Panel//Back", back},
                        Case{"Canvas/Panel/Missing", nullptr}, Case{"Back", back}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(engine->Find(c.path), c.found);
  }
  back->SetActive(false);
  EXPECT_EQ(engine->Find("Canvas/Panel/Back"), nullptr) << "only active objects are found";
  // Its Back was never switched off itself, so activating the Panel is enough to make it the one
  // that is found.
  spent->SetActive(true);
  EXPECT_EQ(engine->Find("Canvas/Panel/Back"), spentBack);
}

TEST_F(LifecycleTest, ReparentingIntoInactiveBranchDisablesAndBack) {
  auto* on = GameObject::Create("on");
  auto* off = GameObject::Create("off");
  off->SetActive(false);
  auto* c = GameObject::Create("c", on);
  auto* r = c->AddComponent<Recorder>();
  Frames(1);
  c->SetParent(off);
  EXPECT_FALSE(c->activeInHierarchy());
  Frames(2);
  EXPECT_EQ(r->updates, 1);
  // Without a parent the object becomes a root, so the inactive branch no longer holds it back and
  // its updates go from 1 to 2.
  c->SetParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
  Frames(1);
  EXPECT_EQ(r->updates, 2);
}

}  // namespace

// ---- methods callable by name ----------------------------------------------------------------

namespace {

class Door : public Component {
 public:
  std::vector<std::string> log;
  void Open() { log.push_back("open"); }
  void Say(const std::string& s) { log.push_back(s); }
  void Turn(int n) { log.push_back("turn " + std::to_string(n)); }
};
PLATFORM_REGISTER_TYPE(Door, "MethodsDoor");
PLATFORM_METHOD(Door, Open);
PLATFORM_METHOD(Door, Say);
PLATFORM_METHOD(Door, Turn);

// Registered but without methods, so a call by name on it has nothing to reach.
class Wall : public Component {};
PLATFORM_REGISTER_TYPE(Wall, "MethodsWall");

// A type that inherits Door's methods and has an Open of its own, and an unrelated type with
// the same method name: each call reaches its target's own method.
class TrapDoor : public Door {
 public:
  // Hides Door's Open rather than overriding it, as that one is not virtual. A call through a Door
  // pointer would run Door's version, so a call by name must go by the target's real type.
  void Open() { log.push_back("trap open"); }
};
PLATFORM_REGISTER_TYPE(TrapDoor, "MethodsTrapDoor");
PLATFORM_METHOD(TrapDoor, Open);

class Chest : public Component {
 public:
  int opened = 0;
  void Open() { ++opened; }
};
PLATFORM_REGISTER_TYPE(Chest, "MethodsChest");
PLATFORM_METHOD(Chest, Open);

using MethodsTest = testing_support::EngineTest;

TEST_F(MethodsTest, ContentCallsReachRegisteredMethods) {
  auto* go = GameObject::Create("door");
  auto* door = go->AddComponent<Door>();
  auto* wall = go->AddComponent<Wall>();
  std::vector<PersistentCall> calls(3);
  calls[0].target = door;
  calls[0].method = "Open";
  calls[1].target = door;
  calls[1].method = "Say";
  // Each method takes the argument that fits its parameter: Say the string, Turn the integer, and
  // Open none.
  calls[1].args.stringArg = "creak";
  calls[2].target = door;
  calls[2].method = "Turn";
  calls[2].args.intArg = 3;
  for (auto& c : calls) c.Invoke();
  EXPECT_EQ(door->log, (std::vector<std::string>{"open", "creak", "turn 3"}));

  LogCapture log;
  EXPECT_FALSE(Methods::Call(wall, "Open")) << "a method of another type does not fit";
  EXPECT_FALSE(Methods::Call(door, "Close"));
  // One error for each of the two failed calls.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  Destroy(door);
  // The count of errors stays at 2, so skipping is silent, unlike a call to an unknown method.
  calls[0].Invoke();  // a destroyed target is skipped
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(MethodsTest, SameNameOnSeveralTypesAndInheritedMethods) {
  auto* go = GameObject::Create("room");
  auto* trap = go->AddComponent<TrapDoor>();
  auto* chest = go->AddComponent<Chest>();
  auto* door = go->AddComponent<Door>();
  LogCapture log;
  // Twice each: the second call goes through the remembered resolution.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Methods::Call(trap, "Open"));
    // Say is registered for Door only and is found through TrapDoor's base.
    EXPECT_TRUE(Methods::Call(trap, "Say", MethodArgs{.stringArg = "inherited"}));
    EXPECT_TRUE(Methods::Call(chest, "Open"));
    EXPECT_TRUE(Methods::Call(door, "Open"));
    EXPECT_FALSE(Methods::Call(chest, "Say"));
  }
  EXPECT_EQ(trap->log, (std::vector<std::string>{"trap open", "inherited", "trap open", "inherited"}));
  EXPECT_EQ(door->log, (std::vector<std::string>{"open", "open"}));
  EXPECT_EQ(chest->opened, 2);
  // Only Chest's missing Say fails, once in each pass, so a remembered failure is still reported.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace

// ---- single-instance services ----------------------------------------------------------------

namespace {

class Service : public Component {
 public:
  static inline Service* Instance = nullptr;
  bool took = false;
  void Awake() override { took = BecomeSingleInstance(Instance, this); }
  void OnDestroy() override {
    // Only the holder clears the place; otherwise the end of a refused copy would also drop the
    // first service.
    if (Instance == this) Instance = nullptr;
  }
};
PLATFORM_REGISTER_TYPE(Service, "SingleInstanceService");

using SingleInstanceTest = testing_support::EngineTest;

TEST_F(SingleInstanceTest, TheFirstTakesThePlaceALaterCopyDestroysItsObject) {
  auto* first = GameObject::Create("first")->AddComponent<Service>();
  // Held by a handle, since the object is destroyed during the test and a raw pointer could not
  // tell.
  Ref<GameObject> second(GameObject::Create("second"));
  auto* copy = second->AddComponent<Service>();
  EXPECT_TRUE(first->took);
  // Still readable here, because the copy's object lives until the end of the frame.
  EXPECT_FALSE(copy->took);
  EXPECT_EQ(Service::Instance, first);
  Frames(1);
  EXPECT_FALSE(second) << "the copy's object is gone";
  Destroy(first->gameObject());
  // The place is freed in OnDestroy, which waits for the end of a frame, so a frame must pass
  // before the check.
  Frames(1);
  EXPECT_EQ(Service::Instance, nullptr);
  auto* next = GameObject::Create("next")->AddComponent<Service>();
  EXPECT_TRUE(next->took) << "the place is free again";
  EXPECT_EQ(Service::Instance, next);
}

}  // namespace
