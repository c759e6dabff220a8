/*
 * Links containers and composites into trees, delivers events through them, and turns a saveable
 * subtree into records and back. A composite's event climbs to the root of its container, then
 * runs down through child containers and composites before the send returns. Saving walks the
 * child and component lists recursively; restoring walks them again, matching child containers by
 * unique name and composites by record class and position. Positions and roots depend on the links
 * made by LinkTree, so these must exist before records are matched. Overlays host a close-up as a
 * separate tree, and the invalidator marks a root spent once its direct children are.
 */
#include "game/scene/containers.h"

#include <algorithm>
#include <map>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"

PLATFORM_REGISTER(ContainerObject);
PLATFORM_REGISTER(SaveableContainerObject);
PLATFORM_REGISTER(OverlayPuzzleContainerObject);
PLATFORM_REGISTER(ContainerInvalidator);

// The three routes to a game scene share one event, as do both inventory types. A type without a
// case here falls to the default and yields no tap event.
std::optional<ComponentEvent> TapEventFor(ContainerType type) {
  switch (type) {
    case ContainerType::PICKABLE: return ComponentEvent::ON_CLICK_PICKABLE;
    case ContainerType::TO_GAME_SCENE:
    case ContainerType::BACK_TO_GAME_SCENE:
    case ContainerType::SWITCHABLE_TO_GAME_SCENE: return ComponentEvent::ON_CLICK_TO_GAME_SCENE;
    case ContainerType::TO_PUZZLE_SCENE: return ComponentEvent::ON_CLICK_TO_PUZZLE_SCENE;
    case ContainerType::STORY_TEXT: return ComponentEvent::ON_CLICK_STORY_TEXT;
    case ContainerType::ENTRY: return ComponentEvent::ON_CLICK_ENTRY;
    case ContainerType::PUZZLE: return ComponentEvent::ON_CLICK_PUZZLE;
    case ContainerType::REQUIRE_INVENTORY:
    case ContainerType::REQUIRE_INVENTORY_WITH_TEXT: return ComponentEvent::ON_CLICK_REQUIRE_INVENTORY;
    default: return std::nullopt;
  }
}

// ---- Composite -----------------------------------------------------------------------------

void Composite::SendEvent(ComponentEvent cEv) {
  // With no linked container the event is dropped silently. The container goes along as sender,
  // and the composite itself is passed as the one to skip.
  if (auto* parent = _parentContainer.get()) parent->BroadcastEventFromRoot(cEv, parent, this);
}

std::unique_ptr<CompositeXmlData> Composite::GetSaveableData() const {
  if (!RecordType()) return nullptr;
  auto rec = std::make_unique<CompositeXmlData>();
  rec->_componentIndex = GetComponentIndex();
  return rec;
}

void Composite::SetSaveableData(const CompositeXmlData& xmlData) {
  const std::type_info* own = RecordType();
  // The classes must be identical: a record of a derived class is refused too. SavingComposite
  // relies on this when it casts the record to Rec without a further check.
  if (!own || typeid(xmlData) != *own) {
    std::string name(TypeName());
    platform::Log::Error("Composite " + (name.empty() ? std::string("(unregistered)") : name) + " at index " +
                         std::to_string(xmlData._componentIndex) + " refuses a record of class " +
                         std::string(xmlData.TypeName()) + (own ? "" : ": it saves nothing"));
    return;
  }
  // Set before RestoreChecked, so an override already finds the restored position in place.
  _componentIndex = xmlData._componentIndex;
  RestoreChecked(xmlData);
}

// Asks the linked container first. Before linking, it falls back to a saveable container on the
// same object, so a composite placed on another object gets -1 until its container links it.
int Composite::GetComponentIndex() const {
  if (auto* parent = _parentContainer.get()) return parent->GetComponentIndex(this);
  if (auto* own = GetComponent<SaveableContainerObject>()) return own->GetComponentIndex(this);
  return -1;
}

