/*
 * Turns puzzle pieces through numbered positions and reports to a controller when all of them
 * stand on their answers. A tap raises a piece's position number and starts a tween; the end of
 * that turn makes the group compare every piece, lock them all on success and call the
 * controller's PuzzleSolved. The controllers then apply their own conditions and effects before
 * marking their Puzzleable solved. The group must wake before a turn ends, because its Awake links
 * the pieces to it and finds the controller. The tool solvers use the same taps, only with each
 * turn completed at once.
 */
#include "game/puzzles/rotation/rotate_click.h"

#include <cmath>

#include "game/play/gameplay_hub.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/core/random.h"
#include "platform/motion/ui_tweens.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

PLATFORM_REGISTER(RotateClick);
PLATFORM_REGISTER(RotateClickObjectGroup);
PLATFORM_REGISTER(PuzzleCompass);
PLATFORM_REGISTER(PuzzleNatureSymbols);
PLATFORM_REGISTER(PuzzleColoredCircularPattern);
PLATFORM_METHOD(RotateClick, OnTap);
PLATFORM_METHOD(RotateClickObjectGroup, SolveByTaps);

// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 by adding 360. A tiny
// negative angle can round up to exactly 360 in that addition; the last line maps it to 0 to keep
// the upper bound open.
float NormalizeAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  return a >= 360.0f ? 0.0f : a;
}

namespace {
// Stops a canvas group from taking input once it has faded away.
void StopInput(platform::CanvasGroup* group) {
  if (!group) return;
  group->interactable = false;
  group->blocksRaycasts = false;
}
}  // namespace

// ---- RotateClick -----------------------------------------------------------------------------

void RotateClick::reflect(platform::Reflector& r) {
  r.field("_totalRotationIndex", _totalRotationIndex);
  r.field("_answerRotationIndex", _answerRotationIndex);
  r.field("_initRotation", _initRotation);
  r.field("_rotateTime", _rotateTime);
  r.field("_requireInventory", _requireInventory);
  r.field("_image", _image);
  r.field("_soundable", _soundable);
  r.field("_rotateObjectGroup", _rotateObjectGroup);
}

void RotateClick::Awake() {
  ListenForTaps(*this, [](RotateClick& p) { p.OnClick(&p); });
}

void RotateClick::Setup(RotateClickObjectGroup* group) { _rotateObjectGroup = group; }

// The position checks form one chain, so at most one of them is reported: the answer range means
// nothing until the number of positions is usable. A missing image reference is accepted when the
// object has its own image, which Start falls back on.
void RotateClick::CheckContent(std::vector<std::string>& problems) const {
  if (_totalRotationIndex <= 0)
    problems.push_back("no positions (_totalRotationIndex " + std::to_string(_totalRotationIndex) + "), the piece cannot turn");
  else if (_totalRotationIndex > 360)
    problems.push_back("more than 360 positions, the piece cannot turn");
  else if (_answerRotationIndex < 1 || _answerRotationIndex > _totalRotationIndex)
    problems.push_back("answer " + std::to_string(_answerRotationIndex) + " is not a position of 1 ... " +
                       std::to_string(_totalRotationIndex));
  if (!_image && !GetComponent<platform::Image>()) problems.push_back("no image to turn");
}

void RotateClick::Start() {
  if (!_image) _image = GetComponent<platform::Image>();
  if (!_soundable) _soundable = GetComponent<Soundable>();
  _isLocked = false;
  LogContentProblems(*this, *this);
  // Whole degrees only: 4 positions give 90, and more than 360 give 0, which makes CanTurnAtAll
  // refuse every tap.
  oneRotationDegree = _totalRotationIndex > 0 ? 360 / _totalRotationIndex : 0;
  int start = _initRotation;
  if (start < 1 || start > _totalRotationIndex) {
    // The full-turn position is never drawn; a generator seeded from the game's source keeps a
    // seeded run repeatable.
    platform::Rng rng(platform::Random::Global().Next());
    start = _totalRotationIndex > 1 ? rng.Range(1, _totalRotationIndex) : 1;
  }
  // Places the piece without a tween and without a check, so starting positions alone never report
  // a solution.
  RotateObject(start, true);
}

