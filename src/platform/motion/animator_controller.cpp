/*
 * Turns a JSON controller resource into a read-only AnimatorController and supplies the sampling
 * and property access needed to play it. Parse reads parameters and clips first, then states, then
 * transitions, because names are resolved to vector indices as they are met, so a name must
 * already be in its list. Tracks get their value type from a process-wide property table, which is
 * filled with the transform properties on the first lookup. A faulty entry is logged and then
 * dropped or given a fallback, so the remaining entries still load. At play time Sample gives a
 * track's value at a time, and the property's binder supplies the functions that read and write it
 * on an object.
 */
#include "platform/motion/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform {

// ---- values ------------------------------------------------------------------------------------

AnimValue AnimValue::Mix(AnimValueKind kind, const AnimValue& a, const AnimValue& b, float t) {
  // Booleans and sprites have no halfway value, so they switch from a to b once t reaches 0.5.
  if (kind == AnimValueKind::Bool || kind == AnimValueKind::Sprite) return t < 0.5f ? a : b;
  AnimValue out;
  // t is not clamped, so a value outside 0 to 1 extrapolates. The sprite of the result stays at
  // its default, which is right for numeric kinds.
  for (int i = 0; i < 4; ++i) out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
  return out;
}

AnimValue AnimationTrack::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than time. The two early returns guarantee that it is
  // neither the first key nor the end, so both *it and *(it - 1) are valid. When several inner
  // keys share a time, the last of them becomes a.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey& b = *it;
  const AnimationKey& a = *(it - 1);
  if (stepped || !property || property->kind == AnimValueKind::Bool || property->kind == AnimValueKind::Sprite)
    return a.value;
  float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1;
  return AnimValue::Mix(property->kind, a.value, b.value, t);
}

// ---- property registry -------------------------------------------------------------------------

namespace {

// The table is built on first use, so static initialisers in other source files can register
// before this file's own statics would exist. Entries sit behind unique_ptr because tracks and
// bindings keep raw Entry pointers, which must survive the vector growing.
std::vector<std::unique_ptr<AnimationProperties::Entry>>& PropertyTable() {
  static std::vector<std::unique_ptr<AnimationProperties::Entry>> table;
  return table;
}

// Shared builder for the transform properties: wraps an accessor pair so that it works on one
// object's RectTransform. The closures hold a raw pointer, so callers must check life before
// calling get or set.
std::optional<BoundProperty> RectProperty(GameObject* go, std::function<AnimValue(RectTransform&)> get,
                                          std::function<void(RectTransform&, const AnimValue&)> set) {
  if (!go) return std::nullopt;
  RectTransform* rt = &go->rect();
  BoundProperty p;
  p.get = [rt, get = std::move(get)] { return get(*rt); };
  p.set = [rt, set = std::move(set)](const AnimValue& v) { set(*rt, v); };
  p.life.Reset(go);
  return p;
}

bool RegisterCoreProperties() {
  AnimationProperties::Register("active", AnimValueKind::Bool, [](GameObject* go, std::string_view) -> std::optional<BoundProperty> {
    if (!go) return std::nullopt;
    BoundProperty p;
    p.get = [go] { return AnimValue::Of(go->activeSelf()); };
    p.set = [go](const AnimValue& v) {
      // Writes only on a real change, so replaying the same value frame after frame does not call
      // SetActive again.
      if (go->activeSelf() != v.boolean()) go->SetActive(v.boolean());
    };
    p.life.Reset(go);
    return p;
  });
  AnimationProperties::Register("anchoredPosition", AnimValueKind::Vec2, [](GameObject* go, std::string_view) {
    return RectProperty(
        go, [](RectTransform& r) { return AnimValue::Of(r.anchoredPosition); },
        [](RectTransform& r, const AnimValue& v) { r.anchoredPosition = v.vec2(); });
  });
  AnimationProperties::Register("anchoredPosition.x", AnimValueKind::Float, [](GameObject* go, std::string_view) {
    return RectProperty(
        go, [](RectTransform& r) { return AnimValue::Of(r.anchoredPosition.x); },
        [](RectTransform& r, const AnimValue& v) { r.anchoredPosition.x = v.v[0]; });
  });
  AnimationProperties::Register("anchoredPosition.y", AnimValueKind::Float, [](GameObject* go, std::string_view) {
    return RectProperty(
        go, [](RectTransform& r) { return AnimValue::Of(r.anchoredPosition.y); },
        [](RectTransform& r, const AnimValue& v) { r.anchoredPosition.y = v.v[0]; });
  });
  // Covers x and y only; the z scale keeps whatever the object had.
  AnimationProperties::Register("scale", AnimValueKind::Vec2, [](GameObject* go, std::string_view) {
    return RectProperty(
        go, [](RectTransform& r) { return AnimValue::Of(r.localScale.xy()); },
        [](RectTransform& r, const AnimValue& v) {
          r.localScale.x = v.v[0];
          r.localScale.y = v.v[1];
        });
  });
  AnimationProperties::Register("scale.x", AnimValueKind::Float, [](GameObject* go, std::string_view) {
    return RectProperty(
        go, [](RectTransform& r) { return AnimValue::Of(r.localScale.x); },
        [](RectTransform& r, const AnimValue& v) { r.localScale.x = v.v[0]; });
  });
  AnimationProperties::Register("scale.y", AnimValueKind::Float, [](GameObject* go, std::string_view) {
    return RectProperty(
        go, [](RectTransform& r) { return AnimValue::Of(r.localScale.y); },
        [](RectTransform& r, const AnimValue& v) { r.localScale.y = v.v[0]; });
  });
  // Angles are mixed as plain numbers, with no wrap at 360: halfway from 350 to 10 is 180, not 0.
  // To turn the short way, keys should run from 350 to 370.
  AnimationProperties::Register("rotation", AnimValueKind::Float, [](GameObject* go, std::string_view) {
    return RectProperty(
        go, [](RectTransform& r) { return AnimValue::Of(r.localEulerAngles.z); },
        [](RectTransform& r, const AnimValue& v) { r.localEulerAngles.z = v.v[0]; });
  });
  AnimationProperties::Register("sizeDelta", AnimValueKind::Vec2, [](GameObject* go, std::string_view) {
    return RectProperty(
        go, [](RectTransform& r) { return AnimValue::Of(r.sizeDelta); },
        [](RectTransform& r, const AnimValue& v) { r.sizeDelta = v.vec2(); });
  });
  return true;
}

}  // namespace

