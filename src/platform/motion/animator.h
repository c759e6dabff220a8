#pragma once
// The Animator component: plays an animation controller (see animator_controller.h) on its
// object and the object's descendants.
//
// Animators are advanced in the engine's animator phase (after tweens) by scaled game time
// times `speed`, only while active in the hierarchy and enabled: a disabled animator is frozen,
// and when it is enabled again it starts over from the default state (its parameters are
// kept). The controller comes from the reflected field "controller" (a resource path) when the
// object is created, or from SetController. Only layer 0 exists.
//
// The current state's normalised time is state time / clip length. It keeps growing after a
// non-looping state has ended (the clip holds its last frame), so "finished" reads as
// normalizedTime >= 1 with no transition running; on a looping state it counts passes. During
// a blend the current state is still the source; IsInTransition says a blend runs.
//
// Animators step after tweens, so a property both move in one frame ends with the animator's
// value.
//
// Animation events call named handlers of the components on the animator's own object, once
// per pass of their clip:
//
//   void IntroAnim::OnChangeNextText() { ... }
//   PLATFORM_ANIMATION_EVENT(IntroAnim, OnChangeNextText);        // in the .cpp
//
// A handler may take nothing, a const std::string&, an int or a float (the event's argument).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/motion/animator_controller.h"

namespace platform {

struct AnimatorStateInfo {
  std::string name;
  std::string tag;
  float normalizedTime = 0;
  float length = 0;  // seconds of one pass
  bool loop = false;
  bool IsName(std::string_view n) const { return !name.empty() && name == n; }
  bool IsTag(std::string_view t) const { return !tag.empty() && tag == t; }
};

class Animator : public Component {
 public:
  void reflect(Reflector& r) override {
    r.field("controller", controllerName_);
    r.field("speed", speed);
  }

  float speed = 1;

  // ---- controller
  // Loads and assigns a controller by resource path; "" removes it. A missing or bad controller
  // leaves the animator without one and returns false.
  bool SetController(std::string_view resourcePath);
  void SetController(std::shared_ptr<const AnimatorController> controller);
  void RemoveController() { SetController(std::shared_ptr<const AnimatorController>{}); }
  const AnimatorController* controller() const { return controller_.get(); }
  // The resource path of the controller held now ("" when none).
  const std::string& controllerName() const { return controllerName_; }
  // Has a controller and is active in the hierarchy.
  bool isInitialized() const;

  // ---- parameters (names that match none, or of another type, are ignored)
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  bool GetBool(std::string_view name) const;  // also a trigger's pending flag
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  const std::vector<AnimatorControllerParameter>& parameters() const;
  int parameterCount() const { return static_cast<int>(parameters().size()); }
  bool HasParameter(std::string_view name, AnimatorControllerParameterType type) const;

  // ---- state of layer 0 (other layers read as empty)
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;  // the blend's target
  bool IsInTransition(int layer = 0) const;
  // Jumps to a state (no blend); unknown names are ignored.
  void Play(std::string_view state, float normalizedTime = 0);
  // Back to the default state at its start, parameters back to their defaults, animated
  // properties back to the values they had before this controller first moved them.
  void Rebind();

  // One step of `dt` seconds (the engine's animator phase calls this).
  void Advance(float dt);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Playing {
    int state = -1;
    double time = 0;  // seconds into the state, speed applied
    bool fresh = true;  // events at the start time are still due
  };
  struct Binding {
    bool tried = false;
    bool bound = false;
    BoundProperty prop;
    bool hasOriginal = false;
    AnimValue original;
    bool hasBlendStart = false;
    AnimValue blendStart;
    double pictureSince = -1e9;  // animator clock of the last picture change (calm motion)
  };
  struct DueEvent {
    const AnimationEvent* event;
  };

  void ResetState();
  void ResetParameters();
  void Enter(Playing& p, int state, double time);
  AnimatorStateInfo Info(const Playing& p) const;
  double Normalized(const Playing& p) const;
  double LocalTime(const Playing& p) const;
  void AdvancePlay(Playing& p, double d, std::vector<DueEvent>& due);
  bool TryTransitions(double prevNorm);
  void DropFulfilledTriggers();
  bool ConditionsHold(const AnimatorTransition& t) const;
  void StartTransition(const AnimatorTransition& t);
  Binding* Bind(int index);
  void Apply();
  void Write(int binding, const AnimValue& v);
  void Dispatch(const std::vector<DueEvent>& due);
  // Calm motion: the pace a state plays at, so that a looping state's pictures change at most
  // the calm number of times a second (1 for a slower state, a one-off, or when calm is off).
  double CalmPace(int state) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::string controllerName_;
  double clock_ = 0;  // seconds this animator has been stepped
  struct Param {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  std::vector<Param> params_;
  std::vector<Binding> bindings_;
  Playing current_;
  Playing next_;
  bool inTransition_ = false;
  double blend_ = 0;
  float blendDuration_ = 0;
  bool resetOnEnable_ = false;
  int generation_ = 0;  // changes when the state is reset or replaced mid-step
  std::vector<std::string> reportedMissing_;
  // Scratch for blending, kept to avoid allocating every frame.
  std::vector<AnimValue> scratchSource_, scratchDest_;
  std::vector<char> haveSource_, haveDest_;
};

// Named handlers that animation events call (see the file comment).
class AnimationEventHandlers {
 public:
  using Handler = std::function<bool(Component*, const AnimationEvent&)>;
  static bool Add(std::string name, Handler h);
  template <class T> static bool Register(std::string name, void (T::*fn)()) {
    return Add(std::move(name), [fn](Component* c, const AnimationEvent&) { return Call<T>(c, [&](T* t) { (t->*fn)(); }); });
  }
  template <class T> static bool Register(std::string name, void (T::*fn)(const std::string&)) {
    return Add(std::move(name), [fn](Component* c, const AnimationEvent& e) {
      return Call<T>(c, [&](T* t) { (t->*fn)(e.stringParameter); });
    });
  }
  template <class T> static bool Register(std::string name, void (T::*fn)(int)) {
    return Add(std::move(name), [fn](Component* c, const AnimationEvent& e) {
      return Call<T>(c, [&](T* t) { (t->*fn)(e.intParameter); });
    });
  }
  template <class T> static bool Register(std::string name, void (T::*fn)(float)) {
    return Add(std::move(name), [fn](Component* c, const AnimationEvent& e) {
      return Call<T>(c, [&](T* t) { (t->*fn)(e.floatParameter); });
    });
  }
  // Calls the handler of the event's name on every component of `obj` that has one; false when
  // none had.
  static bool Dispatch(GameObject* obj, const AnimationEvent& e);

 private:
  template <class T, class F> static bool Call(Component* c, F&& f) {
    auto* t = dynamic_cast<T*>(c);
    if (!t) return false;
    f(t);
    return true;
  }
};

#define PLATFORM_ANIMATION_EVENT(T, METHOD)                                             \
  static const bool PLATFORM_CONCAT(platform_animation_event_, __COUNTER__) =           \
      ::platform::AnimationEventHandlers::Register<T>(#METHOD, &T::METHOD)

}  // namespace platform
