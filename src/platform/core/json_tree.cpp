/*
 * Converts between JSON text and trees of game objects, guided by the type description behind each
 * field. For loading, the text is parsed, a Loader builds the objects and queues their components,
 * and a second pass fills the fields once the scope for references is set. Faults are gathered
 * rather than thrown, and a single one makes the whole load fail. Writer walks a tree back into
 * JSON. The plain value functions use the same two classes for one value outside a tree.
 */
#include "platform/core/json_tree.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform {

namespace {

// Keeps values quoted in messages short: a dump of 50 bytes becomes its first 37 and three dots.
std::string Dump(const Json& j) {
  std::string s = j.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// The caller's array must have room for maxN floats. Entries past the JSON array's length are left
// alone, so callers preset them with defaults; after a failure some entries may already be
// overwritten.
bool ReadVec(const Json& j, float* out, size_t minN, size_t maxN) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    auto f = JsonFloat(j[i]);
    if (!f) return false;
    out[i] = *f;
  }
  return true;
}

// The deepest nesting of arrays and objects, counted on the text (strings skipped), stopping
// once past `limit`; parsing and every tree walk after it may then recurse safely.
bool NestingWithin(std::string_view text, int limit, size_t& at) {
  // Brackets are only counted, not matched. A stray closing one can take the depth below zero, but
  // the parser rejects such text itself.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) {
        at = i;
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// Takes a position counted from 1, as the JSON library reports it, so callers holding an index add
// 1. Byte 3 of "a", newline, "b" gives 2:1. Columns count bytes, and a position of 0 gives 1:1.
std::string LineColumn(std::string_view text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}

// Holds the state of one load. The order is BuildObject, SetScope, ApplyFields, then ok and Flush.
// The queue filled by BuildObject points into the parsed JSON and at the new components, so both
// must outlive ApplyFields.
class Loader {
 public:
  explicit Loader(std::string file) : file_(std::move(file)) {}

  void Error(const std::string& where, const std::string& msg) {
    errors_.push_back(file_ + ": " + (where.empty() ? std::string("(top)") : where) + ": " + msg);
  }
  bool ok() const { return errors_.empty(); }
  std::string FirstError() const { return errors_.empty() ? "" : errors_.front(); }
  // Caps the log for a badly broken file: 25 faults give 20 lines and then "5 more faults".
  void Flush() {
    constexpr size_t kMaxLines = 20;
    for (size_t i = 0; i < errors_.size() && i < kMaxLines; ++i) Log::Error(errors_[i]);
    if (errors_.size() > kMaxLines) Log::Error(file_ + ": " + std::to_string(errors_.size() - kMaxLines) + " more faults");
  }

  // Returns null only when the node itself is unusable: not an object, or with a template that
  // cannot be had. Lesser faults are recorded and building goes on, so one load can report many of
  // them. Children are built by recursion, and `where` grows into a path such as "Canvas/Panel"
  // for the messages.
  std::unique_ptr<GameObject> BuildObject(const Json& j, const std::string& parentWhere) {
    if (!j.is_object()) {
      Error(parentWhere, "an object must be a JSON object, got " + Dump(j));
      return nullptr;
    }
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
      if (it->is_string()) name = it->get<std::string>();
      else Error(parentWhere, "name must be a string");
    }
    std::string where = parentWhere.empty() ? name : parentWhere + "/" + name;

    std::unique_ptr<GameObject> obj;
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string()) {
        Error(where, "template must be a resource path");
        return nullptr;
      }
      const GameObject* tmpl = Resources::LoadTemplate(it->get<std::string>());
      if (!tmpl) {
        Error(where, "template '" + it->get<std::string>() + "' could not be loaded");
        return nullptr;
      }
      obj = CloneDetached(tmpl);
      // Without a "name" key the clone keeps the name it came with, rather than taking the
      // "GameObject" default from above.
      if (j.contains("name")) obj->SetName(name);
      // An instance may change its template's name, active flag and rect; other keys, "components"
      // and "children" among them, are reported.
      for (auto& [k, v] : j.items())
        if (k != "template" && k != "name" && k != "active" && k != "rect")
          Error(where, "unknown key '" + k + "' in a template instance");
    } else {
      obj = GameObject::CreateDetached(name);
      for (auto& [k, v] : j.items())
        if (k != "name" && k != "active" && k != "rect" && k != "components" && k != "children")
          Error(where, "unknown key '" + k + "'");
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (it->is_boolean()) obj->SetActive(it->get<bool>());
      else Error(where, "active must be true or false");
    }
    if (auto it = j.find("rect"); it != j.end()) ReadRect(*it, obj->rect(), where);
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) {
        Error(where, "components must be an array");
      } else {
        for (size_t i = 0; i < it->size(); ++i) BuildComponent((*it)[i], *obj, where, i);
      }
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) {
        Error(where, "children must be an array");
      } else {
        // A child that could not be built is left out while its siblings are still tried. The
        // recorded fault fails the load in the end.
        for (auto& cj : *it)
          if (auto child = BuildObject(cj, where)) obj->AdoptChild(std::move(child));
      }
    }
    return obj;
  }

  // Writes only the keys that are present, so a template instance keeps the rest of its template's
  // rect.
  void ReadRect(const Json& j, RectTransform& r, const std::string& where) {
    if (!j.is_object()) {
      Error(where, "rect must be an object");
      return;
    }
    for (auto& [k, v] : j.items()) {
      std::string w = where + " rect." + k;
      float f[3] = {0, 0, 0};
      if (k == "anchorMin" || k == "anchorMax" || k == "pivot" || k == "pos" || k == "size") {
        if (!ReadVec(v, f, 2, 2)) {
          Error(w, "expected [x, y], got " + Dump(v));
          continue;
        }
        Vec2 p{f[0], f[1]};
        if (k == "anchorMin") r.anchorMin = p;
        else if (k == "anchorMax") r.anchorMax = p;
        else if (k == "pivot") r.pivot = p;
        else if (k == "pos") r.anchoredPosition = p;
        else r.sizeDelta = p;
      } else if (k == "rotation") {
        // A lone number is a turn about z, the usual case for flat layouts: 90 becomes {0, 0, 90}.
        if (auto a = JsonFloat(v)) r.localEulerAngles = {0, 0, *a};
        else if (ReadVec(v, f, 3, 3)) r.localEulerAngles = {f[0], f[1], f[2]};
        else Error(w, "expected degrees or [x, y, z], got " + Dump(v));
      } else if (k == "scale") {
        // A lone number scales x and y alike and sets z to 1, as does a pair: both 2 and [2, 2]
        // become {2, 2, 1}.
        if (auto a = JsonFloat(v)) r.localScale = {*a, *a, 1};
        else if (ReadVec(v, f, 2, 3)) r.localScale = {f[0], f[1], v.size() == 3 ? f[2] : 1.f};
        else Error(w, "expected a number, [x, y] or [x, y, z], got " + Dump(v));
      } else {
        Error(w, "unknown rect key");
      }
    }
  }

  // Creates the component and applies "enabled" at once, but leaves the other keys to ApplyFields.
  // The index is there for the message when no usable type name exists to identify the component.
  void BuildComponent(const Json& cj, GameObject& obj, const std::string& where, size_t index) {
    std::string w = where + " component " + std::to_string(index);
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      Error(w, "a component needs a \"type\" name");
      return;
    }
    std::string type = cj["type"].get<std::string>();
    auto* entry = TypeRegistry::Get().Find(type);
    if (!entry || !entry->isComponent) {
      Error(where + " [" + type + "]", "unknown component type '" + type + "'");
      return;
    }
    auto made = entry->CreateAs<Component>();
    if (!made) {
      Error(where + " [" + type + "]", "'" + type + "' is not a component");
      return;
    }
    // The object takes over ownership here; the raw pointer is kept for the queue.
    Component* comp = obj.AddComponent(std::move(made));
    if (auto it = cj.find("enabled"); it != cj.end()) {
      if (it->is_boolean()) comp->SetEnabled(it->get<bool>());
      else Error(where + " [" + type + "] enabled", "expected true or false");
    }
    // Stores the address of the JSON node, not a copy. This works because the load functions keep
    // the parsed document unchanged until the fields are applied.
    pending_.push_back({comp, &cj, where + " [" + type + "]"});
  }

  // Fields go in after every object exists, so references can point anywhere in the tree.
  void ApplyFields() {
    for (auto& p : pending_) {
      FieldList fields(*p.comp);
      for (auto& [k, v] : p.json->items()) {
        // BuildComponent has already used these two keys, so looking them up as fields would
        // report them as unknown.
        if (k == "type" || k == "enabled") continue;
        auto* f = fields.Find(k);
        if (!f) {
          Error(p.where, "unknown field '" + k + "'");
          continue;
        }
        ReadValue(v, f->value, p.where + " " + k);
      }
    }
  }

  // The roots are borrowed, not owned. In scene mode a path starts with the name of a root;
  // otherwise it is relative to the single root.
  void SetScope(std::vector<GameObject*> roots, bool sceneMode) {
    roots_ = std::move(roots);
    sceneMode_ = sceneMode;
  }
  void AllowRefs(bool on) { allowRefs_ = on; }

  // In scene mode "Canvas/Panel" picks the root called Canvas and looks up "Panel" below it, while
  // "Canvas" alone is the root itself. Of several roots with the same name the first one answers.
  // With no scope set, nothing is found.
  GameObject* FindPath(const std::string& path) {
    if (roots_.empty()) return nullptr;
    if (!sceneMode_) return roots_[0]->Find(path);
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto* r : roots_)
      if (r->name() == first) return slash == std::string::npos ? r : r->Find(path.substr(slash + 1));
    return nullptr;
  }

  // Reads one value into the memory behind v, choosing by its kind. Optionals, lists, structs and
  // polymorphic values recurse into their parts, with `where` extended for lists and named fields.
  // A scalar of the wrong JSON type is reported and the old value stays.
  void ReadValue(const Json& j, const ValueRef& v, const std::string& where) {
    const TypeDesc* t = v.type;
    auto bad = [&](const char* expected) { Error(where, std::string("expected ") + expected + ", got " + Dump(j)); };
    switch (t->kind) {
      case ValueKind::Bool:
        if (j.is_boolean()) v.as<bool>() = j.get<bool>();
        else bad("true or false");
        break;
      case ValueKind::Int:
        // JsonInt also takes whole floats, so 3.0 is accepted here and 3.5 is not.
        if (auto i = JsonInt(j)) v.as<int>() = *i;
        else bad("an integer");
        break;
      case ValueKind::Float:
        if (auto f = JsonFloat(j)) v.as<float>() = *f;
        else bad("a number");
        break;
      case ValueKind::UInt:
        // The parser stores non-negative integers as unsigned, while a Json made in code from a
        // signed int stays signed, hence the second branch. Both refuse 4294967296.
        if (j.is_number_unsigned() && j.get<uint64_t>() <= UINT32_MAX) v.as<uint32_t>() = j.get<uint32_t>();
        else if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() <= UINT32_MAX) v.as<uint32_t>() = static_cast<uint32_t>(j.get<int64_t>());
        else bad("an unsigned 32-bit integer");
        break;
      case ValueKind::Optional:
        // Null empties the optional. Otherwise an element has to be created first, so that the
        // recursive call has memory to write to.
        if (j.is_null()) t->optReset(v.ptr);
        else ReadValue(j, {t->optEmplace(v.ptr), t->element}, where);
        break;
      case ValueKind::String:
        if (j.is_string()) v.as<std::string>() = j.get<std::string>();
        else bad("a string");
        break;
      case ValueKind::Enum:
        if (j.is_string()) {
          auto val = t->enumTable->ValueOf(j.get<std::string>());
          if (val) t->enumSet(v.ptr, *val);
          else Error(where, "'" + j.get<std::string>() + "' is not a value of " + t->name);
        } else if (j.is_number_integer() && t->enumTable->NameOf(j.get<int64_t>())) {
          // A number is taken only if the enum's table has a name for it, so values outside the
          // enum do not get in.
          t->enumSet(v.ptr, j.get<int64_t>());
        } else {
          bad("an enum name");
        }
        break;
      case ValueKind::Vec2: {
        float f[2];
        if (ReadVec(j, f, 2, 2)) v.as<Vec2>() = {f[0], f[1]};
        else bad("[x, y]");
        break;
      }
      case ValueKind::Vec3: {
        // Presets z, so that [1, 2] reads as (1, 2, 0).
        float f[3] = {0, 0, 0};
        if (ReadVec(j, f, 2, 3)) v.as<Vec3>() = {f[0], f[1], f[2]};
        else bad("[x, y, z]");
        break;
      }
      case ValueKind::Color: {
        // Presets alpha to 1 for colours given as three numbers. Components given as numbers are
        // stored as they are, without clamping.
        float f[4] = {1, 1, 1, 1};
        if (j.is_string()) {
          auto c = ParseHexColor(j.get<std::string>());
          if (c) v.as<Color>() = *c;
          else bad("a colour");
        } else if (ReadVec(j, f, 3, 4)) {
          v.as<Color>() = {f[0], f[1], f[2], f[3]};
        } else {
          bad("a colour");
        }
        break;
      }
      case ValueKind::Sprite:
        if (j.is_null()) {
          v.as<SpriteRef>().reset();
        } else if (j.is_string()) {
          auto s = Resources::LoadSprite(j.get<std::string>());
          if (s) v.as<SpriteRef>() = s;
          else Error(where, "unknown sprite '" + j.get<std::string>() + "'");
        } else {
          bad("a sprite path");
        }
        break;
      case ValueKind::List:
        if (!j.is_array()) {
          bad("an array");
          break;
        }
        // The list takes the array's length before the loop, so that listAt has a slot for each
        // element.
        t->listResize(v.ptr, j.size());
        for (size_t i = 0; i < j.size(); ++i)
          ReadValue(j[i], {t->listAt(v.ptr, i), t->element}, where + "[" + std::to_string(i) + "]");
        break;
      case ValueKind::Struct: {
        if (!j.is_object()) {
          bad("an object");
          break;
        }
        // Members that the JSON does not mention are not touched.
        FieldList fields(v.ptr, t);
        ReadFields(j, fields, where, false);
        break;
      }
      case ValueKind::Poly: {
        if (j.is_null()) {
          t->polyReset(v.ptr);
          break;
        }
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
          bad("an object with a \"type\"");
          break;
        }
        // The type name has to be settled first: the object is created from it, and only then is
        // there a field list to read the other keys into.
        std::string type = j["type"].get<std::string>();
        if (!t->polyCreate(v.ptr, type)) {
          Error(where, "'" + type + "' is not a known kind of " + t->name);
          break;
        }
        FieldList fields(*t->polyGet(v.ptr));
        ReadFields(j, fields, where, true);
        break;
      }
      case ValueKind::ObjectRef:
      case ValueKind::ComponentRef:
        ReadRef(j, v, where);
        break;
    }
  }

  // skipType is set for polymorphic values, where "type" names the class. In a plain struct "type"
  // is looked up like other fields.
  void ReadFields(const Json& j, FieldList& fields, const std::string& where, bool skipType) {
    for (auto& [k, val] : j.items()) {
      if (skipType && k == "type") continue;
      auto* f = fields.Find(k);
      if (!f) Error(where, "unknown field '" + k + "'");
      else ReadValue(val, f->value, where + "." + k);
    }
  }

  // Accepts null, {"ref": path}, or the same with a "component" type name. ObjectRef takes the
  // object found at the path; ComponentRef takes one of that object's components, either the named
  // one or the one refFind picks.
  void ReadRef(const Json& j, const ValueRef& v, const std::string& where) {
    const TypeDesc* t = v.type;
    // Null is handled before the allowRefs_ check, so a reference can be cleared even where
    // setting one is refused.
    if (j.is_null()) {
      t->refSet(v.ptr, nullptr);
      return;
    }
    if (!allowRefs_) {
      Error(where, "references are not allowed here");
      return;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
      Error(where, "expected a reference {\"ref\": path}, got " + Dump(j));
      return;
    }
    std::string path = j["ref"].get<std::string>();
    GameObject* target = FindPath(path);
    if (!target) {
      Error(where, "reference to a missing object '" + path + "'");
      return;
    }
    if (t->kind == ValueKind::ObjectRef) {
      if (j.contains("component")) Error(where, "an object reference takes no component");
      else t->refSet(v.ptr, target);
      return;
    }
    Component* comp = nullptr;
    if (auto it = j.find("component"); it != j.end()) {
      if (!it->is_string()) {
        Error(where, "component must be a type name");
        return;
      }
      std::string type = it->get<std::string>();
      // The name must match exactly, and the loop stops at the first component that has it.
      for (size_t i = 0; i < target->componentCount() && !comp; ++i)
        if (target->component(i)->TypeName() == type) comp = target->component(i);
      if (!comp) {
        Error(where, "'" + path + "' has no component " + type);
        return;
      }
    } else {
      comp = t->refFind(target);
      if (!comp) {
        Error(where, "'" + path + "' has no component for " + t->name);
        return;
      }
    }
    // A component chosen by name may be of a type the field cannot hold; refSet then returns
    // false.
    if (!t->refSet(v.ptr, comp)) Error(where, "component " + std::string(comp->TypeName()) + " of '" + path + "' does not fit " + t->name);
  }

 private:
  struct Pending {
    Component* comp;
    const Json* json;
    std::string where;
  };
  std::string file_;
  std::vector<std::string> errors_;
  std::vector<Pending> pending_;
  std::vector<GameObject*> roots_;
  bool sceneMode_ = false;
  bool allowRefs_ = true;
};

