/*
 * Turns drags on a control into swipes along one axis and lets those swipes pick and stretch
 * portraits until they match a puzzle's targets. A detector passes the sign of each movement to
 * its listener, and repeats it every frame while the pointer is held. The knob listener either
 * steps a shared selection or changes the selected portrait's fill, and each fill change set after
 * Awake asks the puzzle to test the row. A match locks the selection, which also stops the knobs,
 * and after a delay the solution is saved and another scene loaded. The last component only scales
 * the layout on wide screens.
 */
#include "game/puzzles/swipe/swipe_controls.h"

#include <algorithm>

#include "game/play/gameplay_hub.h"
#include "platform/core/log.h"
#include "platform/motion/tween.h"

PLATFORM_REGISTER(SwipeDetector);
PLATFORM_REGISTER(PortraitControlButton);
PLATFORM_REGISTER(StretchablePortrait);
PLATFORM_REGISTER(PuzzleStretchPortraits);
PLATFORM_REGISTER(PuzzleStretchPortraitsScreenController);

namespace {
int Sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

// ---- SwipeDetector ---------------------------------------------------------------------------

void SwipeDetector::reflect(platform::Reflector& r) {
  r.field("_eSwipeType", _eSwipeType);
  r.field("_swipeListener", _swipeListener);
}

void SwipeDetector::Start() {
  _swipeType = static_cast<int>(_eSwipeType);
  // The reference is set as a plain component, so it is narrowed to the callback interface once
  // here. Every later use tests it for null, so a wrong listener makes the detector silent.
  _swipeCallback.Reset(_swipeListener.get());
  LogContentFaults(this);
}

void SwipeDetector::CheckContent(std::vector<std::string>& faults) const {
  // The cast also gives null for an unset reference, so one message covers both a missing and an
  // unsuitable listener.
  if (!dynamic_cast<ISwipeCallback*>(_swipeListener.get())) faults.push_back("_swipeListener is not a swipe listener");
}

// The press and the drag each keep their own pointer id, because a press may never become a drag.
// The first pointer down owns the press until that same pointer goes up.
void SwipeDetector::OnPointerDown(platform::PointerEventData& e) {
  if (_downPointerId != NO_POINTER) return;
  _downPointerId = e.pointerId;
  _onDown = true;
}

void SwipeDetector::OnPointerUp(platform::PointerEventData& e) {
  if (e.pointerId != _downPointerId) return;
  _downPointerId = NO_POINTER;
  _onDown = false;
}

void SwipeDetector::OnBeginDrag(platform::PointerEventData& e) {
  if (_pointerId != NO_POINTER) return;
  _pointerId = e.pointerId;
  _initialDragPos = e.position;
  if (auto* cb = _swipeCallback.get()) cb->OnStartSwipe(_swipeType);
}

// The first drag event only marks the swipe as begun and sets the reference point to where the
// drag started. The second therefore measures from that start, and later ones from the previous
// event: x going 100, 104, 110 from a start at 98 reports nothing, then +12, of which only the
// sign is passed on.
void SwipeDetector::OnDrag(platform::PointerEventData& e) {
  if (e.pointerId != _pointerId) return;
  if (!_isSwiping) {
    _isSwiping = true;
    _curDragPos = _initialDragPos;
    return;
  }
  float moved = _eSwipeType == SwipeType::HORIZONTAL ? e.position.x - _curDragPos.x : e.position.y - _curDragPos.y;
  _diffSign = Sign(moved);
  _curDragPos = e.position;
  // A movement purely across the axis gives sign 0 and keeps the previous direction, so listeners
  // must be ready for a real direction paired with sign 0.
  if (_diffSign != 0) SetSwipeDirection(_diffSign);
  if (auto* cb = _swipeCallback.get()) cb->OnSwiping(_swipeDirection, _diffSign, _swipeType);
}

// Repeats the last sign every frame, whether or not a drag event arrived, so a finger held still
// after a pull goes on stretching. Releasing the pointer clears _onDown and stops this even before
// the drag ends.
void SwipeDetector::Update(float) {
  if (!_isSwiping || !_onDown) return;
  if (auto* cb = _swipeCallback.get()) cb->OnHoldSwiping(_swipeDirection, _diffSign, _swipeType);
}

void SwipeDetector::OnEndDrag(platform::PointerEventData& e) {
  if (e.pointerId != _pointerId) return;
  _pointerId = NO_POINTER;
  if (_diffSign != 0) SetSwipeDirection(_diffSign);
  // The listener is told before the fields are cleared, so it still receives the last sign.
  // _swipeDirection is left as it was and carries over into the next swipe.
  if (auto* cb = _swipeCallback.get()) cb->OnEndSwipe(_swipeDirection, _diffSign, _swipeType);
  _isSwiping = false;
  _diffSign = 0;
  _initialDragPos = {0, 0};
  _curDragPos = {0, 0};
}

void SwipeDetector::SetSwipeDirection(int diffSign) {
  if (diffSign == 0) return;
  if (_eSwipeType == SwipeType::HORIZONTAL) _swipeDirection = diffSign > 0 ? SwipeDirection::RIGHT : SwipeDirection::LEFT;
  else _swipeDirection = diffSign > 0 ? SwipeDirection::UP : SwipeDirection::DOWN;
}

// ---- PortraitControlButton -------------------------------------------------------------------

void PortraitControlButton::reflect(platform::Reflector& r) {
  r.field("_swipeSound", _swipeSound);
  r.field("_controlButtonType", _controlButtonType);
  r.field("_uiSelection", _uiSelection);
  r.field("_button", _button);
}

void PortraitControlButton::CheckContent(std::vector<std::string>& faults) const {
  if (!_button) faults.push_back("_button is not set");
  if (!_uiSelection) faults.push_back("_uiSelection is not set");
}

void PortraitControlButton::Start() {
  LogContentFaults(this);
  // This resting position is the base for both the outward targets and the return, so it has to be
  // read before anything moves the knob.
  if (auto* knob = _button.get()) _initialPos = knob->rectTransform().anchoredPosition;
  if (auto* selection = _uiSelection.get()) selection->SetEnabledChildByIndex(0, true, false);
  _lastSwipeDirection = SwipeDirection::IDLE;
  _isAbleToPlayStretchSound = true;
}

void PortraitControlButton::OnSwiping(SwipeDirection swipeDirection, int signDirection, int swipeType) {
  if (!IsUnlocked()) return;
  AnimateButton(swipeDirection, signDirection, swipeType);
}

// Sends the knob to one side once per direction: after it arrives, further events in the same
// direction are dropped until the direction changes or the knob has returned. With a resting x of
// 100, a swipe to the left aims at 72 and one to the right at 128, however far the finger travels.
void PortraitControlButton::AnimateButton(SwipeDirection swipeDirection, int signDirection, int swipeType) {
  if (swipeDirection != _swipeDirection) {
    _swipeDirection = swipeDirection;
    _hasReachedMaxPos = false;
  } else if (_hasReachedMaxPos) {
    return;
  }
  // A movement across the axis only has no side to go to.
  if (_isAnimating || signDirection == 0) return;
  auto* knob = _button.get();
  if (!knob) return;
  auto& rect = knob->rectTransform();
  platform::Vec2 target = rect.anchoredPosition;
  if (swipeType == static_cast<int>(SwipeType::HORIZONTAL)) target.x = _initialPos.x + signDirection * MAX_BUTTON_SWIPE_POS;
  else target.y = _initialPos.y + signDirection * MAX_BUTTON_SWIPE_POS;
  _isAnimating = true;
  platform::Ref<PortraitControlButton> self(this);
  // The callback holds a Ref and tests it, since the component may be gone when the tween ends.
  platform::DOAnchorPos(rect, target, ANIMATION_DURATION).OnComplete([self, signDirection] {
    if (self) self->OnKnobReached(signDirection);
  });
}

void PortraitControlButton::OnKnobReached(int sign) {
  _isAnimating = false;
  _hasReachedMaxPos = true;
  // A selector acts on arrival, so one full knob movement moves the selection by one portrait. A
  // stretcher does its work in OnHoldSwiping, and arrival only matters for its sound.
  if (_controlButtonType == ControlButtonType::PORTRAIT_SELECTOR) {
    SelectNextPortrait(sign);
    PlaySoundable(_swipeSound);
    return;
  }
  // The stretch sound plays for the first arrival of a swipe or a change of direction, and then at
  // most once per STRETCH_SOUND_BLOCK, so quick back-and-forth pulls do not stack it.
  if ((_lastSwipeDirection == SwipeDirection::IDLE || _lastSwipeDirection != _swipeDirection) &&
      _isAbleToPlayStretchSound) {
    PlaySoundable(_swipeSound);
    _isAbleToPlayStretchSound = false;
    platform::Ref<PortraitControlButton> self(this);
    auto allow = [self] {
      if (self) self->_isAbleToPlayStretchSound = true;
    };
    if (auto* hub = GameplayHub::Instance) hub->ProcessEnumerator(allow, STRETCH_SOUND_BLOCK);
    else StartSequence(platform::Delay(STRETCH_SOUND_BLOCK, allow));
  }
  _lastSwipeDirection = _swipeDirection;
}

void PortraitControlButton::OnHoldSwiping(SwipeDirection, int signDirection, int) {
  if (_controlButtonType != ControlButtonType::PORTRAIT_STRETCHER || !IsUnlocked()) return;
  // One step per frame, as the stretch was tuned at the game's fixed frame rate.
  if (auto* portrait = SelectedPortrait()) portrait->IncrementStretchImage(-signDirection * STRETCH_STEP);
}

void PortraitControlButton::OnEndSwipe(SwipeDirection, int, int) {
  // Let go even when the last pull solved the puzzle (and locked the controls).
  if (_controlButtonType == ControlButtonType::PORTRAIT_STRETCHER)
    if (auto* portrait = SelectedPortrait()) portrait->EndStretch();
  if (!IsUnlocked()) return;
  auto* knob = _button.get();
  if (!knob) return;
  platform::Ref<PortraitControlButton> self(this);
  // The delay equals the outward tween's duration, so a knob still on its way out can arrive
  // before it is sent back. The flags are cleared only once it is home, about 0.2 s after release.
  platform::DOAnchorPos(knob->rectTransform(), _initialPos, ANIMATION_DURATION)
      .SetDelay(ANIMATION_DURATION)
      .OnComplete([self] {
        if (!self) return;
        self->_isAnimating = false;
        self->_hasReachedMaxPos = false;
        self->_lastSwipeDirection = SwipeDirection::IDLE;
      });
}

void PortraitControlButton::SelectNextPortrait(int sign) {
  auto* selection = _uiSelection.get();
  if (!selection) return;
  int next = selection->GetSelectedChildIndex() + sign;
  // The row does not wrap: with three portraits, a step right from index 2 gives 3 and is ignored.
  if (next < 0 || next >= static_cast<int>(selection->UIChildren.size())) return;
  selection->SetEnabledChildByIndex(next, true, true);
}

StretchablePortrait* PortraitControlButton::SelectedPortrait() const {
  auto* selection = _uiSelection.get();
  // Gives null when there is no selection or the selected view is not a stretchable portrait, so
  // callers must test the result.
  return selection ? dynamic_cast<StretchablePortrait*>(selection->GetSelectedChild()) : nullptr;
}

// ---- StretchablePortrait ---------------------------------------------------------------------

void StretchablePortrait::reflect(platform::Reflector& r) {
  UIView::reflect(r);
  r.field("_portraitImage", _portraitImage);
  r.field("_frame", _frame);
  r.field("_outline", _outline);
  r.field("_initialFillAmount", _initialFillAmount);
  r.field("_puzzleStretchPortraits", _puzzleStretchPortraits);
  r.field("_animator", _animator);
}

void StretchablePortrait::Awake() {
  UIView::Awake();
  // Every portrait holds its starting stretch before any of them is tested.
  Apply(_initialFillAmount);
}

void StretchablePortrait::Start() {
  LogContentFaults(this);
  // Unlike Awake, this also runs the puzzle's test, so a row that starts on its targets can be
  // solved without a pull.
  SetStrecthImage(_initialFillAmount);
}

void StretchablePortrait::CheckContent(std::vector<std::string>& faults) const {
  if (!_portraitImage) faults.push_back("_portraitImage is not set");
  if (!_puzzleStretchPortraits) faults.push_back("_puzzleStretchPortraits is not set");
}

void StretchablePortrait::Apply(float amount) {
  // The stored value is the clamped one, so pulling on past a limit builds up nothing to undo. The
  // frame follows the fill: 1 puts it at y -545, 0.5 at -272.5 and the minimum 0.08 at about
  // -43.6.
  _fillAmount = std::clamp(amount, MIN_STRETCH, MAX_STRETCH);
  if (auto* image = _portraitImage.get()) image->fillAmount = _fillAmount;
  if (auto* frame = _frame.get()) frame->rectTransform().anchoredPosition.y = _fillAmount * FRAME_MULTIPLIER;
}

void StretchablePortrait::SetStrecthImage(float amount) {
  Apply(amount);
  if (auto* puzzle = _puzzleStretchPortraits.get()) puzzle->CheckPortraits();
}

void StretchablePortrait::IncrementStretchImage(float delta) {
  if (auto* animator = _animator.get()) animator->SetBool(STRETCHING_PARAMETER, true);
  SetStrecthImage(_fillAmount + delta);
}

void StretchablePortrait::EndStretch() {
  if (auto* animator = _animator.get()) animator->SetBool(STRETCHING_PARAMETER, false);
}

void StretchablePortrait::SetEnabled(bool isEnabled, bool) {
  // The second argument is dropped and the base always receives false; the outline follows the
  // enabled state.
  UIView::SetEnabled(isEnabled, false);
  if (auto* outline = _outline.get()) outline->SetEnabled(isEnabled);
}

// ---- PuzzleStretchPortraits ------------------------------------------------------------------

void PuzzleStretchPortraits::reflect(platform::Reflector& r) {
  r.field("_portraits", _portraits);
  r.field("_solvedConditions", _solvedConditions);
  r.field("_puzzleable", _puzzleable);
  r.field("_onSolvedToGameScene", _onSolvedToGameScene);
  r.field("_otherSceneModifier", _otherSceneModifier);
  r.field("_portraitFinishedSound", _portraitFinishedSound);
  r.field("_uiSelection", _uiSelection);
}

void PuzzleStretchPortraits::Start() { LogContentFaults(this); }

void PuzzleStretchPortraits::CheckContent(std::vector<std::string>& faults) const {
  if (!_puzzleable) faults.push_back("_puzzleable is not set");
  if (!_uiSelection) faults.push_back("_uiSelection is not set");
  // Extra portraits are allowed: only as many as there are targets are compared, in list order.
  if (_portraits.size() < _solvedConditions.size())
    faults.push_back(std::to_string(_solvedConditions.size()) + " targets but only " + std::to_string(_portraits.size()) +
                     " portraits");
  if (_solvedConditions.empty()) faults.push_back("_solvedConditions is empty");
  for (size_t i = 0; i < _portraits.size(); ++i)
    if (!_portraits[i]) faults.push_back("_portraits[" + std::to_string(i) + "] is not set");
  if (_onSolvedToGameScene.empty()) faults.push_back("_onSolvedToGameScene is not set");
}

bool PuzzleStretchPortraits::ArePortraitsRight() const {
  // Without targets there is nothing to match: never right.
  if (_solvedConditions.empty() || _portraits.size() < _solvedConditions.size()) return false;
  for (size_t i = 0; i < _solvedConditions.size(); ++i) {
    auto* p = _portraits[i].get();
    if (!p) return false;
    float fill = p->GetFillAmount(), target = _solvedConditions[i];
    // Both bounds are exclusive. For a target of 0.5 the fill must lie between 0.38 and 0.62, so
    // 0.6 passes and 0.7 does not.
    if (!(fill > target - SOLVED_THRESHOLD && fill < target + SOLVED_THRESHOLD)) return false;
  }
  return true;
}

// Runs after every stretch, so the cheap exits come first. A match without the note changes
// nothing and is not remembered; the row is tested again at the next stretch.
void PuzzleStretchPortraits::CheckPortraits() {
  if (_checked || (_puzzleable && _puzzleable->_hasSolved) || !ArePortraitsRight()) return;
  if (!HasSolutionNote(EntryName::BAMBOO_STRETCH_PORTRAITS)) return;
  PlaySoundable(_portraitFinishedSound);
  // Set at once, because PuzzleSolved is called only after the delay and until then _hasSolved
  // would not stop a second run.
  _checked = true;
  if (auto* selection = _uiSelection.get()) selection->SetSwappable(false);
  for (auto& p : _portraits)
    if (auto* portrait = p.get()) portrait->SetEnabled(false, false);
  platform::Ref<PuzzleStretchPortraits> self(this);
  // If this component is gone when the delay ends, the callback still returns the game to PLAY, as
  // nothing else here would end SHOWING_ANIMATION.
  auto leave = [self] {
    if (self) self->LeaveSolved();
    else if (auto* hub = GameplayHub::Instance) hub->SetGameState(GameState::PLAY);
  };
  // Play is held until the solution has led to its room: a player who left the close-up (or
  // the room) meanwhile would be carried off from wherever the delay found them.
  if (auto* hub = GameplayHub::Instance) {
    hub->SetGameState(GameState::SHOWING_ANIMATION);
    hub->ProcessEnumerator(leave, SOLVED_DELAY);
  } else {
    StartSequence(platform::Delay(SOLVED_DELAY, leave));
  }
}

void PuzzleStretchPortraits::LeaveSolved() {
  auto* hub = GameplayHub::Instance;
  if (hub) hub->SetGameState(GameState::PLAY);
  if (hub) hub->ShakeScene(3, 0.2f);
  if (auto* modifier = _otherSceneModifier.get()) modifier->UpdateTheObject();
  // Comes before SaveAll so that the puzzle is already marked when the save is made; the check
  // avoids announcing a solution twice.
  if (auto* p = _puzzleable.get(); p && !p->_hasSolved) p->PuzzleSolved();
  if (!hub || _onSolvedToGameScene.empty()) return;  // logged when created; the close-up stays open, solved
  // A local copy, so the name does not depend on this component while the scene is being changed.
  // After LoadScene the code uses only the hub.
  std::string target = _onSolvedToGameScene;
  hub->SaveAll(target);
  hub->LoadScene(target, false);
  if (auto* line = hub->GetStoryLine()) line->SetVisible(false);
  hub->ShowSubscene(SubsceneName::Gameplay_Game);
}

bool PuzzleStretchPortraits::StretchAllToTargets() {
  if (_portraits.size() < _solvedConditions.size() || _solvedConditions.empty()) return false;
  for (size_t i = 0; i < _solvedConditions.size(); ++i)
    if (auto* p = _portraits[i].get()) p->SetStrecthImage(_solvedConditions[i]);
  // True means the row matches now; the puzzle itself is marked solved only after SOLVED_DELAY.
  return ArePortraitsRight();
}

bool PuzzleStretchPortraits::SolveByTool() {
  if (_checked || !_puzzleable || _puzzleable->_hasSolved || !HasSolutionNote(EntryName::BAMBOO_STRETCH_PORTRAITS))
    return false;
  // A locked selection refuses the tool as it refuses the knobs, but a missing one does not block
  // it here.
  if (auto* selection = _uiSelection.get(); selection && !selection->IsSwappable()) return false;
  return StretchAllToTargets();
}

// ---- PuzzleStretchPortraitsScreenController --------------------------------------------------

void PuzzleStretchPortraitsScreenController::reflect(platform::Reflector& r) {
  r.field("potraits", potraits);
  r.field("controller", controller);
}

float PuzzleStretchPortraitsScreenController::ScaleFor(float aspect) {
  // The scale shrinks in proportion to the excess width: a ratio of 2.0 gives 1.61 / 2.0 = 0.805.
  return aspect > minAspectRat ? minAspectRat / aspect : 1;
}

void PuzzleStretchPortraitsScreenController::Awake() {
  int h = platform::Screen::height();
  if (h <= 0) return;
  // The cast keeps the division in floating point; with integers 1920 / 1080 would be 1 and no
  // wide screen would be noticed.
  float aspect = static_cast<float>(platform::Screen::width()) / h;
  if (aspect <= minAspectRat) return;
  float s = ScaleFor(aspect);
  for (auto* obj : {potraits.get(), controller.get()})
    if (obj) obj->rect().localScale = {s, s, 0};
}
