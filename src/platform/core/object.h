#pragma once
// Scene objects and their components.
//
// Every object has a RectTransform, an own active flag, a parent and ordered children (later
// siblings draw on top). Objects are either live (attached to the Engine: hooks run) or detached
// (templates and trees being built: inert, no hooks). Attaching a detached tree to a live parent
// brings it to life: creation hooks run in hierarchy order, parents first, for every object that
// is active in the hierarchy; first-activation hooks follow before the next per-frame step.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

class Engine;
class GameObject;
class Component;
class Sequence;

namespace detail {
// Moves whenever a live or detached tree gains, loses or reorders children or components (or a
// component switches its per-frame step), so walks can tell that what they walk has changed.
inline uint64_t treeVersion = 0;
inline void TreeChanged() { ++treeVersion; }
// A fresh mark for one guarded walk: what it has visited carries the mark.
inline uint32_t NextWalkMark() {
  static uint32_t mark = 0;
  return ++mark;
}
}  // namespace detail

// Base of objects that can be referred to weakly and destroyed.
class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  bool IsAlive() const { return *alive_; }
  const std::shared_ptr<bool>& LifeToken() const { return alive_; }

 protected:
  friend class Engine;
  void MarkDead() { *alive_ = false; }

 private:
  std::shared_ptr<bool> alive_;
};

namespace detail {
[[noreturn]] void DereferencedDeadRef(const std::type_info& type);
}

