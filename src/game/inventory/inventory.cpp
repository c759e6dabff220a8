/*
 * Keeps the player's held items in two places that must agree: the slots on the bar's pages and
 * the list of records in the player data. The controller picks a page, the page picks an empty
 * slot, and a new item also gets a record; removal goes the other way and pulls an item forward
 * from the next page. A slot counts as empty when it has no sprite, whatever name it still
 * carries. Puzzle slots borrow items through the controller: the slot on the bar empties at once,
 * but the record stays until the puzzle is solved.
 */
#include "game/inventory/inventory.h"

#include <algorithm>

#include "game/audio/game_audio.h"
#include "game/play/gameplay_hub.h"
#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "game/scene/containers.h"
#include "platform/core/methods.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/motion/tween.h"

PLATFORM_REGISTER(InventoryItem);
PLATFORM_REGISTER(InventoryDiary);
PLATFORM_REGISTER(InventoryBar);
PLATFORM_REGISTER(InventoryBarController);
PLATFORM_REGISTER(UITogglePickableRequire);

using platform::Ref;

namespace {

// Null until GameData exists, so callers check it before touching the records.
PlayerDataPersister* Player() { return GameData::Instance ? &GameData::Instance->GetPlayerData() : nullptr; }

void PlayOnce(const std::string& clip) {
  if (auto* sfx = SFXManager::Instance) sfx->PlaySound(clip, 1, false, nullptr);
}

IStoryLine* StoryLine() {
  auto* ctl = GameplayHub::Instance;
  return ctl ? ctl->GetStoryLine() : nullptr;
}

}  // namespace

// ---- InventoryItem -------------------------------------------------------------------------

void InventoryItem::reflect(platform::Reflector& r) {
  r.field("_border", _border);
  r.field("_content", _content);
  r.field("_collectibleName", _collectibleName);
}

void InventoryItem::Awake() {
  if (auto* b = _border.get()) b->SetEnabled(false);
  // The slot's own button selects it.
  if (auto* button = GetComponent<platform::Button>()) {
    // The listener holds a Ref rather than a bare this, so a click that arrives after the slot is
    // gone does nothing.
    Ref<InventoryItem> self(this);
    button->onClick.AddListener([self] {
      if (self) self->OnSelect();
    });
  }
}

// Works as a toggle, with the border's enabled flag as the sign that this slot is selected. Empty
// slots ignore the tap.
void InventoryItem::OnSelect() {
  if (IsEmpty()) return;
  auto* ctl = _inventoryBarController.get();
  auto* border = _border.get();
  if (border && border->enabled()) {
    border->SetEnabled(false);
    if (ctl) ctl->ClearSelection();
    return;
  }
  // The controller clears the borders of all its pages, this slot's included, so the border has to
  // be switched on after this call.
  if (ctl) ctl->SetSelectedInventory(this);
  if (border) border->SetEnabled(true);
}

void InventoryItem::ClearSelection() {
  if (auto* b = _border.get()) b->SetEnabled(false);
}

platform::SpriteRef InventoryItem::GetContent() const {
  auto* c = _content.get();
  return c ? c->sprite : nullptr;
}

// A null sprite empties the slot, since IsEmpty looks at nothing else; _collectibleName is left as
// it was.
void InventoryItem::SetContent(platform::SpriteRef sprite, bool isNewEntry) {
  auto* img = _content.get();
  if (!img) return;
  img->sprite = sprite;
  img->SetNativeSize();
  if (sprite) {
    platform::Vec2 s = sprite->nativeSize();
    // Wide pictures shrink in proportion to 85 across, then both sides are clamped to 40..85. A
    // 170x100 sprite becomes 85x50; a 200x40 one scales to 85x17 and ends as 85x40, so very flat
    // or tall pictures lose their proportions.
    if (s.x > 85) s = s * (85.f / s.x);
    s.x = std::clamp(s.x, 40.f, 85.f);
    s.y = std::clamp(s.y, 40.f, 85.f);
    img->rectTransform().SetSize(s);
  }
  img->SetEnabled(sprite != nullptr);
  if (isNewEntry) platform::DOPunchScale(img->rectTransform(), {0.3f, 0.3f, 0.3f}, 0.3f, 5, 0.5f);
}

