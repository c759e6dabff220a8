/*
 * Lets the player put inventory items into slots, take them out again, and finish a puzzle when
 * the arrangement is right. A tap goes from the slot to its container, which lets the slot change
 * its item, picture and saved state and then tells one listener. The puzzle is such a listener: it
 * checks the whole set after a report and, after a delay, checks again before it closes the slots
 * and reports the solution. The container must have linked its slots before their Start runs,
 * because they report their restored item through that link.
 */
#include "game/puzzles/item_slots.h"

#include <algorithm>

#include "game/play/gameplay_hub.h"
#include "game/ui/sprite_collection.h"
#include "platform/core/methods.h"
#include "platform/core/sequence.h"
#include "platform/motion/ui_tweens.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

PLATFORM_REGISTER(ToggleRequirePickable);
PLATFORM_REGISTER(ToggleRequirePickableContainer);
PLATFORM_REGISTER(ToggleRequirePickableLogic);
PLATFORM_REGISTER(ToggleRequirePickablePuzzle);
PLATFORM_METHOD(ToggleRequirePickable, OnTap);

namespace {
// Null when there is no hub, so callers test the result before they use it.
IInventoryBar* Bar() {
  auto* ctl = GameplayHub::Instance;
  return ctl ? ctl->GetInventoryBar() : nullptr;
}
}  // namespace

// ---- ToggleRequirePickable -------------------------------------------------------------------

void ToggleRequirePickable::reflect(platform::Reflector& r) {
  r.field("_requireInventoryNames", _requireInventoryNames);
  r.field("_onPlacedSprites", _onPlacedSprites);
  r.field("_correctItem", _correctItem);
  r.field("_requirePickable", _requirePickable);
  r.field("_image", _image);
  r.field("_unpickableOnSolved", _unpickableOnSolved);
  r.field("_glow", _glow);
  r.field("_placedSound", _placedSound);
  r.field("_glowSound", _glowSound);
}

void ToggleRequirePickable::Awake() {
  platform::Ref<ToggleRequirePickable> self(this);
  auto tap = [self] {
    if (self) self->OnTap();
  };
  // A Button wins over an EventTrigger. Listening to both would run one tap twice, putting the
  // item in and taking it straight out.
  if (auto* button = GetComponent<platform::Button>()) button->onClick.AddListener(tap);
  else if (auto* trigger = GetComponent<platform::EventTrigger>())
    trigger->AddListener(platform::EventTriggerType::PointerClick, [tap](platform::PointerEventData&) { tap(); });
}

void ToggleRequirePickable::Start() {
  // Recorded before a placed picture can resize the image, because SetEnableImage returns to this
  // size for inventory pictures.
  if (auto* image = _image.get()) _originSize = image->rectTransform().size();
  // Joins the two parallel lists by index. With three names and two sprites, the third entry gets
  // a null sprite.
  _requireInventDetails.clear();
  for (size_t i = 0; i < _requireInventoryNames.size(); ++i)
    _requireInventDetails.push_back({_requireInventoryNames[i], i < _onPlacedSprites.size() ? _onPlacedSprites[i] : nullptr});
  // Restores through ProcessChangeCurItem, not SetCurrentItem, so no placing sound plays and the
  // inventory bar stays untouched. A saved name that is not accepted here leaves the slot empty.
  if (auto* saved = _requirePickable.get()) {
    std::string item = saved->_currentItem;
    if (!item.empty() && ProcessChangeCurItem(item)) SetEnableImage(true);
  }
  if (auto* container = _parentContainer.get()) container->ReportInitialItem(_indexInContainer, _currentItem);
}

// Returns false and changes nothing when the item is not accepted. If a name is listed twice, the
// first entry supplies the sprite. The glow starts here, so a restored correct item glows as well.
bool ToggleRequirePickable::ProcessChangeCurItem(const std::string& item) {
  const RequireInventDetails* detail = nullptr;
  for (auto& d : _requireInventDetails)
    if (d._name == item) {
      detail = &d;
      break;
    }
  if (!detail) return false;
  _currentItem = item;
  if (item == _correctItem) SetGlow();
  // An item without a placed picture shows its inventory picture, never the previous item's.
  _currentSprite = detail->_sprite;
  return true;
}

void ToggleRequirePickable::SetCurrentItem(const std::string& item) {
  // A correct item is locked in only when the slot also has a _requirePickable; the flag alone
  // does not lock it.
  if (_requirePickable && IsPlacedCorrectly() && _unpickableOnSolved) return;
  bool changed = false;
  if (item.empty()) {
    if (!_currentItem.empty()) {
      // The item goes back to the bar before its name is cleared, since the name says what to add.
      if (auto* bar = Bar()) bar->AddInventory(_currentItem, true);
      _currentItem.clear();
      // The glow marks the correct item; an empty slot does not keep it.
      if (auto* glow = _glow.get()) glow->gameObject()->SetActive(false);
      changed = true;
    }
  } else if (ProcessChangeCurItem(item)) {
    // The bar drops whatever is selected, not this item by name, so the caller must pass the
    // selected item, as Toggle does. A refused item skips this branch and stays in the bar.
    PlaySoundable(_placedSound);
    if (auto* bar = Bar()) bar->RemoveCurrentSelectedInventory();
    changed = true;
  }
  if (!changed) return;
  if (auto* saved = _requirePickable.get()) saved->SetCurrentItem(_currentItem, IsPlacedCorrectly());
  SetEnableImage(!_currentItem.empty());
}

