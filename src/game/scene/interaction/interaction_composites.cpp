/*
 * Turns events heard in a container's tree into game actions: taking and using items, showing
 * story texts, writing journal entries and changing scenes. A composite that receives events first
 * checks that the sender is its own container, then acts through the GameplayHub, often answering
 * with a further event. One tap can therefore run through several composites: an accepted item
 * raises CORRECT_REQUIRE_INVENTORY, on which a Pickable picks, a ShowTextOnSolved speaks and an
 * OnRequiredInventoryAutomateEntry schedules its entry. Save and Restore copy state to and from
 * the records, and Reset clears it before a pooled container is used again.
 */
#include "game/scene/interaction/interaction_composites.h"

#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "platform/core/log.h"

PLATFORM_REGISTER(Pickable);
PLATFORM_REGISTER(Puzzleable);
PLATFORM_REGISTER(RequireInventory);
PLATFORM_REGISTER(MultiRequireInventory);
PLATFORM_REGISTER(RequirePickable);
PLATFORM_REGISTER(Textable);
PLATFORM_REGISTER(RequireInventoryText);
PLATFORM_REGISTER(ShowTextOnSolved);
PLATFORM_REGISTER(Entriable);
PLATFORM_REGISTER(OnRequiredInventoryAutomateEntry);
PLATFORM_REGISTER(ToGameScene);
PLATFORM_REGISTER(SwitchableToGameScene);
PLATFORM_REGISTER(ToPuzzleScene);

namespace {

// Read afresh on each call because the hub can be absent, as when the gameplay scene closes.
// CompletePendingJots relies on seeing null then.
GameplayHub* Ctl() { return GameplayHub::Instance; }

// Null without a hub, so callers test the result before using it.
IInventoryBar* Bar() {
  auto* ctl = Ctl();
  return ctl ? ctl->GetInventoryBar() : nullptr;
}

IStoryLine* StoryLine() {
  auto* ctl = Ctl();
  return ctl ? ctl->GetStoryLine() : nullptr;
}

// A field absent from the record becomes an empty string, so Restore overwrites the old value
// instead of keeping it. List does the same for lists.
std::string Str(const std::optional<std::string>& s) { return s.value_or(std::string()); }
std::vector<std::string> List(const std::optional<std::vector<std::string>>& l) {
  return l.value_or(std::vector<std::string>());
}

bool IsOneOf(ComponentEvent ev, std::initializer_list<ComponentEvent> set) {
  for (auto e : set)
    if (e == ev) return true;
  return false;
}

// The steps both item checks share; `used` is the composite's own _hasInventoryUsed.
void CheckItem(Composite& self, bool& used, bool keepParentValid, const std::string& requiredItemName) {
  // Once an item has been accepted, further taps send no event at all, not even PUZZLE_UNSOLVED.
  if (used) return;
  auto* bar = Bar();
  // A missing bar counts as nothing selected and so ends in PUZZLE_UNSOLVED.
  auto* selected = bar ? bar->GetSelectedInventory() : nullptr;
  if (!selected) {
    self.SendEvent(ComponentEvent::PUZZLE_UNSOLVED);
    return;
  }
  if (selected->GetCollectibleName() != requiredItemName) {
    self.SendEvent(ComponentEvent::WRONG_REQUIRE_INVENTORY);
    return;
  }
  // All state changes come before the event: the item leaves the bar, the flag is set and the
  // container is marked spent. A listener that causes another check on this composite then stops
  // at the guard on `used`, and a Pickable that reacts adds its item after the used one is gone.
  bar->RemoveCurrentSelectedInventory();
  used = true;
  // With keepParentValid the container is not marked spent here, so it can go on taking taps after
  // the item is used.
  if (!keepParentValid) self.SetParentInvalid(true);
  self.SendEvent(ComponentEvent::CORRECT_REQUIRE_INVENTORY);
}

// An EMPTY entry (a reset composite, or one configured without an entry) records nothing: it
// names no page of the journal.
void JotDown(EntryType type, EntryName entry, DiaryName diary) {
  auto* ctl = Ctl();
  if (!ctl) return;
  // Only the index that fits the type is read: a NOTE uses `entry`, anything else uses `diary`. A
  // NOTE whose entry is EMPTY records nothing even if a diary is set.
  if (type == EntryType::NOTE) {
    if (entry != EntryName::EMPTY) ctl->AddNewNoteSolution(entry);
  } else if (diary != DiaryName::EMPTY) {
    ctl->AddNewDiary(diary);
  }
}

}  // namespace

