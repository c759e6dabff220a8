/*
 * Runs a state machine of animation clips and writes the sampled values to properties of an object
 * and its descendants. A service steps the live animators once a frame through Advance, which
 * moves the state time and collects due events, then finishes a running blend or looks for a
 * transition, then has Apply write the properties, and calls event handlers last. params_ and
 * bindings_ share their indexes with the controller's own lists, so they are rebuilt whenever the
 * controller changes. Property setters and handlers can run code that replaces the controller, so
 * a step holds its own reference to it and checks for a change.
 */
#include "platform/motion/animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/engine_service.h"

namespace platform {

PLATFORM_REGISTER_TYPE(Animator, "Animator");

namespace {

// Every live animator of the engine, stepped once per frame.
class AnimatorService {
 public:
  static AnimatorService* Get() { return detail::EngineService<AnimatorService>::Get(phase::Animators); }
  void Add(Animator* a) { animators_.emplace_back(a); }
  void Step(float dt) {
    // Index loop: animators created by event handlers join the list while it is walked.
    for (size_t i = 0; i < animators_.size(); ++i)
      if (Animator* a = animators_[i].get()) a->Advance(dt);
    // Dead entries go only after the walk; erasing during it would shift the indexes and skip
    // animators.
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
  }

 private:
  std::vector<Ref<Animator>> animators_;
};

// The table is a local static because PLATFORM_ANIMATION_EVENT registers from static initialisers
// in other source files, whose order is not fixed; the first caller creates it.
std::map<std::string, std::vector<AnimationEventHandlers::Handler>, std::less<>>& HandlerTable() {
  static std::map<std::string, std::vector<AnimationEventHandlers::Handler>, std::less<>> table;
  return table;
}

// At most this many passes of a looping clip fire their events in one step.
constexpr long long kMaxPassesPerStep = 100;

}  // namespace

// ---- event handlers ----------------------------------------------------------------------------

bool AnimationEventHandlers::Add(std::string name, Handler h) {
  // Several handlers can share one name, for instance when two component types have a method of
  // the same name.
  HandlerTable()[std::move(name)].push_back(std::move(h));
  // The result gives the registration macro a value to initialise its static bool with.
  return true;
}

bool AnimationEventHandlers::Dispatch(GameObject* obj, const AnimationEvent& e) {
  if (!obj) return false;
  auto& table = HandlerTable();
  auto it = table.find(e.functionName);
  if (it == table.end()) return false;
  // A handler may add or destroy components; walk a snapshot and skip the dead.
  std::vector<Ref<Component>> comps;
  for (size_t i = 0; i < obj->componentCount(); ++i) comps.emplace_back(obj->component(i));
  bool handled = false;
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c) continue;
    for (auto& h : it->second)
      if (h(c, e)) {
        handled = true;
        // A component takes an event at most once, from the first handler that accepts it; the
        // remaining components still get their turn.
        break;
      }
  }
  return handled;
}

// ---- controller --------------------------------------------------------------------------------

bool Animator::SetController(std::string_view resourcePath) {
  if (resourcePath.empty()) {
    RemoveController();
    return true;
  }
  // A failed load passes null on, which clears the old controller as well, and the result is then
  // false.
  auto c = AnimatorController::Load(resourcePath);
  SetController(c);
  return c != nullptr;
}

// Swaps the controller and rebuilds what is indexed by it. The saved original values go with the
// old bindings, so properties keep what the old controller last wrote; call Rebind first if they
// should go back. ResetState comes last because it enters the new controller's default state.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  controllerName_ = controller_ ? controller_->name() : std::string();
  bindings_.clear();
  if (controller_) bindings_.resize(controller_->bindings().size());
  ResetParameters();
  reportedMissing_.clear();
  ResetState();
}

void Animator::ResetParameters() {
  params_.clear();
  if (!controller_) return;
  // Only a Bool takes its default flag; a trigger starts unset whatever its default says.
  for (auto& p : controller_->parameters())
    params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool && p.type == AnimatorControllerParameterType::Bool});
}

