/*
 * Runs a window puzzle made of two rings that turn by taps. A tap ends up in RotatePiece, which
 * tweens the ring by 30 degrees; when the tween completes, the ring reports to its window, and
 * CheckPiecesRotations compares both rings with their fixed answers. The window is solved only if
 * its item has been used too, so Update runs the same check once when that use first shows. A
 * ring's _isRotating flag refuses further taps until the completed tween has snapped the angle and
 * cleared it.
 */
#include "game/puzzles/rotation/stained_glass.h"

#include <cmath>

#include "game/play/gameplay_hub.h"
#include "game/puzzles/puzzle_interfaces.h"
#include "game/puzzles/rotation/rotate_click.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"

PLATFORM_REGISTER(PuzzleStainedGlassS11);
PLATFORM_REGISTER(StainedGlassPiece);
PLATFORM_METHOD(StainedGlassPiece, OnTap);

// ---- PuzzleStainedGlassS11 ---------------------------------------------------------------------

void PuzzleStainedGlassS11::reflect(platform::Reflector& r) {
  r.field("OuterPiece", OuterPiece);
  r.field("InnerPiece", InnerPiece);
  r.field("_puzzleable", _puzzleable);
  r.field("_requireInventory", _requireInventory);
}

int PuzzleStainedGlassS11::WholeAngle(const platform::Image* piece) {
  // A missing ring gives -1, which matches neither answer, so the window stays unsolved.
  if (!piece) return -1;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  return static_cast<int>(std::nearbyint(NormalizeAngle(piece->rectTransform().localEulerAngles.z)));
}

void PuzzleStainedGlassS11::CheckContent(std::vector<std::string>& problems) const {
  if (!OuterPiece || !InnerPiece) problems.push_back("a ring is missing");
  if (!_requireInventory) problems.push_back("no item to use, it cannot be solved");
  if (!_puzzleable) problems.push_back("no Puzzleable, it cannot be solved");
  // Turns keep whole degrees, so a ring only reaches its answer from a whole-degree start a
  // multiple of 30 degrees away from it.
  auto reachable = [](const platform::Image* piece, int answer) {
    float a = piece->rectTransform().localEulerAngles.z;
    // An inner ring starting at 90 is 120 away from 210, a multiple of 30, and passes; one
    // starting at 100 is 110 away and is reported.
    return a == std::floor(a) && (static_cast<int>(NormalizeAngle(a - answer)) % StainedGlassPiece::ONE_TIME_ROTATION) == 0;
  };
  if (auto* o = OuterPiece.get(); o && !reachable(o, OUTER_SOLVED_ROTATION))
    problems.push_back("the outer ring can never reach its answer");
  if (auto* i = InnerPiece.get(); i && !reachable(i, INNER_SOLVED_ROTATION))
    problems.push_back("the inner ring can never reach its answer");
}

void PuzzleStainedGlassS11::Start() { LogContentProblems(*this, *this); }

void PuzzleStainedGlassS11::Update(float) {
  if (_rotationChecked || !IsItemUsed()) return;
  // Set even if the check below fails: from here on the finished turns of the rings ask again.
  _rotationChecked = true;
  CheckPiecesRotations();
}

void PuzzleStainedGlassS11::CheckPiecesRotations() {
  if (WholeAngle(OuterPiece.get()) != OUTER_SOLVED_ROTATION || WholeAngle(InnerPiece.get()) != INNER_SOLVED_ROTATION)
    return;
  // This test also proves _requireInventory is set, which the next line relies on.
  if (!IsItemUsed() || IsSolved() || !_puzzleable) return;
  _requireInventory->SetParentInvalid(true);
  _puzzleable->PuzzleSolved();
  if (auto* ctl = GameplayHub::Instance) ctl->ShakeScene(4, 0.2f);
  ReturnToGameScene(false);
}

bool PuzzleStainedGlassS11::SolveByTool() {
  if (!_puzzleable || IsSolved() || !IsItemUsed()) return false;
  auto turnTo = [this](platform::Image* ring, int answer) {
    if (!ring) return;
    auto* piece = ring->GetComponent<StainedGlassPiece>();
    if (!piece) return;
    // A turn under way is ended first, since RotatePiece ignores a tap while _isRotating is set.
    piece->FinishTurn();
    // Twelve taps make a full circle, so a ring that can't meet its answer still ends the loop. An
    // inner ring at 300 needs three: 270, 240, 210.
    for (int taps = 0; taps < 360 / StainedGlassPiece::ONE_TIME_ROTATION && WholeAngle(ring) != answer && !IsSolved();
         ++taps) {
      piece->OnTap();
      piece->FinishTurn();
    }
  };
  turnTo(OuterPiece.get(), OUTER_SOLVED_ROTATION);
  turnTo(InnerPiece.get(), INNER_SOLVED_ROTATION);
  return IsSolved();
}

// ---- StainedGlassPiece ---------------------------------------------------------------------------

void StainedGlassPiece::reflect(platform::Reflector& r) {
  r.field("_puzzleStainedGlass", _puzzleStainedGlass);
  r.field("_image", _image);
  r.field("_soundable", _soundable);
}

void StainedGlassPiece::Awake() {
  if (!_image) _image = GetComponent<platform::Image>();
  if (!_puzzleStainedGlass) _puzzleStainedGlass = GetComponentInParent<PuzzleStainedGlassS11>();
  ListenForTaps(*this, [](StainedGlassPiece& p) { p.OnTap(); });
}

void StainedGlassPiece::CheckContent(std::vector<std::string>& problems) const {
  if (!_image && !GetComponent<platform::Image>()) problems.push_back("no image to turn");
  if (!_puzzleStainedGlass && !GetComponentInParent<PuzzleStainedGlassS11>()) problems.push_back("no window");
}

void StainedGlassPiece::Start() {
  if (!_soundable) _soundable = GetComponent<Soundable>();
  if (auto* img = _image.get()) _initialPos = img->rectTransform().localEulerAngles.z;
  LogContentProblems(*this, *this);
}

void StainedGlassPiece::RotatePiece(float direction) {
  auto* image = _image.get();
  auto* window = _puzzleStainedGlass.get();
  if (_isRotating || !image || (window && window->IsSolved())) return;
  PlaySoundable(_soundable);
  _isRotating = true;
  // Zero counts as positive: only a negative direction turns the ring clockwise.
  _diffSign = direction < 0 ? -1.0f : 1.0f;
  auto& rt = image->rectTransform();
  // Whole degrees after every turn, so that many turns still meet the fixed answers exactly.
  float from = NormalizeAngle(rt.localEulerAngles.z);
  rt.localEulerAngles.z = from;
  // The target may leave the 0 to 360 range: from 0 a tap aims at -30, and FastBeyond360 turns the
  // short way there. The completion step then stores it normalised. The floor drops a fraction, so
  // 45.5 goes to 15.
  float target = std::floor(from + _diffSign * ONE_TIME_ROTATION);
  platform::Ref<StainedGlassPiece> self(this);
  // The order inside the completion matters: the angle is snapped before the window reads it, and
  // the flag is cleared so that the next tap is taken.
  _turn = platform::DOLocalRotate(rt, target, 0.3f, platform::RotateMode::FastBeyond360).OnComplete([self, target] {
    if (!self) return;
    if (auto* img = self->_image.get()) img->rectTransform().localEulerAngles.z = NormalizeAngle(target);
    self->_isRotating = false;
    if (auto* w = self->_puzzleStainedGlass.get()) w->CheckPiecesRotations();
  });
}

void StainedGlassPiece::FinishTurn() {
  if (_isRotating && _turn.IsActive()) _turn.Complete();
}
