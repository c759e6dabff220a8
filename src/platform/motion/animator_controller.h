#pragma once
// Animation controllers: content files that say which clips an Animator plays and when.
//
// A controller is a JSON text resource, loaded by resource path ("Anims/Door" reads
// Resources/Anims/Door.json):
//
//   { "type": "AnimatorController",                       optional; anything else is refused
//     "parameters": [ { "name": "OnPlay", "type": "Trigger" },
//                     { "name": "Open",   "type": "Bool",  "default": false },
//                     { "name": "Step",   "type": "Int",   "default": 0 },
//                     { "name": "Speed",  "type": "Float", "default": 1 } ],
//     "defaultState": "Idle",                             the first state when absent
//     "states": [ { "name": "Idle", "tag": "", "clip": "idle", "loop": true },
//                 { "name": "Play", "tag": "OnPlay", "clip": "play", "loop": false, "speed": 1 } ],
//     "transitions": [
//       { "from": "Idle", "to": "Play", "conditions": [ { "parameter": "OnPlay" } ], "duration": 0.25 },
//       { "from": "Play", "to": "Idle", "hasExitTime": true, "exitTime": 1 },
//       { "from": "*", "to": "Idle", "conditions": [ { "parameter": "Step", "mode": "Greater", "value": 2 } ] } ],
//     "clips": {
//       "play": { "length": 1.5,                          default: the last key or event time
//                 "tracks": [ { "path": "", "property": "anchoredPosition", "keys": [[0, [0, 0]], [1.5, [0, 100]]] },
//                             { "path": "Glow", "component": "Image", "property": "alpha",
//                               "interpolation": "Stepped", "keys": [[0, 0], [0.5, 1]] } ],
//                 "events": [ { "time": 0.75, "function": "OnChangeNextText" },
//                             { "time": 1.5, "function": "PlayBell", "string": "bell_2" } ] } } }
//
// States: a name, a tag, a clip (none: an empty state of one second), a loop flag and a speed.
// Transitions: "from" a state or "*" (any state; "canTransitionToSelf" lets it re-enter the
// current one), all conditions must hold (modes If, IfNot for bools and triggers; Greater, Less,
// Equals, NotEqual for numbers), "hasExitTime" waits for the source's normalised time to reach
// "exitTime" (every pass on a looping state), "duration" is the blend in seconds. A fired
// transition uses up its triggers, and so does an any-state transition that finds its state
// already playing (unless a way out of that state waits for the same trigger): a trigger never
// outlives the state change it asked for. Any-state transitions are tried first, then the current
// state's, in file order; none is tried during a blend. A state whose end code waits for
// (normalised time >= 1 with no transition) must not leave by exit time.
// Tracks: "path" from the animated object ("" is itself), "property" (see AnimationProperties;
// "component" picks the component where more than one could serve), keys of [seconds, value]
// with values as numbers, [x, y], [r, g, b, a] or "RRGGBBAA", true/false, or sprite paths;
// "interpolation" Linear (default) or Stepped. Properties a state does not animate keep their
// values. Events call a named handler on the components of the animated object (see
// AnimationEventHandlers), with an optional "string", "int" or "float" argument.
//
// A bad file logs one line per fault and is refused as a whole only when it has no usable state.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

// ---- animated values and properties -------------------------------------------------------------

PLATFORM_ENUM(AnimValueKind, Float, Vec2, Color, Bool, Sprite)

struct AnimValue {
  float v[4] = {0, 0, 0, 0};  // Float: v[0]; Vec2: v[0..1]; Color: r g b a; Bool: v[0] != 0
  SpriteRef sprite;
  static AnimValue Of(float f) { return {{f, 0, 0, 0}, nullptr}; }
  static AnimValue Of(Vec2 p) { return {{p.x, p.y, 0, 0}, nullptr}; }
  static AnimValue Of(Color c) { return {{c.r, c.g, c.b, c.a}, nullptr}; }
  static AnimValue Of(bool b) { return {{b ? 1.f : 0.f, 0, 0, 0}, nullptr}; }
  static AnimValue Of(SpriteRef s) { return {{0, 0, 0, 0}, std::move(s)}; }
  Vec2 vec2() const { return {v[0], v[1]}; }
  Color color() const { return {v[0], v[1], v[2], v[3]}; }
  bool boolean() const { return v[0] != 0; }
  static AnimValue Mix(AnimValueKind kind, const AnimValue& a, const AnimValue& b, float t);
};

// A property bound to one object: read and write it while `life` lives.
struct BoundProperty {
  std::function<AnimValue()> get;
  std::function<void(const AnimValue&)> set;
  Ref<Object> life;
};

// The properties clips may animate, by name. The platform registers "active",
// "anchoredPosition", "anchoredPosition.x", "anchoredPosition.y", "scale", "scale.x", "scale.y",
// "rotation" (degrees about z) and "sizeDelta"; the UI module adds "alpha", "color", "sprite" and
// "fillAmount".
class AnimationProperties {
 public:
  // Binds the property on `target`; `component` is the track's component name ("" when none).
  using Binder = std::function<std::optional<BoundProperty>(GameObject* target, std::string_view component)>;
  struct Entry {
    std::string name;
    AnimValueKind kind;
    Binder bind;
  };
  static bool Register(std::string name, AnimValueKind kind, Binder bind);
  static const Entry* Find(std::string_view name);
};

// ---- the controller ----------------------------------------------------------------------------

PLATFORM_ENUM(AnimatorControllerParameterType, Float, Int, Bool, Trigger)
PLATFORM_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  int parameter = -1;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimationKey {
  float time = 0;
  AnimValue value;
};

struct AnimationTrack {
  std::string path;
  std::string component;
  const AnimationProperties::Entry* property = nullptr;
  bool stepped = false;
  std::vector<AnimationKey> keys;  // sorted by time
  int binding = -1;                // index into the controller's bindings
  AnimValue Sample(float time) const;
};

struct AnimationEvent {
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  int intParameter = 0;
  float floatParameter = 0;
};

struct AnimationClip {
  std::string name;
  float length = 0;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // sorted by time
};

struct AnimatorState {
  std::string name;
  std::string tag;
  int clip = -1;
  bool loop = false;
  float speed = 1;
};

struct AnimatorTransition {
  int from = -1;  // -1: any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;
  bool canTransitionToSelf = false;
};

// The (path, component, property) triples a controller animates; each track points at one.
struct AnimationBindingKey {
  std::string path;
  std::string component;
  const AnimationProperties::Entry* property = nullptr;
};

class AnimatorController {
 public:
  // The controller of a resource path; null when there is no such text resource (silently) or
  // when it is not a usable controller (with a log line).
  static std::shared_ptr<const AnimatorController> Load(std::string_view resourcePath);
  static std::shared_ptr<const AnimatorController> Parse(std::string_view json, const std::string& name);

  const std::string& name() const { return name_; }
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::vector<AnimationClip>& clips() const { return clips_; }
  const std::vector<AnimationBindingKey>& bindings() const { return bindings_; }
  int defaultState() const { return defaultState_; }
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  // The clip length a state plays over: its clip's, or one second without one.
  float StateLength(int state) const;

 private:
  std::string name_;
  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<AnimationClip> clips_;
  std::vector<AnimationBindingKey> bindings_;
  int defaultState_ = 0;
};

}  // namespace platform