// Position n lies at minus n steps: with 4 positions, 1 is 270 degrees, 2 is 180 and 4 is 0. A tap
// on position 4 asks for 5, which wraps to 1. The number changes before the tween starts, so
// IsCorrectRotation already speaks of the position being turned to.
void RotateClick::RotateObject(int rotationIndex, bool isInit) {
  if (rotationIndex > _totalRotationIndex) rotationIndex = 1;
  _rotationIndex = rotationIndex;
  _isRotating = true;
  float target = NormalizeAngle(-static_cast<float>(rotationIndex * oneRotationDegree));
  auto* image = _image.get();
  // Writes the normalized angle, since the tween may end on an equal angle outside [0, 360), and
  // clears the turning flag before the group is asked to check.
  auto finish = [this, target, isInit] {
    if (auto* img = _image.get()) img->rectTransform().localEulerAngles.z = target;
    _isRotating = false;
    if (!isInit)
      if (auto* group = _rotateObjectGroup.get()) group->CheckPuzzle();
  };
  if (!image || isInit || _rotateTime <= 0) {
    finish();
    return;
  }
  // Always clockwise: the turn covers the step from the current angle down to the target.
  auto& rt = image->rectTransform();
  float from = rt.localEulerAngles.z;
  // From 0 (position 4) to 270 (position 1) the step is NormalizeAngle(-270) = 90, so the tween
  // runs to -90. Aiming at 270 itself would turn the piece the long way, counter-clockwise.
  float step = NormalizeAngle(from - target);
  // finish uses the bare this pointer, so the weak reference must be tested before it runs from
  // the tween.
  platform::Ref<RotateClick> self(this);
  _turn = platform::DOLocalRotate(rt, from - step, _rotateTime, platform::RotateMode::FastBeyond360)
              .OnComplete([self, finish] {
                if (self) finish();
              });
}

// Taps during a turn are dropped, not queued. With no turn time RotateObject finishes inside the
// call, so the group's check has run before the sound is played.
void RotateClick::OnClick(RotateClick*) {
  if (_isRotating || _isLocked || !CanTurnAtAll()) return;
  if (auto* req = _requireInventory.get(); req && !req->_hasInventoryUsed) return;
  RotateObject(_rotationIndex + 1, false);
  PlaySoundable(_soundable);
}

void RotateClick::FinishTurn() {
  if (_isRotating && _turn.IsActive()) _turn.Complete();
}

// The remainder of a negative number is negative in C++, hence the added total. With 4 positions,
// going from 3 to 1 gives -2, then 2: the taps lead over 4 to 1.
int RotateClick::TapsToAnswer() const {
  if (!CanTurnAtAll() || _answerRotationIndex < 1 || _answerRotationIndex > _totalRotationIndex) return 0;
  return ((_answerRotationIndex - _rotationIndex) % _totalRotationIndex + _totalRotationIndex) % _totalRotationIndex;
}

// ---- RotateClickObjectGroup -------------------------------------------------------------------

void RotateClickObjectGroup::reflect(platform::Reflector& r) {
  r.field("_puzzleLogic", _puzzleLogic);
  r.field("_objects", _objects);
}

void RotateClickObjectGroup::CheckContent(std::vector<std::string>& problems) const {
  if (_puzzleLogic && !dynamic_cast<IPuzzleable*>(_puzzleLogic.get())) problems.push_back("its logic is not a puzzle controller");
  if (_objects.empty()) problems.push_back("no pieces");
  for (size_t i = 0; i < _objects.size(); ++i)
    if (!_objects[i]) problems.push_back("piece " + std::to_string(i) + " is missing");
}

