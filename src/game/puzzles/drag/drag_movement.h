#pragma once
// Making a UI element follow the finger, and rectangle collision in world units: blocks slide
// on one axis and stop just before the first obstacle, however far one drag step goes.
#include <vector>

#include "game/puzzles/content_rules.h"
#include "game/scene/ambient/sound_composites.h"
#include "platform/core/object.h"
#include "platform/ui/events.h"

// Told of every stage of a drag; OnBeforeDragMove may replace the step's target.
class IDragCallback {
 public:
  virtual ~IDragCallback() = default;
  virtual void OnTouchStart() = 0;
  virtual void OnTouchEnd() = 0;
  virtual void OnDragStart(platform::Vec2 dragPosition) = 0;
  virtual void OnDrag(platform::Vec2 dragPosition) = 0;
  virtual void OnDragEnd(platform::Vec2 dragPosition) = 0;
  virtual void OnBeforeDragMove() = 0;
  virtual void OnAfterDragMove() = 0;
};

// Follows one pointer while it drags the element, on the enabled axes only.
class DragMovement : public platform::Component,
                     public platform::IPointerDownHandler,
                     public platform::IPointerUpHandler,
                     public platform::IBeginDragHandler,
                     public platform::IDragHandler,
                     public platform::IEndDragHandler {
 public:
  static constexpr int LEFT = 0, UP = 1, RIGHT = 2, DOWN = 3;

  void reflect(platform::Reflector& r) override;

  void SetPositionToMove(platform::Vec2 p);
  void Move();
  platform::Vec2 GetPositionToMove() const { return _positionToMove; }
  platform::Vec2 GetPrevPosition() const { return _prevPosition; }
  void SetClickedPosition(platform::Vec2 touchPosition);
  void SetVerticalMove(bool on) { _verticalMoveEnabled = on; }
  void SetHorizontalMove(bool on) { _horizontalMoveEnabled = on; }
  bool IsVerticalMoveEnabled() const { return _verticalMoveEnabled; }
  bool IsHorizontalMoveEnabled() const { return _horizontalMoveEnabled; }
  const bool* GetMoveDirection() const { return _moveDirections; }
  bool IsSelected() const { return _selected; }
  void SetLocked(bool locked) { _locked = locked; }
  bool IsLocked() const { return _locked; }

  void OnPointerDown(platform::PointerEventData& e) override;
  void OnPointerUp(platform::PointerEventData& e) override;
  void OnBeginDrag(platform::PointerEventData& e) override;
  void OnDrag(platform::PointerEventData& e) override;
  void OnEndDrag(platform::PointerEventData& e) override;

  // The same steps for a pointer at a screen position (the event handlers and tools use them).
  void BeginDragAt(platform::Vec2 screen);
  // A drag that begins at `screen` of a pointer pressed at `grabbedAt`.
  void BeginDragAt(platform::Vec2 screen, platform::Vec2 grabbedAt);
  void DragAt(platform::Vec2 screen);
  void EndDragAt(platform::Vec2 screen);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  IDragCallback* Callback();
  bool OwnsPointer(const platform::PointerEventData& e) const { return !_pointerHeld || e.pointerId == _pointerId; }

  platform::Vec2 _clickedPosition;
  platform::Vec2 _positionToMove;
  platform::Vec2 _prevPosition;
  bool _verticalMoveEnabled = true;
  bool _horizontalMoveEnabled = true;
  bool _selected = false;
  bool _locked = false;
  bool _moveDirections[4] = {false, false, false, false};
  platform::Ref<platform::Component> _dragCallback;
  platform::Ref<Soundable> _soundable;
  // The pointer that owns the element while pressed or dragged (the mouse is -1).
  bool _pointerHeld = false;
  int _pointerId = 0;
};

// An element's rectangle in world units and the obstacles it is tested against.
class ManualCollisionDetection : public platform::Component {
 public:
  static constexpr int LEFT = 0, UP = 1, RIGHT = 2, DOWN = 3;
  static constexpr float MAX_COLLIDED_VALUE = 9999;
  static constexpr float MIN_COLLIDED_VALUE = -9999;
  static const bool MOVE_LEFT[4], MOVE_UP[4], MOVE_RIGHT[4], MOVE_DOWN[4];

  std::vector<platform::Ref<ManualCollisionDetection>> _objectsToCollided;