std::string InventoryItem::GetLocalizedName() const { return LocalizedTextManager::Get(_collectibleName); }

InventoryXmlData InventoryItem::GetSaveableData() const {
  auto s = GetContent();
  InventoryXmlData rec;
  rec._spriteName = s ? s->name : std::string();
  rec._collectibleName = _collectibleName;
  return rec;
}

// ---- InventoryBar --------------------------------------------------------------------------

void InventoryBar::reflect(platform::Reflector& r) {
  r.field("_slotTemplate", _slotTemplate);
  r.field("_canvasGroup", _canvasGroup);
}

// Fills the page up to MAX_INVENTORY_ITEM slots. Children already present count, the journal among
// them: a page that starts with just the journal gets five slots from the template.
void InventoryBar::Awake() {
  if (auto* p = gameObject()->parent()) _inventoryBarController = p->GetComponent<InventoryBarController>();
  _inventoryItems.clear();
  for (auto* child : gameObject()->children())
    if (auto* item = child->GetComponent<IInventoryItem>()) _inventoryItems.push_back(item);
  int made = static_cast<int>(_inventoryItems.size());
  while (made < MAX_INVENTORY_ITEM && _slotTemplate) {
    platform::GameObject* slot = platform::Instantiate(_slotTemplate.get(), gameObject());
    // Counted even when the new object has no InventoryItem, so a wrong template cannot make the
    // loop run forever.
    ++made;
    if (auto* item = slot->GetComponent<InventoryItem>()) {
      item->_inventoryBarController = _inventoryBarController;
      // Clears any picture that came with the template, which would otherwise make the slot look
      // taken.
      item->SetContent(nullptr, false);
      _inventoryItems.push_back(item);
    }
  }
  // Slots placed in the page beforehand have not been given the controller yet, and OnSelect
  // reports to it.
  for (auto* i : _inventoryItems)
    if (auto* item = dynamic_cast<InventoryItem*>(i)) item->_inventoryBarController = _inventoryBarController;
}

// The journal fails the cast and is passed over. A page without a single InventoryItem therefore
// counts as full, which AddInventoryBarPage relies on.
bool InventoryBar::IsFull() const {
  for (auto* i : _inventoryItems)
    if (auto* item = dynamic_cast<InventoryItem*>(i); item && item->IsEmpty()) return false;
  return true;
}

bool InventoryBar::HasAtLeastOneItem() const {
  for (auto* i : _inventoryItems)
    if (auto* item = dynamic_cast<InventoryItem*>(i); item && !item->IsEmpty()) return true;
  return false;
}

InventoryItem* InventoryBar::GetAvailableInventoryItem() {
  for (auto* i : _inventoryItems) {
    auto* item = dynamic_cast<InventoryItem*>(i);
    if (!item || !item->IsEmpty()) continue;
    // Puts the scale back to 1 in case an earlier punch animation left it elsewhere.
    if (auto* c = item->_content.get()) c->rectTransform().localScale = {1, 1, 1};
    return item;
  }
  return nullptr;
}

// Fills the first empty slot of this page. With isNewEntry false, as when an item moves between
// pages, only the slot changes: no sound, no message and no new record.
void InventoryBar::AddInventory(const std::string& collectibleName, bool isNewEntry) {
  InventoryItem* slot = GetAvailableInventoryItem();
  if (!slot) return;
  platform::SpriteRef picture;
  if (auto* sc = SpriteCollection::Instance) {
    // The picture made for the bar is preferred; the item's ordinary sprite is the fallback.
    picture = sc->GetSprite(collectibleName + "_Inventory");
    if (!picture) picture = sc->GetSprite(collectibleName);
  }
  slot->SetContent(picture, isNewEntry);
  // Must be set before the lines below, as both the message and the saved record read the name
  // from the slot.
  slot->_collectibleName = collectibleName;
  if (!isNewEntry) return;
  PlayOnce("pickup_item");
  if (auto* line = StoryLine())
    line->ShowStoryText(LocalizedTextManager::Get("pick_inventory_prefix") + slot->GetLocalizedName(),
                        platform::Color{0x34 / 255.f, 0x98 / 255.f, 0xdb / 255.f, 1});
  if (auto* p = Player()) p->_inventories.push_back(slot->GetSaveableData());
}

