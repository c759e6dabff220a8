#include "platform/core/engine.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"

namespace platform {

namespace {
Engine* g_engine = nullptr;
}

int CurrentFrame() { return g_engine ? g_engine->frameCount() : 0; }

Engine::Engine() {
  if (g_engine) Log::Error("Engine: a second engine replaces the first");
  g_engine = this;
  AddPhase(phase::Update, [this](float dt) { UpdateComponents(dt); });
  AddPhase(phase::Sequences, [this](float) { StepSequences(false); });
  AddPhase(phase::EndOfFrame, [this](float) { StepSequences(true); });
  AddPhase(phase::Destroy, [this](float) { FlushDestroys(); });
  AddPhase(phase::SceneLoad, [this](float) {
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    DoSceneLoad(name);
  });
}

Engine::~Engine() {
  Clear();
  if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Get() {
  if (!g_engine) {
    Log::Error("Engine: used before one was created");
    std::abort();
  }
  return *g_engine;
}
Engine* Engine::TryGet() { return g_engine; }
bool Engine::CalmMotionNow() { return g_engine && g_engine->calmMotion(); }

int Engine::AddPhase(int order, std::function<void(float)> step) {
  int id = nextId_++;
  PhaseEntry e{id, order, std::move(step)};
  auto it = std::upper_bound(phases_.begin(), phases_.end(), order, [](int o, const PhaseEntry& p) { return o < p.order; });
  phases_.insert(it, std::move(e));
  return id;
}

void Engine::RemovePhase(int id) {
  std::erase_if(phases_, [&](const PhaseEntry& p) { return p.id == id; });
}

void Engine::Step(float dt) {
  if (dt < 0) {
    if (fixedDt_ > 0) {
      dt = fixedDt_;
    } else {
      auto now = std::chrono::steady_clock::now();
      dt = hasLastFrame_ ? std::chrono::duration<float>(now - lastFrame_).count() : 1.f / 60.f;
      lastFrame_ = now;
      hasLastFrame_ = true;
      dt = std::min(dt, 0.1f);  // a stall (debugger, window drag) is not a leap in game time
    }
  }
  ++frameCount_;
  unscaledDt_ = dt;
  dt_ = suspended() ? 0.f : dt * timeScale_;
  time_ += dt_;
  unscaledTime_ += unscaledDt_;
  // Phases may be added or removed while stepping. Each runs once, in order; one added during
  // the frame runs in it too when it comes after the phase now running (a service created by
  // the first per-frame hook that uses it steps in that same frame).
  std::vector<int> ran;
  int current = std::numeric_limits<int>::min();
  for (;;) {
    auto it = std::find_if(phases_.begin(), phases_.end(), [&](const PhaseEntry& p) {
      return p.order >= current && std::find(ran.begin(), ran.end(), p.id) == ran.end();
    });
    if (it == phases_.end()) break;
    current = it->order;
    ran.push_back(it->id);
    auto fn = it->step;  // the phase may remove itself
    fn(dt_);
  }
}

void Engine::RunFor(float seconds) {
  float end = unscaledTime_ + seconds;
  while (unscaledTime_ + 1e-6f < end) Step();
}

// ---- per-frame hooks -----------------------------------------------------------------------

void Engine::UpdateComponents(float dt) {
  // First-activation hooks of everything that became active, before any per-frame hook.
  for (int pass = 0; pass < 16 && !pendingStarts_.empty(); ++pass) {
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    bool ranAny = false;
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->started_) continue;
      if (!c->isActiveAndEnabled()) {
        pendingStarts_.push_back(r);  // waits for its object to become active
        continue;
      }
      c->started_ = true;
      ranAny = true;
      c->Start();
    }
    if (!ranAny) break;
  }