  void reflect(platform::Reflector& r) override;

  void AddObjectToCollided(ManualCollisionDetection* obj);
  void AddObjectsToCollided(const std::vector<platform::Ref<ManualCollisionDetection>>& list);
  bool IsRotate() { EnsureMeasured(); return _isRotate; }
  const float* GetSize() { EnsureMeasured(); return _size; }
  float GetScaleFactor() { EnsureMeasured(); return _scaleFactor; }
  // Top-left and bottom-right corners at the current position, or at `position`.
  std::vector<platform::Vec2> GetOffsetInWorldPoint();
  std::vector<platform::Vec2> GetOffsetInWorldPoint(platform::Vec2 position);
  // The obstacle nearest in the direction of motion that overlaps the given corners (default:
  // the element's own), or null; `collidedValue` becomes that obstacle's facing edge.
  ManualCollisionDetection* CollisionWithOtherObjects(const bool* moveDirections, float& collidedValue);
  ManualCollisionDetection* CollisionWithOtherObjects(const std::vector<platform::Vec2>& thisOffset, const bool* moveDirections,
                                                      float& collidedValue);
  static bool IsCollidedPositionUpdated(const std::vector<platform::Vec2>& boundCollided, const bool* moveDirections,
                                        float& collidedValue);
  // Measures again (after a layout change).
  void Measure();

 protected:
  void Awake() override { Measure(); }

  void EnsureMeasured() {
    if (!_measured) Measure();
  }
  float _scaleFactor = 1;
  bool _isRotate = false;
  float _size[4] = {0, 0, 0, 0};
  bool _measured = false;
};

class SlideBlockPanel;

// A slide block: a drag step is swept along the block's one axis and cut short before the first
// obstacle.
class DragMovementCollisionDetection : public ManualCollisionDetection, public IDragCallback {
 public:
  platform::Ref<DragMovement> _dragMovement;
  platform::Ref<SlideBlockPanel> _parentDragCallBack;

  void reflect(platform::Reflector& r) override;
  void Setup(SlideBlockPanel* panel) { _parentDragCallBack = panel; }
  void CheckDragCollision(platform::Vec2 targetPosition);
  void StickWithCollidedObject(const bool* moveDirections, float collidedValue);
  bool IsSelected() const { return _dragMovement && _dragMovement->IsSelected(); }
  void SetLock(bool locked);

  void OnTouchStart() override {}
  void OnTouchEnd() override {}
  void OnDragStart(platform::Vec2) override {}
  void OnDrag(platform::Vec2) override {}
  void OnDragEnd(platform::Vec2 dragPosition) override;
  void OnBeforeDragMove() override;
  void OnAfterDragMove() override {}

 protected:
  void Awake() override;
  void Start() override;
};

// The blocks, walls and other objects (the gem) of a slide puzzle: walls stop blocks, blocks and
// other objects stop each other. Drag ends go on to the puzzle logic.
class SlideBlockPanel : public platform::Component, public IDragCallback, public IContentRules {
 public:
  void CheckContent(std::vector<std::string>& problems) const override;
  using _OnFadeBlockFadeFinish = std::function<void()>;

  std::vector<platform::Ref<DragMovementCollisionDetection>> _blocks;
  std::vector<platform::Ref<ManualCollisionDetection>> _walls;
  std::vector<platform::Ref<ManualCollisionDetection>> _otherObject;
  platform::Ref<platform::Component> _puzzleLogic;

  void reflect(platform::Reflector& r) override;
  const std::vector<platform::Ref<DragMovementCollisionDetection>>& GetBlocks() const { return _blocks; }
  DragMovementCollisionDetection* GetBlock(int index) const;
  void SetLock(bool locked);
  // Every block fades out (0.3 s after 0.3 s); the callback runs once when all have ended.
  void BlockFadeOut(_OnFadeBlockFadeFinish callback);

  void OnTouchStart() override {}
  void OnTouchEnd() override {}
  void OnDragStart(platform::Vec2) override {}
  void OnDrag(platform::Vec2) override {}
  void OnDragEnd(platform::Vec2 dragPosition) override;
  void OnBeforeDragMove() override {}
  void OnAfterDragMove() override {}

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ResolvePuzzleLogic();
  IDragCallback* _puzzleLogicDragCallback = nullptr;
  bool _setUp = false;
};
