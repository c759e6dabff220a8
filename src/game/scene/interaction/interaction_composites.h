#pragma once
// The composites that carry the game's rules for a tap: picking up, using an item, solving,
// story texts, journal entries and the doors into other scenes and close-ups.
//
// Each reacts only to events sent by its own container, saves its state into its own record
// class and returns to its pooled defaults on Reset().
#include <string>
#include <vector>

#include "game/play/gameplay_hub.h"
#include "game/scene/containers.h"

// Shared plumbing of the interaction composites.
namespace interaction {
// The live container of that type and unique name in the game subscene, or null. A free pooled
// container (empty name, inactive) never counts as live.
SaveableContainerObject* FindLiveTarget(ContainerType type, const std::string& uniqueName);
// Delivers `ev` to the target's tree with the target as sender; false when it is not live.
bool SendToTarget(ContainerType type, const std::string& uniqueName, ComponentEvent ev);
// Back from a close-up to the game scene.
void ShowGameSubscene();
// Runs `action` on `self` after `delay` seconds of game time, unless it is gone by then.
template <class T, class F>
void Later(T* self, float delay, F action);
}  // namespace interaction

class IPickable {
 public:
  virtual ~IPickable() = default;
  virtual void OnPick() = 0;
};

class ITextable {
 public:
  virtual ~ITextable() = default;
  virtual void ShowText(const std::string& text) = 0;
};

class Pickable : public SavingComposite<PickableXmlData>, public IPickable {
 public:
  std::string _pickableName;
  bool _hasPicked = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void OnPick() override;

 protected:
  void Save(PickableXmlData& rec) const override;
  void Restore(const PickableXmlData& rec) override;
};

class Puzzleable : public SavingComposite<PuzzleableXmlData> {
 public:
  bool _hasSolved = false;

  void reflect(platform::Reflector& r) override;
  void Reset() override;
  // Called by the puzzles: the container is spent and its tree hears PUZZLE_SOLVED.
  void PuzzleSolved();

 protected:
  void Save(PuzzleableXmlData& rec) const override;
  void Restore(const PuzzleableXmlData& rec) override;
};

class RequireInventory : public SavingComposite<RequireInventoryXmlData> {
 public:
  std::string _requiredInventoryName;
  bool _hasInventoryUsed = false;
  bool _isParentStillValidOnSolved = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  // No item selected: PUZZLE_UNSOLVED; another item: WRONG_REQUIRE_INVENTORY; the item: it is
  // used up and CORRECT_REQUIRE_INVENTORY follows. Nothing once an item has been used.
  void CheckSelectedInventory(const std::string& requiredItemName);

 protected:
  void Save(RequireInventoryXmlData& rec) const override;
  void Restore(const RequireInventoryXmlData& rec) override;
};

class MultiRequireInventory : public SavingComposite<MultiRequireInventoryXmlData> {
 public:
  std::vector<std::string> _requiredInventoryNames;
  bool _hasInventoryUsed = false;
  bool _isParentStillValidOnSolved = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void CheckSelectedInventory(const std::string& requiredItemName);

 protected:
  void Save(MultiRequireInventoryXmlData& rec) const override;
  void Restore(const MultiRequireInventoryXmlData& rec) override;
};

class RequirePickable : public SavingComposite<RequirePickableXmlData> {
 public:
  std::string _currentItem;

  void reflect(platform::Reflector& r) override;
  void Reset() override;
  void SetCurrentItem(const std::string& curItem, bool sendEvent);

 protected:
  void Save(RequirePickableXmlData& rec) const override;
  void Restore(const RequirePickableXmlData& rec) override;
};

class Textable : public SavingComposite<TextableXmlData>, public ITextable {
 public:
  std::string _textId;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void ShowText(const std::string& text) override;
  void ShowRandomWrongInventoryText();

 protected:
  void ShowOwnText();
  void Save(TextableXmlData& rec) const override;
  void Restore(const TextableXmlData& rec) override;
};

class RequireInventoryText : public SavingComposite<RequireInventoryTextXmlData, Textable> {
 public:
  std::vector<std::string> _wrongInventoryTextIds;
  std::vector<std::string> _wrongInventories;  // paired with the text ids by index

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  // The text id paired with the last listed name equal to the item; empty when none is.
  std::string GetWrongTextId(const std::string& selectedInven) const;
  void ShowWrongInventoryText();

 protected:
  void Save(RequireInventoryTextXmlData& rec) const override;
  void Restore(const RequireInventoryTextXmlData& rec) override;
};

class ShowTextOnSolved : public Textable {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class Entriable : public SavingComposite<EntryXmlData> {
 public:
  EntryName _entryIndex = EntryName::EMPTY;
  DiaryName _diaryIndex = DiaryName::EMPTY;
  EntryType _entryType = EntryType::DIARY;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void SetTakeEntry();

 protected:
  void Save(EntryXmlData& rec) const override;
  void Restore(const EntryXmlData& rec) override;
};

class OnRequiredInventoryAutomateEntry : public SavingComposite<OnRequiredInventoryAutomateEntryXmlData> {
 public:
  EntryType _entryType = EntryType::DIARY;
  EntryName _entryIndex = EntryName::EMPTY;
  DiaryName _diaryIndex = DiaryName::EMPTY;
  float _jotDownDelay = 0;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void AutomateJottingDown();

 protected:
  void OnDestroy() override;
  void Save(OnRequiredInventoryAutomateEntryXmlData& rec) const override;
  void Restore(const OnRequiredInventoryAutomateEntryXmlData& rec) override;

 private:
  // Jots still waiting for their delay. A solved close-up is saved spent and never built again,
  // so a jot it leaves behind (the player walks out, the pool takes the container back) is
  // written at once rather than dropped.
  void CompletePendingJots();
  int pendingJots_ = 0;
  unsigned jotRound_ = 0;  // steps of an earlier round were completed already
};

class ToGameScene : public SavingComposite<ToGameSceneXmlData> {
 public:
  std::string _toGameScene;
  bool _isInaccesible = false;
  // What a locked door answers to a tap, so that the player knows it was heard; "" stays silent.
  // Set on the pooled template for every door, so a record neither holds it nor resets it.
  std::string _lockedTextId;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void LeaveScene();
  void Save(ToGameSceneXmlData& rec) const override;
  void Restore(const ToGameSceneXmlData& rec) override;
};

class SwitchableToGameScene : public SavingComposite<SwitchableToGameSceneXmlData, ToGameScene> {
 public:
  std::string _switchToGameScene;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void SwitchToGameScene() { _toGameScene = _switchToGameScene; }

 protected:
  void Save(SwitchableToGameSceneXmlData& rec) const override;
  void Restore(const SwitchableToGameSceneXmlData& rec) override;
};

class ToPuzzleScene : public SavingComposite<ToPuzzleSceneXmlData> {
 public:
  std::string _toPuzzleScene;
  bool _isInaccessible = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void Save(ToPuzzleSceneXmlData& rec) const override;
  void Restore(const ToPuzzleSceneXmlData& rec) override;
};

// ---- template definitions ----------------------------------------------------------------------

template <class T, class F>
void interaction::Later(T* self, float delay, F action) {
  auto* ctl = GameplayHub::Instance;
  if (!ctl) return;
  platform::Ref<T> weak(self);
  ctl->ProcessEnumerator(
      [weak, action] {
        if (auto* s = weak.get()) action(*s);
      },
      delay);
}
