/*
 * Compares the pieces a player touches with an expected order and tells the puzzle about each step
 * and the finished order. Awake numbers the pieces and links them to the engine, which has to
 * happen before a touch can count. A piece asks the engine whether it may act, then reports itself
 * to CheckAnswer; the animated kinds also lock themselves while they move. Pieces are indexed from
 * 0, but answers and the solver list count from 1.
 */
#include "game/puzzles/ordered/select_by_order.h"

#include "game/play/gameplay_hub.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/motion/tween.h"

PLATFORM_REGISTER(SelectObjectByOrder);
PLATFORM_REGISTER(IndexClickedObject);
PLATFORM_REGISTER(ClickableObjectAnim);
PLATFORM_REGISTER(HarpString);
PLATFORM_REGISTER(TelephoneDial);
PLATFORM_METHOD(SelectObjectByOrder, Restart);

// ---- IndexClickedObject ----------------------------------------------------------------------

void IndexClickedObject::reflect(platform::Reflector& r) { r.field("_soundable", _soundable); }

void IndexClickedObject::Awake() {
  if (!_soundable) _soundable = GetComponent<Soundable>();
}

void IndexClickedObject::Setup(int idx, SelectObjectByOrder* selectObjectByOrder) {
  _index = idx;
  _selectObjectByOrder = selectObjectByOrder;
}

// A piece that Setup has not yet linked to an engine is refused.
bool IndexClickedObject::Allowed() const {
  auto* engine = _selectObjectByOrder.get();
  return engine && engine->CanClick();
}

// Makes no permission test, so callers do that first; EnterSolution skips it on purpose. The piece
// with index 0 answers 1, matching the solver list.
void IndexClickedObject::Report() {
  PlaySoundable(_soundable);
  if (auto* engine = _selectObjectByOrder.get()) engine->CheckAnswer(_index + 1);
}

void IndexClickedObject::OnClick(IndexClickedObject*) {
  if (Allowed()) Report();
}

void IndexClickedObject::OnEndDrag() {
  if (Allowed()) Report();
}

// ---- ClickableObjectAnim ---------------------------------------------------------------------

void ClickableObjectAnim::reflect(platform::Reflector& r) {
  IndexClickedObject::reflect(r);
  r.field("_onPlayTrigger", _onPlayTrigger);
  r.field("_onStopTrigger", _onStopTrigger);
  r.field("_animationName", _animationName);
  r.field("_animator", _animator);
}

void ClickableObjectAnim::Awake() {
  IndexClickedObject::Awake();
  if (!_animator) _animator = GetComponent<platform::Animator>();
}

void ClickableObjectAnim::SetTriggerName(const std::string& onPlay, const std::string& onStop,
                                         const std::string& animationName) {
  _onPlayTrigger = onPlay;
  _onStopTrigger = onStop;
  _animationName = animationName;
}

void ClickableObjectAnim::OnClick(IndexClickedObject*) {
  // The lock belongs to this piece alone, so others can be touched while it plays.
  if (!Allowed() || _isAnimating) return;
  // Without an animator there is nothing to wait for, so the piece never locks itself.
  if (auto* animator = _animator.get()) {
    _isAnimating = true;
    animator->SetTrigger(_onPlayTrigger);
  }
  Report();
}

void ClickableObjectAnim::Update(float) {
  if (!_isAnimating) return;
  auto* animator = _animator.get();
  // An animator that vanishes in mid-play would otherwise leave the piece locked for good.
  if (!animator) {
    _isAnimating = false;
    return;
  }
  auto info = animator->GetCurrentAnimatorStateInfo(0);
  // Just after the trigger the animator may still be in its previous state, so the name is tested
  // as well as the time. A normalizedTime above 1 means one full pass is over; at 0.4 the piece
  // stays locked. _animationName must therefore match the state that _onPlayTrigger leads to.
  if (info.IsName(_animationName) && info.normalizedTime > 1) {
    animator->SetTrigger(_onStopTrigger);
    _isAnimating = false;
  }
}

// ---- HarpString ------------------------------------------------------------------------------

void HarpString::reflect(platform::Reflector& r) {
  IndexClickedObject::reflect(r);
  r.field("_rectTransform", _rectTransform);
}

// The string ignores further touches for the 0.5 seconds of its shake, so quick repeats count
// once.
void HarpString::OnClick(IndexClickedObject*) {
  if (!Allowed() || _isAnimating) return;
  _isAnimating = true;
  auto* target = _rectTransform ? _rectTransform.get() : gameObject();
  platform::Ref<HarpString> self(this);
  platform::DOShakePosition(target->rect(), 0.5f, 10.f, 50, 90, false, true).OnComplete([self] {
    if (self) self->_isAnimating = false;
  });
  Report();
}

// ---- TelephoneDial ---------------------------------------------------------------------------

void TelephoneDial::reflect(platform::Reflector& r) {
  IndexClickedObject::reflect(r);
  r.field("_wheelRectTrans", _wheelRectTrans);
  r.field("_rotationAngle", _rotationAngle);
}

void TelephoneDial::OnClick(IndexClickedObject*) { Dial(); }
void TelephoneDial::OnEndDrag() { Dial(); }