// ---- shared plumbing ---------------------------------------------------------------------------

SaveableContainerObject* interaction::FindLiveTarget(ContainerType type, const std::string& uniqueName) {
  if (uniqueName.empty()) return nullptr;  // free pooled containers carry an empty name
  auto* ctl = Ctl();
  // A container of another class makes the cast give null and is treated as not found.
  auto* target = ctl ? dynamic_cast<SaveableContainerObject*>(ctl->GetGameContainer(type, uniqueName)) : nullptr;
  if (!target || !target->gameObject()->activeSelf()) return nullptr;
  return target;
}

bool interaction::SendToTarget(ContainerType type, const std::string& uniqueName, ComponentEvent ev) {
  auto* target = FindLiveTarget(type, uniqueName);
  if (!target) return false;
  // The broadcast starts at the root of the tree but names the target as sender, so the target's
  // own composites pass their IsParentContainer test as if their container had sent the event.
  target->GetRoot()->BroadcastEvent(ev, target);
  return true;
}

void interaction::ShowGameSubscene() {
  if (auto* ctl = Ctl()) ctl->ShowSubscene(SubsceneName::Gameplay_Game);
}

// ---- Pickable ----------------------------------------------------------------------------------

void Pickable::reflect(platform::Reflector& r) {
  r.field("_pickableName", _pickableName);
  r.field("_hasPicked", _hasPicked);
}

void Pickable::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  // The item can be taken by a direct tap, or as the reward when an item check on the same
  // container accepts what the player used.
  if (IsOneOf(cEv, {ComponentEvent::ON_CLICK_PICKABLE, ComponentEvent::CORRECT_REQUIRE_INVENTORY})) OnPick();
}

void Pickable::Reset() {
  Composite::Reset();
  _pickableName.clear();
  _hasPicked = false;
}

void Pickable::Save(PickableXmlData& rec) const {
  rec._pickableName = _pickableName;
  rec._hasPicked = _hasPicked;
}

// Puts the fields back and nothing more: no item is added to the bar and no event goes out, unlike
// OnPick.
void Pickable::Restore(const PickableXmlData& d) {
  _pickableName = Str(d._pickableName);
  _hasPicked = d._hasPicked;
}

void Pickable::OnPick() {
  // The container is spent and the flag set before HAS_PICKED goes out, so listeners find the pick
  // already complete.
  SetParentInvalid(true);
  _hasPicked = true;
  if (auto* bar = Bar()) bar->AddInventory(_pickableName, true);
  SendEvent(ComponentEvent::HAS_PICKED);
}

// ---- Puzzleable --------------------------------------------------------------------------------

void Puzzleable::reflect(platform::Reflector& r) { r.field("_hasSolved", _hasSolved); }

void Puzzleable::Reset() {
  Composite::Reset();
  _hasSolved = false;
}

void Puzzleable::Save(PuzzleableXmlData& rec) const {
  rec._hasSolved = _hasSolved;
}

void Puzzleable::Restore(const PuzzleableXmlData& d) {
  _hasSolved = d._hasSolved;
}

void Puzzleable::PuzzleSolved() {
  // Puzzles call this directly, not through an event, so there is no sender to test. Without a
  // parent container neither the flag nor the event is touched.
  if (!_parentContainer) return;
  SetParentInvalid(true);
  _hasSolved = true;
  SendEvent(ComponentEvent::PUZZLE_SOLVED);
}