// Moves the emptied slot to the end instead of leaving a gap: with A, B, C in a row, removing B
// gives A, C and then the empty slot. The list and the sibling order change together, so an index
// keeps matching the position on screen.
void InventoryBar::RemoveInventory(InventoryItem* slot) {
  // The list stores IInventoryItem pointers, so the slot is converted to that base before
  // comparing.
  auto it = std::find(_inventoryItems.begin(), _inventoryItems.end(), static_cast<IInventoryItem*>(slot));
  if (it == _inventoryItems.end()) return;
  _inventoryItems.erase(it);
  _inventoryItems.push_back(slot);
  slot->gameObject()->SetAsLastSibling();
  slot->SetContent(nullptr, false);
}

void InventoryBar::RemoveFirstIndexInventory() {
  if (_inventoryItems.empty()) return;
  if (auto* item = dynamic_cast<InventoryItem*>(_inventoryItems.front())) RemoveInventory(item);
}

// Null for an index out of range and also for the journal, so callers can run through 0 to 5
// without checking first.
InventoryItem* InventoryBar::GetInventoryItemByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(_inventoryItems.size())) return nullptr;
  return dynamic_cast<InventoryItem*>(_inventoryItems[index]);
}

bool InventoryBar::IsInventoryItemInBar(const InventoryItem* slot) const {
  return std::find(_inventoryItems.begin(), _inventoryItems.end(), static_cast<const IInventoryItem*>(slot)) != _inventoryItems.end();
}

void InventoryBar::ClearSelection() {
  for (auto* i : _inventoryItems)
    if (auto* item = dynamic_cast<InventoryItem*>(i)) item->ClearSelection();
}

// Hiding works through the canvas group and leaves the object active, so a hidden page can still
// be searched and filled.
void InventoryBar::Show() {
  if (auto* g = _canvasGroup.get()) {
    g->alpha = 1;
    g->blocksRaycasts = true;
  }
}

void InventoryBar::Hide() {
  if (auto* g = _canvasGroup.get()) {
    g->alpha = 0;
    g->blocksRaycasts = false;
  }
}

// ---- InventoryBarController ----------------------------------------------------------------

void InventoryBarController::reflect(platform::Reflector& r) {
  r.field("_inventoryButton", _inventoryButton);
  r.field("_selectedTextPanel", _selectedTextPanel);
  r.field("_selectedText", _selectedText);
  r.field("_inventoryBars", _inventoryBars);
  r.field("_diaryAnimator", _diaryAnimator);
  r.field("_slideInventorySound", _slideInventorySound);
}

void InventoryBarController::Awake() {
  _rectTransform = &rectTransform();
  // Has to be read before SetVisible below moves the bar, because the shown and hidden positions
  // are both worked out from it.
  _initialInventoryPos = _rectTransform->anchoredPosition;
  if (auto* t = _selectedText.get()) t->text.clear();
  if (auto* p = _selectedTextPanel.get()) p->SetActive(false);
  SetVisible(false, true);
  _curShownInventoryBar = 0;
  for (size_t i = 0; i < _inventoryBars.size(); ++i) {
    auto* bar = _inventoryBars[i].get();
    if (!bar) continue;
    // The index equals the page's place in _inventoryBars; RemoveInventory uses it to find the
    // following page.
    bar->SetIndex(static_cast<int>(i));
    if (i == 0) bar->Show();
    else bar->Hide();
  }
}

