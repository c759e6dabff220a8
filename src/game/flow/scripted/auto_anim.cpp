/*
 * Polls an animator frame by frame to start an animation when a condition allows it and to notice
 * its end. GenericAutoAnim keeps the flags that make the start and finish callbacks fire once per
 * run; IntroAnim owns one, ticks it from Update and answers the finish by saving the intro flag
 * and loading the gameplay scene. The intro's lines and the figure's moves are driven by handlers
 * registered as animation events instead.
 */
#include "game/flow/scripted/auto_anim.h"

#include "game/localisation/localized_texts.h"
#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/motion/tween.h"

PLATFORM_REGISTER(IntroAnim);
PLATFORM_REGISTER(MrsBeaAnimController);
PLATFORM_ANIMATION_EVENT(IntroAnim, OnChangeNextText);
PLATFORM_ANIMATION_EVENT(MrsBeaAnimController, OnBeaAppear);
PLATFORM_ANIMATION_EVENT(MrsBeaAnimController, OnBeaWave);
PLATFORM_ANIMATION_EVENT(MrsBeaAnimController, OnBeaDisappear);

// ---- GenericAutoAnim -------------------------------------------------------------------------

GenericAutoAnim::GenericAutoAnim(platform::Animator* animator, IAutoAnimCallback* callback,
                                 std::unique_ptr<IAutoAnimCondition> condition)
    : _animator(animator), _animCallback(callback), _animCondition(std::move(condition)) {}

bool GenericAutoAnim::CanPlayAnim() { return _animCondition ? _animCondition->CanPlayAnim() : true; }

void GenericAutoAnim::Tick() {
  auto* animator = _animator.get();
  if (!animator) return;
  // _isPlayingAnim stays set after the end, so a finished animation does not start again until
  // Replay clears it.
  if (!_isPlayingAnim && CanPlayAnim()) {
    _isPlayingAnim = true;
    animator->SetTrigger(PLAY_ANIM_NAME);
    if (_animCallback) _animCallback->OnStartAnim();
  }
  // Only an animation this object started can end; a default state tagged alike does not count.
  if (_isPlayingAnim && !_hasFinished && HasFinishedState(_animator.get(), PLAY_ANIM_NAME)) {
    _hasFinished = true;
    if (_animCallback) _animCallback->OnFinishAnim();
  }
}

void GenericAutoAnim::Replay() {
  if (auto* animator = _animator.get()) animator->Rebind();
  _isPlayingAnim = false;
  _hasFinished = false;
}

// ---- conditions ------------------------------------------------------------------------------

bool IntroAnimCondition::CanPlayAnim() {
  // Without a game data store nothing can remember the intro, so it counts as not seen.
  auto* gd = GameData::Instance;
  return !gd || !gd->GetPlayerData()._hasPlayedIntro;
}

// A missing overlay counts as faded out, so the animation is not held back for good.
bool TitleAnimCondition::CanPlayAnim() {
  auto* overlay = _overlay.get();
  return !overlay || overlay->alpha <= 0;
}

// ---- IntroAnim -------------------------------------------------------------------------------

void IntroAnim::reflect(platform::Reflector& r) {
  r.field("_animator", _animator);
  r.field("_animText", _animText);
  r.field("_textIds", _textIds);
}

void IntroAnim::Start() {
  if (!_animator) _animator = GetComponent<platform::Animator>();
  IntroAnimCondition seen;
  // Once the intro has been seen no GenericAutoAnim is made, and Update then has nothing to tick.
  if (!seen.CanPlayAnim()) return;
  _autoAnim = std::make_unique<GenericAutoAnim>(_animator.get(), this, std::make_unique<IntroAnimCondition>());
  if (auto* text = _animText.get()) text->text.clear();
}

void IntroAnim::Update(float) {
  if (_autoAnim) _autoAnim->Tick();
}

void IntroAnim::OnChangeNextText() {
  // The index starts at -1, so the first event shows entry 0. With three ids a fourth event makes
  // it 3, which is out of range, and the last line stays up.
  ++_curTextIdx;
  if (_curTextIdx < 0 || _curTextIdx >= static_cast<int>(_textIds.size())) return;
  if (auto* text = _animText.get()) text->text = LocalizedTextManager::Get(_textIds[_curTextIdx]);
}

void IntroAnim::OnFinishAnim() {
  if (auto* gd = GameData::Instance) {
    // Set and saved before the load: IntroSubsceneController::Start reads the same flag to skip
    // the intro.
    gd->GetPlayerData()._hasPlayedIntro = true;
    gd->SavePlayerData();
  }
  platform::Engine::Get().LoadScene("Gameplay");
}

// ---- MrsBeaAnimController --------------------------------------------------------------------

void MrsBeaAnimController::OnBeaAppear() {
  ScaleUp();
  if (auto* a = _mrsBeaAnim.get()) a->SetTrigger("OnAppear");
}

void MrsBeaAnimController::ScaleUp() {
  auto& rt = _rectTransform ? *_rectTransform : rectTransform();
  // The scale runs from 3 to 23 and the move from 10 to 30, so the two overlap from 10 to 23.
  platform::DOLocalMoveY(rt, -210, 20).SetDelay(10);
  platform::DOScale(rt, 0.9f, 20).SetDelay(3).SetEase(platform::Ease::Linear);
}

void MrsBeaAnimController::OnBeaWave() {
  if (auto* a = _mrsBeaAnim.get()) a->SetTrigger("OnWave");
}

void MrsBeaAnimController::OnBeaDisappear() {
  if (auto* a = _mrsBeaAnim.get()) a->SetTrigger("OnDisappear");
}
