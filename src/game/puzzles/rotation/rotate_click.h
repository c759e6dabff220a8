#pragma once
// Pieces that turn one step clockwise per tap (`RotateClick`), grouped by `RotateClickObjectGroup`,
// which tests the pieces after every finished turn, and the three close-ups built on the group.
#include <vector>

#include "game/puzzles/content_rules.h"
#include "game/puzzles/puzzle_interfaces.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/ui/views.h"
#include "platform/motion/tween.h"
#include "platform/ui/graphics.h"

class RotateClickObjectGroup;

// The whole angle of a z rotation in [0, 360).
float NormalizeAngle(float degrees);

class RotateClick : public platform::Component, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  int _totalRotationIndex = 4;
  int _answerRotationIndex = 1;    // 1 ... total
  int _initRotation = 0;           // outside 1 ... total: a random start
  float _rotateTime = 0.3f;
  platform::Ref<RequireInventory> _requireInventory;  // optional: no turning before its item is used
  int oneRotationDegree = 0;
  int _rotationIndex = 1;
  platform::Ref<platform::Image> _image;    // default: the image on this object
  platform::Ref<Soundable> _soundable;      // default: the Soundable on this object
  platform::Ref<RotateClickObjectGroup> _rotateObjectGroup;
  bool _isRotating = false;
  bool _isLocked = false;

  void reflect(platform::Reflector& r) override;
  // The tap on the piece; the parameter is not used.
  void OnClick(RotateClick* obj = nullptr);
  void OnTap() { OnClick(this); }
  void Setup(RotateClickObjectGroup* group);
  void Restart() { _isRotating = false; }
  void RotateObject(int rotationIndex, bool isInit);
  bool IsCorrectRotation() const { return _rotationIndex == _answerRotationIndex; }
  void SetLock(bool isLocked) { _isLocked = isLocked; }
  // Taps still needed to reach the answer (0 when there or when the piece cannot turn).
  int TapsToAnswer() const;
  // Ends a turn in progress at once, as if its time had passed.
  void FinishTurn();

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool CanTurnAtAll() const { return _totalRotationIndex > 0 && oneRotationDegree > 0; }
  platform::Tween _turn;
};

class RotateClickObjectGroup : public platform::Component, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  platform::Ref<platform::Component> _puzzleLogic;
  InterfaceRef<IPuzzleable> _iPuzzleable;
  std::vector<platform::Ref<RotateClick>> _objects;

  void reflect(platform::Reflector& r) override;
  void Restart();
  void CheckPuzzle();
  const std::vector<platform::Ref<RotateClick>>& GetObjects() const { return _objects; }
  void SetLock(bool isLocked);
  // Taps every piece round to its answer, each turn finished at once: the tool's way to solve.
  void SolveByTaps();

 protected:
  void Awake() override;
};

// The theatre compass: the hand shows once its item has been used; the solution counts only with
// the note THEATER_COMPASS and the item used.
class PuzzleCompass : public platform::Component, public IViewListener, public IPuzzleable, public IContentRules,
                      public IToolSolvable {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  platform::Ref<RotateClickObjectGroup> _rotateGroup;
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<RequireInventory> _requireInventory;
  platform::Ref<platform::GameObject> _compassHand;

  void reflect(platform::Reflector& r) override;
  void InitPuzzle();
  void Restart();
  void PuzzleSolved() override;
  void OnShow() override {}
  void WillHide() override {}
  void OnHide() override { Restart(); }
  bool IsItemUsed() const { return !_requireInventory || _requireInventory->_hasInventoryUsed; }
  // Taps the rings round to their answer (with the note held and the item used).
  bool SolveByTool() override;

 protected:
  void Start() override { InitPuzzle(); }
  void Update(float dt) override;
};

// The nature-symbols box: once solved its cover fades away and stops taking input.
class PuzzleNatureSymbols : public platform::Component, public IViewListener, public IPuzzleable, public IContentRules,
                            public IToolSolvable {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<RotateClickObjectGroup> _blockRotateGroup;
  platform::Ref<platform::CanvasGroup> _boxCoverCanvasGroup;

  void reflect(platform::Reflector& r) override;
  void InitPuzzle();
  void Restart();
  void PuzzleSolved() override;
  // Taps the pieces round to their answer, each turn finished at once.
  bool SolveByTool() override;
  void OnShow() override {}
  void WillHide() override {}
  void OnHide() override { Restart(); }

 protected:
  void Start() override { InitPuzzle(); }
};

// The coloured circular pattern: once solved the middle glass fades away, then it counts.
class PuzzleColoredCircularPattern : public platform::Component, public IViewListener, public IPuzzleable,
                                     public IContentRules, public IToolSolvable {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<RotateClickObjectGroup> _blockRotateGroup;
  platform::Ref<platform::CanvasGroup> _middleGlassCG;
  platform::Ref<Soundable> _soundable;

  void reflect(platform::Reflector& r) override;
  void InitPuzzle();
  void Restart();
  void PuzzleSolved() override;
  // Taps the pieces round to their answer, each turn finished at once.
  bool SolveByTool() override;
  void OnShow() override {}
  void WillHide() override {}
  void OnHide() override { Restart(); }

 protected:
  void Start() override { InitPuzzle(); }

 private:
  bool _isFading = false;
};