  if (stepping_) return;  // a frame stepped from inside an Update: the outer frame steps them
  stepping_ = true;
  if (stepListVersion_ != detail::treeVersion) RebuildStepList();
  // Due this frame: what is started, enabled and in an active branch now. What becomes so while
  // the others step waits for the next frame; what stops being so, or is destroyed, is skipped.
  for (auto& e : stepList_) {
    Component* c = e.component.get();
    e.due = c && c->started_ && c->enabled_ && c->wantsUpdate() && c->owner_->activeInHierarchy();
  }
  // Updates may change the tree; the list is then rebuilt next frame, and its handles read as
  // empty for what was destroyed meanwhile.
  for (auto& e : stepList_) {
    if (!e.due) continue;
    Component* c = e.component.get();
    if (c && c->wantsUpdate() && c->isActiveAndEnabled()) c->Update(dt);
  }
  stepping_ = false;
}

// Every live component that steps per frame, in hierarchy order (inactive branches included:
// becoming active does not change the list, only who is due).
void Engine::RebuildStepList() {
  stepList_.clear();
  auto collect = [&](auto& self, GameObject* g) -> void {
    if (!g->IsAlive()) return;
    for (auto& c : g->components_)
      if (c->IsAlive() && c->wantsUpdate()) stepList_.push_back(StepEntry{Ref<Component>(c.get()), false});
    for (auto& ch : g->children_) self(self, ch.get());
  };
  for (auto& r : roots_) collect(collect, r.get());
  stepListVersion_ = detail::treeVersion;
}

// ---- destroy -------------------------------------------------------------------------------

void Engine::KillTree(GameObject* g) {
  if (g->live_ && g->activeInHierarchy()) g->Deactivate();
  g->ForEachInTree([this](GameObject* o) {
    for (auto& c : o->components_) {
      StopSequencesOf(c.get());
      c->MarkDead();
    }
    o->MarkDead();
  });
}

void Destroy(GameObject* obj) { Engine::DestroyObject(obj); }

void Engine::DestroyObject(GameObject* obj) {
  if (!obj || !obj->IsAlive()) return;
  if (!obj->live_) {
    // Detached trees have no hooks to run: a child goes at once, a root is its owner's to free.
    if (obj->parent_) {
      auto own = obj->DetachFromParent();
    } else {
      obj->ForEachInTree([](GameObject* o) { o->MarkDead(); });
    }
    return;
  }
  auto& e = Engine::Get();
  e.KillTree(obj);
  if (auto own = obj->DetachFromParent()) e.deadObjects_.push_back(std::move(own));
}

void Destroy(Component* c) { Engine::DestroyComponent(c); }

void Engine::DestroyComponent(Component* c) {
  if (!c || !c->IsAlive()) return;
  GameObject* owner = c->owner_;
  if (c->onEnabled_) {
    c->onEnabled_ = false;
    c->OnDisable();
  }
  if (auto* e = Engine::TryGet()) e->StopSequencesOf(c);
  c->MarkDead();
  if (!owner) return;
  auto& v = owner->components_;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
  if (it == v.end()) return;
  auto own = std::move(*it);
  v.erase(it);
  detail::TreeChanged();
  if (owner->live_) Engine::Get().deadComponents_.push_back(std::move(own));
}

void Engine::FinishDestroy(GameObject* g) {
  g->ForEachInTree([](GameObject* o) {
    for (auto& c : o->components_)
      if (c->awoken_) c->OnDestroy();
  });
}

void Engine::FlushDestroys() {
  if (inFlush_) return;
  inFlush_ = true;
  // OnDestroy may destroy more; loop until the graveyards stay empty.
  while (!deadObjects_.empty() || !deadComponents_.empty()) {
    auto objs = std::move(deadObjects_);
    deadObjects_.clear();
    auto comps = std::move(deadComponents_);
    deadComponents_.clear();
    for (auto& c : comps)
      if (c->awoken_) c->OnDestroy();
    for (auto& o : objs) FinishDestroy(o.get());
  }
  inFlush_ = false;
}

void Engine::Clear() {
  pendingScene_.clear();
  auto all = std::move(roots_);
  roots_.clear();
  detail::TreeChanged();
  for (auto& r : all) {
    KillTree(r.get());
    deadObjects_.push_back(std::move(r));
  }
  FlushDestroys();
  sequences_.clear();
  pendingStarts_.clear();
}

// ---- world ---------------------------------------------------------------------------------