// Fades the picture in from 0 to 1 or out from 1 to 0 in half a second. Meanwhile _isAnimating
// makes Toggle refuse. When hiding, the sprite is left alone, so the removed item is what fades. A
// slot without an image is never marked as animating.
void ToggleRequirePickable::SetEnableImage(bool shown) {
  auto* image = _image.get();
  if (!image) return;
  platform::Tweens::Kill(image);
  image->SetEnabled(true);
  if (shown) {
    if (_currentSprite) {
      image->sprite = _currentSprite;
      image->SetNativeSize();
    } else {
      image->sprite = SpriteCollection::Instance ? SpriteCollection::Instance->GetSprite(_currentItem) : nullptr;
      // An earlier placed sprite may have changed the size through SetNativeSize, so the recorded
      // one is put back.
      image->rectTransform().SetSize(_originSize);
    }
  }
  _isAnimating = true;
  image->color.a = shown ? 0.f : 1.f;
  platform::Ref<ToggleRequirePickable> self(this);
  platform::Ref<platform::Image> img(image);
  // The picture is switched off once it has faded out, so the fade shows.
  platform::DOFade(image, shown ? 1.f : 0.f, 0.5f).OnComplete([self, img, shown] {
    if (self) self->_isAnimating = false;
    if (img && !shown) img->SetEnabled(false);
  });
}

void ToggleRequirePickable::SetGlow() {
  auto* glow = _glow.get();
  if (!glow) return;
  PlaySoundable(_glowSound);
  glow->gameObject()->SetActive(true);
  glow->color.a = 0;
  platform::DOFade(glow, 1, 0.3f);
}

bool ToggleRequirePickable::Toggle() {
  if (_isAnimating) return false;
  // Kept before the change so the container can compare old and new. With nothing selected, both
  // stay empty.
  _previousItem = _currentItem;
  if (_currentItem.empty()) {
    auto* bar = Bar();
    if (auto* selected = bar ? bar->GetSelectedInventory() : nullptr) SetCurrentItem(selected->GetCollectibleName());
  } else {
    SetCurrentItem("");
  }
  return true;
}

void ToggleRequirePickable::OnTap() {
  if (auto* container = _parentContainer.get()) container->ToggleChild(this);
}

// ---- ToggleRequirePickableContainer ----------------------------------------------------------

void ToggleRequirePickableContainer::reflect(platform::Reflector& r) {
  r.field("_toggleRequirePickables", _toggleRequirePickables);
  r.field("_toggleListener", _toggleListener);
}

void ToggleRequirePickableContainer::Awake() {
  for (size_t i = 0; i < _toggleRequirePickables.size(); ++i)
    if (auto* slot = _toggleRequirePickables[i].get()) {
      // The index is the position in the list, the same one by which the logic matches slots to
      // required names.
      slot->_parentContainer = this;
      slot->_indexInContainer = static_cast<int>(i);
    }
}

// Taps are ignored until this point, and again once HasPlacedCorrectly clears the flag.
void ToggleRequirePickableContainer::Start() { _canToggleChildren = true; }

IToggleRequirePickableCallback* ToggleRequirePickableContainer::Listener() const {
  // Looked up on use: slots report their first item before or after this container starts.
  auto* c = _toggleListener.get();
  return c ? dynamic_cast<IToggleRequirePickableCallback*>(c) : nullptr;
}

void ToggleRequirePickableContainer::ReportInitialItem(int index, const std::string& item) {
  if (auto* l = Listener()) l->InitialItem(index, item);
}

// From "" to "coin" is PUT and from "coin" to "" is PICK. Two empty or two filled names give
// EMPTY.
PlacementType ToggleRequirePickableContainer::GetPlacementType(const std::string& prev, const std::string& cur) {
  if (!cur.empty() && prev.empty()) return PlacementType::PUT;
  if (cur.empty() && !prev.empty()) return PlacementType::PICK;
  return PlacementType::EMPTY;
}

void ToggleRequirePickableContainer::ToggleChild(ToggleRequirePickable* slot) {
  if (!_canToggleChildren || !slot) return;
  // Toggle runs calls into other objects, so the slot is tested again before its fields are read.
  // The listener also hears of a tap that moved nothing.
  platform::Ref<ToggleRequirePickable> keep(slot);
  if (!slot->Toggle() || !keep) return;
  if (auto* l = Listener())
    l->DidPlaceRequirePickable(slot->_indexInContainer, slot->_currentItem, slot->_previousItem,
                               GetPlacementType(slot->_previousItem, slot->_currentItem), slot->IsPlacedCorrectly());
}

// ---- ToggleRequirePickableLogic --------------------------------------------------------------

