#pragma once
// The two-ring stained glass window: each ring turns 30 degrees clockwise per tap; the window is
// right when, with its item used, the outer ring stands at 0 and the inner at 210 degrees.
#include "game/puzzles/content_rules.h"
#include "game/puzzles/tool_solvable.h"
#include "game/scene/ambient/sound_composites.h"
#include "game/scene/interaction/interaction_composites.h"
#include "platform/motion/tween.h"
#include "platform/ui/graphics.h"

class StainedGlassPiece;

class PuzzleStainedGlassS11 : public platform::Component, public IContentRules, public IToolSolvable {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  static constexpr int INNER_SOLVED_ROTATION = 210;
  static constexpr int OUTER_SOLVED_ROTATION = 0;

  platform::Ref<platform::Image> OuterPiece;
  platform::Ref<platform::Image> InnerPiece;
  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<RequireInventory> _requireInventory;
  bool _rotationChecked = false;

  void reflect(platform::Reflector& r) override;
  void CheckPiecesRotations();
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  bool IsItemUsed() const { return _requireInventory && _requireInventory->_hasInventoryUsed; }
  // A piece's z angle to the nearest whole degree in [0, 360], halves to the even neighbour.
  static int WholeAngle(const platform::Image* piece);
  // Taps both rings round to their solved angles, each turn finished at once (with the item used).
  bool SolveByTool() override;

 protected:
  void Start() override;
  void Update(float dt) override;
};

class StainedGlassPiece : public platform::Component, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  static constexpr int ONE_TIME_ROTATION = 30;

  platform::Ref<PuzzleStainedGlassS11> _puzzleStainedGlass;  // default: the window above
  platform::Ref<platform::Image> _image;                     // default: the image on this object
  float _diffSign = -1;     // the direction of the last turn (-1: clockwise)
  bool _isRotating = false;
  float _initialPos = 0;    // the template angle, taken when first active
  platform::Ref<Soundable> _soundable;

  void reflect(platform::Reflector& r) override;
  bool CanRotate() const { return true; }
  void RotatePiece(float direction);
  void OnTap() { RotatePiece(-1); }
  void FinishTurn();

 protected:
  void Awake() override;
  void Start() override;

 private:
  platform::Tween _turn;
};
