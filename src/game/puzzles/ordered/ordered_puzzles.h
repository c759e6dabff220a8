#pragma once
// The four close-ups built on SelectObjectByOrder. Each accepts the entered order only when the
// player already holds its solution note (and, for some, has used an item on it first); a
// refused order leaves the engine finished until the close-up is left and opened again.
#include <string>
#include <vector>

#include "game/puzzles/ordered/select_by_order.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/scene/structural_composites.h"
#include "game/ui/views.h"
#include "platform/ui/graphics.h"

// Shared wiring: the engine is restarted when the close-up first opens and whenever it hides.
class OrderedPuzzleBase : public platform::Component, public IPuzzleable, public IViewListener, public IToolSolvable {
 public:
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<SelectObjectByOrder> _selectObjectByOrder;

  void OnShow() override {}
  void WillHide() override {}
  void OnHide() override { Restart(); }
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  // Enters the expected order through the engine (see SelectObjectByOrder::EnterSolution), once
  // the puzzle's items and notes let it count.
  bool SolveByTool() override;

 protected:
  // Whether an entered order counts now (its item used, its notes held).
  virtual bool AcceptsSolution() { return true; }
  void Start() override { Restart(); }
  virtual void Restart();
  void ReflectBase(platform::Reflector& r);
  std::string Who() const;
};

class PuzzleHarp : public OrderedPuzzleBase, public IClickableCondition {
 public:
  platform::Ref<RequireInventory> _requiredInventory;

  void reflect(platform::Reflector& r) override;
  bool CanClick() override;
  void PuzzleSolved() override;

 protected:
  bool AcceptsSolution() override;
};

class PuzzleWindChimeBell : public OrderedPuzzleBase {
 public:
  void reflect(platform::Reflector& r) override { ReflectBase(r); }
  void PuzzleSolved() override;

 protected:
  bool AcceptsSolution() override;
};

class PuzzleLeverBookcase : public OrderedPuzzleBase,
                            public ISelectStepListener,
                            public IClickableCondition,
                            public IContentRules {
 public:
  platform::Ref<RequireInventory> _requiredInventory;
  std::vector<float> _leverRotationAngles;  // entry i: the lever's angle for piece i; entry 0 also rest
  platform::Ref<platform::Image> _lever;
  platform::Ref<platform::GameObject> _indicator;  // child 0: wrong light, child 1: right light
  platform::Ref<OtherSceneObjectModifier> _otherSceneModifierAnim;
  platform::Ref<OtherSceneObjectModifier> _otherSceneModifierToGameScene;
  platform::Ref<Soundable> _correctSound;
  std::string _onSolvedToGameScene;
  std::vector<platform::Ref<platform::Image>> _flashes;
  bool _isAnimating = false;

  void reflect(platform::Reflector& r) override;
  bool CanClick() override;
  void PuzzleSolved() override;
  void SelectStep(int index) override { SelectStep(index, false); }
  void SelectStep(int index, bool force);
  void IsStepCorrect(bool isCorrect) override;
  bool IsItemUsed() const { return _requiredInventory && _requiredInventory->_hasInventoryUsed; }
  bool IsLeverShown() const;
  // Each line names the object: "<type> on <object>: <fault>".
  void CheckContent(std::vector<std::string>& faults) const override;

 protected:
  void Start() override;
  void Update(float dt) override;
  void Restart() override;
  bool AcceptsSolution() override;

 private:
  bool _lightRunning = false;  // the step's light is still fading
  void RunSolution();
  void StartFlashes();
};

class PuzzleTelephone : public OrderedPuzzleBase, public IClickableCondition {
 public:
  platform::Ref<platform::CanvasGroup> _middleCanvasGroup;  // the dial

  void reflect(platform::Reflector& r) override;
  bool CanClick() override;
  void PuzzleSolved() override;

 protected:
  bool AcceptsSolution() override;
  void Start() override;
};