bool Animator::isInitialized() const {
  return controller_ && gameObject() && gameObject()->activeInHierarchy();
}

void Animator::Awake() {
  if (auto* s = AnimatorService::Get()) s->Add(this);
  if (!controller_ && !controllerName_.empty()) {
    // SetController overwrites controllerName_, so the path is passed from a copy and not as a
    // view of that field.
    std::string name = controllerName_;
    SetController(std::string_view(name));
  }
}

// The first enable finds the flag unset and leaves the state alone. After a disable the state
// restarts here, which also undoes a Play made while the animator was disabled.
void Animator::OnEnable() {
  if (!resetOnEnable_) return;
  resetOnEnable_ = false;
  ResetState();
}

void Animator::OnDisable() { resetOnEnable_ = true; }

// ---- parameters --------------------------------------------------------------------------------

namespace {
// Returns the parameter's index, valid for params_ too, or -1 without a controller, for an unknown
// name or for a type not listed.
int ParamOfType(const AnimatorController* c, std::string_view name,
                std::initializer_list<AnimatorControllerParameterType> types) {
  if (!c) return -1;
  int i = c->FindParameter(name);
  if (i < 0) return -1;
  for (auto t : types)
    if (c->parameters()[i].type == t) return i;
  return -1;
}
using PT = AnimatorControllerParameterType;
}  // namespace

void Animator::SetTrigger(std::string_view name) {
  int i = ParamOfType(controller_.get(), name, {PT::Trigger});
  if (i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  int i = ParamOfType(controller_.get(), name, {PT::Trigger});
  if (i >= 0) params_[i].b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  int i = ParamOfType(controller_.get(), name, {PT::Bool});
  if (i >= 0) params_[i].b = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  int i = ParamOfType(controller_.get(), name, {PT::Int});
  if (i >= 0) params_[i].i = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  int i = ParamOfType(controller_.get(), name, {PT::Float});
  // A NaN or infinite value is ignored and the previous one stays.
  if (i >= 0 && std::isfinite(value)) params_[i].f = value;
}
bool Animator::GetBool(std::string_view name) const {
  int i = ParamOfType(controller_.get(), name, {PT::Bool, PT::Trigger});
  return i >= 0 && params_[i].b;
}
int Animator::GetInteger(std::string_view name) const {
  int i = ParamOfType(controller_.get(), name, {PT::Int});
  return i >= 0 ? params_[i].i : 0;
}
float Animator::GetFloat(std::string_view name) const {
  int i = ParamOfType(controller_.get(), name, {PT::Float});
  return i >= 0 ? params_[i].f : 0.f;
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  static const std::vector<AnimatorControllerParameter> none;
  return controller_ ? controller_->parameters() : none;
}

bool Animator::HasParameter(std::string_view name, AnimatorControllerParameterType type) const {
  return ParamOfType(controller_.get(), name, {type}) >= 0;
}

// ---- state -------------------------------------------------------------------------------------

void Animator::ResetState() {
  inTransition_ = false;
  blend_ = 0;
  next_ = {};
  if (controller_) Enter(current_, controller_->defaultState(), 0);
  else current_ = {};
  // Tells a Dispatch in progress to drop its remaining events, which belong to the state just
  // left.
  ++generation_;
}

void Animator::Enter(Playing& p, int state, double time) {
  p.state = state;
  p.time = time;
  p.fresh = true;
}

double Animator::Normalized(const Playing& p) const {
  return p.time / static_cast<double>(controller_->StateLength(p.state));
}

// With a 2 s clip, a state time of 5 s reads as 1 s when looping and as 2 s, the end of the clip,
// when not.
double Animator::LocalTime(const Playing& p) const {
  double len = controller_->StateLength(p.state);
  if (controller_->states()[p.state].loop) return std::fmod(p.time, len);
  return std::min(p.time, len);
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
  const auto& st = controller_->states()[p.state];
  AnimatorStateInfo info;
  info.name = st.name;
  info.tag = st.tag;
  info.normalizedTime = static_cast<float>(Normalized(p));
  info.length = controller_->StateLength(p.state);
  info.loop = st.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer != 0 || !controller_ || current_.state < 0) return {};
  return Info(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer != 0 || !controller_ || !inTransition_) return {};
  return Info(next_);
}

