#pragma once
// Item slots: a slot takes one accepted item from the inventory and gives it back when tapped
// again; the puzzle is solved once every slot holds its required item.
#include <string>
#include <vector>

#include "game/puzzles/puzzle_interfaces.h"
#include "game/puzzles/tool_solvable.h"
#include "game/scene/interaction/interaction_composites.h"
#include "platform/ui/graphics.h"

class ToggleRequirePickableContainer;

class ToggleRequirePickable : public platform::Component {
 public:
  struct RequireInventDetails {
    std::string _name;
    platform::SpriteRef _sprite;  // may be empty: the item's inventory picture is shown
  };

  platform::Ref<ToggleRequirePickableContainer> _parentContainer;
  int _indexInContainer = -1;
  std::vector<std::string> _requireInventoryNames;
  std::vector<platform::SpriteRef> _onPlacedSprites;
  std::vector<RequireInventDetails> _requireInventDetails;
  std::string _correctItem;
  platform::Ref<RequirePickable> _requirePickable;  // saves the slot's item; may be absent
  platform::Ref<platform::Image> _image;
  bool _unpickableOnSolved = false;
  platform::Ref<platform::Image> _glow;
  std::string _currentItem;
  std::string _previousItem;
  platform::SpriteRef _currentSprite;
  bool _isAnimating = false;
  platform::Vec2 _originSize{0, 0};
  platform::Ref<Soundable> _placedSound;
  platform::Ref<Soundable> _glowSound;

  void reflect(platform::Reflector& r) override;

  bool ProcessChangeCurItem(const std::string& item);
  void SetCurrentItem(const std::string& item);
  void SetEnableImage(bool shown);
  void SetGlow();
  // False while the slot's picture fades; true otherwise, also when nothing changed.
  bool Toggle();
  bool IsPlacedCorrectly() const { return _currentItem == _correctItem; }
  const std::string& GetCurrentItem() const { return _currentItem; }
  // The tap on the slot, passed to its container.
  void OnTap();

 protected:
  void Awake() override;
  void Start() override;
};

class ToggleRequirePickableContainer : public platform::Component {
 public:
  std::vector<platform::Ref<ToggleRequirePickable>> _toggleRequirePickables;
  platform::Ref<platform::Component> _toggleListener;  // an IToggleRequirePickableCallback
  bool _canToggleChildren = false;

  void reflect(platform::Reflector& r) override;
  void ToggleChild(ToggleRequirePickable* slot);
  void ReportInitialItem(int index, const std::string& item);
  static PlacementType GetPlacementType(const std::string& prev, const std::string& cur);
  IToggleRequirePickableCallback* Listener() const;

 protected:
  void Awake() override;
  void Start() override;
};

// Slot i must hold entry i; an empty entry means the slot must stay empty.
class ToggleRequirePickableLogic : public platform::Component, public IToggleRequirePickableLogic {
 public:
  std::vector<std::string> _requiredInventoryNames;

  void reflect(platform::Reflector& r) override { r.field("_requiredInventoryNames", _requiredInventoryNames); }
  bool AreAllPlacedCorrectly(ToggleRequirePickableContainer* container) override;
  bool IsItemPlacedCorrectly(ToggleRequirePickableContainer* container, int index) override;
};

class ToggleRequirePickablePuzzle : public platform::Component, public IToggleRequirePickableCallback, public IToolSolvable {
 public:
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<ToggleRequirePickableContainer> _toggleRequireContainer;
  platform::Ref<platform::Component> _toggleLogicObject;
  InterfaceRef<IToggleRequirePickableLogic> _toggleLogic;
  bool _rumbleOnSolved = false;
  float _placedCorrectlyDelay = 0;

  void reflect(platform::Reflector& r) override;
  void InitialItem(int, const std::string&) override {}
  void DidPlaceRequirePickable(int index, const std::string& curItem, const std::string& prevItem,
                               PlacementType placementType, bool isPlacedCorrectly) override;
  virtual void HasPlacedCorrectly();
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  bool AreAllPlacedCorrectly();
  // Taps every slot that holds a wrong item (it goes back to the bar), then selects each missing
  // item in the bar and taps its slot, each fade finished at once; false (nothing moved) while
  // the slots are shut or the bar lacks an item.
  bool SolveByTool() override;

 protected:
  void Start() override;
};