// ---- writing -------------------------------------------------------------------------------

class Writer {
 public:
  // The roots decide which references can be written: a target outside them becomes null.
  // sceneMode must match the mode the text will be loaded in, because it changes how paths begin.
  Writer(std::vector<const GameObject*> roots, bool sceneMode) : roots_(std::move(roots)), sceneMode_(sceneMode) {}

  // Leaves out what the loader assumes anyway: an active object, an enabled component, and empty
  // component or child lists. Reflected fields are written even when they hold their default.
  Json Object(const GameObject* g) {
    Json j;
    j["name"] = g->name();
    if (!g->activeSelf()) j["active"] = false;
    j["rect"] = RectJson(g->rect());
    Json comps = Json::array();
    for (size_t i = 0; i < g->componentCount(); ++i) {
      Component* c = g->component(i);
      // A component without a type name could not be created again by the loader, and dead ones
      // are not part of the tree any more.
      if (!c->IsAlive() || c->TypeName().empty()) continue;
      Json cj;
      cj["type"] = std::string(c->TypeName());
      if (!c->enabled()) cj["enabled"] = false;
      FieldList fields(*c);
      for (auto& f : fields.fields) cj[f.name] = Value(f.value);
      comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json kids = Json::array();
    for (size_t i = 0; i < g->childCount(); ++i)
      if (g->child(i)->IsAlive()) kids.push_back(Object(g->child(i)));
    if (!kids.empty()) j["children"] = std::move(kids);
    return j;
  }

  static Json RectJson(const RectTransform& r) {
    Json j;
    auto v2 = [](Vec2 v) { return Json::array({v.x, v.y}); };
    j["anchorMin"] = v2(r.anchorMin);
    j["anchorMax"] = v2(r.anchorMax);
    j["pivot"] = v2(r.pivot);
    j["pos"] = v2(r.anchoredPosition);
    j["size"] = v2(r.sizeDelta);
    // Uses the shorter form where it loses nothing: a turn about z alone is a single number, and
    // no turn at all writes no key. ReadRect understands both forms.
    if (r.localEulerAngles.x != 0 || r.localEulerAngles.y != 0)
      j["rotation"] = Json::array({r.localEulerAngles.x, r.localEulerAngles.y, r.localEulerAngles.z});
    else if (r.localEulerAngles.z != 0)
      j["rotation"] = r.localEulerAngles.z;
    if (!(r.localScale == Vec3{1, 1, 1})) j["scale"] = Json::array({r.localScale.x, r.localScale.y, r.localScale.z});
    return j;
  }

  // Gives the path that FindPath resolves in the same mode. For a Panel under the root Canvas this
  // is "Panel" in tree mode and "Canvas/Panel" in scene mode; for the root itself it is "." or
  // "Canvas". An empty result means the object lies under none of the roots.
  std::string PathOf(const GameObject* g) {
    for (auto* r : roots_) {
      if (g != r && !g->IsChildOf(r)) continue;
      std::string rel = g->PathFrom(r);
      if (!sceneMode_) return rel;
      return rel == "." ? r->name() : r->name() + "/" + rel;
    }
    return "";
  }

  // Handles references and the kinds that contain other values, and leaves the rest to
  // WritePlainValue, which in turn sends the kinds it does not know back here. A new kind must
  // therefore be handled in one of the two, or they would call each other without end.
  Json Value(const ValueRef& v) {
    const TypeDesc* t = v.type;
    if (t->kind == ValueKind::ObjectRef || t->kind == ValueKind::ComponentRef) {
      platform::Object* o = t->refGet(v.ptr);
      if (!o) return nullptr;
      if (auto* g = dynamic_cast<GameObject*>(o)) {
        std::string p = PathOf(g);
        return p.empty() ? Json(nullptr) : Json{{"ref", p}};
      }
      auto* c = dynamic_cast<Component*>(o);
      std::string p = c ? PathOf(c->gameObject()) : "";
      if (p.empty()) return nullptr;
      // The component's type name goes along with the path, so that loading finds a component of
      // that type rather than whatever refFind would choose.
      return Json{{"ref", p}, {"component", std::string(c->TypeName())}};
    }
    if (t->kind == ValueKind::Optional) {
      void* p = t->optGet(v.ptr);
      return p ? Value({p, t->element}) : Json(nullptr);
    }
    if (t->kind == ValueKind::List) {
      // Starts as an explicit array because a default Json is null; an empty list has to come out
      // as [], which ReadValue accepts.
      Json a = Json::array();
      for (size_t i = 0, n = t->listSize(v.ptr); i < n; ++i) a.push_back(Value({t->listAt(v.ptr, i), t->element}));
      return a;
    }
    if (t->kind == ValueKind::Struct) {
      Json o = Json::object();
      FieldList fields(v.ptr, t);
      for (auto& f : fields.fields) o[f.name] = Value(f.value);
      return o;
    }
    if (t->kind == ValueKind::Poly) {
      Reflectable* r = t->polyGet(v.ptr);
      if (!r) return nullptr;
      Json o = Json::object();
      o["type"] = std::string(r->TypeName());
      FieldList fields(*r);
      for (auto& f : fields.fields) o[f.name] = Value(f.value);
      return o;
    }
    return WritePlainValue(v);
  }

 private:
  std::vector<const GameObject*> roots_;
  bool sceneMode_;
};

}  // namespace

