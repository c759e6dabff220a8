#include "game/puzzles/require_with_anim.h"

#include "game/play/gameplay_hub.h"
#include "game/ui/animator_state.h"
#include "game/puzzles/puzzle_interfaces.h"

PLATFORM_REGISTER(PuzzleRequireWithAnim);

void PuzzleRequireWithAnim::reflect(platform::Reflector& r) {
  r.field("_animator", _animator);
  r.field("_puzzleable", _puzzleable);
  r.field("_requireInventories", _requireInventories);
  r.field("_backToGameSceneOnSolved", _backToGameSceneOnSolved);
}

bool PuzzleRequireWithAnim::CanPlayAnim() const {
  for (auto& r : _requireInventories)
    if (!r || !r->_hasInventoryUsed) return false;
  return true;
}

bool PuzzleRequireWithAnim::SolveByTool() {
  if (!_animator || IsSolved() || _isPlayingAnim) return false;
  for (auto& r : _requireInventories)
    if (!r) return false;
  for (auto& r : _requireInventories) r->_hasInventoryUsed = true;
  return true;
}

bool PuzzleRequireWithAnim::IsSolved() const { return _puzzleable ? _puzzleable->_hasSolved : _endReported; }

void PuzzleRequireWithAnim::Start() {
  if (!_animator) _animator = GetComponent<platform::Animator>();
  if (auto* a = _animator.get()) a->SetEnabled(false);
}

void PuzzleRequireWithAnim::Update(float) {
  auto* animator = _animator.get();
  if (!animator) return;
  if (!_isPlayingAnim && !IsSolved() && CanPlayAnim()) {
    animator->SetEnabled(true);
    _isPlayingAnim = true;
    animator->SetTrigger(PLAY_ANIM_NAME);
    OnStartPlayingAnimCallback();
  }
  if (_isPlayingAnim && !_endReported && !IsSolved() && HasFinishedState(animator, PLAY_ANIM_NAME)) {
    _endReported = true;
    if (auto* p = _puzzleable.get()) p->PuzzleSolved();
    HasPlayedAnimCallback();
  }
}

void PuzzleRequireWithAnim::OnStartPlayingAnimCallback() {
  if (auto* ctl = GameplayHub::Instance) ctl->SetGameState(GameState::SHOWING_ANIMATION);
}

void PuzzleRequireWithAnim::HasPlayedAnimCallback() {
  if (auto* ctl = GameplayHub::Instance) ctl->SetGameState(GameState::PLAY);
  if (_backToGameSceneOnSolved) ReturnToGameScene(true);
}
