// Copying object trees: Instantiate and CloneDetached.
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

// Copies a tree of game objects in two passes. The first builds detached objects and components
// and records which copy stands for which source; the second copies the reflected fields of each
// component pair through a remap, so a reference into the source tree lands on its counterpart in
// the copy. Field lists and values recurse into each other to reach nested data, pairing fields by
// position and stopping at the shorter list. The finished tree then goes to its caller, a parent
// or the engine's roots.
void CopyReflectedFields(Reflectable& from, Reflectable& to, const ObjectRemap& remap) {
  FieldList a(from), b(to);
  for (size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i) CopyReflectedValue(a.fields[i].value, b.fields[i].value, remap);
}

// The case is chosen from src.type alone, so dst must hold the same type.
void CopyReflectedValue(const ValueRef& src, const ValueRef& dst, const ObjectRemap& remap) {
  const TypeDesc* t = src.type;
  switch (t->kind) {
    case ValueKind::Bool: dst.as<bool>() = src.as<bool>(); break;
    case ValueKind::Int: dst.as<int>() = src.as<int>(); break;
    case ValueKind::Float: dst.as<float>() = src.as<float>(); break;
    case ValueKind::UInt: dst.as<uint32_t>() = src.as<uint32_t>(); break;
    case ValueKind::String: dst.as<std::string>() = src.as<std::string>(); break;
    case ValueKind::Vec2: dst.as<Vec2>() = src.as<Vec2>(); break;
    case ValueKind::Vec3: dst.as<Vec3>() = src.as<Vec3>(); break;
    case ValueKind::Color: dst.as<Color>() = src.as<Color>(); break;
    case ValueKind::Sprite: dst.as<SpriteRef>() = src.as<SpriteRef>(); break;
    case ValueKind::Enum: t->enumSet(dst.ptr, t->enumGet(src.ptr)); break;
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: {
      Object* o = t->refGet(src.ptr);
      // An empty remap keeps the reference as it is, and a null reference is stored without
      // calling remap.
      t->refSet(dst.ptr, remap && o ? remap(o) : o);
      break;
    }
    case ValueKind::Optional:
      if (void* s = t->optGet(src.ptr)) CopyReflectedValue({s, t->element}, {t->optEmplace(dst.ptr), t->element}, remap);
      else t->optReset(dst.ptr);
      break;
    case ValueKind::List: {
      size_t n = t->listSize(src.ptr);
      t->listResize(dst.ptr, 0);  // fresh elements: nothing of the old ones stays behind
      t->listResize(dst.ptr, n);
      for (size_t i = 0; i < n; ++i)
        CopyReflectedValue({t->listAt(src.ptr, i), t->element}, {t->listAt(dst.ptr, i), t->element}, remap);
      break;
    }
    case ValueKind::Struct: {
      FieldList a(src.ptr, t), b(dst.ptr, t);
      for (size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i) CopyReflectedValue(a.fields[i].value, b.fields[i].value, remap);
      break;
    }
    case ValueKind::Poly: {
      Reflectable* s = t->polyGet(src.ptr);
      // The new object is created from the source's runtime type name; a null source or a failed
      // creation leaves dst empty.
      if (!s || !t->polyCreate(dst.ptr, s->TypeName())) {
        t->polyReset(dst.ptr);
        break;
      }
      CopyReflectedFields(*s, *t->polyGet(dst.ptr), remap);
      break;
    }
  }
}

namespace {

struct CloneMap {
  std::unordered_map<const Object*, Object*> map;
  Object* Remap(Object* o) const {
    if (!o) return nullptr;
    auto it = map.find(o);
    return it == map.end() ? o : it->second;  // outside the copied tree: keep
  }
};

// Fills m and comps parent first, with raw pointers that hold only while both trees live.
std::unique_ptr<GameObject> CloneStructure(const GameObject* src, CloneMap& m,
                                           std::vector<std::pair<Component*, Component*>>& comps) {
  auto dst = GameObject::CreateDetached(src->name());
  m.map[src] = dst.get();
  dst->rect() = src->rect();  // placement is plain data; the owner link stays with dst
  dst->SetActive(src->activeSelf());
  for (size_t i = 0; i < src->componentCount(); ++i) {
    Component* sc = src->component(i);
    // A dead component gets no map entry, so a reference to it still points at the source's one.
    if (!sc->IsAlive()) continue;
    auto* entry = TypeRegistry::Get().Find(std::type_index(typeid(*sc)));
    std::unique_ptr<Component> made = entry ? entry->CreateAs<Component>() : nullptr;
    Component* dc = made.get();
    if (!dc) {
      Log::Error("Instantiate: component type " + DemangledName(typeid(*sc)) + " of '" + src->name() +
                 "' is not registered and is left out of the copy");
      continue;
    }
    dc->SetEnabled(sc->enabled());
    dst->AddComponent(std::move(made));  // detached: no hooks yet
    m.map[sc] = dc;
    comps.emplace_back(sc, dc);
  }
  for (size_t i = 0; i < src->childCount(); ++i) {
    GameObject* sch = src->child(i);
    // Skipping a dead child leaves out its whole subtree.
    if (sch->IsAlive()) dst->AdoptChild(CloneStructure(sch, m, comps));
  }
  return dst;
}

}  // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject* original) {
  if (!original) return nullptr;
  CloneMap m;
  std::vector<std::pair<Component*, Component*>> comps;
  auto copy = CloneStructure(original, m, comps);
  // Fields after structure, so references anywhere in the copy can be remapped.
  const ObjectRemap remap = [&m](Object* o) { return m.Remap(o); };
  // If a root's component refers to a child object, copying its fields during the first pass would
  // find no map entry for that child yet and keep the original.
  for (auto& [from, to] : comps) CopyReflectedFields(*from, *to, remap);
  return copy;
}

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
  auto copy = CloneDetached(original);
  if (!copy) return nullptr;
  // The tree joins its parent with its fields already filled in; the returned pointer doesn't own
  // it.
  if (parent) return parent->AdoptChild(std::move(copy));
  // AddRoot makes the tree live and activates it, so this must come after the field copy.
  return Engine::Get().AddRoot(std::move(copy));
}

}  // namespace platform