// ---- RequireInventory and MultiRequireInventory ------------------------------------------------

void RequireInventory::reflect(platform::Reflector& r) {
  r.field("_requiredInventoryName", _requiredInventoryName);
  r.field("_hasInventoryUsed", _hasInventoryUsed);
  r.field("_isParentStillValidOnSolved", _isParentStillValidOnSolved);
}

void RequireInventory::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && cEv == ComponentEvent::ON_CLICK_REQUIRE_INVENTORY)
    CheckSelectedInventory(_requiredInventoryName);
}

void RequireInventory::Reset() {
  Composite::Reset();
  _requiredInventoryName.clear();
  _hasInventoryUsed = false;
  _isParentStillValidOnSolved = false;
}

void RequireInventory::Save(RequireInventoryXmlData& rec) const {
  rec._requiredInventoryName = _requiredInventoryName;
  rec._hasInventoryUsed = _hasInventoryUsed;
  rec._isParentStillValidOnSolved = _isParentStillValidOnSolved;
}

void RequireInventory::Restore(const RequireInventoryXmlData& d) {
  _requiredInventoryName = Str(d._requiredInventoryName);
  _hasInventoryUsed = d._hasInventoryUsed;
  _isParentStillValidOnSolved = d._isParentStillValidOnSolved;
}

void RequireInventory::CheckSelectedInventory(const std::string& requiredItemName) {
  // The flag goes in by reference, so CheckItem sets this composite's own field and Save then
  // records that the item was used.
  CheckItem(*this, _hasInventoryUsed, _isParentStillValidOnSolved, requiredItemName);
}

void MultiRequireInventory::reflect(platform::Reflector& r) {
  r.field("_requiredInventoryNames", _requiredInventoryNames);
  r.field("_hasInventoryUsed", _hasInventoryUsed);
  r.field("_isParentStillValidOnSolved", _isParentStillValidOnSolved);
}

void MultiRequireInventory::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) || cEv != ComponentEvent::ON_CLICK_REQUIRE_INVENTORY) return;
  // A copy: a reaction to one of the events may reset this composite mid-walk.
  auto names = _requiredInventoryNames;
  // Every name is compared with the current selection, and the first match sets _hasInventoryUsed,
  // which turns the remaining checks into no-ops. With the names {key, rope} and the rope
  // selected, key sends WRONG_REQUIRE_INVENTORY and rope then sends CORRECT_REQUIRE_INVENTORY.
  // With nothing selected, each name sends PUZZLE_UNSOLVED.
  for (const auto& name : names) CheckSelectedInventory(name);
}

void MultiRequireInventory::Reset() {
  Composite::Reset();
  for (auto& n : _requiredInventoryNames) n.clear();  // the list keeps its length
  _hasInventoryUsed = false;
  _isParentStillValidOnSolved = false;
}

void MultiRequireInventory::Save(MultiRequireInventoryXmlData& rec) const {
  rec._hasInventoryUsed = _hasInventoryUsed;
  rec._isParentStillValidOnSolved = _isParentStillValidOnSolved;
  rec._requiredInventoryNames = _requiredInventoryNames;
}

void MultiRequireInventory::Restore(const MultiRequireInventoryXmlData& d) {
  _hasInventoryUsed = d._hasInventoryUsed;
  _isParentStillValidOnSolved = d._isParentStillValidOnSolved;
  // Replaces the whole list, so its length comes from the record. An absent list leaves no names,
  // and a tap then sends no event.
  _requiredInventoryNames = List(d._requiredInventoryNames);
}

void MultiRequireInventory::CheckSelectedInventory(const std::string& requiredItemName) {
  CheckItem(*this, _hasInventoryUsed, _isParentStillValidOnSolved, requiredItemName);
}

// ---- RequirePickable ---------------------------------------------------------------------------

