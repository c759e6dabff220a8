#pragma once
// The contract between puzzle close-ups and the rest of the game: the interfaces puzzle pieces
// talk through, and the small helpers every puzzle uses (sounds by reference, casts of loosely
// typed logic references, the note gate, the return to the game scene and the tap on a piece).
#include "game/puzzles/content_rules.h"
#include "game/puzzles/tool_solvable.h"
#include <string>
#include <vector>

#include "game/persistence/stored_enums.h"
#include "game/scene/ambient/sound_composites.h"
#include "game/ui/views.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

class InventoryItem;
class UISelection;
class ToggleRequirePickableContainer;

// Told by a generic group component once its win condition holds.
class IPuzzleable {
 public:
  virtual ~IPuzzleable() = default;
  virtual void PuzzleSolved() = 0;
};

// The following are kept for content that names them; no puzzle implements them.
class IClickable {
 public:
  virtual ~IClickable() = default;
  virtual bool IsClickable() = 0;
};

class ICollectible {
 public:
  virtual ~ICollectible() = default;
  virtual void OnCollect() = 0;
};

class IRequireItemPuzzle {
 public:
  virtual ~IRequireItemPuzzle() = default;
  virtual void CheckRequiredItem() = 0;
};

class IRequireInventoryPuzzle : public IRequireItemPuzzle {
 public:
  virtual void RemoveInventory(InventoryItem* selectedInventory) = 0;
};

class IRetrieveItemFromPuzzle {
 public:
  virtual ~IRetrieveItemFromPuzzle() = default;
  virtual void RetrieveItem() = 0;
};

class IShowableFeedbackText {
 public:
  virtual ~IShowableFeedbackText() = default;
  virtual void ShowText() = 0;
};

// Win tests of arrangements by swapping.
class ISwappablePuzzle {
 public:
  virtual ~ISwappablePuzzle() = default;
  virtual bool CheckHasArrangedCorrectly(UISelection* uiSelection) = 0;
  virtual void ArrangeAllCorrectly(UISelection* uiSelection) = 0;
};

// Win test of toggle patterns.
class IToggleablePuzzle {
 public:
  virtual ~IToggleablePuzzle() = default;
  virtual bool AreAllIndexesEnabled(UISelection* uiSelection) = 0;
};

PLATFORM_ENUM(PlacementType, PUT = 0, PICK = 1, EMPTY = 2)

class IToggleRequirePickableCallback {
 public:
  virtual ~IToggleRequirePickableCallback() = default;
  virtual void DidPlaceRequirePickable(int index, const std::string& curItem, const std::string& prevItem,
                                       PlacementType placementType, bool isPlacedCorrectly) = 0;
  virtual void InitialItem(int index, const std::string& curItem) = 0;
};

class IToggleRequirePickableLogic {
 public:
  virtual ~IToggleRequirePickableLogic() = default;
  virtual bool AreAllPlacedCorrectly(ToggleRequirePickableContainer* container) = 0;
  virtual bool IsItemPlacedCorrectly(ToggleRequirePickableContainer* container, int index) = 0;
};

// Logs each of the component's content faults (when it has rules) as one line naming its object.
void LogContentFaults(const platform::Component* component);

// A weak reference to a component seen through one of its interfaces: empty when the component
// is gone or does not implement it.
template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  explicit InterfaceRef(platform::Component* c) { Reset(c); }
  void Reset(platform::Component* c) {
    iface_ = c ? dynamic_cast<I*>(c) : nullptr;
    anchor_ = iface_ ? c : nullptr;
  }
  I* get() const { return anchor_ ? iface_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  platform::Ref<platform::Component> anchor_;
  I* iface_ = nullptr;
};

// Plays the effect a Soundable names; a missing reference plays nothing.
void PlaySoundable(const platform::Ref<Soundable>& soundable);

// The puzzles that need a solution note before they accept a solution ask here; without a
// gameplay controller there is no journal, so no note.
bool HasSolutionNote(EntryName note);
// Closes the close-up and shows the game scene (ShowAnotherView does nothing when it already is
// current; ShowView always runs the change).
void ReturnToGameScene(bool onlyWhenNotCurrent = true);

// Wires taps on `piece`'s object to `onTap(piece)`: its own Button or, without one, a click of an
// EventTrigger on its object. A tap after the piece is gone does nothing.
template <class T, class F>
void ListenForTaps(T& piece, F onTap) {
  platform::Ref<T> self(&piece);
  auto call = [self, onTap] {
    if (self) onTap(*self.get());
  };
  if (auto* button = piece.template GetComponent<platform::Button>()) {
    button->onClick.AddListener(call);
  } else if (auto* trigger = piece.template GetComponent<platform::EventTrigger>()) {
    trigger->AddListener(platform::EventTriggerType::PointerClick, [call](platform::PointerEventData&) { call(); });
  }
}

PLATFORM_ENUM(PieceTapAction, SWAP, TOGGLE)

// The tap on one piece of a selection: asks the selection to swap or toggle the piece. Wired to
// its own Button or, without one, to a click of an EventTrigger on its object; "OnTap" can also
// be called from content. A condition (`_puzzleLogic` implementing IClickableCondition) may veto.
class PuzzlePieceTap : public platform::Component {
 public:
  platform::Ref<UISelection> _uiSelection;  // default: the nearest selection above
  platform::Ref<UIView> _view;              // default: the view on this object
  platform::Ref<platform::Component> _puzzleLogic;
  PieceTapAction _action = PieceTapAction::SWAP;

  void reflect(platform::Reflector& r) override;
  void OnTap();

 protected:
  void Awake() override;
};