bool ToggleRequirePickableLogic::AreAllPlacedCorrectly(ToggleRequirePickableContainer* container) {
  // With three required names, a container of two slots fails, while the fourth slot of four is
  // not looked at.
  if (!container || container->_toggleRequirePickables.size() < _requiredInventoryNames.size()) return false;
  for (size_t i = 0; i < _requiredInventoryNames.size(); ++i) {
    auto* slot = container->_toggleRequirePickables[i].get();
    if (!slot) return false;
    const std::string& cur = slot->_currentItem;
    const std::string& want = _requiredInventoryNames[i];
    if ((!cur.empty() || !want.empty()) && cur != want) return false;
  }
  return true;
}

// Goes by the slot's own _correctItem, not by _requiredInventoryNames.
bool ToggleRequirePickableLogic::IsItemPlacedCorrectly(ToggleRequirePickableContainer* container, int index) {
  if (!container || index < 0 || index >= static_cast<int>(container->_toggleRequirePickables.size())) return false;
  auto* slot = container->_toggleRequirePickables[index].get();
  return slot && slot->IsPlacedCorrectly();
}

// ---- ToggleRequirePickablePuzzle -------------------------------------------------------------

void ToggleRequirePickablePuzzle::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_toggleRequireContainer", _toggleRequireContainer);
  r.field("_toggleLogicObject", _toggleLogicObject);
  r.field("_rumbleOnSolved", _rumbleOnSolved);
  r.field("_placedCorrectlyDelay", _placedCorrectlyDelay);
}

void ToggleRequirePickablePuzzle::Start() { _toggleLogic.Reset(_toggleLogicObject.get()); }

bool ToggleRequirePickablePuzzle::AreAllPlacedCorrectly() {
  // A check may come before Start has bound the logic, so an empty reference is bound here.
  if (!_toggleLogic) _toggleLogic.Reset(_toggleLogicObject.get());
  return _toggleLogic && _toggleLogic->AreAllPlacedCorrectly(_toggleRequireContainer.get());
}

void ToggleRequirePickablePuzzle::DidPlaceRequirePickable(int, const std::string&, const std::string&, PlacementType,
                                                          bool) {
  // The details of the report are ignored, because one slot cannot tell whether the whole set is
  // right.
  if (IsSolved() || !AreAllPlacedCorrectly()) return;
  platform::Ref<ToggleRequirePickablePuzzle> self(this);
  auto solve = [self] {
    // The player may have taken an item back during the delay, or solved it twice meanwhile.
    if (self && !self->IsSolved() && self->AreAllPlacedCorrectly()) self->HasPlacedCorrectly();
  };
  if (auto* ctl = GameplayHub::Instance) ctl->ProcessEnumerator(solve, _placedCorrectlyDelay);
  else StartSequence(platform::Delay(_placedCorrectlyDelay, solve));
}

// Works in two stages: the first only collects wrong slots and looks for their items, and the
// second moves things. If two slots hold each other's item, both are emptied first and then both
// are filled.
bool ToggleRequirePickablePuzzle::SolveByTool() {
  auto* container = _toggleRequireContainer.get();
  auto* bar = Bar();
  if (!container || !bar || IsSolved() || !container->_canToggleChildren) return false;
  std::vector<ToggleRequirePickable*> wrong;
  for (auto& s : container->_toggleRequirePickables) {
    auto* slot = s.get();
    if (!slot || slot->IsPlacedCorrectly()) continue;
    // A fading slot would refuse its tap, so the attempt ends before anything has moved.
    if (slot->_isAnimating) return false;
    wrong.push_back(slot);
  }
  // Each missing item is in the bar, or in a wrong slot, from which it goes back to the bar first.
  for (auto* slot : wrong) {
    const std::string& item = slot->_correctItem;
    if (item.empty() || bar->HasInventory(item)) continue;
    if (std::none_of(wrong.begin(), wrong.end(), [&](ToggleRequirePickable* w) { return w->GetCurrentItem() == item; })) return false;
  }
  auto tap = [container](ToggleRequirePickable* slot) {
    container->ToggleChild(slot);
    // Finishing the fade clears _isAnimating; otherwise the second pass could not tap a slot that
    // the first has just emptied.
    platform::Tweens::Kill(slot->_image.get(), true);
  };
  for (auto* slot : wrong)
    if (!slot->GetCurrentItem().empty()) tap(slot);
  for (auto* slot : wrong) {
    // Selection must come before the tap, because Toggle places the selected item.
    if (slot->_correctItem.empty() || !bar->SelectInventory(slot->_correctItem)) continue;
    tap(slot);
  }
  // True means the items are in place; the solved report itself may still be waiting for the
  // delay.
  return AreAllPlacedCorrectly();
}

void ToggleRequirePickablePuzzle::HasPlacedCorrectly() {
  auto* ctl = GameplayHub::Instance;
  if (_rumbleOnSolved && ctl) ctl->ShakeScene(3, 0.3f);
  // The slots close before the report, so a later tap cannot take an item out of the finished set.
  if (auto* container = _toggleRequireContainer.get()) container->_canToggleChildren = false;
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
}