bool Composite::IsParentInvalid() const {
  auto* s = dynamic_cast<SaveableContainerObject*>(_parentContainer.get());
  return s && s->_isInvalid;
}

// Changes the flag without sending an event; a ContainerInvalidator notices it only when the next
// event reaches it. Without a saveable parent nothing happens.
void Composite::SetParentInvalid(bool invalid) {
  if (auto* s = dynamic_cast<SaveableContainerObject*>(_parentContainer.get())) s->_isInvalid = invalid;
}

// ---- ContainerObject -----------------------------------------------------------------------

void ContainerObject::reflect(platform::Reflector& r) {
  // Only the downward lists are reflected; _parent and _root are derived from them by LinkTree.
  r.field("_children", _children);
  r.field("_components", _components);
}

void ContainerObject::Awake() { LinkTree(); }

// May run repeatedly: Awake calls it, and so does each restore. The root it caches is the top of
// the parent links as they stand at this call.
void ContainerObject::LinkTree() {
  for (auto& c : _components)
    if (c) c->RegisterParent(this);
  if (ParentsChildren()) {
    // Must come before the parent links are set, or the climb to the root below could circle
    // forever.
    BreakChildLoops();
    for (auto& ch : _children)
      if (ch) ch->SetParent(this);
  }
  ContainerObject* top = this;
  while (top->_parent) top = top->_parent.get();  // child links never loop (broken above)
  _root = top;
}

namespace {
using Edge = std::pair<ContainerObject*, ContainerObject*>;  // (container, one of its children)

// The child links from `from` (listed by `start`) back down to `start`, or none.
std::vector<Edge> PathBack(ContainerObject* start, ContainerObject* from) {
  if (from == start) return {{start, start}};
  // Breadth-first search. `pred` remembers which container first led to each one, and doubles as
  // the visited set.
  std::map<ContainerObject*, ContainerObject*> pred{{from, start}};
  std::vector<ContainerObject*> todo{from};
  for (size_t i = 0; i < todo.size(); ++i) {
    ContainerObject* n = todo[i];
    for (auto& ch : n->_children) {
      ContainerObject* k = ch.get();
      if (!k) continue;
      if (k == start) {
        // For links A to B, B to C and C to A, with start A and from B, the path comes out as
        // (C,A), (B,C), (A,B).
        std::vector<Edge> path{{n, start}};
        for (ContainerObject* at = n; at != from; at = pred[at]) path.emplace_back(pred[at], at);
        path.emplace_back(start, from);
        return path;  // from the closing link back to the first
      }
      // A container already seen is not queued again, so the search ends even when it meets a loop
      // that does not pass through `start`.
      if (pred.emplace(k, n).second) todo.push_back(k);
    }
  }
  return {};
}
}  // namespace

// Finds only loops that pass through this container; a loop further down is left to the containers
// on it.
void ContainerObject::BreakChildLoops() {
  // A child list that leads back to a container makes every walk over the tree (the root,
  // delivery, reset) endless. Each loop loses one link, with one line: the one that points up
  // or across the object tree (a container listed as its own child, or a parent listed by its
  // child), so the links that follow the objects' own nesting stay.
  for (size_t i = 0; i < _children.size();) {
    ContainerObject* ch = _children[i].get();
    std::vector<Edge> path = ch ? PathBack(this, ch) : std::vector<Edge>{};
    if (path.empty()) {
      ++i;
      continue;
    }
    // Fallback if no link fails the nesting test: this container's own link to `ch`.
    Edge drop = path.back();
    // Say P lists C, C lists P, and C's object lies under P's. From P the path is (C,P), (P,C);
    // from C it is (P,C), (C,P). Either way (C,P) is dropped, so the result does not depend on
    // which container links first.
    for (auto& e : path)
      if (e.first == e.second || !e.second->gameObject()->IsChildOf(e.first->gameObject())) {
        drop = e;
        break;
      }
    auto& list = drop.first->_children;
    // Removes one entry only. If the child is listed twice, the next round finds the second entry
    // as a loop of its own.
    list.erase(std::find_if(list.begin(), list.end(), [&](auto& r) { return r.get() == drop.second; }));
    // An earlier LinkTree may have set this parent link; left in place, it could still make the
    // climb to the root circle.
    if (drop.second->_parent.get() == drop.first) drop.second->_parent.Reset();
    platform::Log::Error("Container '" + drop.first->gameObject()->name() + "' lists '" + drop.second->gameObject()->name() +
                         "' as a child, which is itself or above it; the link is ignored");
    // Each round removes one link, so the restarts come to an end.
    i = 0;  // the lists changed: look again from the start
  }
}