GameObject* Engine::AddRoot(std::unique_ptr<GameObject> root) {
  GameObject* raw = root.get();
  raw->parent_ = nullptr;
  raw->scene_ = activeScene_.handle;
  roots_.push_back(std::move(root));
  detail::TreeChanged();
  raw->SetLiveRecursive(true);
  raw->Activate();
  return raw;
}

std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject* Engine::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  if (slash != std::string_view::npos) {
    // Siblings may share a name (a close-up beside the subscene's own controls, a spent copy
    // beside a live one): the path names the one that is on screen, so every same-named child
    // is tried, and only active objects count.
    auto match = [](auto& self, GameObject* g, std::string_view rest) -> GameObject* {
      if (!g->active_) return nullptr;
      while (rest.starts_with("./")) rest.remove_prefix(2);
      if (rest.empty() || rest == ".") return g;
      size_t cut = rest.find('/');
      std::string_view seg = rest.substr(0, cut);
      std::string_view tail = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
      if (seg.empty()) return self(self, g, tail);
      for (auto& c : g->children_)
        if (c->name_ == seg)
          if (auto* found = self(self, c.get(), tail)) return found;
      return nullptr;
    };
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_)
      if (r->name_ == first)
        if (auto* g = match(match, r.get(), path.substr(slash + 1))) return g;
    return nullptr;
  }
  GameObject* found = nullptr;
  auto walk = [&](auto& self, GameObject* g) -> void {
    if (found || !g->active_) return;
    if (g->name_ == path) {
      found = g;
      return;
    }
    for (auto& c : g->children_) self(self, c.get());
  };
  for (auto& r : roots_) walk(walk, r.get());
  return found;
}

// ---- sequences -----------------------------------------------------------------------------

int Engine::StartSequence(Component* owner, Sequence seq) {
  if (!owner || !owner->IsAlive() || !seq.valid()) return 0;
  if (!owner->gameObject() || !owner->gameObject()->live_ || !owner->gameObject()->activeInHierarchy()) {
    Log::Error("Sequence couldn't be started because '" + (owner->gameObject() ? owner->name() : std::string("?")) +
               "' is inactive");
    return 0;
  }
  auto holder = std::make_unique<Sequence>(std::move(seq));
  int id = nextId_++;
  sequences_.push_back(Running{id, Ref<Component>(owner), owner, nullptr});
  Sequence* s = holder.get();
  sequences_.back().seq = std::move(holder);
  bool finished = s->Begin();
  if (finished) {
    for (auto& r : sequences_)
      if (r.id == id) r.stopped = true;
    return 0;
  }
  return id;
}

void Engine::StopSequence(int id) {
  for (auto& r : sequences_)
    if (r.id == id) r.stopped = true;
}

void Engine::StopSequencesOf(const Component* owner) {
  for (auto& r : sequences_)
    if (r.ownerPtr == owner) r.stopped = true;
}

void Engine::StopSequencesInTree(const GameObject* root) {
  for (auto& r : sequences_) {
    if (r.stopped) continue;
    Component* c = r.owner.get();
    if (!c) {
      r.stopped = true;
      continue;
    }
    GameObject* g = c->gameObject();
    if (g == root || (g && g->IsChildOf(root))) r.stopped = true;
  }
}

void Engine::StepSequences(bool endOfFrame) {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].stopped) continue;
    Component* c = sequences_[i].owner.get();
    if (!c || !c->gameObject() || !c->gameObject()->activeInHierarchy()) {
      sequences_[i].stopped = true;
      continue;
    }
    Sequence* s = sequences_[i].seq.get();
    if (s->Step(dt_, unscaledDt_, endOfFrame)) sequences_[i].stopped = true;
  }
  std::erase_if(sequences_, [](const Running& r) { return r.stopped; });
}

// ---- scenes --------------------------------------------------------------------------------

int Engine::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (buildScenes_[i] == name) return static_cast<int>(i);
  return -1;
}

void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes_.size())) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return;
  }
  LoadScene(buildScenes_[buildIndex]);
}