bool Animator::IsInTransition(int layer) const { return layer == 0 && controller_ && inTransition_; }

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!controller_) return;
  int s = controller_->FindState(state);
  if (s < 0) return;
  inTransition_ = false;
  // A negative or non-finite position becomes the start. On a 4 s state, 0.5 enters at 2 s; the
  // properties follow at the next step.
  double t = std::isfinite(normalizedTime) ? std::max(0.f, normalizedTime) : 0.f;
  Enter(current_, s, t * controller_->StateLength(s));
  ++generation_;
}

void Animator::Rebind() {
  // Originals must be restored before the bindings holding them are replaced. The new, untried
  // bindings make the next step look up their targets again.
  for (auto& b : bindings_)
    if (b.bound && b.hasOriginal && b.prop.life) b.prop.set(b.original);
  if (controller_) bindings_.assign(controller_->bindings().size(), Binding{});
  ResetParameters();
  ResetState();
}

// ---- stepping ----------------------------------------------------------------------------------

void Animator::AdvancePlay(Playing& p, double d, std::vector<DueEvent>& due) {
  const auto& st = controller_->states()[p.state];
  // Events are due in the range (from, to], so consecutive steps neither repeat nor miss one. A
  // fresh state starts a hair earlier, so that an event exactly at its start time fires too, even
  // when the step is 0 s long.
  double from = p.fresh ? p.time - 1e-7 : p.time;
  p.time += d * st.speed * CalmPace(p.state);
  p.fresh = false;
  double to = p.time;
  if (st.clip < 0 || !(to > from)) return;
  const auto& clip = controller_->clips()[st.clip];
  if (clip.events.empty()) return;
  double len = controller_->StateLength(p.state);
  if (!st.loop) {
    for (auto& e : clip.events) {
      // An event placed past the end of a one-off is moved to the end; otherwise the time range
      // could pass it without a match until long after the clip stopped.
      double te = std::min<double>(e.time, len);
      if (from < te && te <= to) due.push_back({&e});
    }
    return;
  }
  // Checks the events of each pass the step touches. With a 2 s loop and an event at 0.5 s, a step
  // from 1.8 to 4.6 covers passes 0 to 2 and fires at 2.5 and 4.5. Raising a fresh state's
  // slightly negative start to 0 keeps pass -1 out, whose end event would fire at time 0.
  auto k0 = static_cast<long long>(std::floor(std::max(from, 0.0) / len));
  auto k1 = static_cast<long long>(std::floor(to / len));
  // After a very long step the oldest passes lose their events, which bounds the loop.
  k0 = std::max(k0, k1 - kMaxPassesPerStep);
  for (long long k = k0; k <= k1; ++k)
    for (auto& e : clip.events) {
      double at = static_cast<double>(k) * len + e.time;
      if (from < at && at <= to) due.push_back({&e});
    }
}

// All conditions must hold, so a transition without conditions passes. Triggers are read here but
// not cleared; StartTransition does that.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (auto& c : t.conditions) {
    const auto& par = controller_->parameters()[c.parameter];
    const Param& v = params_[c.parameter];
    bool ok = false;
    bool isInt = par.type == PT::Int;
    double value = isInt ? v.i : v.f;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = value > c.threshold; break;
      case AnimatorConditionMode::Less: ok = value < c.threshold; break;
      // An int is compared with the threshold rounded to a whole number, so 2.6 matches 3; a float
      // must match exactly.
      case AnimatorConditionMode::Equals: ok = isInt ? v.i == std::lround(c.threshold) : v.f == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = isInt ? v.i != std::lround(c.threshold) : v.f != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Starts at most one transition. Pass 0 tries those from any state (from is -1), pass 1 those from