// Setup replaces any group set on a piece in content. Logic of the wrong type leaves the interface
// reference empty, and CheckPuzzle then locks the pieces without telling a controller.
void RotateClickObjectGroup::Awake() {
  _iPuzzleable.Reset(_puzzleLogic.get());
  LogContentProblems(*this, *this);
  for (auto& piece : _objects)
    if (auto* p = piece.get()) p->Setup(this);
}

// Clears only the turning flags; positions and locks stay as they are.
void RotateClickObjectGroup::Restart() {
  for (auto& piece : _objects)
    if (auto* p = piece.get()) p->Restart();
}

void RotateClickObjectGroup::SetLock(bool isLocked) {
  for (auto& piece : _objects)
    if (auto* p = piece.get()) p->SetLock(isLocked);
}

// Runs after each finished turn. It compares position numbers, not angles, so another piece still
// turning towards its answer already counts, and the end of that turn can bring a second report.
void RotateClickObjectGroup::CheckPuzzle() {
  if (_objects.empty()) return;
  for (auto& piece : _objects)
    if (!piece || !piece->IsCorrectRotation()) return;
  // Locked for good: a refused solution needs a new instance of the close-up.
  SetLock(true);
  if (_iPuzzleable) _iPuzzleable->PuzzleSolved();
}

void RotateClickObjectGroup::SolveByTaps() {
  for (auto& piece : _objects) {
    auto* p = piece.get();
    if (!p) continue;
    // OnClick ignores a turning piece, so a turn already under way has to end before the taps are
    // counted.
    p->FinishTurn();
    // Counting the taps beforehand bounds the loop even when OnClick refuses them, as it does
    // while a required item is unused. The lock ends it once a finished turn has completed the
    // pattern.
    for (int taps = p->TapsToAnswer(); taps > 0 && !p->_isLocked; --taps) {
      p->OnClick(p);
      p->FinishTurn();
    }
  }
}

// ---- PuzzleCompass -----------------------------------------------------------------------------

void PuzzleCompass::reflect(platform::Reflector& r) {
  r.field("_rotateGroup", _rotateGroup);
  r.field("_puzzleable", _puzzleable);
  r.field("_requireInventory", _requireInventory);
  r.field("_compassHand", _compassHand);
}

void PuzzleCompass::CheckContent(std::vector<std::string>& problems) const {
  if (!_rotateGroup) problems.push_back("no rotate group");
  if (!_puzzleable) problems.push_back("no Puzzleable, it cannot be solved");
}

void PuzzleCompass::InitPuzzle() {
  LogContentProblems(*this, *this);
  Restart();
  if (auto* hand = _compassHand.get()) hand->SetActive(IsItemUsed());
}

void PuzzleCompass::Restart() {
  if (auto* g = _rotateGroup.get()) g->Restart();
}

void PuzzleCompass::Update(float) {
  // Only ever switches the hand on; using the item while the close-up is open shows it at the next
  // update.
  if (auto* hand = _compassHand.get(); hand && !hand->activeSelf() && IsItemUsed()) hand->SetActive(true);
}

// Tests the same note and item conditions as PuzzleSolved before touching a ring, because a
// solution refused there would leave the rings locked.
bool PuzzleCompass::SolveByTool() {
  auto* group = _rotateGroup.get();
  auto* p = _puzzleable.get();
  if (!group || !p || p->_hasSolved || !HasSolutionNote(EntryName::THEATER_COMPASS) || !IsItemUsed()) return false;
  group->SolveByTaps();
  return p->_hasSolved;
}

// The already-solved test keeps a repeated report from shaking the scene and leaving the close-up
// again.
void PuzzleCompass::PuzzleSolved() {
  if (!HasSolutionNote(EntryName::THEATER_COMPASS) || !IsItemUsed()) return;
  auto* p = _puzzleable.get();
  if (!p || p->_hasSolved) return;
  p->PuzzleSolved();
  if (auto* ctl = GameplayHub::Instance) ctl->ShakeScene(3, 0.2f);
  ReturnToGameScene(true);
}