void RequirePickable::reflect(platform::Reflector& r) { r.field("_currentItem", _currentItem); }

void RequirePickable::Reset() {
  Composite::Reset();
  _currentItem.clear();
}

void RequirePickable::Save(RequirePickableXmlData& rec) const {
  rec._currentItem = _currentItem;
}

void RequirePickable::Restore(const RequirePickableXmlData& d) {
  _currentItem = Str(d._currentItem);
}

void RequirePickable::SetCurrentItem(const std::string& curItem, bool sendEvent) {
  // Stored before the event, so a listener that reads _currentItem sees the new item. An empty
  // name is stored like any other.
  _currentItem = curItem;
  if (sendEvent) SendEvent(ComponentEvent::SET_CURRENT_ITEM_REQUIRED_PICKABLE);
}

// ---- Textable and its variants -----------------------------------------------------------------

void Textable::reflect(platform::Reflector& r) { r.field("_textId", _textId); }

void Textable::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  // CheckItem sends PUZZLE_UNSOLVED when no item is selected, which brings up this composite's own
  // text, the same as a plain tap. A wrong item gets a random line instead, and success events
  // match neither set.
  if (IsOneOf(cEv, {ComponentEvent::ON_CLICK_STORY_TEXT, ComponentEvent::PUZZLE_UNSOLVED,
                    ComponentEvent::NO_REQUIRE_INVENTORY}))
    ShowOwnText();
  else if (IsOneOf(cEv, {ComponentEvent::PUZZLE_UNSOLVED_WRONG_INVENTORY, ComponentEvent::WRONG_REQUIRE_INVENTORY}))
    ShowRandomWrongInventoryText();
}

void Textable::Reset() {
  Composite::Reset();
  _textId.clear();
}

void Textable::Save(TextableXmlData& rec) const {
  rec._textId = _textId;
}

void Textable::Restore(const TextableXmlData& d) {
  _textId = Str(d._textId);
}

// Takes text that is already localized. An id must go through LocalizedTextManager::Get first, as
// ShowOwnText does.
void Textable::ShowText(const std::string& text) {
  if (auto* line = StoryLine()) line->ShowStoryText(text);
}

void Textable::ShowRandomWrongInventoryText() {
  if (auto* line = StoryLine()) line->ShowRandomWrongInventoryText();
}

void Textable::ShowOwnText() { ShowText(LocalizedTextManager::Get(_textId)); }

void RequireInventoryText::reflect(platform::Reflector& r) {
  Textable::reflect(r);
  r.field("_wrongInventoryTextIds", _wrongInventoryTextIds);
  r.field("_wrongInventories", _wrongInventories);
}

void RequireInventoryText::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  // The base ReceiveEvent is not called: it answers these same events and would show a second
  // text. ON_CLICK_STORY_TEXT is therefore not handled here.
  if (IsOneOf(cEv, {ComponentEvent::PUZZLE_UNSOLVED, ComponentEvent::NO_REQUIRE_INVENTORY}))
    ShowOwnText();
  else if (IsOneOf(cEv, {ComponentEvent::PUZZLE_UNSOLVED_WRONG_INVENTORY, ComponentEvent::WRONG_REQUIRE_INVENTORY}))
    ShowWrongInventoryText();
}

void RequireInventoryText::Reset() {
  Textable::Reset();
  _wrongInventoryTextIds.clear();
  _wrongInventories.clear();
}

void RequireInventoryText::Save(RequireInventoryTextXmlData& rec) const {
  Textable::Save(rec);
  rec._wrongInventTextIds = _wrongInventoryTextIds;
  rec._wrongInventNames = _wrongInventories;
}

void RequireInventoryText::Restore(const RequireInventoryTextXmlData& d) {
  Textable::Restore(d);
  _wrongInventoryTextIds = List(d._wrongInventTextIds);
  _wrongInventories = List(d._wrongInventNames);
}