// the current state, and within a pass the controller's order decides.
bool Animator::TryTransitions(double prevNorm) {
  const auto& states = controller_->states();
  double norm = Normalized(current_);
  bool loop = states[current_.state].loop;
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& t : controller_->transitions()) {
      if (pass == 0) {
        if (t.from != -1 || (t.to == current_.state && !t.canTransitionToSelf)) continue;
      } else if (t.from != current_.state) {
        continue;
      }
      if (t.hasExitTime) {
        // On a loop an exit time below 1 counts only in the step that crosses it: for 0.75, going
        // from 1.7 to 1.8 crosses (floor 0 to 1), while 1.8 to 1.9 does not and waits for the next
        // pass. In the other cases it stays reached once passed.
        bool reached = (loop && t.exitTime < 1) ? std::floor(norm - t.exitTime) > std::floor(prevNorm - t.exitTime)
                                                : norm >= t.exitTime;
        if (!reached) continue;
      }
      if (!ConditionsHold(t)) continue;
      StartTransition(t);
      return true;
    }
  }
  DropFulfilledTriggers();
  return false;
}

void Animator::DropFulfilledTriggers() {
  // A trigger that asks an any-state transition for the state already playing has got what it
  // asked for. Left pending, it would pull the animator back into that state as soon as anything
  // else moves it away (an appear trigger undoing the next disappear).
  const auto& transitions = controller_->transitions();
  // Whether a transition that could leave the current state also asks for this parameter. Such a
  // trigger stays pending, since that transition may still be waiting for its exit time or another
  // condition.
  auto leavesWith = [&](int parameter) {
    for (auto& o : transitions) {
      bool leaves = o.from == current_.state || (o.from == -1 && (o.to != current_.state || o.canTransitionToSelf));
      if (!leaves) continue;
      for (auto& c : o.conditions)
        if (c.parameter == parameter) return true;
    }
    return false;
  };
  for (auto& t : transitions) {
    if (t.from != -1 || t.to != current_.state || t.canTransitionToSelf || !ConditionsHold(t)) continue;
    for (auto& c : t.conditions)
      if (controller_->parameters()[c.parameter].type == PT::Trigger && !leavesWith(c.parameter)) params_[c.parameter].b = false;
  }
}

void Animator::StartTransition(const AnimatorTransition& t) {
  // Triggers are used up as the transition starts, so setting one once cannot start a second
  // transition later.
  for (auto& c : t.conditions)
    if (controller_->parameters()[c.parameter].type == PT::Trigger) params_[c.parameter].b = false;
  // Without a duration the target becomes current at once. This step's Apply already shows its
  // first frame, while its start events wait for the next step.
  if (t.duration <= 0) {
    Enter(current_, t.to, 0);
    return;
  }
  inTransition_ = true;
  Enter(next_, t.to, 0);
  blend_ = 0;
  blendDuration_ = t.duration;
  // Start values left from an earlier blend must not leak into this one.
  for (auto& b : bindings_) b.hasBlendStart = false;
  // Properties only the target state animates blend from where they are now.
  int srcClip = controller_->states()[current_.state].clip;
  int dstClip = controller_->states()[t.to].clip;
  if (dstClip < 0) return;
  for (auto& track : controller_->clips()[dstClip].tracks) {
    bool inSource = false;
    if (srcClip >= 0)
      for (auto& s : controller_->clips()[srcClip].tracks) inSource |= s.binding == track.binding;
    if (inSource) continue;
    Binding* b = Bind(track.binding);
    if (b && b->bound && b->prop.life) {
      b->blendStart = b->prop.get();
      b->hasBlendStart = true;
    }
  }
}

