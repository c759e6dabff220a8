// Who the engine steps each frame: only components that have per-frame work, in hierarchy order,
// with changes to the tree during the frame and during activation handled without skipping or
// repeating anyone.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/test_support.h"

using namespace platform;

namespace {

std::vector<std::string>* g_log = nullptr;
void Note(const Component* c, const char* what) {
  if (g_log) g_log->push_back(c->gameObject()->name() + "." + what);
}

class Idle : public Component {};
class Stepper : public Component {
 public:
  std::function<void(Stepper&)> onUpdate;
  int updates = 0;

 protected:
  void Update(float) override {
    ++updates;
    Note(this, "Update");
    if (onUpdate) onUpdate(*this);
  }
};
class StepperChild : public Stepper {};  // inherits the override
class PrivateStepper : public Component {
  void Update(float) override { Note(this, "Update"); }
};
class FinalIdle final : public Component {};

PLATFORM_REGISTER_TYPE(Idle, "FrameStepsIdle");
PLATFORM_REGISTER_TYPE(Stepper, "FrameStepsStepper");

struct Hooks : public Component {
  std::function<void(Hooks&)> onAwake, onEnable;

 protected:
  void Awake() override {
    Note(this, "Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override {
    Note(this, "OnEnable");
    if (onEnable) onEnable(*this);
  }
  void OnDisable() override { Note(this, "OnDisable"); }
};

class FrameStepsTest : public testing_support::EngineTest {
 protected:
  FrameStepsTest() { g_log = &log; }
  ~FrameStepsTest() override { g_log = nullptr; }
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

TEST_F(FrameStepsTest, OnlyComponentsWithTheirOwnUpdateAreStepped) {
  auto* g = GameObject::Create("g");
  struct Case {
    Component* c;
    bool steps;
  } cases[] = {
      {g->AddComponent<Idle>(), false},
      {g->AddComponent<Stepper>(), true},
      {g->AddComponent<StepperChild>(), true},
      {g->AddComponent<PrivateStepper>(), true},  // cannot be looked at: counts as stepping
      {g->AddComponent<FinalIdle>(), true},       // likewise
      {g->AddComponentByName("FrameStepsIdle"), false},
      {g->AddComponentByName("FrameStepsStepper"), true},
      {g->AddComponent(std::make_unique<Idle>()), true},  // made without its type: assumed to step
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].c->wantsUpdate(), cases[i].steps) << "case " << i;
  static_assert(!detail::OverridesUpdate<Idle>() && detail::OverridesUpdate<Stepper>() && detail::OverridesUpdate<StepperChild>());
}

TEST_F(FrameStepsTest, AComponentSwitchesItsStepOffAndOn) {
  auto* s = GameObject::Create("g")->AddComponent<Stepper>();
  Frames(2);
  EXPECT_EQ(s->updates, 2);
  s->SetWantsUpdate(false);
  Frames(3);
  EXPECT_EQ(s->updates, 2);
  EXPECT_FALSE(s->wantsUpdate());
  s->SetWantsUpdate(true);
  Frames(1);
  EXPECT_EQ(s->updates, 3);
  // Switching off from inside its own step takes effect for the rest of the frame at once.
  auto* a = GameObject::Create("a")->AddComponent<Stepper>();
  auto* b = GameObject::Create("b")->AddComponent<Stepper>();
  a->onUpdate = [&](Stepper&) { b->SetWantsUpdate(false); };
  Frames(1);
  EXPECT_EQ(b->updates, 0);
}

TEST_F(FrameStepsTest, StepsInHierarchyOrderAndFollowChangesToTheTree) {
  auto* root = GameObject::Create("root");
  auto* x = GameObject::Create("x", root);
  auto* y = GameObject::Create("y", root);
  auto* z = GameObject::Create("z", root);
  root->AddComponent<Stepper>();
  root->AddComponent<Idle>();
  Stepper* sx = x->AddComponent<Stepper>();
  y->AddComponent<Stepper>();
  z->AddComponent<Stepper>();
  GameObject::Create("x1", x)->AddComponent<Stepper>();
  Frames(1);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"root.Update", "x.Update", "x1.Update", "y.Update", "z.Update"}));

  // During a frame: a destroyed later sibling is not stepped, a new object waits for its Start,
  // a disabled one is skipped, a re-enabled one waits for the next frame.
  y->GetComponent<Stepper>()->SetEnabled(false);
  sx->onUpdate = [&](Stepper& self) {
    Destroy(z);
    GameObject::Create("w", root)->AddComponent<Stepper>();
    y->GetComponent<Stepper>()->SetEnabled(true);
    self.onUpdate = nullptr;
  };
  Frames(1);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"root.Update", "x.Update", "x1.Update"}));
  Frames(1);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"root.Update", "x.Update", "x1.Update", "y.Update", "w.Update"}));

  // Reordering and reparenting show in the next frame's order.
  y->SetAsFirstSibling();
  x->SetActive(false);
  Frames(1);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"root.Update", "y.Update", "w.Update"}));
  x->SetActive(true);
  x->SetParent(nullptr);
  Frames(1);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"root.Update", "y.Update", "w.Update", "x.Update", "x1.Update"}));
}

// Activation runs each hook once for everything that was there, even when a hook reorders its
// siblings, destroys one that has not run yet or adds components.
TEST_F(FrameStepsTest, ActivationVisitsEachOnceWhileHooksChangeTheTree) {
  auto tree = GameObject::CreateDetached("p");
  GameObject* p = tree.get();
  auto* a = p->AddComponent<Hooks>();
  auto* b = p->AddComponent<Hooks>();
  p->AddComponent<Hooks>();
  for (const char* n : {"k1", "k2", "k3"}) p->AdoptChild(GameObject::CreateDetached(n))->AddComponent<Hooks>();
  // p's first component destroys the second before it wakes and adds a fourth.
  a->onAwake = [&](Hooks& self) {
    Destroy(b);
    self.gameObject()->AddComponent<Idle>();
  };
  // k1 moves itself to the end when it is enabled, as a "bring to front" does.
  p->FindChild("k1")->GetComponent<Hooks>()->onEnable = [](Hooks& self) { self.gameObject()->SetAsLastSibling(); };
  engine->AddRoot(std::move(tree));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Awake", "p.OnEnable", "k1.Awake", "k1.OnEnable",
                                                 "k2.Awake", "k2.OnEnable", "k3.Awake", "k3.OnEnable"}));
  EXPECT_EQ(p->componentCount(), 3u);

  // Deactivation likewise: k2 disabling moves k3 first; k1 (now last) still hears it.
  p->FindChild("k2")->GetComponent<Hooks>()->onEnable = nullptr;
  struct MoveOnDisable : Hooks {
    void OnDisable() override {
      Hooks::OnDisable();
      gameObject()->parent()->FindChild("k3")->SetAsFirstSibling();
    }
  };
  p->FindChild("k2")->AddComponent<MoveOnDisable>();
  TakeLog();
  p->SetActive(false);
  auto got = TakeLog();
  for (const char* n : {"k1", "k3"}) EXPECT_EQ(std::count(got.begin(), got.end(), std::string(n) + ".OnDisable"), 1) << n;
  EXPECT_EQ(std::count(got.begin(), got.end(), "k2.OnDisable"), 2);  // two Hooks on k2
  EXPECT_EQ(std::count(got.begin(), got.end(), "p.OnDisable"), 2);
}

}  // namespace