bool Engine::LoadSceneNow(const std::string& name) {
  pendingScene_.clear();
  return (DoSceneLoad(name), activeScene_.name == name);
}

void Engine::DoSceneLoad(const std::string& name) {
  int index = BuildIndexOf(name);
  std::vector<std::unique_ptr<GameObject>> fresh;
  if (index < 0 || !sceneFactory_ || !sceneFactory_(name, fresh)) {
    Log::Error("Scene '" + name + "' couldn't be loaded");
    auto ls = failListeners_;
    for (auto& l : ls)
      if (!l.owned || l.owner) l.fn(SceneInfo{name, -1, 0});
    std::erase_if(failListeners_, [](const Listener& l) { return l.owned && !l.owner; });
    return;
  }
  // The old scene goes first, hooks and all; survivors stay.
  std::vector<std::unique_ptr<GameObject>> keep;
  for (auto& r : roots_) {
    if (r->scene_ == kPersistentScene) {
      keep.push_back(std::move(r));
    } else {
      KillTree(r.get());
      deadObjects_.push_back(std::move(r));
    }
  }
  roots_ = std::move(keep);
  detail::TreeChanged();
  FlushDestroys();

  activeScene_ = SceneInfo{name, index, nextSceneHandle_++};
  std::vector<GameObject*> added;
  for (auto& r : fresh) {
    r->scene_ = activeScene_.handle;
    r->SetLiveRecursive(true);
    added.push_back(r.get());
    roots_.push_back(std::move(r));
  }
  detail::TreeChanged();
  for (auto* r : added) r->Activate();
  if (unloadUnused_) unloadUnused_();

  auto ls = listeners_;
  for (auto& l : ls) {
    if (l.owned && !l.owner) continue;
    l.fn(activeScene_);
  }
  std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
}

int Engine::AddSceneLoadedListener(std::function<void(const SceneInfo&)> fn, Object* owner) {
  int id = nextId_++;
  listeners_.push_back(Listener{id, std::move(fn), owner != nullptr, Ref<Object>(owner)});
  return id;
}

void Engine::RemoveSceneLoadedListener(int id) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id; });
}

void Engine::SetCloseHandler(std::function<bool()> handler, Object* owner) {
  closeHandler_ = std::move(handler);
  closeOwned_ = owner != nullptr;
  closeOwner_ = Ref<Object>(owner);
}

int Engine::AddSceneLoadFailedListener(std::function<void(const SceneInfo&)> fn, Object* owner) {
  int id = nextId_++;
  failListeners_.push_back(Listener{id, std::move(fn), owner != nullptr, Ref<Object>(owner)});
  return id;
}

int Engine::AddRunEndListener(std::function<void()> fn, Object* owner) {
  int id = nextId_++;
  endListeners_.push_back(Listener{id, [fn = std::move(fn)](const SceneInfo&) { fn(); }, owner != nullptr, Ref<Object>(owner)});
  return id;
}

void Engine::EndRun() {
  if (runEnded_) return;
  runEnded_ = true;
  auto listeners = std::move(endListeners_);
  endListeners_.clear();
  for (auto& l : listeners)
    if (!l.owned || l.owner.get()) l.fn(activeScene_);
}

void Engine::SetFocused(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  std::erase_if(focusListeners_, [](const FocusListener& l) { return l.owned && !l.owner.get(); });
  auto listeners = focusListeners_;  // a listener may add or remove listeners
  for (auto& l : listeners)
    if (!l.owned || l.owner.get()) l.fn(focused);
}

int Engine::AddFocusListener(std::function<void(bool)> fn, Object* owner) {
  int id = nextId_++;
  focusListeners_.push_back(FocusListener{id, std::move(fn), owner != nullptr, Ref<Object>(owner)});
  return id;
}

bool Engine::OfferClose() {
  if (!closeHandler_) return false;
  // A handler whose owner is gone (its scene was unloaded) takes nothing.
  if (closeOwned_ && !closeOwner_.get()) {
    closeHandler_ = nullptr;
    return false;
  }
  auto handler = closeHandler_;  // may replace itself
  return handler();
}

}  // namespace platform
