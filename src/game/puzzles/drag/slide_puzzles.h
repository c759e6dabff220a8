#pragma once
// The puzzles built on the drag machinery: the falling-gem block slider, the trunk that reveals
// it, and shape fitting.
#include <vector>

#include "game/puzzles/drag/drag_movement.h"
#include "game/puzzles/tool_solvable.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/ui/views.h"
#include "platform/motion/animator.h"
#include "platform/ui/graphics.h"

PLATFORM_ENUM(GEM_DIRECTION, BOUNCE_UP = 0, DOWN = 1)

// The player slides blocks so that a gem, falling under a simple gravity rule, drops out through
// the bottom. The gem's fall is swept over each frame's whole path, so a long frame cannot carry
// it through a thin block.
class PuzzleBlockSlider : public platform::Component, public IViewListener, public IDragCallback, public IContentRules, public IToolSolvable {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  bool SolveByTool() override { return SlideBlocksToSolution(); }
  static constexpr float DEFAULT_SPEED = -60;
  static constexpr float MINIMUM_SPEED_TO_BOUNCE = -90;
  static constexpr float DEFAULT_BOUNCE_SPEED = 40;
  static constexpr float GEM_GRAV = 6;
  static constexpr float SOLVED_Y_POSITION = -100;
  static constexpr const char* DROP_TRIGGER = "OnDrop";

  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<SlideBlockPanel> _slideBlockPanel;
  platform::Ref<ManualCollisionDetection> _greenGemStone;
  platform::Ref<Soundable> _greenGemSoundCollision;
  // The reward gem's animator: told "OnDrop" when the gem has dropped out, it falls into the
  // tray, bounces, settles and glints.
  platform::Ref<platform::Animator> _gemDrop;
  // Where each block must stand for the gem to drop out (world positions, by block index); the
  // content tools' solver drags the blocks there.
  std::vector<platform::Vec2> _solutionPositions;

  void reflect(platform::Reflector& r) override;

  void InitPuzzle();
  void Reset();
  bool IsGemLocked() const { return _lockedGemMovement; }
  GEM_DIRECTION GetGemDirection() const { return _gemDirection; }
  float GetGemSpeed() const { return _gemSpeed; }
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  // Drags every block towards its solution position by the blocks' own rules and lets the gem
  // go; false while the gem is still moving (the blocks are locked then).
  bool SlideBlocksToSolution();

  void OnShow() override {}
  void OnHide() override;
  void WillHide() override {}

  void OnTouchStart() override {}
  void OnTouchEnd() override {}
  void OnDragStart(platform::Vec2) override {}
  void OnDrag(platform::Vec2) override {}
  void OnDragEnd(platform::Vec2 dragPosition) override;
  void OnBeforeDragMove() override {}
  void OnAfterDragMove() override {}

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  void MoveGem(float dt);
  void Solve();

  platform::RectTransform* _greenGemStoneRectTransform = nullptr;
  std::vector<platform::Vec2> _blocksPosition;
  platform::Vec2 _gemPosition;
  float _gemSpeed = DEFAULT_SPEED;
  float _gemGrav = GEM_GRAV;
  GEM_DIRECTION _gemDirection = GEM_DIRECTION::DOWN;
  bool _lockedGemMovement = true;
  bool _started = false;
  bool _solving = false;
};

// The trunk in front of the block slider: once its item has been used, a tap on it brings the
// slider in.
class PuzzleTrunkDiamond : public platform::Component, public IViewListener, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  platform::Ref<RequireInventory> _requireInventory;
  platform::Ref<platform::CanvasGroup> _blockSliderCanvasGroup;
  platform::Ref<platform::Image> _trunkImg;
  platform::Ref<platform::Animator> _trunkAnim;

  void reflect(platform::Reflector& r) override;
  void OnClickTrunk();
  bool IsSliderShown() const { return _sliderShown; }

  void OnShow() override { Refresh(); }
  void OnHide() override {}
  void WillHide() override {}

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;

 private:
  bool ItemUsed() const { return _requireInventory && _requireInventory->_hasInventoryUsed; }
  void Refresh();
  bool _shownUsed = false;
  bool _sliderShown = false;
};

class PuzzleTetrisBlocks;

// A shape piece: dragged freely, it snaps into its place when let go close enough.
class TetrisBlock : public platform::Component, public IDragCallback, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  static constexpr float DISTANCE_LIMIT = 25;

  platform::Ref<PuzzleTetrisBlocks> _puzzleTetrisBlock;
  platform::Vec2 _correctPos;  // anchored position of its place
  platform::Ref<Soundable> _soundable;
  platform::Ref<DragMovement> _dragMovement;

  void reflect(platform::Reflector& r) override;
  // Placed for good: in its place, at scale 1, behind the others, no longer draggable.
  void SetUndraggable();
  bool HasBeenCorrectlyPlaced() const { return _hasBeenCorrectlyPlaced; }
  platform::Vec2 GetInitialPos() const { return _initialPos; }

  void OnTouchStart() override {}
  void OnTouchEnd() override {}
  void OnDragStart(platform::Vec2 dragPosition) override;
  void OnDrag(platform::Vec2) override {}
  void OnDragEnd(platform::Vec2 dragPosition) override;
  void OnBeforeDragMove() override {}
  void OnAfterDragMove() override {}

 protected:
  void Awake() override;

 private:
  platform::Vec2 _initialPos;
  platform::Vec3 _initialScale{1, 1, 1};
  bool _hasBeenCorrectlyPlaced = false;
};

class PuzzleTetrisBlocks : public platform::Component, public IContentRules, public IToolSolvable {
 public:
  bool SolveByTool() override;
  void CheckContent(std::vector<std::string>& problems) const override;
  platform::Ref<Puzzleable> _puzzleable;
  std::vector<platform::Ref<TetrisBlock>> _tetrisBlocks;
  platform::Ref<platform::CanvasGroup> _coverCanvasGroup;
  std::vector<platform::Ref<TetrisBlock>> _headStartBlocks;

  void reflect(platform::Reflector& r) override;
  // Solved once every piece is placed.
  void CheckSolved();
  // Lets go of every piece in its place, as the player would.
  void PlaceAllPieces();
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }

 protected:
  void Start() override;
};