// Click and drag end both lead here, and the lock makes a gesture that raises both count once
// while the wheel turns.
void TelephoneDial::Dial() {
  if (!Allowed() || _isAnimating) return;
  // Must come before the state change: PuzzleTelephone accepts an order only in PLAY, so with the
  // two swapped the last digit would be refused.
  Report();
  if (auto* ctl = GameplayHub::Instance) ctl->SetGameState(GameState::SHOWING_ANIMATION);
  _isAnimating = true;
  platform::Ref<TelephoneDial> self(this);
  auto done = [self] {
    if (!self) return;
    self->_isAnimating = false;
    if (auto* ctl = GameplayHub::Instance) ctl->SetGameState(GameState::PLAY);
  };
  auto* wheel = _wheelRectTrans.get();
  if (!wheel) {
    platform::Log::Error("TelephoneDial on " + gameObject()->name() + ": no dial wheel");
    // Undoes the lock and the state change at once, or the game would stay in SHOWING_ANIMATION.
    done();
    return;
  }
  auto seq = platform::Tweens::Sequence();
  // The wheel turns out and back in 0.5 seconds each, so dialling is blocked for one second.
  // FastBeyond360 lets an angle above 360 make its full turn instead of taking the short way
  // round.
  seq.Append(platform::DOLocalRotate(wheel->rect(), _rotationAngle, 0.5f, platform::RotateMode::FastBeyond360))
      .Append(platform::DOLocalRotate(wheel->rect(), 0, 0.5f, platform::RotateMode::FastBeyond360))
      .AppendCallback(done);
}

// ---- SelectObjectByOrder ---------------------------------------------------------------------

void SelectObjectByOrder::reflect(platform::Reflector& r) {
  r.field("_puzzleLogic", _puzzleLogic);
  r.field("_clickedObjects", _clickedObjects);
  r.field("_solverList", _solverList);
}

// All three roles come from the one _puzzleLogic object. A role it does not fill is skipped later,
// and a missing click condition allows every touch.
void SelectObjectByOrder::Awake() {
  _iPuzzleable.Reset(_puzzleLogic.get());
  _iClickableCondition.Reset(_puzzleLogic.get());
  _selectStepListener.Reset(_puzzleLogic.get());
  // With no list given, the order of the child pieces decides their numbers, so rearranging them
  // changes what the solver list means.
  if (_clickedObjects.empty())
    for (auto* piece : Pieces()) _clickedObjects.emplace_back(piece);
  // An empty slot keeps its number, so the pieces after it are not renumbered.
  for (size_t i = 0; i < _clickedObjects.size(); ++i)
    if (auto* piece = _clickedObjects[i].get()) piece->Setup(static_cast<int>(i), this);
  for (auto& fault : ContentProblems(*this)) platform::Log::Error(fault);
}

// Can be used before Awake has filled the list, as content checks may need. The result may hold
// null entries, which callers must test.
std::vector<IndexClickedObject*> SelectObjectByOrder::Pieces() const {
  std::vector<IndexClickedObject*> out;
  if (_clickedObjects.empty()) return GetComponentsInChildren<IndexClickedObject>(true);
  for (auto& p : _clickedObjects) out.push_back(p.get());
  return out;
}

void SelectObjectByOrder::CheckContent(std::vector<std::string>& faults) const {
  const std::string who = "SelectObjectByOrder on " + gameObject()->name();
  if (_solverList.empty()) faults.push_back(who + ": empty solver list");
  auto pieces = Pieces();
  // With five pieces, entries 1 to 5 are valid while 0 and 6 are faults. Only the first bad entry
  // is reported.
  for (int entry : _solverList)
    if (entry < 1 || entry > static_cast<int>(pieces.size()) || !pieces[static_cast<size_t>(entry - 1)]) {
      faults.push_back(who + ": solver list names piece " + std::to_string(entry) + " that does not exist");
      break;
    }
}

bool SelectObjectByOrder::CanClick() { return _iClickableCondition ? _iClickableCondition->CanClick() : true; }

// With the list 3, 1, 2, the answers 3 and 1 move the index to 2, and a 2 then completes the
// order. If a 3 comes instead, it is wrong but the index becomes 1, so 1 and 2 are enough to
// finish. The listener hears of the step before it is judged, so its movement starts for wrong
// touches too.
void SelectObjectByOrder::CheckAnswer(int answer) {
  if (_isSolved) return;
  if (_selectStepListener) _selectStepListener->SelectStep(answer - 1);
  const int length = static_cast<int>(_solverList.size());
  // An empty order can never be entered: every touch is a wrong one.
  if (_solverCheckIndex < length && answer == _solverList[_solverCheckIndex]) {
    if (_selectStepListener) _selectStepListener->IsStepCorrect(true);
    if (++_solverCheckIndex >= length) {
      // Set before the callback, so a further answer arriving during it is ignored. It stays set
      // even if the puzzle refuses the order, until Restart.
      _isSolved = true;
      _isFinished = true;
      if (_iPuzzleable) _iPuzzleable->PuzzleSolved();
      _solverCheckIndex = 0;
    }
    return;
  }
  if (_selectStepListener) _selectStepListener->IsStepCorrect(false);
  // The wrong touch may already be the first step of a new attempt.
  _solverCheckIndex = (length > 0 && answer == _solverList[0]) ? 1 : 0;
}

void SelectObjectByOrder::Restart() {
  _solverCheckIndex = 0;
  _isSolved = false;
  for (auto& piece : _clickedObjects)
    if (auto* p = piece.get()) p->Restart();
}

// The whole list is checked before the first report, so a bad entry cannot leave an order half
// entered. True means every piece was reported, not that the puzzle accepted the result.
bool SelectObjectByOrder::EnterSolution() {
  if (_isSolved || _solverList.empty()) return false;
  for (int entry : _solverList)
    if (entry < 1 || entry > static_cast<int>(_clickedObjects.size()) || !_clickedObjects[entry - 1]) return false;
  _solverCheckIndex = 0;
  // Calling Report directly passes over the click condition and the animation locks, so a piece
  // listed twice in a row still counts twice. The last report runs PuzzleSolved before this
  // returns.
  for (int entry : _solverList) _clickedObjects[entry - 1]->Report();
  return true;
}