// Names are unique: registering one again overwrites the entry in place, so Entry pointers already
// handed out stay valid and see the new binder. The constant true result allows the call to
// initialise a static variable.
bool AnimationProperties::Register(std::string name, AnimValueKind kind, Binder bind) {
  auto& table = PropertyTable();
  for (auto& e : table)
    if (e->name == name) {
      e->kind = kind;
      e->bind = std::move(bind);
      return true;
    }
  table.push_back(std::make_unique<Entry>(Entry{std::move(name), kind, std::move(bind)}));
  return true;
}

// The returned pointer is stable and can be compared to tell whether two tracks use the same
// property. Null means the name is not registered.
const AnimationProperties::Entry* AnimationProperties::Find(std::string_view name) {
  // Runs once, on the first lookup. RegisterCoreProperties must not call Find, since that would
  // re-enter this initialisation. Core entries overwrite same-named ones registered earlier, so a
  // replacement for a core property has to be registered after this point.
  static const bool coreRegistered = RegisterCoreProperties();
  (void)coreRegistered;
  for (auto& e : PropertyTable())
    if (e->name == name) return e.get();
  return nullptr;
}

// ---- parsing -----------------------------------------------------------------------------------

namespace {

// Gives parse faults a common form, "file: where: what". It keeps a reference to the file name, so
// that string must outlive it.
class ParseContext {
 public:
  explicit ParseContext(const std::string& file) : file_(file) {}
  void Fault(const std::string& where, const std::string& what) const {
    Log::Error(file_ + ": " + where + ": " + what);
  }

 private:
  const std::string& file_;
};

std::optional<float> Number(const Json& j) { return JsonFloat(j); }

// A missing key and a value that is not usable as a number both give the fallback, without a log
// line.
float NumberOr(const Json& obj, const char* key, float fallback) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  return Number(*it).value_or(fallback);
}