// A weak handle: reads as empty as soon as its target is destroyed (not only once it is freed).
// `*ref` on an empty handle stops the program with a message naming the type: test first.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) { Reset(o.get()); }

  void Reset(T* p = nullptr) {
    ptr_ = p;
    token_.reset();
    if (!p) return;
    if constexpr (std::is_base_of_v<Object, T>) {
      token_ = static_cast<const Object*>(p)->LifeToken();
    } else {
      auto* o = dynamic_cast<Object*>(p);
      if (o) token_ = o->LifeToken();
      else ptr_ = nullptr;
    }
  }
  T* get() const { return (token_ && *token_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const {
    T* p = get();
    if (!p) detail::DereferencedDeadRef(typeid(T));
    return *p;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> token_;
};

// ---- RectTransform -------------------------------------------------------------------------

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

// Placement of an object inside its parent's rectangle. Units are the parent's local units.
// The pivot's position in the parent is the anchor box's pivot point plus anchoredPosition; the
// size is the anchor box's size plus sizeDelta. Rotation about z turns; rotation about x or y is
// drawn as the matching flattening (a 180 degree turn about y mirrors).
class RectTransform {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec3 localEulerAngles{0, 0, 0};
  Vec3 localScale{1, 1, 1};

  RectTransform() = default;
  RectTransform(const RectTransform&) = delete;
  // Copies the placement; the rectangle stays with its own object.
  RectTransform& operator=(const RectTransform& o) {
    anchorMin = o.anchorMin;
    anchorMax = o.anchorMax;
    pivot = o.pivot;
    anchoredPosition = o.anchoredPosition;
    sizeDelta = o.sizeDelta;
    localEulerAngles = o.localEulerAngles;
    localScale = o.localScale;
    return *this;
  }

  GameObject* gameObject() const { return owner_; }
  RectTransform* parent() const;

  // The rectangle in own local space (origin at the pivot).
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  void SetSize(Vec2 size);  // keeps anchors: changes sizeDelta
  void SetSizeWithCurrentAnchors(int axis, float size);

  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // Pivot position in the parent's local space (the parent's pivot is the origin).
  Vec2 localPosition() const;
  void SetLocalPosition(Vec2 p);

  Affine LocalToParent() const;
  Affine LocalToWorld() const;
  Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec2 position() const;           // world position of the pivot
  void SetPosition(Vec2 world);    // moves the pivot to a world position
  Vec2 lossyScale() const;
  float WorldRotation() const;     // degrees about z, summed over the chain
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec2 out[4]) const;
  bool ContainsWorldPoint(Vec2 world) const;

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

// ---- Component -----------------------------------------------------------------------------

class Component : public Object, public Reflectable {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  RectTransform& rectTransform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Runs a timed sequence owned by this component. It ends when it finishes, when this
  // component is destroyed, or when its object stops being active in the hierarchy.
  // Returns an id for StopSequence (0 when the sequence ended at once).
  int StartSequence(Sequence seq);
  void StopSequence(int id);
  void StopAllSequences();

  // Whether the engine calls Update every frame. By default a component does when its class
  // overrides Update; SetWantsUpdate switches that on or off (off while it has nothing to do).
  bool wantsUpdate() const { return updateMode_ == UpdateMode::Auto ? overridesUpdate_ : updateMode_ == UpdateMode::On; }
  void SetWantsUpdate(bool on);

 protected:
  // The hooks. Awake: once, as soon as the object is active in the hierarchy (at creation, or at
  // its first activation). Start: once, after Awake, before the first Update. Update: every frame
  // while active in the hierarchy and enabled. OnDestroy: when destroyed (only if it awoke).
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}  // see wantsUpdate
  virtual void OnDestroy() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class TypeRegistry;
  enum class UpdateMode : uint8_t { Auto, On, Off };
  GameObject* owner_ = nullptr;
  uint32_t walkMark_ = 0;
  UpdateMode updateMode_ = UpdateMode::Auto;
  bool overridesUpdate_ = true;  // set where the static type is known; unknown counts as overriding
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnabled_ = false;  // OnEnable was called and OnDisable not yet
};

namespace detail {
// Whether T has an Update of its own rather than Component's empty one. The probe derives from T
// so that a protected override can be named; an Update it cannot see (a private override, a
// final class) counts as its own.
template <class T>
struct UpdateProbe : T {
  static constexpr bool Overrides() {
    if constexpr (requires { &UpdateProbe::Update; })
      return !std::is_same_v<decltype(&UpdateProbe::Update), void (Component::*)(float)>;
    else
      return true;
  }
};
template <class T>
constexpr bool OverridesUpdate() {
  if constexpr (std::is_final_v<T>) return true;
  else return UpdateProbe<T>::Overrides();
}
}  // namespace detail

// ---- GameObject ----------------------------------------------------------------------------

constexpr int kPersistentScene = -1;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  // A new live object under `parent`, or a root of the active scene when parent is null.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // A new inert tree root owned by the caller (templates, trees under construction).
  static std::unique_ptr<GameObject> CreateDetached(std::string name);

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  bool IsLive() const { return live_; }
  int scene() const;  // scene handle of the root; kPersistentScene for survivors
  void MarkPersistent() { root()->scene_ = kPersistentScene; }

  GameObject* parent() const { return parent_; }
  GameObject* root() const;
  // Moves this object under a new parent (null: a root of the active scene), last in order.
  // Local placement is kept. Moving a detached tree under a live parent brings it to life.
  void SetParent(GameObject* parent);
  // Takes a detached tree as the last child; a live parent brings it to life.
  GameObject* AdoptChild(std::unique_ptr<GameObject> child);
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return children_[i].get(); }
  std::vector<GameObject*> children() const;
  GameObject* FindChild(std::string_view name) const;
  // Finds a descendant by a '/'-separated path of names ("." or "" is this object).
  GameObject* Find(std::string_view path) const;
  std::string PathFrom(const GameObject* ancestor) const;  // "" when not below it

  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const GameObject* ancestor) const;

  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }

  template <class T, class... Args> T* AddComponent(Args&&... args);
  Component* AddComponent(std::unique_ptr<Component> c);
  Component* AddComponentByName(std::string_view typeName);  // null when unknown
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return components_[i].get(); }

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  template <class F> void ForEachInTree(F&& f, bool includeInactive = true);

 private:
  friend class Engine;
  friend class Component;
  void SetLiveRecursive(bool live);
  void Activate();     // runs hooks for the subtree that is now active in the hierarchy
  void Deactivate();   // OnDisable and sequence stops for the subtree that just went inactive
  std::unique_ptr<GameObject> DetachFromParent();
  template <class Item, class Visit>
  static void GuardedWalk(std::vector<std::unique_ptr<Item>>& items, Visit&& visit);

  std::string name_;
  uint32_t walkMark_ = 0;
  bool active_ = true;
  bool live_ = false;
  int scene_ = 0;  // roots only
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_;
};

// Instantiate a copy of `original` (a template or a live object) under `parent` (null: a root
// of the active scene), keeping its local placement. References inside the copied tree point
// into the copy; references to objects outside it are kept.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
// The same, but the copy stays detached (inert) and owned by the caller.
std::unique_ptr<GameObject> CloneDetached(const GameObject* original);