std::string RequireInventoryText::GetWrongTextId(const std::string& selectedInven) const {
  std::string id;
  // The walk goes on after a match, and the id list may be shorter than the name list. With the
  // names {rope, key, rope} and the ids {a, b}, rope first gives a, then index 2 has no id and the
  // result is empty.
  for (size_t i = 0; i < _wrongInventories.size(); ++i)
    if (_wrongInventories[i] == selectedInven) id = i < _wrongInventoryTextIds.size() ? _wrongInventoryTextIds[i] : "";
  return id;
}

void RequireInventoryText::ShowWrongInventoryText() {
  auto* bar = Bar();
  auto* selected = bar ? bar->GetSelectedInventory() : nullptr;
  // No bar, no selection, an unlisted item and a name without an id all leave this empty and fall
  // back to the random text.
  std::string id = selected ? GetWrongTextId(selected->GetCollectibleName()) : std::string();
  if (id.empty())
    ShowRandomWrongInventoryText();
  else
    ShowText(LocalizedTextManager::Get(id));
}

void ShowTextOnSolved::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  // Replaces the base reactions instead of adding to them, so plain taps and wrong items get no
  // answer from this composite.
  if (IsParentContainer(sender) &&
      IsOneOf(cEv, {ComponentEvent::CORRECT_REQUIRE_INVENTORY, ComponentEvent::PUZZLE_SOLVED}))
    ShowOwnText();
}

// ---- journal entries ---------------------------------------------------------------------------

void Entriable::reflect(platform::Reflector& r) {
  r.field("_entryIndex", _entryIndex);
  r.field("_diaryIndex", _diaryIndex);
  r.field("_entryType", _entryType);
}

void Entriable::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && cEv == ComponentEvent::ON_CLICK_ENTRY) SetTakeEntry();
}

void Entriable::Reset() {
  Composite::Reset();
  // _entryType keeps its old value, which has no effect while both indexes are EMPTY, since
  // JotDown then records nothing for either type. Restore sets all three.
  _entryIndex = EntryName::EMPTY;
  _diaryIndex = DiaryName::EMPTY;
}

void Entriable::Save(EntryXmlData& rec) const {
  rec._entryIndex = _entryIndex;
  rec._diaryIndex = _diaryIndex;
  rec._entryType = _entryType;
}

void Entriable::Restore(const EntryXmlData& d) {
  _entryIndex = d._entryIndex;
  _diaryIndex = d._diaryIndex;
  _entryType = d._entryType;
}

void Entriable::SetTakeEntry() {
  // The spent mark doubles as the guard against taking an entry twice. It is set before the
  // journal is written, so a repeated tap returns here. SET_INACTIVE follows even when the index
  // is EMPTY and nothing was recorded.
  if (IsParentInvalid()) return;
  SetParentInvalid(true);
  JotDown(_entryType, _entryIndex, _diaryIndex);
  SendEvent(ComponentEvent::SET_INACTIVE);
}

void OnRequiredInventoryAutomateEntry::reflect(platform::Reflector& r) {
  r.field("_entryType", _entryType);
  r.field("_entryIndex", _entryIndex);
  r.field("_diaryIndex", _diaryIndex);
  r.field("_jotDownDelay", _jotDownDelay);
}

void OnRequiredInventoryAutomateEntry::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender) ||
      !IsOneOf(cEv, {ComponentEvent::CORRECT_REQUIRE_INVENTORY, ComponentEvent::PUZZLE_SOLVED}))
    return;
  // Counted before scheduling, so a jot is known even if Later finds no hub and queues nothing. It
  // then waits for CompletePendingJots.
  ++pendingJots_;
  interaction::Later(this, _jotDownDelay, [round = jotRound_](OnRequiredInventoryAutomateEntry& s) {
    // Later only covers an object that is gone, while a pooled one lives on with new contents,
    // hence the round number. Two events in round 0 leave two jots pending; a Reset writes both
    // and moves to round 1, and both delayed steps then stop here instead of writing again.
    if (round != s.jotRound_ || s.pendingJots_ <= 0) return;
    --s.pendingJots_;
    s.AutomateJottingDown();
  });
}