// ---- PuzzleNatureSymbols ----------------------------------------------------------------------

void PuzzleNatureSymbols::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_blockRotateGroup", _blockRotateGroup);
  r.field("_boxCoverCanvasGroup", _boxCoverCanvasGroup);
}

void PuzzleNatureSymbols::CheckContent(std::vector<std::string>& problems) const {
  if (!_blockRotateGroup) problems.push_back("no rotate group");
  if (!_puzzleable) problems.push_back("no Puzzleable, it cannot be solved");
}

void PuzzleNatureSymbols::InitPuzzle() {
  LogContentProblems(*this, *this);
  Restart();
}

void PuzzleNatureSymbols::Restart() {
  if (auto* g = _blockRotateGroup.get()) g->Restart();
}

bool PuzzleNatureSymbols::SolveByTool() {
  auto* group = _blockRotateGroup.get();
  auto* p = _puzzleable.get();
  if (!group || !p || p->_hasSolved) return false;
  group->SolveByTaps();
  return p->_hasSolved;
}

// The puzzle is marked solved at once, without waiting for the fade, so SolveByTool can read the
// result right after its taps. The cover keeps its input settings until the half-second fade ends.
void PuzzleNatureSymbols::PuzzleSolved() {
  if (auto* cover = _boxCoverCanvasGroup.get()) {
    platform::Ref<platform::CanvasGroup> ref(cover);
    platform::DOFade(cover, 0, 0.5f).OnComplete([ref] { StopInput(ref.get()); });
  }
  if (auto* p = _puzzleable.get(); p && !p->_hasSolved) p->PuzzleSolved();
}

// ---- PuzzleColoredCircularPattern -------------------------------------------------------------

void PuzzleColoredCircularPattern::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_blockRotateGroup", _blockRotateGroup);
  r.field("_middleGlassCG", _middleGlassCG);
  r.field("_soundable", _soundable);
}

void PuzzleColoredCircularPattern::CheckContent(std::vector<std::string>& problems) const {
  if (!_blockRotateGroup) problems.push_back("no rotate group");
  if (!_puzzleable) problems.push_back("no Puzzleable, it cannot be solved");
}

void PuzzleColoredCircularPattern::InitPuzzle() {
  LogContentProblems(*this, *this);
  Restart();
}

void PuzzleColoredCircularPattern::Restart() {
  if (auto* g = _blockRotateGroup.get()) g->Restart();
}

bool PuzzleColoredCircularPattern::SolveByTool() {
  auto* group = _blockRotateGroup.get();
  auto* p = _puzzleable.get();
  if (!group || !p || p->_hasSolved || _isFading) return false;
  group->SolveByTaps();
  return p->_hasSolved || _isFading;  // it counts once the middle glass has faded
}

// The solved mark waits for the glass to fade, and _isFading turns away further reports in that
// time. Without a glass the same closing step runs immediately.
void PuzzleColoredCircularPattern::PuzzleSolved() {
  if (_isFading) return;
  PlaySoundable(_soundable);
  platform::Ref<PuzzleColoredCircularPattern> self(this);
  auto solve = [self] {
    // The fade may outlast this component, so everything below goes through the weak reference.
    if (!self) return;
    self->_isFading = false;
    StopInput(self->_middleGlassCG.get());
    if (auto* p = self->_puzzleable.get(); p && !p->_hasSolved) p->PuzzleSolved();
  };
  auto* glass = _middleGlassCG.get();
  if (!glass) {
    solve();
    return;
  }
  // Set before the fade starts, so that SolveByTool sees a pending solution when its taps return.
  _isFading = true;
  platform::DOFade(glass, 0, 0.5f).OnComplete(solve);
}