// Looks a target up on first use and remembers the outcome. A failure is remembered too, so it is
// logged once and not retried until Rebind or a new controller resets the bindings. Null means
// only that the index is out of range.
Animator::Binding* Animator::Bind(int index) {
  if (index < 0 || index >= static_cast<int>(bindings_.size())) return nullptr;
  Binding& b = bindings_[index];
  if (b.tried) return &b;
  b.tried = true;
  const auto& key = controller_->bindings()[index];
  GameObject* target = key.path.empty() ? gameObject() : gameObject()->Find(key.path);
  if (target) {
    if (auto p = key.property->bind(target, key.component)) {
      b.prop = std::move(*p);
      b.bound = true;
    }
  }
  if (!b.bound)
    Log::Error("Animator on \"" + gameObject()->name() + "\": " + controller_->name() + " animates \"" + key.property->name +
               "\" of \"" + (key.path.empty() ? "." : key.path) + "\", which it cannot find");
  return &b;
}

void Animator::Write(int binding, const AnimValue& v) {
  Binding* b = Bind(binding);
  if (!b || !b->bound || !b->prop.life) return;
  // The value before the first write is kept for Rebind, so this must run before any set.
  if (!b->hasOriginal) {
    b->original = b->prop.get();
    b->hasOriginal = true;
  }
  if (controller_->bindings()[binding].property->kind == AnimValueKind::Sprite && Engine::CalmMotionNow()) {
    // A one-off's frames are held for a calm while each (a little slack keeps an exactly paced
    // loop from being held a frame); the last one shows once its time is up.
    if (b->prop.get().sprite == v.sprite) return;
    // The gap is measured on clock_, which ignores the animator's speed. With a limit of 2 changes
    // a second it would be 0.475 s. The far negative start of pictureSince lets the first change
    // through.
    if (clock_ - b->pictureSince < 0.95 / Engine::kCalmChangesPerSecond) return;
    b->pictureSince = clock_;
  }
  b->prop.set(v);
}

// Finds the sprite track with the most picture changes in one pass and slows the state to fit the
// limit. Four different pictures in a 0.5 s loop make 4 changes with the wrap, or 8 a second at
// speed 1; a limit of 2 would give a pace of 0.25. The state's other tracks and its events slow
// down with it.
double Animator::CalmPace(int state) const {
  if (!Engine::CalmMotionNow()) return 1;
  const auto& st = controller_->states()[state];
  if (!st.loop || st.clip < 0) return 1;
  const auto& clip = controller_->clips()[st.clip];
  double len = controller_->StateLength(state);
  if (!(len > 0)) return 1;
  int most = 0;
  for (auto& track : clip.tracks) {
    if (track.property->kind != AnimValueKind::Sprite || track.keys.size() < 2) continue;
    int changes = track.keys.back().value.sprite != track.keys.front().value.sprite ? 1 : 0;  // at the wrap
    for (size_t i = 1; i < track.keys.size(); ++i) changes += track.keys[i].value.sprite != track.keys[i - 1].value.sprite;
    most = std::max(most, changes);
  }
  double perSecond = most / len * std::max(1e-3, static_cast<double>(st.speed));
  return perSecond > Engine::kCalmChangesPerSecond ? Engine::kCalmChangesPerSecond / perSecond : 1;
}

