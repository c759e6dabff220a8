#pragma once
// The engine shared by the puzzles whose pieces must be touched in one fixed order: it numbers
// the pieces, compares every touch with the expected order, tells a step listener about each
// step and hands the whole entered order to the puzzle's controller.
#include <string>
#include <vector>

#include "game/puzzles/puzzle_interfaces.h"
#include "platform/core/object.h"
#include "platform/motion/animator.h"
#include "platform/ui/events.h"

class SelectObjectByOrder;

// Told of every touch: which piece, then whether it matched the expected entry.
class ISelectStepListener {
 public:
  virtual ~ISelectStepListener() = default;
  virtual void SelectStep(int index) = 0;
  virtual void IsStepCorrect(bool isCorrect) = 0;
};

// One piece. A tap, or a drag released on it, plays its sound and reports its number.
class IndexClickedObject : public platform::Component,
                           public platform::IPointerClickHandler,
                           public platform::IBeginDragHandler,
                           public platform::IDragHandler,
                           public platform::IEndDragHandler {
 public:
  platform::Ref<SelectObjectByOrder> _selectObjectByOrder;
  int _index = -1;
  platform::Ref<Soundable> _soundable;  // default: the Soundable on this object
  bool _isAnimating = false;

  void reflect(platform::Reflector& r) override;
  void Setup(int idx, SelectObjectByOrder* selectObjectByOrder);
  void Restart() { _isAnimating = false; }
  bool IsAnimating() const { return _isAnimating; }

  virtual void OnClick(IndexClickedObject* obj);
  virtual void OnEndDrag();
  // The bare report, without any animation: sound and answer.
  void Report();

  void OnPointerClick(platform::PointerEventData&) override { OnClick(this); }
  void OnBeginDrag(platform::PointerEventData&) override {}
  void OnDrag(platform::PointerEventData&) override {}
  void OnEndDrag(platform::PointerEventData&) override { OnEndDrag(); }

 protected:
  void Awake() override;
  void Start() override { _isAnimating = false; }
  // Whether the engine allows a touch now.
  bool Allowed() const;
};

// A piece with a touch animation (a bell): the play trigger on touch, the stop trigger once the
// touch state has run through.
class ClickableObjectAnim : public IndexClickedObject {
 public:
  std::string _onPlayTrigger = "OnClick";
  std::string _onStopTrigger = "OnStop";
  std::string _animationName = "OnClick_State";
  platform::Ref<platform::Animator> _animator;  // default: the Animator on this object

  void reflect(platform::Reflector& r) override;
  void SetTriggerName(const std::string& onPlay, const std::string& onStop, const std::string& animationName);
  void OnClick(IndexClickedObject* obj) override;

 protected:
  void Awake() override;
  void Update(float dt) override;
};

// A harp string: shakes while it sounds.
class HarpString : public IndexClickedObject {
 public:
  platform::Ref<platform::GameObject> _rectTransform;  // default: this object

  void reflect(platform::Reflector& r) override;
  void OnClick(IndexClickedObject* obj) override;
};

// A telephone digit: turns the dial wheel out to its angle and back; the game waits meanwhile.
class TelephoneDial : public IndexClickedObject {
 public:
  platform::Ref<platform::GameObject> _wheelRectTrans;
  float _rotationAngle = 0;

  void reflect(platform::Reflector& r) override;
  void OnClick(IndexClickedObject* obj) override;
  void OnEndDrag() override;

 private:
  void Dial();
};

class SelectObjectByOrder : public platform::Component, public IContentRules {
 public:
  platform::Ref<platform::Component> _puzzleLogic;
  std::vector<platform::Ref<IndexClickedObject>> _clickedObjects;  // default: the pieces below
  std::vector<int> _solverList;  // piece numbers (index + 1) in the expected order
  int _solverCheckIndex = 0;
  bool _isSolved = false;
  bool _isFinished = false;

  void reflect(platform::Reflector& r) override;
  void SetSolver(const std::vector<int>& solver) { _solverList = solver; }
  bool CanClick();
  void CheckAnswer(int answer);
  void Restart();
  // Enters the expected order from the start, piece by piece through the usual checks (no
  // touch animations): the solver of the content tools and of tests. False when the order
  // names a piece that does not exist or the engine is already finished.
  bool EnterSolution();
  // The pieces as the engine numbers them (the listed ones, else those below it).
  std::vector<IndexClickedObject*> Pieces() const;
  // Each line names the object: "<type> on <object>: <fault>".
  void CheckContent(std::vector<std::string>& faults) const override;

 protected:
  void Awake() override;
  void Start() override { Restart(); }

 private:
  InterfaceRef<IPuzzleable> _iPuzzleable;
  InterfaceRef<IClickableCondition> _iClickableCondition;
  InterfaceRef<ISelectStepListener> _selectStepListener;
};