void ContainerObject::BroadcastEventFromRoot(ComponentEvent cEv, IContainerObject* sender) {
  GetRoot()->BroadcastEvent(cEv, sender, nullptr);
}

void ContainerObject::BroadcastEventFromRoot(ComponentEvent cEv, IContainerObject* sender, Composite* composite) {
  GetRoot()->BroadcastEvent(cEv, sender, composite);
}

// Children hear the event before this container's own composites. An event sent by a receiver is
// delivered in full before this walk goes on, so later composites hear the nested event first.
void ContainerObject::BroadcastEvent(ComponentEvent cEv, IContainerObject* sender, Composite* skip) {
  // Receivers may destroy or reset things while we walk: copy the lists and re-check each.
  auto children = _children;
  for (auto& ch : children)
    if (auto* c = ch.get()) c->BroadcastEvent(cEv, sender, skip);
  auto comps = _components;
  for (auto& r : comps) {
    Composite* c = r.get();
    if (c && c != skip) c->ReceiveEvent(cEv, sender);
  }
}

// Empty slots count, so a destroyed composite does not shift the positions of those after it.
int ContainerObject::GetComponentIndex(const Composite* child) const {
  for (size_t i = 0; i < _components.size(); ++i)
    if (_components[i].get() == child) return static_cast<int>(i);
  return -1;
}

void ContainerObject::Reset() {
  for (auto& ch : _children)
    if (ch) ch->Reset();
  for (auto& c : _components)
    if (c) c->Reset();
}

std::vector<SaveableContainerXmlData> ContainerObject::GetChildrenXmlDatas() const {
  std::vector<SaveableContainerXmlData> out;
  for (auto& ch : _children) {
    auto* c = ch.get();
    // Only plain saveable children are saved; overlays rebuild theirs from templates.
    if (!c || typeid(*c) != typeid(SaveableContainerObject)) continue;
    // The exact type was checked above, so the cast holds and this call recurses into the child's
    // own children.
    out.push_back(std::move(*static_cast<SaveableContainerObject*>(c)->GetSaveableData()));
  }
  return out;
}

// The first record with the child's name wins. A child without a match keeps its state, and a
// record without a child is ignored.
void ContainerObject::SetChildrenXmlDatas(const std::vector<SaveableContainerXmlData>& records) {
  for (auto& ch : _children) {
    auto* c = ch.get();
    if (!c || typeid(*c) != typeid(SaveableContainerObject)) continue;
    auto* child = static_cast<SaveableContainerObject*>(c);
    // Read once per child, since an unnamed child would get a different identifier on each call.
    // Such an identifier matches no stored record, so unnamed children are not restored.
    std::string name = child->GetUniqueName();
    for (auto& rec : records) {
      if (rec._uniqueName == name) {
        child->SetSaveableData(rec);
        break;
      }
    }
  }
}

std::vector<std::unique_ptr<CompositeXmlData>> ContainerObject::GetComponentXmlDatas() const {
  std::vector<std::unique_ptr<CompositeXmlData>> out;
  for (auto& r : _components)
    if (auto* c = r.get())
      if (auto rec = c->GetSaveableData()) {
        // A container that has never been active has not linked its composites yet (close-ups
        // are built under an inactive panel): their own idea of their position would be -1.
        rec->_componentIndex = GetComponentIndex(c);
        out.push_back(std::move(rec));
      }
  return out;
}