// Reports faults as "line:column: what" without logging, a form that ParseJson takes apart again.
// The nesting check comes before the parser so that overly deep text never reaches it.
std::optional<Json> ParseJsonQuiet(std::string_view text, std::string* error) {
  size_t deep = 0;
  if (!NestingWithin(text, kMaxJsonDepth, deep)) {
    if (error) *error = LineColumn(text, deep + 1) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // Drops the library's own prefix with its exception id and position, since the position is put
    // in front in this code's form.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    if (error) *error = LineColumn(text, e.byte) + ": " + what;
  } catch (const Json::exception& e) {
    // Out-of-range numbers and the like carry no position, only the text ("... parsing '1e400'"):
    // its first place in the file is where to look.
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    size_t at = 0;
    // Takes the text between the first quote and a closing one at the very end, so "parsing
    // '1e400'" yields 1e400. If there is no such text, or it is not in the file, the position
    // stays at 1:1.
    if (auto q = what.find('\''); q != std::string::npos && what.back() == '\'' && what.size() > q + 2)
      if (auto found = text.find(std::string_view(what).substr(q + 1, what.size() - q - 2)); found != std::string_view::npos)
        at = found;
    if (error) *error = LineColumn(text, at + 1) + ": " + what;
  }
  return std::nullopt;
}