void Destroy(GameObject* obj);
void Destroy(Component* c);
// Marks a root (or the root of the given object) to survive platform scene loads.
void DontDestroyOnLoad(GameObject* obj);

// ---- templates -----------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  c->Component::overridesUpdate_ = detail::OverridesUpdate<T>();
  return static_cast<T*>(AddComponent(std::move(c)));
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& ch : children_) {
    if (!includeInactive && !ch->active_) continue;
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  auto walk = [&](auto& self, const GameObject* g) -> void {
    for (auto* t : g->GetComponents<T>()) out.push_back(t);
    for (auto& ch : g->children_)
      if (includeInactive || ch->active_) self(self, ch.get());
  };
  walk(walk, this);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (auto* t = g->GetComponent<T>()) return t;
  return nullptr;
}

template <class F>
void GameObject::ForEachInTree(F&& f, bool includeInactive) {
  if (!includeInactive && !active_) return;
  f(this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(f, includeInactive);
}

template <class T> T* Component::GetComponent() const { return owner_ ? owner_->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return owner_ ? owner_->GetComponentInChildren<T>(inc) : nullptr; }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
  return owner_ ? owner_->GetComponentsInChildren<T>(inc) : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInParent() const { return owner_ ? owner_->GetComponentInParent<T>() : nullptr; }

// ---- reflection glue for Ref<T>, sprites and containers --------------------------------------

namespace detail {
template <class T> Object* ToObject(T* p) {
  if (!p) return nullptr;
  if constexpr (std::is_base_of_v<Object, T>) return static_cast<Object*>(p);
  else return dynamic_cast<Object*>(p);
}
template <class T> T* FromObject(Object* o) { return o ? dynamic_cast<T*>(o) : nullptr; }
template <class T> Component* FindOn(GameObject* go) {
  if (!go) return nullptr;
  for (size_t i = 0; i < go->componentCount(); ++i)
    if (dynamic_cast<T*>(go->component(i))) return go->component(i);
  return nullptr;
}
}  // namespace detail

template <class T>
const TypeDesc* Describe() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    static const TypeDesc d{ValueKind::Bool, "bool"};
    return &d;
  } else if constexpr (std::is_same_v<U, int>) {
    static const TypeDesc d{ValueKind::Int, "int"};
    return &d;
  } else if constexpr (std::is_same_v<U, uint32_t>) {
    static const TypeDesc d{ValueKind::UInt, "uint"};
    return &d;
  } else if constexpr (std::is_same_v<U, float>) {
    static const TypeDesc d{ValueKind::Float, "float"};
    return &d;
  } else if constexpr (std::is_same_v<U, std::string>) {
    static const TypeDesc d{ValueKind::String, "string"};
    return &d;
  } else if constexpr (std::is_same_v<U, NullableString>) {
    // Serialisers see it as an optional string: absent is left out, present is written.
    static const TypeDesc d = [] {
      TypeDesc t{ValueKind::Optional, "optional string"};
      t.element = Describe<std::string>();
      t.optHas = [](const void* p) { return static_cast<const U*>(p)->has_value(); };
      t.optGet = [](void* p) -> void* {
        auto& s = *static_cast<U*>(p);
        return s.has_value() ? static_cast<std::string*>(&s) : nullptr;
      };
      t.optEmplace = [](void* p) -> void* { return &static_cast<U*>(p)->emplace(); };
      t.optReset = [](void* p) { static_cast<U*>(p)->reset(); };
      return t;
    }();
    return &d;
  } else if constexpr (std::is_same_v<U, Vec2>) {
    static const TypeDesc d{ValueKind::Vec2, "Vec2"};
    return &d;
  } else if constexpr (std::is_same_v<U, Vec3>) {
    static const TypeDesc d{ValueKind::Vec3, "Vec3"};
    return &d;
  } else if constexpr (std::is_same_v<U, Color>) {
    static const TypeDesc d{ValueKind::Color, "Color"};
    return &d;
  } else if constexpr (std::is_same_v<U, SpriteRef>) {
    static const TypeDesc d{ValueKind::Sprite, "Sprite"};
    return &d;
  } else if constexpr (NamedEnum<U>) {
    static const TypeDesc d = [] {
      TypeDesc t{ValueKind::Enum, DemangledName(typeid(U))};
      t.enumTable = &EnumTableFor<U>();
      t.enumGet = [](const void* p) { return static_cast<int64_t>(*static_cast<const U*>(p)); };
      t.enumSet = [](void* p, int64_t v) { *static_cast<U*>(p) = static_cast<U>(v); };
      return t;
    }();
    return &d;
  } else if constexpr (IsRef<U>::value) {
    using E = typename IsRef<U>::Elem;
    static const TypeDesc d = [] {
      constexpr bool isObject = std::is_same_v<E, GameObject>;
      TypeDesc t{isObject ? ValueKind::ObjectRef : ValueKind::ComponentRef, "Ref<" + TypeNameOf<E>() + ">"};
      t.refGet = [](const void* p) -> Object* { return detail::ToObject(static_cast<const U*>(p)->get()); };
      t.refSet = [](void* p, Object* o) -> bool {
        auto& r = *static_cast<U*>(p);
        if (!o) { r.Reset(); return true; }
        E* e = detail::FromObject<E>(o);
        if (!e) return false;
        r.Reset(e);
        return true;
      };
      if constexpr (!isObject) t.refFind = &detail::FindOn<E>;
      return t;
    }();
    return &d;
  } else if constexpr (IsVector<U>::value) {
    using E = typename IsVector<U>::Elem;
    static const TypeDesc d = [] {
      TypeDesc t{ValueKind::List, ""};
      t.element = Describe<E>();
      t.name = "list of " + t.element->name;
      t.listSize = [](const void* p) { return static_cast<const U*>(p)->size(); };
      t.listResize = [](void* p, size_t n) { static_cast<U*>(p)->resize(n); };
      t.listAt = [](void* p, size_t i) -> void* { return &(*static_cast<U*>(p))[i]; };
      return t;
    }();
    return &d;
  } else if constexpr (IsOptional<U>::value) {
    using E = typename IsOptional<U>::Elem;
    static const TypeDesc d = [] {
      TypeDesc t{ValueKind::Optional, ""};
      t.element = Describe<E>();
      t.name = "optional " + t.element->name;
      t.optHas = [](const void* p) { return static_cast<const U*>(p)->has_value(); };
      t.optGet = [](void* p) -> void* { auto& o = *static_cast<U*>(p); return o ? &*o : nullptr; };
      t.optEmplace = [](void* p) -> void* { auto& o = *static_cast<U*>(p); if (!o) o.emplace(); return &*o; };
      t.optReset = [](void* p) { static_cast<U*>(p)->reset(); };
      return t;
    }();
    return &d;
  } else if constexpr (IsUniquePtr<U>::value) {
    using E = typename IsUniquePtr<U>::Elem;
    static_assert(std::is_base_of_v<Reflectable, E>, "owned fields must hold reflectable types");
    static const TypeDesc d = [] {
      TypeDesc t{ValueKind::Poly, TypeNameOf<E>()};
      t.polyGet = [](const void* p) -> Reflectable* { return static_cast<const U*>(p)->get(); };
      t.polyCreate = [](void* p, std::string_view name) -> bool {
        auto made = TypeRegistry::Get().CreateAs<E>(name);
        if (!made) return false;
        *static_cast<U*>(p) = std::move(made);
        return true;
      };
      t.polyReset = [](void* p) { static_cast<U*>(p)->reset(); };
      return t;
    }();
    return &d;
  } else if constexpr (HasReflect<U>) {
    static const TypeDesc d = [] {
      TypeDesc t{ValueKind::Struct, TypeNameOf<U>()};
      t.reflectStruct = [](void* p, Reflector& r) { static_cast<U*>(p)->reflect(r); };
      return t;
    }();
    return &d;
  } else {
    static_assert(sizeof(U) == 0, "this field type cannot be reflected");
  }
}

template <class T>
void Reflector::field(std::string_view name, T& value) {
  Visit(name, ValueRef{&value, Describe<T>()});
}

template <class T>
void Reflector::field(std::string_view name, T& value, FieldOptions options) {
  Visit(name, ValueRef{&value, Describe<T>(), options});
}

template <class T>
bool TypeRegistry::Register(std::string name) {
  Entry e{std::move(name), std::type_index(typeid(T)),
          []() -> std::unique_ptr<Reflectable> {
            auto made = std::make_unique<T>();
            if constexpr (std::is_base_of_v<Component, T>) made->Component::overridesUpdate_ = detail::OverridesUpdate<T>();
            return made;
          },
          std::is_base_of_v<Component, T>};
  return Add(std::move(e));
}

}  // namespace platform