void ContainerObject::SetComponentXmlDatas(const std::vector<std::unique_ptr<CompositeXmlData>>& records) {
  for (auto& rec : records) {
    if (!rec) continue;
    // A record whose position now holds a composite with another record class finds no taker and
    // is skipped without an error.
    if (auto* c = GetComponentXmlDataByTypeAndIndex(typeid(*rec), rec->_componentIndex)) c->SetSaveableData(*rec);
  }
}

Composite* ContainerObject::GetComponentXmlDataByTypeAndIndex(const std::type_info& recordType, int index) {
  for (auto& r : _components) {
    auto* c = r.get();
    if (!c) continue;
    const std::type_info* own = c->RecordType();
    // Class and position must both agree. The position comes from the composite itself, which is
    // why the container has to be linked first.
    if (own && *own == recordType && c->GetComponentIndex() == index) return c;
  }
  return nullptr;
}

// Compares the composite's own class, not its record's. Subclasses do not match, which is what
// lets the template overload use a static_cast, and composites that save nothing are passed over.
Composite* ContainerObject::GetComponentByType(const std::type_info& type) {
  for (auto& r : _components) {
    auto* c = r.get();
    if (c && typeid(*c) == type && c->RecordType()) return c;
  }
  return nullptr;
}

// ---- SaveableContainerObject ---------------------------------------------------------------

void SaveableContainerObject::reflect(platform::Reflector& r) {
  ContainerObject::reflect(r);
  r.field("_uniqueName", _uniqueName);
  r.field("_containerType", _containerType);
  r.field("_isInvalid", _isInvalid);
  r.field("_prefabName", _prefabName);
}

std::string SaveableContainerObject::GetUniqueName() const {
  return _uniqueName.empty() ? platform::Random::NewGuid() : _uniqueName;
}

std::unique_ptr<SaveableContainerXmlData> SaveableContainerObject::GetSaveableData() const {
  auto rec = std::make_unique<SaveableContainerXmlData>();
  rec->_uniqueName = GetUniqueName();
  // Without a stored template name the object's name stands in, so the record can still name a
  // template.
  rec->_prefabName = _prefabName.empty() ? gameObject()->name() : _prefabName;
  rec->_containerType = _containerType;
  rec->_isInvalid = _isInvalid;
  rec->_children = GetChildrenXmlDatas();
  rec->_composites = GetComponentXmlDatas();
  return rec;
}

void SaveableContainerObject::SetSaveableData(const SaveableContainerXmlData& xmlData) {
  // A container that has never been active has not linked its composites yet; records are
  // matched by the composites' positions.
  LinkTree();
  _uniqueName = xmlData._uniqueName;
  _containerType = xmlData._containerType;
  // Children go first, and each restored child sends TO_ACTIVATE through the whole tree. This
  // container's composites can therefore hear it before their own records are applied.
  SetChildrenXmlDatas(xmlData._children);
  SetComponentXmlDatas(xmlData._composites);
  // Set after the composites are restored, so the record's flag overrides anything they did
  // through SetParentInvalid.
  _isInvalid = xmlData._isInvalid;
  _prefabName = xmlData._prefabName;
  SetLeaving(false);
  GetRoot()->BroadcastEvent(ComponentEvent::TO_ACTIVATE, this);
}

// Unforced, it only announces the change and leaves the object's active state alone. Forced, it
// resets the whole tree from its root and then switches this object on or off.
void SaveableContainerObject::Activate(bool isInvalid, bool isForce) {
  // Only Activate(false, false) starts leaving; the other three combinations end it.
  SetLeaving(!isForce && !isInvalid);
  if (!isForce) {
    GetRoot()->BroadcastEvent(isInvalid ? ComponentEvent::TO_ACTIVATE : ComponentEvent::TO_DEACTIVATE, this);
    return;
  }
  _uniqueName.clear();
  GetRoot()->Reset();
  gameObject()->SetActive(isInvalid);
}