void OnRequiredInventoryAutomateEntry::CompletePendingJots() {
  // The count is cleared and the round moved on before anything is written, so an OnDestroy that
  // follows a Reset finds nothing left and cannot write the same jots twice.
  int n = pendingJots_;
  pendingJots_ = 0;
  ++jotRound_;
  auto* gd = GameData::Instance;
  // Nothing pending also means no save, so an ordinary Reset leaves the player record alone.
  if (n <= 0 || !gd) return;
  for (int i = 0; i < n; ++i) {
    // With a hub the jots take the normal path through JotDown. Without one they go straight into
    // the player record, using the same choice by type and the same EMPTY test, so a change to
    // JotDown's rules has to be made here too.
    if (Ctl()) {
      AutomateJottingDown();
    } else if (_entryType == EntryType::NOTE) {  // the gameplay scene itself is closing
      if (_entryIndex != EntryName::EMPTY) gd->GetPlayerData()._notes.push_back(static_cast<uint32_t>(_entryIndex));
    } else if (_diaryIndex != DiaryName::EMPTY) {
      gd->GetPlayerData()._diaries.push_back(static_cast<uint32_t>(_diaryIndex));
    }
  }
  // The room change (or the way out to the menu) that takes the close-up away has saved the
  // player record already.
  gd->SavePlayerData();
}

void OnRequiredInventoryAutomateEntry::OnDestroy() { CompletePendingJots(); }

void OnRequiredInventoryAutomateEntry::Reset() {
  // Must come before the fields are cleared: once both indexes are EMPTY, the waiting jots would
  // record nothing.
  CompletePendingJots();
  Composite::Reset();
  _entryIndex = EntryName::EMPTY;
  _diaryIndex = DiaryName::EMPTY;
  _jotDownDelay = 0;
}

// The record holds the setup but not the jots still waiting. Those reach the player record through
// CompletePendingJots.
void OnRequiredInventoryAutomateEntry::Save(OnRequiredInventoryAutomateEntryXmlData& rec) const {
  rec._entryType = _entryType;
  rec._entryIndex = _entryIndex;
  rec._diaryIndex = _diaryIndex;
  rec._jotDownDelay = _jotDownDelay;
}

void OnRequiredInventoryAutomateEntry::Restore(const OnRequiredInventoryAutomateEntryXmlData& d) {
  _entryType = d._entryType;
  _entryIndex = d._entryIndex;
  _diaryIndex = d._diaryIndex;
  _jotDownDelay = d._jotDownDelay;
}

void OnRequiredInventoryAutomateEntry::AutomateJottingDown() { JotDown(_entryType, _entryIndex, _diaryIndex); }

// ---- doors -------------------------------------------------------------------------------------

void ToGameScene::reflect(platform::Reflector& r) {
  r.field("_toGameScene", _toGameScene);
  r.field("_isInaccesible", _isInaccesible);
  r.field("_lockedTextId", _lockedTextId);
}

void ToGameScene::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  if (cEv == ComponentEvent::SET_ACCESSIBLE_TO_GAME_SCENE) {
    // Save records this flag, so a door opened by the event stays open when the container is
    // restored.
    _isInaccesible = false;
  } else if (cEv == ComponentEvent::ON_CLICK_TO_GAME_SCENE) {
    if (!_isInaccesible)
      LeaveScene();
    else if (!_lockedTextId.empty())
      if (auto* line = StoryLine()) line->ShowStoryText(LocalizedTextManager::Get(_lockedTextId));
  }
}