// A value of another type counts as absent: "name": 5 reads as an empty name, which the callers
// then refuse.
std::string StringOr(const Json& obj, const char* key, const std::string& fallback = "") {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

// Accepts real booleans only, so 1 gives the fallback. Bool keys in tracks are more lenient, see
// KeyValue.
bool BoolOr(const Json& obj, const char* key, bool fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_boolean()) return fallback;
  return it->get<bool>();
}

// Converts one key's JSON to the kind its property expects. An empty result means the value does
// not fit, and the caller logs it and drops the key.
std::optional<AnimValue> KeyValue(const Json& j, AnimValueKind kind) {
  switch (kind) {
    case AnimValueKind::Float:
      if (auto f = Number(j)) return AnimValue::Of(*f);
      return std::nullopt;
    case AnimValueKind::Bool:
      if (j.is_boolean()) return AnimValue::Of(j.get<bool>());
      if (auto f = Number(j)) return AnimValue::Of(*f != 0);
      return std::nullopt;
    case AnimValueKind::Vec2:
      // Elements past the second are ignored, unlike colours, where the count must be exactly 3 or
      // 4.
      if (j.is_array() && j.size() >= 2) {
        auto x = Number(j[0]), y = Number(j[1]);
        if (x && y) return AnimValue::Of(Vec2{*x, *y});
      }
      return std::nullopt;
    case AnimValueKind::Color:
      if (j.is_string()) {
        if (auto c = ParseHexColor(j.get<std::string>())) return AnimValue::Of(*c);
        return std::nullopt;
      }
      if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] is an opaque red.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
          auto f = Number(j[i]);
          if (!f) return std::nullopt;
          c[i] = *f;
        }
        return AnimValue::Of(Color{c[0], c[1], c[2], c[3]});
      }
      return std::nullopt;
    case AnimValueKind::Sprite:
      // Null or "" is a valid key that means no sprite. It must stay distinct from a sprite that
      // fails to load, which is a fault.
      if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return AnimValue::Of(SpriteRef{});
      if (j.is_string()) {
        // Sprites are loaded while the controller is parsed, not when the key is first shown.
        auto s = Resources::LoadSprite(j.get<std::string>());
        if (s) return AnimValue::Of(std::move(s));
      }
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Does no caching of controllers: a successful call parses the text again and returns a new one.
// The path doubles as the controller's name and as the file name in fault messages.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view resourcePath) {
  if (resourcePath.empty()) return nullptr;
  auto text = Resources::LoadText(resourcePath);
  if (!text) return nullptr;
  return Parse(*text, std::string(resourcePath));
}