// Slides the bar to its starting place or 150 units below it, at once when forced. Either way the
// selection is dropped and the first page comes back, whichever page was on view.
void InventoryBarController::SetVisible(bool visible, bool force) {
  isVisible = visible;
  platform::Vec2 target = visible ? _initialInventoryPos : _initialInventoryPos - platform::Vec2{0, 150};
  if (!visible)
    if (auto* a = _diaryAnimator.get(); a && a->isInitialized()) a->SetTrigger("OnIdle");
  if (_rectTransform) {
    // Stops a slide still under way, which would go on pulling the bar towards its old target.
    platform::Tweens::Kill(_rectTransform);
    if (force) _rectTransform->anchoredPosition = target;
    else platform::DOAnchorPos(*_rectTransform, target, 0.3f).SetEase(platform::Ease::OutExpo);
  }
  if (auto* b = _inventoryButton.get()) {
    b->interactable = visible;
    if (auto* img = b->GetComponent<platform::Image>()) img->SetNativeSize();
  }
  ClearSelection();
  SwapVisibilityBars(0);
}

void InventoryBarController::ToggleVisible() {
  auto* ctl = GameplayHub::Instance;
  if (!ctl || ctl->GetGameState() != GameState::PLAY) return;
  if (!_slideInventorySound.empty()) PlayOnce(_slideInventorySound);
  SetVisible(!isVisible, false);
}

// Sets the label and the remembered item but not the border, which the caller switches on
// afterwards. A null item just clears the selection.
void InventoryBarController::SetSelectedInventory(InventoryItem* item) {
  ClearSelection();
  if (!item) return;
  if (auto* p = _selectedTextPanel.get()) p->SetActive(true);
  if (auto* t = _selectedText.get()) t->text = item->GetLocalizedName();
  _selectedInventoryItem = item;
}

InventoryItem* InventoryBarController::FindInventory(const std::string& collectibleName) const {
  for (auto& bar : _inventoryBars) {
    if (!bar) continue;
    for (int i = 0; i < InventoryBar::MAX_INVENTORY_ITEM; ++i)
      if (auto* item = bar->GetInventoryItemByIndex(i); item && !item->IsEmpty() && item->_collectibleName == collectibleName)
        return item;
  }
  return nullptr;
}

bool InventoryBarController::SelectInventory(const std::string& collectibleName) {
  auto* item = FindInventory(collectibleName);
  if (!item) return false;
  // Leaves an item that is already selected alone; going through OnSelect would toggle it off.
  if (GetSelectedInventory() == item) return true;
  SetSelectedInventory(item);
  if (auto* border = item->_border.get()) border->SetEnabled(true);  // as its own tap shows it
  return true;
}

void InventoryBarController::ClearSelection() {
  for (auto& b : _inventoryBars)
    if (b) b->ClearSelection();
  _selectedInventoryItem.Reset();
  if (auto* p = _selectedTextPanel.get()) p->SetActive(false);
}

void InventoryBarController::AddInventory(const std::string& collectibleName, bool isNewEntry) {
  InventoryBar* bar = GetAvailableInventoryBar();
  if (!bar) return;
  bar->AddInventory(collectibleName, isNewEntry);
  // A newly found item brings the bar into view, while one put back quietly leaves it hidden.
  SetVisible(isNewEntry, false);
}

// Takes out both the record and the slot's contents. Without a matching record nothing changes,
// and when several records share the name the first one goes.
void InventoryBarController::RemoveInventory(InventoryItem* slot) {
  auto* p = Player();
  if (!slot || !p) return;
  auto& list = p->_inventories;
  auto rec = std::find_if(list.begin(), list.end(), [&](const InventoryXmlData& d) { return d._collectibleName == slot->_collectibleName; });
  if (rec == list.end()) return;
  list.erase(rec);
  InventoryBar* bar = GetInventoryBarByItem(slot);
  if (bar) {
    bar->RemoveInventory(slot);
    size_t i = static_cast<size_t>(bar->GetIndex());
    // Fills the freed place from the next page. If the first page holds A to E and the second F
    // and G, removing B leaves A, C, D, E, F on the first and G on the second.
    if (i + 1 < _inventoryBars.size()) {
      InventoryBar* next = _inventoryBars[i + 1].get();
      if (next && next->HasAtLeastOneItem()) {
        if (auto* first = next->GetInventoryItemByIndex(0)) {
          std::string moved = first->_collectibleName;
          // Called on the page rather than the controller, and with false, because the moved item
          // already has its record and the bar's visibility should not change here.
          bar->AddInventory(moved, false);
          next->RemoveFirstIndexInventory();
        }
      }
    }
  }
  ClearSelection();
  SetVisible(false, false);
  if (auto* line = StoryLine()) line->SetVisible(false);
}