void ToGameScene::LeaveScene() {
  auto* ctl = Ctl();
  if (!ctl) return;
  // Leaving returns this container to its pool, which resets it: keep the target first.
  std::string target = _toGameScene;
  auto* gd = GameData::Instance;
  // Without GameData the scene cannot be looked up, so the check is skipped and the change goes
  // ahead.
  if (gd && !gd->GetEditableSceneData(target)) {
    // Saving first would record the player as standing in a scene that cannot be loaded.
    platform::Log::Error("Cant find scene " + target);
    return;
  }
  // Listeners hear this while the old scene is still in place and before SaveAll, so what they
  // change in response can still be saved. SaveAll must precede LoadScene, which takes the old
  // scene away.
  SendEvent(ComponentEvent::PRE_CHANGE_SCENE);
  ctl->SaveAll(target);
  ctl->LoadScene(target, false);
  // The load may already have reset this composite, so this step reads none of its fields and
  // fetches the story line from the hub.
  if (auto* line = StoryLine()) line->SetVisible(false);
}

void ToGameScene::Reset() {
  Composite::Reset();
  _toGameScene.clear();
  _isInaccesible = false;
}

void ToGameScene::Save(ToGameSceneXmlData& rec) const {
  rec._toGameScene = _toGameScene;
  rec._isInaccesible = _isInaccesible;
}

void ToGameScene::Restore(const ToGameSceneXmlData& d) {
  _toGameScene = Str(d._toGameScene);
  _isInaccesible = d._isInaccesible;
}

void SwitchableToGameScene::reflect(platform::Reflector& r) {
  ToGameScene::reflect(r);
  r.field("_switchToGameScene", _switchToGameScene);
}

void SwitchableToGameScene::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && cEv == ComponentEvent::SWITCH_TO_GAME_SCENE) {
    // Only the target changes here; the player leaves on a later ON_CLICK_TO_GAME_SCENE, which the
    // base handles along with the lock. With the target hall and the switch target cellar,
    // _toGameScene becomes cellar, and since the base Save writes that field, the switch survives
    // a reload.
    SwitchToGameScene();
    return;
  }
  ToGameScene::ReceiveEvent(cEv, sender);
}

void SwitchableToGameScene::Reset() {
  ToGameScene::Reset();
  _switchToGameScene.clear();
}

void SwitchableToGameScene::Save(SwitchableToGameSceneXmlData& rec) const {
  ToGameScene::Save(rec);
  rec._switchToGameScene = _switchToGameScene;
}

void SwitchableToGameScene::Restore(const SwitchableToGameSceneXmlData& d) {
  ToGameScene::Restore(d);
  _switchToGameScene = Str(d._switchToGameScene);
}

void ToPuzzleScene::reflect(platform::Reflector& r) {
  r.field("_toPuzzleScene", _toPuzzleScene);
  r.field("_isInaccessible", _isInaccessible);
}

void ToPuzzleScene::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  // A locked close-up ignores the tap and has no text to answer with, unlike ToGameScene. Opening
  // one does not leave the scene, so no SaveAll or PRE_CHANGE_SCENE comes first.
  if (!IsParentContainer(sender)) return;
  if (cEv == ComponentEvent::SET_ACCESSIBLE_TO_PUZZLE_SCENE) {
    _isInaccessible = false;
  } else if (cEv == ComponentEvent::ON_CLICK_TO_PUZZLE_SCENE && !_isInaccessible) {
    auto* ctl = Ctl();
    if (ctl) ctl->ShowPuzzleContainer(_toPuzzleScene);
  }
}

void ToPuzzleScene::Reset() {
  Composite::Reset();
  _toPuzzleScene.clear();
  // Open is the pooled default, so a lock has to be set again after each Reset, as Restore does
  // from the record.
  _isInaccessible = false;
}

void ToPuzzleScene::Save(ToPuzzleSceneXmlData& rec) const {
  rec._toPuzzleScene = _toPuzzleScene;
  rec._isInaccessible = _isInaccessible;
}

void ToPuzzleScene::Restore(const ToPuzzleSceneXmlData& d) {
  _toPuzzleScene = Str(d._toPuzzleScene);
  _isInaccessible = d._isInaccessible;
}
