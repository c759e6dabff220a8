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

class Pickable : public Composite, public IPickable {
 public:
  std::string _pickableName;
  bool _hasPicked = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  void OnPick() override;
};

class Puzzleable : public Composite {
 public:
  bool _hasSolved = false;

  void reflect(platform::Reflector& r) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  // Called by the puzzles: the container is spent and its tree hears PUZZLE_SOLVED.
  void PuzzleSolved();
};

class RequireInventory : public Composite {
 public:
  std::string _requiredInventoryName;
  bool _hasInventoryUsed = false;
  bool _isParentStillValidOnSolved = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  // No item selected: PUZZLE_UNSOLVED; another item: WRONG_REQUIRE_INVENTORY; the item: it is
  // used up and CORRECT_REQUIRE_INVENTORY follows. Nothing once an item has been used.
  void CheckSelectedInventory(const std::string& requiredItemName);
};

class MultiRequireInventory : public Composite {
 public:
  std::vector<std::string> _requiredInventoryNames;
  bool _hasInventoryUsed = false;
  bool _isParentStillValidOnSolved = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  void CheckSelectedInventory(const std::string& requiredItemName);
};

class RequirePickable : public Composite {
 public:
  std::string _currentItem;

  void reflect(platform::Reflector& r) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  void SetCurrentItem(const std::string& curItem, bool sendEvent);
};

class Textable : public Composite, public ITextable {
 public:
  std::string _textId;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  void ShowText(const std::string& text) override;
  void ShowRandomWrongInventoryText();

 protected:
  void ShowOwnText();
};

class RequireInventoryText : public Textable {
 public:
  std::vector<std::string> _wrongInventoryTextIds;
  std::vector<std::string> _wrongInventories;  // paired with the text ids by index

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  // The text id paired with the last listed name equal to the item; empty when none is.
  std::string GetWrongTextId(const std::string& selectedInven) const;
  void ShowWrongInventoryText();
};

class ShowTextOnSolved : public Textable {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class Entriable : public Composite {
 public:
  EntryName _entryIndex = EntryName::EMPTY;
  DiaryName _diaryIndex = DiaryName::EMPTY;
  EntryType _entryType = EntryType::DIARY;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  void SetTakeEntry();
};

class OnRequiredInventoryAutomateEntry : public Composite {
 public:
  EntryType _entryType = EntryType::DIARY;
  EntryName _entryIndex = EntryName::EMPTY;
  DiaryName _diaryIndex = DiaryName::EMPTY;
  float _jotDownDelay = 0;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  void AutomateJottingDown();

 protected:
  void OnDestroy() override;

 private:
  // Jots still waiting for their delay. A solved close-up is saved spent and never built again,
  // so a jot it leaves behind (the player walks out, the pool takes the container back) is
  // written at once rather than dropped.
  void CompletePendingJots();
  int pendingJots_ = 0;
  unsigned jotRound_ = 0;  // steps of an earlier round were completed already
};

class ToGameScene : public Composite {
 public:
  std::string _toGameScene;
  bool _isInaccesible = false;
  // What a locked door answers to a tap, so that the player knows it was heard; "" stays silent.
  // Set on the pooled template for every door, so a record neither holds it nor resets it.
  std::string _lockedTextId;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;

 protected:
  void LeaveScene();
};

class SwitchableToGameScene : public ToGameScene {
 public:
  std::string _switchToGameScene;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
  void SwitchToGameScene() { _toGameScene = _switchToGameScene; }
};

class ToPuzzleScene : public Composite {
 public:
  std::string _toPuzzleScene;
  bool _isInaccessible = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  std::unique_ptr<CompositeXmlData> GetSaveableData() override;
  void SetSaveableData(const CompositeXmlData& xmlData) override;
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