std::optional<Json> ParseJson(std::string_view text, const std::string& fileName) {
  std::string error;
  auto j = ParseJsonQuiet(text, &error);
  if (!j) {
    // An error of "3:7: what" for a.json is split at the first colon followed by a space and
    // logged as "a.json:3:7: malformed JSON: what".
    size_t p = error.find(": ");  // "line:column: what"
    Log::Error(fileName + ":" + error.substr(0, p) + ": malformed JSON: " + (p == std::string::npos ? error : error.substr(p + 2)));
  }
  return j;
}

std::optional<float> JsonFloat(const Json& j) {
  if (!j.is_number()) return std::nullopt;
  double d = j.get<double>();
  // The range is checked while the value is still a double, because converting one that a float
  // cannot hold is undefined. 1e39 is refused here.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(d);
}

// The JSON library keeps unsigned, signed and floating numbers apart, so each form has its own
// range check before the cast.
std::optional<int> JsonInt(const Json& j) {
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (j.is_number_integer()) {
    int64_t i = j.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // A double holds each 32-bit int exactly, so these comparisons are not blurred by rounding.
    // NaN and infinity are turned away first.
    if (!std::isfinite(d) || std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(d);
  }
  return std::nullopt;
}

// References are resolved within the new tree alone, by paths relative to its root. After a fault
// the half-built tree is destroyed on return and the caller gets null.
std::unique_ptr<GameObject> LoadTreeJson(std::string_view text, const std::string& fileName) {
  auto j = ParseJson(text, fileName);
  if (!j) return nullptr;
  Loader l(fileName);
  auto root = l.BuildObject(*j, "");
  if (root) {
    l.SetScope({root.get()}, false);
    l.ApplyFields();
  }
  if (!l.ok() || !root) {
    l.Flush();
    return nullptr;
  }
  return root;
}

// The caller's roots are added to only when the whole scene loaded without a fault; until then the
// objects live in `made`, and a failure destroys them there.
bool LoadSceneJson(std::string_view text, const std::string& fileName, std::vector<std::unique_ptr<GameObject>>& roots) {
  auto j = ParseJson(text, fileName);
  if (!j) return false;
  Loader l(fileName);
  std::vector<std::unique_ptr<GameObject>> made;
  if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
    l.Error("", "a scene needs an \"objects\" array");
  } else {
    for (auto& [k, v] : j->items())
      if (k != "name" && k != "objects") l.Error("", "unknown key '" + k + "'");
    for (auto& oj : (*j)["objects"])
      if (auto r = l.BuildObject(oj, "")) made.push_back(std::move(r));
    // The scope is collected after all the roots are built, so that an object can refer to one
    // under a later root.
    std::vector<GameObject*> scope;
    for (auto& r : made) scope.push_back(r.get());
    l.SetScope(scope, true);
    l.ApplyFields();
  }
  if (!l.ok()) {
    l.Flush();
    return false;
  }
  for (auto& r : made) roots.push_back(std::move(r));
  return true;
}