void Animator::Apply() {
  auto keep = controller_;
  const auto& states = keep->states();
  if (!inTransition_) {
    int clip = states[current_.state].clip;
    if (clip < 0) return;
    auto t = static_cast<float>(LocalTime(current_));
    for (auto& track : keep->clips()[clip].tracks) {
      if (controller_ != keep) return;  // a property setter woke code that replaced the controller
      Write(track.binding, track.Sample(t));
    }
    return;
  }
  size_t n = keep->bindings().size();
  scratchSource_.resize(n);
  scratchDest_.resize(n);
  // The sample buffers keep old values between steps, so these flags alone tell which entries
  // belong to this one.
  haveSource_.assign(n, 0);
  haveDest_.assign(n, 0);
  if (int c = states[current_.state].clip; c >= 0) {
    auto t = static_cast<float>(LocalTime(current_));
    for (auto& track : keep->clips()[c].tracks) {
      haveSource_[track.binding] = 1;
      scratchSource_[track.binding] = track.Sample(t);
    }
  }
  if (int c = states[next_.state].clip; c >= 0) {
    auto t = static_cast<float>(LocalTime(next_));
    for (auto& track : keep->clips()[c].tracks) {
      haveDest_[track.binding] = 1;
      scratchDest_[track.binding] = track.Sample(t);
    }
  }
  // The target's weight: 0.1 s into a 0.4 s blend gives 0.25.
  float w = blendDuration_ > 0 ? static_cast<float>(std::clamp(blend_ / blendDuration_, 0.0, 1.0)) : 1.f;
  for (size_t i = 0; i < n; ++i) {
    // A setter may have replaced the controller, and bindings_ may then be shorter than n.
    if (controller_ != keep || i >= bindings_.size()) return;
    auto kind = keep->bindings()[i].property->kind;
    int bi = static_cast<int>(i);
    if (haveSource_[i] && haveDest_[i]) {
      Write(bi, AnimValue::Mix(kind, scratchSource_[i], scratchDest_[i], w));
    } else if (haveSource_[i]) {
      // A property the target does not animate follows the source unblended until the transition
      // ends.
      Write(bi, scratchSource_[i]);
    } else if (haveDest_[i]) {
      // Without a saved start value both sides of the mix are the target's sample.
      const AnimValue& from = bindings_[i].hasBlendStart ? bindings_[i].blendStart : scratchDest_[i];
      Write(bi, AnimValue::Mix(kind, from, scratchDest_[i], w));
    }
  }
}

void Animator::Dispatch(const std::vector<DueEvent>& due) {
  if (due.empty()) return;
  // A handler may destroy this animator; the reference then reads as null, and no member may be
  // touched after that.
  Ref<Component> self(this);
  GameObject* go = gameObject();
  int gen = generation_;
  for (auto& d : due) {
    if (!self || generation_ != gen) return;  // destroyed, rebound or replaced by a handler
    if (AnimationEventHandlers::Dispatch(go, *d.event) || !self) continue;
    const std::string& fn = d.event->functionName;
    // Each unhandled name is logged once per controller, not on every pass of a loop.
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), fn) != reportedMissing_.end()) continue;
    reportedMissing_.push_back(fn);
    Log::Error("Animator on \"" + go->name() + "\": no component handles animation event \"" + fn + "\"");
  }
}

void Animator::Advance(float dt) {
  // The negated comparison also turns away a NaN step.
  if (!controller_ || current_.state < 0 || !isActiveAndEnabled() || !(dt >= 0) || !std::isfinite(dt)) return;
  auto keep = controller_;  // alive until the step ends, whatever handlers do
  clock_ += dt;
  // A negative or non-finite speed holds the animator still instead of running it backwards.
  double d = static_cast<double>(dt) * std::max(0.f, std::isfinite(speed) ? speed : 0.f);
  std::vector<DueEvent> due;
  // Taken before the time moves, because TryTransitions needs both ends of the step to see an exit
  // time being crossed.
  double prevNorm = Normalized(current_);
  AdvancePlay(current_, d, due);
  if (inTransition_) {
    AdvancePlay(next_, d, due);
    blend_ += d;
    if (blend_ >= blendDuration_) {
      // The target carries on from the time it reached during the blend. New transitions are tried
      // from the next step on, and triggers set meanwhile stay pending.
      current_ = next_;
      inTransition_ = false;
    }
  } else {
    TryTransitions(prevNorm);
  }
  // Properties are written before events go out, so handlers see this step's values. If a setter
  // replaced the controller, the collected events are dropped.
  Apply();
  if (controller_ == keep) Dispatch(due);
}

}  // namespace platform