// Lets RemoveInventory do its usual work and then puts the record back where it was. Lending B
// from A, B, C gives at = 1, a list of A, C after removal, and A, B, C again after the insert.
bool InventoryBarController::LendInventory(InventoryItem* slot) {
  auto* p = Player();
  if (!slot || !p) return false;
  auto& list = p->_inventories;
  auto rec = std::find_if(list.begin(), list.end(), [&](const InventoryXmlData& d) { return d._collectibleName == slot->_collectibleName; });
  if (rec == list.end()) return false;
  auto at = rec - list.begin();
  // Copied because the erase inside RemoveInventory makes rec invalid; the position is kept as a
  // number for the same reason.
  InventoryXmlData kept = *rec;
  size_t before = list.size();
  RemoveInventory(slot);
  if (list.size() < before) list.insert(list.begin() + std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(list.size())), kept);
  return true;
}

void InventoryBarController::ReturnLentInventory(const std::string& collectibleName, bool announce) {
  // Checked before any record is dropped, so that a lack of room cannot cost the player the item.
  InventoryBar* bar = GetAvailableInventoryBar();
  if (!bar) {
    // Its record is still there: the bar shows it again when the game is next started.
    platform::Log::Warning("No room in the bar for " + collectibleName + " coming back from a puzzle slot");
    return;
  }
  if (!announce) {
    AddInventory(collectibleName, false);
    return;
  }
  // The announced form writes the record afresh (at the end), so drop the one kept meanwhile.
  UseUpLentInventory(collectibleName);
  AddInventory(collectibleName, true);
}

// Drops one record, the first with this name, and leaves the slots alone, since a lent item is no
// longer on the bar.
void InventoryBarController::UseUpLentInventory(const std::string& collectibleName) {
  auto* p = Player();
  if (!p) return;
  auto& list = p->_inventories;
  auto rec = std::find_if(list.begin(), list.end(), [&](const InventoryXmlData& d) { return d._collectibleName == collectibleName; });
  if (rec != list.end()) list.erase(rec);
}

// More than a lookup: full pages it passes are hidden, the page it finds is shown, and
// _curShownInventoryBar moves to that page.
InventoryBar* InventoryBarController::GetAvailableInventoryBar() {
  for (size_t i = 0; i < _inventoryBars.size(); ++i) {
    auto* bar = _inventoryBars[i].get();
    if (!bar) continue;
    if (bar->IsFull()) {
      bar->Hide();
      continue;
    }
    bar->Show();
    _curShownInventoryBar = static_cast<int>(i);
    return bar;
  }
  // Every page is full: the bar grows by a page, so that whatever a player file holds is shown
  // and can be paged to.
  if (InventoryBar* bar = AddInventoryBarPage()) {
    bar->Show();
    _curShownInventoryBar = bar->GetIndex();
    return bar;
  }
  platform::Log::Error("InventoryBarController: every page is full and no page can be added");
  // Never leave the bar with no page on view.
  if (_curShownInventoryBar >= 0 && _curShownInventoryBar < static_cast<int>(_inventoryBars.size()))
    if (auto* cur = _inventoryBars[_curShownInventoryBar].get()) cur->Show();
  return nullptr;
}