// With the root as the only scope, references to objects outside this tree are saved as null.
Json SaveTreeJson(const GameObject* root) { return Writer({root}, false).Object(root); }

Json SaveSceneJson(const std::string& name, const std::vector<const GameObject*>& roots) {
  Writer w(roots, true);
  Json j;
  j["name"] = name;
  // Set even when there are no roots, because LoadSceneJson insists on an "objects" array.
  j["objects"] = Json::array();
  for (auto* r : roots) j["objects"].push_back(w.Object(r));
  return j;
}

// Returns an empty string on success and otherwise the first fault, without logging. With no tree
// to search, references are refused, except for null.
std::string ReadPlainValue(const Json& j, const ValueRef& v) {
  Loader l("");
  l.AllowRefs(false);
  l.ReadValue(j, v, "value");
  return l.FirstError();
}

Json WritePlainValue(const ValueRef& v) {
  const TypeDesc* t = v.type;
  switch (t->kind) {
    case ValueKind::Bool: return v.as<bool>();
    case ValueKind::Int: return v.as<int>();
    case ValueKind::Float: return v.as<float>();
    case ValueKind::UInt: return v.as<uint32_t>();
    case ValueKind::String: return v.as<std::string>();
    case ValueKind::Enum: {
      // A value without a name is written as its number.
      auto* n = t->enumTable->NameOf(t->enumGet(v.ptr));
      return n ? Json(*n) : Json(t->enumGet(v.ptr));
    }
    case ValueKind::Vec2: return Json::array({v.as<Vec2>().x, v.as<Vec2>().y});
    case ValueKind::Vec3: return Json::array({v.as<Vec3>().x, v.as<Vec3>().y, v.as<Vec3>().z});
    // Colours are saved with 8 bits per channel, so finer steps are rounded away.
    case ValueKind::Color: return ToHexColor(v.as<Color>());
    case ValueKind::Sprite: {
      auto& s = v.as<SpriteRef>();
      return s ? Json(s->path) : Json(nullptr);
    }
    // Containers and references go to a Writer without roots, which finds no path for a set
    // reference and so writes null.
    default: return Writer({}, false).Value(v);
  }
}

// The leading # is optional. Six digits leave alpha at 255, so "FF8000" gives 255, 128, 0, 255
// before the division by 255; other lengths and non-hex characters give nothing.
std::optional<Color> ParseHexColor(std::string_view s) {
  if (!s.empty() && s.front() == '#') s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return std::nullopt;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    unsigned x = 0;
    for (size_t k = 0; k < 2; ++k) {
      char c = s[i * 2 + k];
      x <<= 4;
      if (c >= '0' && c <= '9') x |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') x |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') x |= static_cast<unsigned>(c - 'A' + 10);
      else return std::nullopt;
    }
    v[i] = x;
  }
  return Color{v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
}

std::string ToHexColor(const Color& c) {
  // Clamping keeps each channel to two hex digits, which the buffer of eight digits and a
  // terminator depends on. 0.5 becomes 127.5, rounds to 128 and prints as 80.
  auto b = [](float f) { return static_cast<unsigned>(std::lround(Clamp01(f) * 255.f)); };
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", b(c.r), b(c.g), b(c.b), b(c.a));
  return buf;
}

}  // namespace platform
