/*
 * Implements the object tree: rectangle layout relative to a parent, component switching, and the
 * moves that change who owns an object. A parent owns its children and the engine owns live roots,
 * so every reparenting passes a unique_ptr from one list to another. Objects in a detached tree
 * run no hooks; once a tree is live, Activate and Deactivate call Awake, OnEnable and OnDisable as
 * the effective active state changes. Changes to the tree report through detail::TreeChanged, on
 * which GuardedWalk relies to survive hooks that edit the lists it is walking.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

void detail::DereferencedDeadRef(const std::type_info& type) {
  Log::Error("Ref<" + DemangledName(type) + ">: dereferenced, but its object is destroyed or was never set");
  std::abort();
}

// ---- RectTransform -------------------------------------------------------------------------

RectTransform* RectTransform::parent() const {
  // Null for a root, whose parent size then counts as zero in the layout below.
  return owner_ && owner_->parent() ? &owner_->parent()->rect() : nullptr;
}

// The rectangle in its own space, with the pivot at the origin. For a 200x100 parent, anchors
// (0,0) to (1,1) and sizeDelta (-20,-10), the size is 180x90; a centred pivot puts the lower-left
// corner at (-90,-45).
Rect RectTransform::rect() const {
  Vec2 parentSize{0, 0};
  if (auto* p = parent()) parentSize = p->size();
  Vec2 size = Vec2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Solves the size formula of rect() for sizeDelta and leaves the anchors alone: width 150 under a
// 200-wide parent with fully stretched anchors stores -50.
void RectTransform::SetSize(Vec2 size) {
  Vec2 parentSize{0, 0};
  if (auto* p = parent()) parentSize = p->size();
  sizeDelta = size - Vec2::Scale(parentSize, anchorMax - anchorMin);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
  Vec2 cur = size();
  if (axis == 0) cur.x = s;
  else cur.y = s;
  SetSize(cur);
}

// Finds the pivot's place between the two anchors in the parent's space, then adds
// anchoredPosition. In a 200x100 parent with a centred pivot, both anchors at (1,1) and
// anchoredPosition (-10,-10) give (90,40).
Vec2 RectTransform::localPosition() const {
  if (auto* p = parent()) {
    Rect pr = p->rect();
    Vec2 aMin = pr.min() + Vec2::Scale(pr.size(), anchorMin);
    Vec2 aMax = pr.min() + Vec2::Scale(pr.size(), anchorMax);
    return aMin + Vec2::Scale(aMax - aMin, pivot) + anchoredPosition;
  }
  return anchoredPosition;
}

// The anchor part does not depend on anchoredPosition, so adding the difference lands exactly on
// the target.
void RectTransform::SetLocalPosition(Vec2 target) { anchoredPosition += target - localPosition(); }

// offsetMin is the lower-left corner relative to the lower-left anchor; offsetMax likewise.
Vec2 RectTransform::offsetMin() const { return anchoredPosition - Vec2::Scale(sizeDelta, pivot); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition + Vec2::Scale(sizeDelta, Vec2{1, 1} - pivot); }

// Moves the lower-left corner and keeps the upper-right one in place. With a centred pivot, a
// delta of 10 shrinks the size by 10 and shifts the position by 5, so offsetMax() is unchanged.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 delta = v - offsetMin();
  sizeDelta -= delta;
  anchoredPosition += Vec2::Scale(delta, Vec2{1, 1} - pivot);
}

// The mirror case: the lower-left corner stays, so the position moves by the pivot's share of the
// growth.
void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 delta = v - offsetMax();
  sizeDelta += delta;
  anchoredPosition += Vec2::Scale(delta, pivot);
}

Affine RectTransform::LocalToParent() const {
  auto cosDeg = [](float d) { return std::cos(d * 3.14159265358979f / 180.f); };
  // Tilts about the x and y axes are flattened into scale: 60 degrees about y halves the width,
  // and past 90 degrees the cosine turns negative and mirrors it.
  Vec2 s{localScale.x * cosDeg(localEulerAngles.y), localScale.y * cosDeg(localEulerAngles.x)};
  // Read right to left: scale, rotate about the pivot, then move into the parent's space.
  return Affine::Translate(localPosition()) * Affine::Rotate(localEulerAngles.z) * Affine::Scale(s);
}

Affine RectTransform::LocalToWorld() const {
  Affine m = LocalToParent();
  // Each ancestor goes on the left because it acts after everything below it.
  for (auto* p = parent(); p; p = p->parent()) m = p->LocalToParent() * m;
  return m;
}

Vec2 RectTransform::position() const { return LocalToWorld().Apply({0, 0}); }

void RectTransform::SetPosition(Vec2 world) {
  Vec2 inParent = world;
  if (auto* p = parent()) inParent = p->WorldToLocal().Apply(world);
  SetLocalPosition(inParent);
}

// Measures the lengths of the transformed axes, so signs are lost: a scale of -1 reads as 1.
Vec2 RectTransform::lossyScale() const {
  Affine m = LocalToWorld();
  return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
}

float RectTransform::WorldRotation() const {
  float r = localEulerAngles.z;
  for (auto* p = parent(); p; p = p->parent()) r += p->localEulerAngles.z;
  return r;
}

// Corners run lower-left, upper-left, upper-right, lower-right in local terms; after a rotation,
// out[0] need not be the lowest on screen.
void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  Rect r = rect();
  Affine m = LocalToWorld();
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.y + r.height});
  out[2] = m.Apply({r.x + r.width, r.y + r.height});
  out[3] = m.Apply({r.x + r.width, r.y});
}

bool RectTransform::ContainsWorldPoint(Vec2 world) const { return rect().Contains(WorldToLocal().Apply(world)); }

// ---- Component -----------------------------------------------------------------------------

Component::~Component() = default;

RectTransform& Component::rectTransform() const { return owner_->rect(); }
const std::string& Component::name() const { return owner_->name(); }

bool Component::isActiveAndEnabled() const {
  return IsAlive() && enabled_ && owner_ && owner_->IsLive() && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Outside an active live tree, or before Awake, only the flag changes; Activate reads it later
  // and calls OnEnable if it is still set.
  if (!owner_ || !owner_->IsLive() || !owner_->activeInHierarchy() || !awoken_) return;
  if (on && !onEnabled_) {
    // Set before the hook runs, so an OnEnable that disables its own component still gets the
    // matching OnDisable.
    onEnabled_ = true;
    OnEnable();
  } else if (!on && onEnabled_) {
    onEnabled_ = false;
    OnDisable();
  }
}

void Component::SetWantsUpdate(bool on) {
  UpdateMode m = on ? UpdateMode::On : UpdateMode::Off;
  if (updateMode_ == m) return;
  updateMode_ = m;
  detail::TreeChanged();  // the engine's list of components to step is out of date
}

int Component::StartSequence(Sequence seq) { return Engine::Get().StartSequence(this, std::move(seq)); }
// Stopping uses TryGet and does nothing without an engine, whereas StartSequence asks for the
// engine outright.
void Component::StopSequence(int id) {
  if (auto* e = Engine::TryGet()) e->StopSequence(id);
}
void Component::StopAllSequences() {
  if (auto* e = Engine::TryGet()) e->StopSequencesOf(this);
}

// ---- GameObject ----------------------------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)) { rect_.owner_ = this; }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto obj = CreateDetached(std::move(name));
  if (parent) return parent->AdoptChild(std::move(obj));
  return Engine::Get().AddRoot(std::move(obj));
}

// Takes ownership and returns a plain pointer, or null for a null child. The child is linked in
// before its hooks run, so they already see the new parent.
GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
  GameObject* raw = child.get();
  if (!raw) return nullptr;
  raw->parent_ = this;
  children_.push_back(std::move(child));
  detail::TreeChanged();
  if (live_) {
    // Must come before Activate, which returns at once for an object that is not live.
    raw->SetLiveRecursive(true);
    raw->Activate();
  }
  return raw;
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
  return std::make_unique<GameObject>(std::move(name));
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  // Read before the flag changes. Hooks follow the effective state, so switching a child under an
  // inactive parent runs none.
  bool was = activeInHierarchy();
  active_ = active;
  if (!live_ || !IsAlive()) return;
  bool now = activeInHierarchy();
  if (!was && now) Activate();
  else if (was && !now) Deactivate();
}

// Only the root's scene_ is consulted; the value stored in a child plays no part.
int GameObject::scene() const {
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return g->scene_;
}

GameObject* GameObject::root() const {
  const GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return const_cast<GameObject*>(g);  // as children() and FindChild(): a const walk hands out the objects
}

void GameObject::SetLiveRecursive(bool live) {
  live_ = live;
  for (auto& c : children_) c->SetLiveRecursive(live);
}

// Visits each element of `items` once, in order, even when a visit adds, removes or reorders
// elements: after a change the walk starts over and skips what carries its mark. What joins
// during the walk is visited too (its own hooks have run already, so that is a no-op).
template <class Item, class Visit>
void GameObject::GuardedWalk(std::vector<std::unique_ptr<Item>>& items, Visit&& visit) {
  const uint32_t mark = detail::NextWalkMark();
  for (size_t i = 0; i < items.size();) {
    Item* item = items[i].get();
    if (item->walkMark_ == mark) {
      ++i;
      continue;
    }
    // Marked before the visit, and `item` is not read after it. If visiting A in [A, B] puts X in
    // front, the walk restarts at X, skips A and goes on to B.
    item->walkMark_ = mark;
    uint64_t before = detail::treeVersion;
    visit(item);
    i = detail::treeVersion == before ? i + 1 : 0;
  }
}

// Wakes components before children. The awoken_ and onEnabled_ flags make repeated calls harmless:
// Awake runs once per component, and OnEnable only if it is not already in effect.
void GameObject::Activate() {
  if (!live_ || !IsAlive() || !activeInHierarchy()) return;
  GuardedWalk(components_, [this](Component* c) {
    if (!c->IsAlive() || !activeInHierarchy()) return;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      Engine::Get().QueueStart(c);
    }
    // Checked again because Awake may have disabled the component or switched the object off.
    if (c->IsAlive() && c->enabled_ && !c->onEnabled_ && activeInHierarchy()) {
      c->onEnabled_ = true;
      c->OnEnable();
    }
  });
  GuardedWalk(children_, [this](GameObject* k) {
    if (k->IsAlive() && k->parent_ == this && k->active_) k->Activate();
  });
}

// Stops the sequences of the whole subtree before any OnDisable runs. Children whose own flag is
// off are passed over, and awoken_ stays set, so a later Activate calls OnEnable without Awake.
void GameObject::Deactivate() {
  if (auto* e = Engine::TryGet()) e->StopSequencesInTree(this);
  GuardedWalk(components_, [](Component* c) {
    if (c->IsAlive() && c->onEnabled_) {
      c->onEnabled_ = false;
      c->OnDisable();
    }
  });
  GuardedWalk(children_, [this](GameObject* k) {
    if (k->IsAlive() && k->parent_ == this && k->active_) k->Deactivate();
  });
}

// Hands ownership to the caller without running hooks or changing live_; dropping the result
// destroys the object. Null means that neither a parent nor the engine's root list holds it.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  if (parent_) {
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
    if (it == v.end()) return nullptr;
    // Taken out before the erase, which would otherwise destroy this object.
    auto own = std::move(*it);
    v.erase(it);
    parent_ = nullptr;
    detail::TreeChanged();
    return own;
  }
  if (live_) {
    auto& e = Engine::Get();
    auto it = std::find_if(e.roots_.begin(), e.roots_.end(), [&](auto& p) { return p.get() == this; });
    if (it == e.roots_.end()) return nullptr;
    auto own = std::move(*it);
    e.roots_.erase(it);
    detail::TreeChanged();
    return own;
  }
  return nullptr;
}

void GameObject::SetParent(GameObject* newParent) {
  // A root passed a null parent does not stop here: it is detached and appended to the root list
  // again.
  if (newParent == parent_ && parent_) {
    SetAsLastSibling();
    return;
  }
  // Refused before anything is detached, since a cycle would leave the subtree unreachable from
  // any root.
  if (newParent && (newParent == this || newParent->IsChildOf(this))) {
    Log::Error("SetParent: cannot move '" + name_ + "' under its own descendant");
    return;
  }
  if (!live_ && !parent_) {
    Log::Error("SetParent: '" + name_ + "' is a detached root owned elsewhere");
    return;
  }
  if (live_ && newParent && !newParent->live_) {
    Log::Error("SetParent: cannot move live '" + name_ + "' into a detached tree");
    return;
  }
  // These three are read before detaching, because they all depend on the old chain of parents.
  bool was = live_ && activeInHierarchy();
  bool wasLive = live_;
  int sceneOfOld = scene();
  auto own = DetachFromParent();
  if (!own) return;
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(own));
  } else {
    // A persistent object stays persistent when it becomes a root; others join the active scene.
    scene_ = sceneOfOld == kPersistentScene ? kPersistentScene : Engine::Get().activeScene().handle;
    Engine::Get().roots_.push_back(std::move(own));
  }
  detail::TreeChanged();
  bool nowLive = newParent ? newParent->live_ : true;
  if (nowLive && !wasLive) SetLiveRecursive(true);
  if (!nowLive) return;
  bool now = activeInHierarchy();
  // A move between two active parents in a live tree runs no hooks; only a change of effective
  // state does.
  if (now && (!was || !wasLive)) Activate();
  else if (was && !now) Deactivate();
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

GameObject* GameObject::FindChild(std::string_view n) const {
  for (auto& c : children_)
    if (c->name_ == n) return c.get();
  return nullptr;
}

// Walks down one name at a time. Empty and "." segments are skipped, so "" and "." give this
// object and "A//B" equals "A/B". Among siblings with equal names the first wins; a missing name
// gives null.
GameObject* GameObject::Find(std::string_view path) const {
  GameObject* g = const_cast<GameObject*>(this);
  size_t i = 0;
  while (i <= path.size() && g) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view seg = path.substr(i, j - i);
    if (!seg.empty() && seg != ".") g = g->FindChild(seg);
    i = j + 1;
  }
  return g;
}

// Builds a path that Find on the ancestor can follow, such as "Door/Handle". A null ancestor gives
// the path from the root, including the root's name; an ancestor that is not above this object
// gives "".
std::string GameObject::PathFrom(const GameObject* ancestor) const {
  if (this == ancestor) return ".";
  std::vector<const GameObject*> chain;
  for (const GameObject* g = this; g && g != ancestor; g = g->parent_) chain.push_back(g);
  if (ancestor && (chain.empty() || chain.back()->parent_ != ancestor)) return "";
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name_;
  }
  return out;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* g = parent_; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

int GameObject::GetSiblingIndex() const {
  if (parent_) {
    auto& v = parent_->children_;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i].get() == this) return static_cast<int>(i);
    return 0;
  }
  if (live_) {
    int idx = 0;
    for (auto& r : Engine::Get().roots_) {
      if (r.get() == this) return idx;
      // Roots of other scenes are not counted: with A and C in one scene and B of another between
      // them, C has index 1.
      if (r->scene_ == scene_) ++idx;
    }
  }
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  std::vector<std::unique_ptr<GameObject>>* v = nullptr;
  if (parent_) v = &parent_->children_;
  else if (live_) v = &Engine::Get().roots_;
  if (!v) return;
  auto it = std::find_if(v->begin(), v->end(), [&](auto& p) { return p.get() == this; });
  if (it == v->end()) return;
  auto own = std::move(*it);
  v->erase(it);
  // Clamped after the removal, so the old count means "last": of three siblings, index 3 becomes
  // 2, the end of the remaining two.
  index = std::clamp(index, 0, static_cast<int>(v->size()));
  v->insert(v->begin() + index, std::move(own));
  detail::TreeChanged();
}

void GameObject::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
  else if (live_) SetSiblingIndex(static_cast<int>(Engine::Get().roots_.size()));
}

// `c` must not be null. In an active live object the hooks run here, in the same order as in
// Activate; otherwise they wait for activation. The pointer is returned even if Awake disabled the
// component.
Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  detail::TreeChanged();
  if (live_ && IsAlive() && activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    Engine::Get().QueueStart(raw);
    if (raw->IsAlive() && raw->enabled_ && !raw->onEnabled_ && activeInHierarchy()) {
      raw->onEnabled_ = true;
      raw->OnEnable();
    }
  }
  return raw;
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
  auto* entry = TypeRegistry::Get().Find(typeName);
  // Unknown names and registered types that are not components both give null, without a log line
  // here.
  if (!entry || !entry->isComponent) return nullptr;
  auto comp = entry->CreateAs<Component>();
  return comp ? AddComponent(std::move(comp)) : nullptr;
}

void DontDestroyOnLoad(GameObject* obj) {
  if (obj) obj->MarkPersistent();
}

}  // namespace platform