void SaveableContainerObject::SetLeaving(bool leaving) {
  // A second leave must stop here: it would store the already cleared blocksRaycasts as the
  // original setting, and taps would stay off after the return.
  if (leaving_ == leaving) return;
  leaving_ = leaving;
  if (leaving) {
    auto* group = gameObject()->GetComponent<platform::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<platform::CanvasGroup>();
    leaveGroupBlocked_ = group->blocksRaycasts;
    group->blocksRaycasts = false;
    leaveGroup_ = group;
  } else if (auto* group = leaveGroup_.get()) {
    group->blocksRaycasts = leaveGroupBlocked_;
    leaveGroup_.Reset();
  }
}

bool SaveableContainerObject::InLeavingContainer(const platform::GameObject* obj) {
  // Climbs objects rather than _parent links, because a hosted close-up has no parent link to its
  // overlay.
  for (const platform::GameObject* g = obj; g; g = g->parent())
    for (size_t i = 0; i < g->componentCount(); ++i)
      if (auto* s = dynamic_cast<const SaveableContainerObject*>(g->component(i)); s && s->leaving_) return true;
  return false;
}

// True for a container without children. An empty reference or a child that is not saveable makes
// it false.
bool SaveableContainerObject::isAllChildInvalid() const {
  for (auto& ch : _children) {
    auto* s = dynamic_cast<SaveableContainerObject*>(ch.get());
    if (!s || !s->_isInvalid) return false;
  }
  return true;
}

// ---- OverlayPuzzleContainerObject ----------------------------------------------------------

void OverlayPuzzleContainerObject::SetSaveableData(const SaveableContainerXmlData& xmlData) {
  if (xmlData._containerType == ContainerType::OVERLAY_PUZZLE) {
    if (xmlData._children.empty()) {
      platform::Log::Error("Overlay puzzle record '" + xmlData._uniqueName + "' has no child record");
    } else {
      const SaveableContainerXmlData& child = xmlData._children.front();
      // A spent close-up leaves nothing to lay over the scene: the pool, which hands its objects
      // over active, gets this one back rather than keep an empty overlay on view.
      if (child._isInvalid) {
        // Returns before the base restore, so neither the overlay's name nor its type is taken
        // from the record.
        Activate(false, true);
        return;
      }
      const platform::GameObject* tmpl = platform::Resources::LoadTemplate("Puzzles/" + child._prefabName);
      if (tmpl) {
        platform::GameObject* copy = platform::Instantiate(tmpl, gameObject());
        copy->SetName(child._prefabName);
        if (auto* saveable = copy->GetComponent<SaveableContainerObject>()) {
          // Activated before the restore, so the copy can wake and link while its overlay is on
          // view.
          gameObject()->SetActive(true);
          saveable->SetSaveableData(child);
          _children.emplace_back(saveable);
        }
      }
    }
  }
  // Runs even if no template was found. A hosted close-up is now in _children, so if it is a plain
  // saveable container with a unique name, its record is applied a second time here; restoring
  // must bear repetition.
  SaveableContainerObject::SetSaveableData(xmlData);
}

void OverlayPuzzleContainerObject::Activate(bool isInvalid, bool isForce) {
  SaveableContainerObject::Activate(isInvalid, isForce);
  // Cleared last, because the base call's reset reaches the close-up through this list.
  if (isForce) _children.clear();
}

// ---- ContainerInvalidator ------------------------------------------------------------------

void ContainerInvalidator::ReceiveEvent(ComponentEvent, IContainerObject*) {
  // Which event arrives does not matter: each one is a cue to look at the root's direct children
  // again.
  auto* parent = _parentContainer.get();
  if (!parent) return;
  auto* root = dynamic_cast<SaveableContainerObject*>(parent->GetRoot());
  if (!root || root->_isInvalid || !root->isAllChildInvalid()) return;
  // Mark before sending: another invalidator of the tree hears the event and must find the root
  // already spent, or the two would set each other off without end.
  root->_isInvalid = true;
  SendEvent(ComponentEvent::ALL_PUZZLE_SOLVED_SET_INVALID);
}
