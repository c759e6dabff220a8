// Copying object trees: Instantiate and CloneDetached.
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

namespace {

struct CloneMap {
  std::unordered_map<const Object*, Object*> map;
  Object* Remap(Object* o) const {
    if (!o) return nullptr;
    auto it = map.find(o);
    return it == map.end() ? o : it->second;  // outside the copied tree: keep
  }
};

void CopyValue(const ValueRef& src, const ValueRef& dst, const CloneMap& m);

void CopyFields(Reflectable& from, Reflectable& to, const CloneMap& m) {
  FieldList a(from), b(to);
  for (size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i) CopyValue(a.fields[i].value, b.fields[i].value, m);
}

void CopyValue(const ValueRef& src, const ValueRef& dst, const CloneMap& m) {
  const TypeDesc* t = src.type;
  switch (t->kind) {
    case ValueKind::Bool: dst.as<bool>() = src.as<bool>(); break;
    case ValueKind::Int: dst.as<int>() = src.as<int>(); break;
    case ValueKind::Float: dst.as<float>() = src.as<float>(); break;
    case ValueKind::UInt: dst.as<uint32_t>() = src.as<uint32_t>(); break;
    case ValueKind::Optional:
      if (void* s = t->optGet(src.ptr)) CopyValue({s, t->element}, {t->optEmplace(dst.ptr), t->element}, m);
      else t->optReset(dst.ptr);
      break;
    case ValueKind::String: dst.as<std::string>() = src.as<std::string>(); break;
    case ValueKind::Vec2: dst.as<Vec2>() = src.as<Vec2>(); break;
    case ValueKind::Vec3: dst.as<Vec3>() = src.as<Vec3>(); break;
    case ValueKind::Color: dst.as<Color>() = src.as<Color>(); break;
    case ValueKind::Sprite: dst.as<SpriteRef>() = src.as<SpriteRef>(); break;
    case ValueKind::Enum: t->enumSet(dst.ptr, t->enumGet(src.ptr)); break;
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef: t->refSet(dst.ptr, m.Remap(t->refGet(src.ptr))); break;
    case ValueKind::List: {
      size_t n = t->listSize(src.ptr);
      t->listResize(dst.ptr, n);
      for (size_t i = 0; i < n; ++i)
        CopyValue({t->listAt(src.ptr, i), t->element}, {t->listAt(dst.ptr, i), t->element}, m);
      break;
    }
    case ValueKind::Struct: {
      FieldList a(src.ptr, t), b(dst.ptr, t);
      for (size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i) CopyValue(a.fields[i].value, b.fields[i].value, m);
      break;
    }
    case ValueKind::Poly: {
      Reflectable* s = t->polyGet(src.ptr);
      if (!s) {
        t->polyReset(dst.ptr);
        break;
      }
      if (!t->polyCreate(dst.ptr, s->TypeName())) {
        t->polyReset(dst.ptr);
        break;
      }
      CopyFields(*s, *t->polyGet(dst.ptr), m);
      break;
    }
  }
}

std::unique_ptr<GameObject> CloneStructure(const GameObject* src, CloneMap& m,
                                           std::vector<std::pair<Component*, Component*>>& comps) {
  auto dst = GameObject::CreateDetached(src->name());
  m.map[src] = dst.get();
  dst->rect() = src->rect();  // placement is plain data; the owner link stays with dst
  dst->SetActive(src->activeSelf());
  for (size_t i = 0; i < src->componentCount(); ++i) {
    Component* sc = src->component(i);
    if (!sc->IsAlive()) continue;
    auto* entry = TypeRegistry::Get().Find(std::type_index(typeid(*sc)));
    std::unique_ptr<Reflectable> made = entry ? entry->create() : nullptr;
    auto* dc = dynamic_cast<Component*>(made.get());
    if (!dc) {
      Log::Error("Instantiate: component type " + DemangledName(typeid(*sc)) + " of '" + src->name() +
                 "' is not registered and is left out of the copy");
      continue;
    }
    made.release();
    dc->SetEnabled(sc->enabled());
    dst->AddComponent(std::unique_ptr<Component>(dc));  // detached: no hooks yet
    m.map[sc] = dc;
    comps.emplace_back(sc, dc);
  }
  for (size_t i = 0; i < src->childCount(); ++i) {
    GameObject* sch = src->child(i);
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
  for (auto& [from, to] : comps) CopyFields(*from, *to, m);
  return copy;
}

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
  auto copy = CloneDetached(original);
  if (!copy) return nullptr;
  if (parent) return parent->AdoptChild(std::move(copy));
  return Engine::Get().AddRoot(std::move(copy));
}

}  // namespace platform
