#pragma once
// Swipes along one axis made from the drags on a control, the knobs they move, and the row of
// portraits whose pictures the knobs select and stretch.
#include <string>
#include <vector>

#include "game/puzzles/puzzle_interfaces.h"
#include "game/puzzles/tool_solvable.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/scene/structural_composites.h"
#include "game/ui/views.h"
#include "platform/motion/animator.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"

PLATFORM_ENUM(SwipeType, HORIZONTAL = 0, VERTICAL = 1)
PLATFORM_ENUM(SwipeDirection, UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, IDLE = 4)

// signDirection is -1, 0 or +1 along the detector's axis (x grows to the right, y upwards).
class ISwipeCallback {
 public:
  virtual ~ISwipeCallback() = default;
  virtual void OnStartSwipe(int swipeType) = 0;
  virtual void OnSwiping(SwipeDirection swipeDirection, int signDirection, int swipeType) = 0;
  virtual void OnEndSwipe(SwipeDirection swipeDirection, int signDirection, int swipeType) = 0;
  virtual void OnHoldSwiping(SwipeDirection swipeDirection, int signDirection, int swipeType) = 0;
};

class SwipeDetector : public platform::Component,
                      public platform::IPointerDownHandler,
                      public platform::IPointerUpHandler,
                      public platform::IBeginDragHandler,
                      public platform::IDragHandler,
                      public platform::IEndDragHandler,
                      public IContentRules {
 public:
  static constexpr int NO_POINTER = -1000;

  platform::Vec2 _initialDragPos{0, 0};
  platform::Vec2 _curDragPos{0, 0};
  int _diffSign = 0;
  bool _isSwiping = false;
  bool _onDown = false;
  SwipeType _eSwipeType = SwipeType::HORIZONTAL;
  int _swipeType = 0;
  SwipeDirection _swipeDirection = SwipeDirection::IDLE;
  platform::Ref<platform::Component> _swipeListener;  // an ISwipeCallback
  InterfaceRef<ISwipeCallback> _swipeCallback;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  void OnPointerDown(platform::PointerEventData& e) override;
  void OnPointerUp(platform::PointerEventData& e) override;
  void OnBeginDrag(platform::PointerEventData& e) override;
  void OnDrag(platform::PointerEventData& e) override;
  void OnEndDrag(platform::PointerEventData& e) override;
  bool CanSwipe() const { return true; }
  SwipeDirection GetSwipeDirection() const { return _swipeDirection; }
  void SetSwipeDirection(int diffSign);

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  // The pointer that owns the swipe; a second finger on the control is ignored.
  int _pointerId = NO_POINTER;
  int _downPointerId = NO_POINTER;
};

PLATFORM_ENUM(ControlButtonType, PORTRAIT_SELECTOR = 0, PORTRAIT_STRETCHER = 1)

class StretchablePortrait;

class PortraitControlButton : public platform::Component, public ISwipeCallback, public IContentRules {
 public:
  static constexpr float MAX_BUTTON_SWIPE_POS = 28;
  static constexpr float ANIMATION_DURATION = 0.1f;
  static constexpr float STRETCH_STEP = 0.02f;
  static constexpr float STRETCH_SOUND_BLOCK = 0.5f;

  platform::Ref<Soundable> _swipeSound;
  ControlButtonType _controlButtonType = ControlButtonType::PORTRAIT_SELECTOR;
  platform::Ref<UISelection> _uiSelection;
  platform::Ref<platform::Image> _button;
  bool _isAnimating = false;
  bool _hasReachedMaxPos = false;
  platform::Vec2 _initialPos{0, 0};
  SwipeDirection _swipeDirection = SwipeDirection::IDLE;
  SwipeDirection _lastSwipeDirection = SwipeDirection::IDLE;
  bool _isAbleToPlayStretchSound = true;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  void OnStartSwipe(int) override {}
  void OnSwiping(SwipeDirection swipeDirection, int signDirection, int swipeType) override;
  void OnEndSwipe(SwipeDirection swipeDirection, int signDirection, int swipeType) override;
  void OnHoldSwiping(SwipeDirection swipeDirection, int signDirection, int swipeType) override;
  void AnimateButton(SwipeDirection swipeDirection, int signDirection, int swipeType);
  void SelectNextPortrait(int sign);
  StretchablePortrait* SelectedPortrait() const;

 protected:
  void Start() override;

 private:
  bool IsUnlocked() const { return _uiSelection && _uiSelection->IsSwappable(); }
  void OnKnobReached(int sign);
};

class PuzzleStretchPortraits;

class StretchablePortrait : public UIView, public IContentRules {
 public:
  static constexpr float FRAME_MULTIPLIER = -545;
  static constexpr float MIN_STRETCH = 0.08f;
  static constexpr float MAX_STRETCH = 1;

  platform::Ref<platform::Image> _portraitImage;
  platform::Ref<platform::Image> _frame;
  platform::Ref<platform::Image> _outline;
  float _initialFillAmount = 1;
  platform::Ref<PuzzleStretchPortraits> _puzzleStretchPortraits;
  // The portrait's animator (optional): its "Stretching" bool is on while the player pulls the
  // picture, which narrows it and strains its frame; let go, it springs back and settles.
  platform::Ref<platform::Animator> _animator;
  static constexpr const char* STRETCHING_PARAMETER = "Stretching";

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  void SetStrecthImage(float amount);
  void IncrementStretchImage(float delta);
  // The player let go of the stretcher.
  void EndStretch();
  float GetFillAmount() const { return _fillAmount; }
  void SetEnabled(bool isEnabled, bool isInitial) override;

 protected:
  void Awake() override;
  void Start() override;
  // A pull cut short by leaving the close-up does not leave the picture narrowed.
  void OnDisable() override { EndStretch(); }

 private:
  void Apply(float amount);
  float _fillAmount = 1;
};

class PuzzleStretchPortraits : public platform::Component, public IContentRules, public IToolSolvable {
 public:
  static constexpr float SOLVED_THRESHOLD = 0.12f;
  static constexpr float SOLVED_DELAY = 2;

  std::vector<platform::Ref<StretchablePortrait>> _portraits;
  std::vector<float> _solvedConditions;
  platform::Ref<Puzzleable> _puzzleable;
  std::string _onSolvedToGameScene;
  platform::Ref<OtherSceneObjectModifier> _otherSceneModifier;
  platform::Ref<Soundable> _portraitFinishedSound;
  bool _checked = false;
  platform::Ref<UISelection> _uiSelection;

  void reflect(platform::Reflector& r) override;
  void CheckContent(std::vector<std::string>& faults) const override;
  // Every portrait strictly within the threshold of its target.
  bool ArePortraitsRight() const;
  void CheckPortraits();
  // The tool's move: stretches every portrait to its target, as the stretcher would.
  bool StretchAllToTargets();
  // The same once the note is held and the portraits are still to do: false (nothing moved)
  // otherwise, as the stretcher would refuse.
  bool SolveByTool() override;

 protected:
  void Start() override;

 private:
  void LeaveSolved();
};

// Fits the portraits and the controls on screens wider than the art was made for.
class PuzzleStretchPortraitsScreenController : public platform::Component {
 public:
  static constexpr float minAspectRat = 1.61f;

  platform::Ref<platform::GameObject> potraits;
  platform::Ref<platform::GameObject> controller;

  void reflect(platform::Reflector& r) override;
  // The scale for a screen of that width/height ratio: 1 up to the limit, smaller beyond.
  static float ScaleFor(float aspect);

 protected:
  void Awake() override;
};
