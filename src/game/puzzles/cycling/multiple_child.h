#pragma once
// Pieces that show their next child image on every tap (`MultipleChildObject`), grouped by
// `MultipleChildObjectGroup`, which tests the group after each tap and can forward the tap to a
// controller; the flower close-up built on it.
#include <vector>

#include "game/puzzles/content_rules.h"
#include "game/puzzles/puzzle_interfaces.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/ui/views.h"

// Told which piece of a group was tapped (its index in the group).
class IOnMultiChildClick {
 public:
  virtual ~IOnMultiChildClick() = default;
  virtual void OnMultiChildClick(int indexChild) = 0;
};

class MultipleChildObjectGroup;

class MultipleChildObject : public platform::Component, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  std::vector<platform::Ref<platform::GameObject>> _childs;
  int _correctActiveChild = 1;  // 1-based
  platform::Ref<RequireInventory> _requireInventory;  // optional: no reaction before its item is used
  platform::Ref<MultipleChildObjectGroup> _objectGroup;
  // true: exactly one child shows; false: one child disappears per tap and all come back after
  // the last.
  bool _alwaysShowOneChild = true;
  bool _isLocked = false;
  int _activeChildIndex = 0;
  int _defaultActiveChildIndex = 0;
  platform::Ref<Soundable> _soundable;

  void reflect(platform::Reflector& r) override;
  // The tap on the piece; the parameter is not used.
  void OnClick(MultipleChildObject* obj = nullptr);
  void OnTap() { OnClick(this); }
  bool IsCorrectNumberOfChild() const;
  void Restart(bool isRestartChild);
  void SetLock(bool isLocked) { _isLocked = isLocked; }
  bool IsItemUsed() const { return !_requireInventory || _requireInventory->_hasInventoryUsed; }
  // Taps still needed to show the answer (0 when there or when no tap can get there).
  int TapsToAnswer() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ShowChild(size_t index, bool shown);
  void ShowAllChildren(bool shown);
};

class MultipleChildObjectGroup : public platform::Component, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  std::vector<platform::Ref<MultipleChildObject>> _objects;
  platform::Ref<platform::Component> _puzzleLogic;
  InterfaceRef<IPuzzleable> _iPuzzleable;
  InterfaceRef<IOnMultiChildClick> _iOnMultiChildClick;
  InterfaceRef<IClickableCondition> _clickableCondition;

  void reflect(platform::Reflector& r) override;
  void CheckPuzzle(MultipleChildObject* tapped);
  bool CanClick();
  void Restart(bool isRestartChild);
  void SetLock(bool isLocked);
  int IndexOf(const MultipleChildObject* piece) const;
  // Taps every piece round to its answer: the tool's way to solve a group that decides itself.
  void SolveByTaps();

 protected:
  void Awake() override;
};

// The flowers: each must show its given number of petals; the note FLOWER_PETALS must be held.
class PuzzleFlowersGem : public platform::Component, public IViewListener, public IPuzzleable, public IContentRules,
                         public IToolSolvable {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  platform::Ref<MultipleChildObjectGroup> _objectGroup;
  platform::Ref<Puzzleable> _puzzleable;

  void reflect(platform::Reflector& r) override;
  void PuzzleSolved() override;
  // Taps each flower round to its number of petals (once the note is held).
  bool SolveByTool() override;
  void OnShow() override {}
  void WillHide() override {}
  // Unlocks only: the petals stay as they are.
  void OnHide() override;

 protected:
  void Start() override;
};