InventoryBar* InventoryBarController::AddInventoryBarPage() {
  InventoryBar* last = nullptr;
  for (auto& b : _inventoryBars)
    if (b) last = b.get();
  if (!last || !last->gameObject()->parent()) return nullptr;
  // A copy of the last page without its slots: the page makes fresh empty ones as it wakes.
  // The last page rather than the first, which also holds the journal slot.
  auto copy = platform::CloneDetached(last->gameObject());
  auto discard = platform::GameObject::CreateDetached("discard");
  // The old slots must leave before AdoptChild, since the waking page counts the children it finds
  // and would keep the copied items.
  for (auto* child : copy->children()) child->SetParent(discard.get());
  copy->SetName(last->gameObject()->name() + "+" + std::to_string(_inventoryBars.size()));
  int after = last->gameObject()->GetSiblingIndex() + 1;
  platform::GameObject* page = last->gameObject()->parent()->AdoptChild(std::move(copy));
  page->SetSiblingIndex(after);
  auto* bar = page->GetComponent<InventoryBar>();
  if (!bar || bar->IsFull()) {  // a page that could not wake holds no slot
    platform::Destroy(page);
    return nullptr;
  }
  // Taken before the page is appended, so it is the place the page is about to get: with two pages
  // present, the new one gets index 2.
  bar->SetIndex(static_cast<int>(_inventoryBars.size()));
  bar->Hide();
  _inventoryBars.emplace_back(bar);
  return bar;
}

InventoryBar* InventoryBarController::GetInventoryBarByItem(const InventoryItem* item) const {
  for (auto& b : _inventoryBars)
    if (b && b->IsInventoryItemInBar(item)) return b.get();
  return nullptr;
}

void InventoryBarController::SwapVisibilityBars(int newShownBar) {
  if (newShownBar == _curShownInventoryBar) return;
  if (newShownBar < 0 || newShownBar >= static_cast<int>(_inventoryBars.size())) return;
  // The selected item may sit on the page about to be hidden, so the selection does not outlive a
  // page change.
  ClearSelection();
  if (auto* cur = _curShownInventoryBar >= 0 && _curShownInventoryBar < static_cast<int>(_inventoryBars.size())
                      ? _inventoryBars[_curShownInventoryBar].get()
                      : nullptr)
    cur->Hide();
  if (auto* next = _inventoryBars[newShownBar].get()) next->Show();
  _curShownInventoryBar = newShownBar;
}

// Moves on only from a full page to one that holds something, so the player does not page into
// empty slots.
void InventoryBarController::ShowNextInventoryBar() {
  int n = static_cast<int>(_inventoryBars.size());
  if (_curShownInventoryBar + 1 >= n) return;
  auto* cur = _inventoryBars[_curShownInventoryBar].get();
  auto* next = _inventoryBars[_curShownInventoryBar + 1].get();
  if (cur && cur->IsFull() && next && next->HasAtLeastOneItem()) SwapVisibilityBars(_curShownInventoryBar + 1);
}

void InventoryBarController::ShowPrevInventoryBar() {
  if (_curShownInventoryBar > 0) SwapVisibilityBars(_curShownInventoryBar - 1);
}

// Steps back one page when the shown one has run empty. The first page stays on view even without
// items.
void InventoryBarController::UpdateVisibilityInventoryBar() {
  if (_curShownInventoryBar <= 0 || _curShownInventoryBar >= static_cast<int>(_inventoryBars.size())) return;
  auto* cur = _inventoryBars[_curShownInventoryBar].get();
  if (cur && !cur->HasAtLeastOneItem()) SwapVisibilityBars(_curShownInventoryBar - 1);
}

void InventoryBarController::SetOpenDiary() {
  PlayOnce("diary_entry");
  SwapVisibilityBars(0);
  SetVisible(true, false);
  if (auto* a = _diaryAnimator.get()) a->SetTrigger("OnAppear");
}

// ---- UITogglePickableRequire ---------------------------------------------------------------

void UITogglePickableRequire::reflect(platform::Reflector& r) {
  UIView::reflect(r);
  r.field("_requireInventoryName", _requireInventoryName);
  r.field("_image", _image);
  r.field("_hasSolvedImage", _hasSolvedImage);
  r.field("_drawable", _drawable);
}