// Builds the controller in one pass over the tree. Positions in fault messages count entries in
// the file, whereas stored indices count accepted entries, so the two differ once something has
// been dropped.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view json, const std::string& name) {
  auto parsed = ParseJson(json, name);
  if (!parsed) return nullptr;
  const Json& root = *parsed;
  ParseContext ctx(name);
  if (!root.is_object()) {
    ctx.Fault("top", "not an animation controller");
    return nullptr;
  }
  if (auto t = root.find("type"); t != root.end() && !(t->is_string() && t->get<std::string>() == "AnimatorController")) {
    ctx.Fault("type", "not an animation controller");
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  c->name_ = name;

  // Parameters.
  if (auto ps = root.find("parameters"); ps != root.end() && ps->is_array()) {
    for (size_t i = 0; i < ps->size(); ++i) {
      const Json& p = (*ps)[i];
      std::string where = "parameters[" + std::to_string(i) + "]";
      std::string pname = p.is_object() ? StringOr(p, "name") : "";
      auto type = p.is_object() ? EnumParse<AnimatorControllerParameterType>(StringOr(p, "type")) : std::nullopt;
      if (pname.empty() || !type) {
        ctx.Fault(where, "needs a name and a type (Float, Int, Bool or Trigger)");
        continue;
      }
      // Looks through the parameters accepted so far, so the first declaration wins and a name
      // maps to one index.
      if (c->FindParameter(pname) >= 0) {
        ctx.Fault(where, "parameter \"" + pname + "\" is declared twice");
        continue;
      }
      AnimatorControllerParameter par;
      par.name = pname;
      par.type = *type;
      if (auto d = p.find("default"); d != p.end()) {
        // A boolean default sets only the bool form; a number fills all three, so 2.6 gives float
        // 2.6, int 3 and bool true.
        if (d->is_boolean()) par.defaultBool = d->get<bool>();
        else if (auto f = Number(*d)) {
          par.defaultFloat = *f;
          // The limit keeps the rounded value inside a 32-bit int, whose maximum is about 2.147e9.
          // Larger magnitudes give 0 instead of an undefined conversion.
          par.defaultInt = std::fabs(*f) < 2e9f ? static_cast<int>(std::lround(*f)) : 0;
          par.defaultBool = *f != 0;
        }
      }
      c->parameters_.push_back(std::move(par));
    }
  }

  // Clips, by name, so states can refer to them.
  std::vector<std::string> clipNames;
  if (auto cs = root.find("clips"); cs != root.end() && cs->is_object()) {
    for (auto it = cs->begin(); it != cs->end(); ++it) {
      std::string where = "clips." + it.key();
      const Json& cj = it.value();
      if (!cj.is_object()) {
        ctx.Fault(where, "a clip is an object");
        continue;
      }
      AnimationClip clip;
      clip.name = it.key();
      // Latest key or event time accepted so far; it becomes the lower bound of the clip's length.
      float lastTime = 0;
      if (auto ts = cj.find("tracks"); ts != cj.end() && ts->is_array()) {
        for (size_t ti = 0; ti < ts->size(); ++ti) {
          const Json& tj = (*ts)[ti];
          std::string tw = where + ".tracks[" + std::to_string(ti) + "]";
          if (!tj.is_object()) {
            ctx.Fault(tw, "a track is an object");
            continue;
          }
          AnimationTrack track;
          track.path = StringOr(tj, "path");
          // "." and "" both mean the animated object itself. They are reduced to one spelling so
          // that the binding search below treats them as equal.
          if (track.path == ".") track.path.clear();
          track.component = StringOr(tj, "component");
          std::string prop = StringOr(tj, "property");
          // Resolved now, not at play time, so a module that adds properties must register them
          // before controllers using them are parsed.
          track.property = AnimationProperties::Find(prop);
          if (!track.property) {
            ctx.Fault(tw, "unknown property \"" + prop + "\"");
            continue;
          }
          std::string interp = StringOr(tj, "interpolation", "Linear");
          // Only a warning: the track is kept and plays as Linear.
          if (interp != "Linear" && interp != "Stepped") ctx.Fault(tw, "unknown interpolation \"" + interp + "\"");
          track.stepped = interp == "Stepped";
          if (auto ks = tj.find("keys"); ks != tj.end() && ks->is_array()) {
            for (size_t ki = 0; ki < ks->size(); ++ki) {
              const Json& kj = (*ks)[ki];
              // kj[1] is read only when time is set, which proves that the key is an array of two
              // elements.
              auto time = kj.is_array() && kj.size() == 2 ? Number(kj[0]) : std::nullopt;
              auto value = time ? KeyValue(kj[1], track.property->kind) : std::nullopt;
              if (!time || !value || *time < 0) {
                ctx.Fault(tw + ".keys[" + std::to_string(ki) + "]",
                          "a key is [seconds, " + EnumName(track.property->kind) + " value]");
                continue;
              }
              track.keys.push_back({*time, std::move(*value)});
            }
          }
          if (track.keys.empty()) {
            ctx.Fault(tw, "has no keys");
            continue;
          }
          // Sample's binary search needs time order. The sort is stable so that equal times keep
          // file order, which allows a jump: with keys [0, 0], [1, 5], [1, 9], [2, 9] the value
          // climbs to 5 and is 9 from second 1 on.
          std::stable_sort(track.keys.begin(), track.keys.end(),
                           [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
          lastTime = std::max(lastTime, track.keys.back().time);
          // Tracks on the same property of the same object share one binding.
          int b = -1;
          // The list covers the whole controller, so tracks in different clips that drive the same
          // property of the same object get the same index. Property pointers can be compared
          // because a name has a single Entry.
          for (size_t bi = 0; bi < c->bindings_.size(); ++bi) {
            auto& k = c->bindings_[bi];
            if (k.path == track.path && k.component == track.component && k.property == track.property) b = static_cast<int>(bi);
          }
          if (b < 0) {
            c->bindings_.push_back({track.path, track.component, track.property});
            b = static_cast<int>(c->bindings_.size()) - 1;
          }
          track.binding = b;
          clip.tracks.push_back(std::move(track));
        }
      }
      if (auto es = cj.find("events"); es != cj.end() && es->is_array()) {
        for (size_t ei = 0; ei < es->size(); ++ei) {
          const Json& ej = (*es)[ei];
          std::string ew = where + ".events[" + std::to_string(ei) + "]";
          auto time = ej.is_object() ? ej.find("time") : ej.end();
          std::string fn = ej.is_object() ? StringOr(ej, "function") : "";
          // The order of these tests matters: time is dereferenced only after it is known to come
          // from an object and to exist.
          if (!ej.is_object() || time == ej.end() || !Number(*time) || *Number(*time) < 0 || fn.empty()) {
            ctx.Fault(ew, "an event needs a time and a function");
            continue;
          }
          AnimationEvent ev;
          ev.time = *Number(*time);
          ev.functionName = fn;
          ev.stringParameter = StringOr(ej, "string");
          auto ip = ej.find("int");
          ev.intParameter = ip == ej.end() ? 0 : JsonInt(*ip).value_or(0);
          ev.floatParameter = NumberOr(ej, "float", 0);
          lastTime = std::max(lastTime, ev.time);
          clip.events.push_back(std::move(ev));
        }
        // Events at the same time keep their file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
      }
      // An explicit length can extend a clip but not cut it short. With a last key at 1.5,
      // "length": 2 gives 2 and "length": 1 gives 1.5, so no key or event lies beyond the end.
      clip.length = NumberOr(cj, "length", lastTime);
      if (clip.length < lastTime) clip.length = lastTime;
      clipNames.push_back(clip.name);
      // A clip is kept even if all its tracks were dropped, so states that name it still resolve.
      c->clips_.push_back(std::move(clip));
    }
  }

  // States.
  if (auto ss = root.find("states"); ss != root.end() && ss->is_array()) {
    for (size_t i = 0; i < ss->size(); ++i) {
      const Json& sj = (*ss)[i];
      std::string where = "states[" + std::to_string(i) + "]";
      std::string sname = sj.is_object() ? StringOr(sj, "name") : "";
      if (sname.empty()) {
        ctx.Fault(where, "a state needs a name");
        continue;
      }
      if (c->FindState(sname) >= 0) {
        ctx.Fault(where, "state \"" + sname + "\" is declared twice");
        continue;
      }
      AnimatorState st;
      st.name = sname;
      st.tag = StringOr(sj, "tag");
      st.loop = BoolOr(sj, "loop", false);
      // Negative speeds become 0, so a stored speed is never below zero.
      st.speed = std::max(0.f, NumberOr(sj, "speed", 1));
      std::string clip = StringOr(sj, "clip");
      if (!clip.empty()) {
        auto it = std::find(clipNames.begin(), clipNames.end(), clip);
        // The state survives with clip -1 and lasts one second, so transitions that name it remain
        // valid.
        if (it == clipNames.end()) ctx.Fault(where, "unknown clip \"" + clip + "\"");
        else st.clip = static_cast<int>(it - clipNames.begin());
      }
      c->states_.push_back(std::move(st));
    }
  }
  if (c->states_.empty()) {
    ctx.Fault("states", "an animation controller needs at least one state");
    return nullptr;
  }
  std::string def = StringOr(root, "defaultState");
  // FindState gives -1 for an unknown name, which is replaced by 0 below. Index 0 is valid because
  // an empty state list has already been refused.
  c->defaultState_ = def.empty() ? 0 : c->FindState(def);
  if (c->defaultState_ < 0) {
    ctx.Fault("defaultState", "unknown state \"" + def + "\"");
    c->defaultState_ = 0;
  }

  // Transitions.
  if (auto ts = root.find("transitions"); ts != root.end() && ts->is_array()) {
    for (size_t i = 0; i < ts->size(); ++i) {
      const Json& tj = (*ts)[i];
      std::string where = "transitions[" + std::to_string(i) + "]";
      if (!tj.is_object()) {
        ctx.Fault(where, "a transition is an object");
        continue;
      }
      AnimatorTransition tr;
      std::string from = StringOr(tj, "from"), to = StringOr(tj, "to");
      // -1 stands for any state here, but FindState also returns it for an unknown name. The check
      // below therefore has to look at the text of from as well, or a misspelt source would turn
      // into an any-state transition.
      tr.from = from == "*" ? -1 : c->FindState(from);
      tr.to = c->FindState(to);
      if ((from != "*" && tr.from < 0) || tr.to < 0) {
        ctx.Fault(where, "unknown state \"" + (tr.to < 0 ? to : from) + "\"");
        continue;
      }
      // Set instead of leaving the loop at once, so that the remaining conditions are still
      // checked and their faults logged.
      bool bad = false;
      if (auto cs = tj.find("conditions"); cs != tj.end() && cs->is_array()) {
        for (size_t ci = 0; ci < cs->size(); ++ci) {
          const Json& cj = (*cs)[ci];
          std::string cw = where + ".conditions[" + std::to_string(ci) + "]";
          std::string pname = cj.is_object() ? StringOr(cj, "parameter") : "";
          // An entry that is not an object gives an empty name, which never matches because
          // unnamed parameters are refused above.
          int p = c->FindParameter(pname);
          // If is the default, so a bare { "parameter": "OnPlay" } is enough for a trigger or
          // bool. A number parameter must name its mode, since If is refused for it.
          auto mode = EnumParse<AnimatorConditionMode>(cj.is_object() ? StringOr(cj, "mode", "If") : "");
          if (p < 0 || !mode) {
            ctx.Fault(cw, p < 0 ? "unknown parameter \"" + pname + "\"" : "unknown mode");
            bad = true;
            continue;
          }
          auto type = c->parameters_[p].type;
          bool boolish = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
          bool modeBoolish = *mode == AnimatorConditionMode::If || *mode == AnimatorConditionMode::IfNot;
          // Bools take If or IfNot, triggers take If alone, and numbers take the comparison modes.
          // An Int with Greater passes because both flags are false; a Trigger with IfNot passes
          // the first test and is refused by the second.
          if (boolish != modeBoolish || (type == AnimatorControllerParameterType::Trigger && *mode != AnimatorConditionMode::If)) {
            ctx.Fault(cw, "mode " + EnumName(*mode) + " does not suit a " + EnumName(type) + " parameter");
            bad = true;
            continue;
          }
          tr.conditions.push_back({p, *mode, NumberOr(cj, "value", 0)});
        }
      }
      if (bad) continue;  // a transition missing a condition would fire when it should not
      tr.hasExitTime = BoolOr(tj, "hasExitTime", false);
      // Measured in lengths of the source state, where 1 is its end. There is no upper limit, so
      // 2.5 is kept.
      tr.exitTime = std::max(0.f, NumberOr(tj, "exitTime", 1));
      tr.duration = std::max(0.f, NumberOr(tj, "duration", 0));
      tr.canTransitionToSelf = BoolOr(tj, "canTransitionToSelf", false);
      // With nothing to wait for, the transition would be free to fire at once. It is made to wait
      // for the exitTime read above, which is 1 unless the file gives one.
      if (tr.conditions.empty() && !tr.hasExitTime) {
        ctx.Fault(where, "has neither conditions nor an exit time; it waits for the end of its state");
        tr.hasExitTime = true;
      }
      // File order is kept because it decides which transition is tried first.
      c->transitions_.push_back(std::move(tr));
    }
  }
  return c;
}

// Linear search that returns the index, or -1 when absent. Parse also calls it on the half-built
// list to find duplicates, so it must work before loading is complete.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Same contract as FindState; the index is what transition conditions store.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The result is always above zero, so it can be used as a divisor for normalised time. A bad
// index, a state without a clip and a clip of zero length, such as one with a single key at 0, all
// count as one second.
float AnimatorController::StateLength(int state) const {
  if (state < 0 || state >= static_cast<int>(states_.size())) return 1;
  int clip = states_[state].clip;
  if (clip < 0 || clips_[clip].length <= 0) return 1;
  return clips_[clip].length;
}

}  // namespace platform