void UITogglePickableRequire::Start() {
  // Climbs from this object towards the root until a container is found, then keeps that
  // container's root as the close-up. It stays null when there is none above.
  for (auto* g = gameObject(); g && !closeUp_; g = g->parent())
    if (auto* c = g->GetComponent<SaveableContainerObject>()) closeUp_ = dynamic_cast<SaveableContainerObject*>(c->GetRoot());
  auto* d = _drawable.get();
  if (!d) return;
  platform::Color c = d->color;
  // Squared distance from opaque white. DISABLED_COLOR, which is white with alpha 0, gives 1 and
  // counts as unsolved; solved needs a sum below 1e-10, which allows for rounding.
  float diff = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
  _hasSolved = diff < 1e-10f;
  // A slot built anew holds nothing, so there is nothing to hand back here.
  SetEnabled(_hasSolved, !_hasSolved);
  if (auto* img = _hasSolvedImage.get()) img->SetEnabled(_hasSolved);
}

// The slot lends items through the bar itself, which only this module knows beyond the hub's view.
static InventoryBarController* Bar() {
  auto* hub = GameplayHub::Instance;
  return hub ? dynamic_cast<InventoryBarController*>(hub->GetInventoryBar()) : nullptr;
}

// Reads the close-up's flag and the drawable's colour afresh on each call, whereas _hasSolved is
// set from the colour in Start.
bool UITogglePickableRequire::IsSpent() const {
  if (auto* c = closeUp_.get(); c && c->_isInvalid) return true;
  auto* d = _drawable.get();
  if (!d) return false;
  platform::Color c = d->color;
  return (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1) < 1e-10f;
}

void UITogglePickableRequire::UseUpIfSpent() {
  if (!holdsLent_ || !IsSpent()) return;
  // Cleared first, so the repeated calls from Update, OnDisable and OnDestroy use up a single
  // record.
  holdsLent_ = false;
  if (auto* inv = Bar()) inv->UseUpLentInventory(_requireInventoryName);
  else if (auto* p = Player()) {
    auto& list = p->_inventories;
    auto rec = std::find_if(list.begin(), list.end(), [&](const InventoryXmlData& d) { return d._collectibleName == _requireInventoryName; });
    if (rec != list.end()) list.erase(rec);
  }
}

void UITogglePickableRequire::Update(float dt) {
  UIView::Update(dt);
  // Polled because the slot gets no call when the colour or the close-up's flag changes.
  UseUpIfSpent();
}

void UITogglePickableRequire::OnDisable() { UseUpIfSpent(); }

void UITogglePickableRequire::OnDestroy() {
  // Comes before the hand-back below, so an item already used up by a solved puzzle does not
  // return to the bar.
  UseUpIfSpent();
  if (!holdsLent_) return;
  // The close-up goes away unsolved: the item is the player's again.
  holdsLent_ = false;
  if (auto* inv = Bar()) inv->ReturnLentInventory(_requireInventoryName, false);
}

// Switching on is a request: it takes effect only if the selected item has the required name, the
// slot holds nothing yet and the bar agrees to lend. Otherwise the view stays as it was.
void UITogglePickableRequire::SetEnabled(bool isEnabled, bool isInitial) {
  auto* inv = Bar();
  if (!isEnabled) {
    // Only what the slot holds goes back: handing out an item it never took would make a copy.
    if (!isInitial && holdsLent_ && inv) {
      // Cleared before the hand-back, so the slot no longer claims an item that is on the bar
      // again.
      holdsLent_ = false;
      inv->ReturnLentInventory(_requireInventoryName, true);
    }
    UIView::SetEnabled(false, isInitial);
    if (auto* img = _image.get()) img->color = DISABLED_COLOR;
    return;
  }
  InventoryItem* selected = inv ? inv->GetSelectedInventory() : nullptr;
  if (!selected || selected->_collectibleName != _requireInventoryName || holdsLent_) return;
  // Lending also clears the bar's selection, so the name check has to come first. The view is
  // switched on only once the item has really left the bar.
  if (!inv->LendInventory(selected)) return;
  holdsLent_ = true;
  UIView::SetEnabled(true, isInitial);
  if (auto* img = _image.get()) img->color = platform::Color::White();
}

PLATFORM_METHOD(InventoryBarController, ToggleVisible);
PLATFORM_METHOD(InventoryBarController, ShowNextInventoryBar);
PLATFORM_METHOD(InventoryBarController, ShowPrevInventoryBar);
