/*
 * Runs animator-driven animations and flashes for containers in response to component events. An
 * event reaches Animatable, which plays at once or after a delay. For a story animation it also
 * moves the game to SHOWING_ANIMATION, and Update polls the animator until the tagged state has
 * ended and then returns the game to PLAY. The slot animation enables its animator only for the
 * length of one play, while the tween composite just forwards a start event once its record is
 * restored. Playback works only after the animator has its controller, which happens on ACTIVATED.
 */
#include "game/scene/presentation/motion_composites.h"

#include "game/play/gameplay_hub.h"
#include "game/persistence/game_constant.h"
#include "game/persistence/persisters.h"
#include "platform/core/log.h"
#include "platform/core/sequence.h"

PLATFORM_REGISTER(Animatable);
PLATFORM_REGISTER(OnUnsolvedRequireInventoryAnim);
PLATFORM_REGISTER(Tweenable);
PLATFORM_REGISTER(CalmAnimator);

namespace {

// True once the current state of layer 0 has run through: normalizedTime 0.5 is halfway, 1 one
// full pass, 2.3 a looping state in its third. During a transition the answer is no, even past 1.
// The match is on the state's tag, so a controller must tag its states with the trigger names used
// here.
bool StateFinished(const platform::Animator& a, const char* tag) {
  auto info = a.GetCurrentAnimatorStateInfo(0);
  return info.normalizedTime >= 1 && !a.IsInTransition(0) && info.IsTag(tag);
}

// The object may be destroyed during the wait, so the reference is tested again before use.
platform::Sequence PlayAfter(platform::Ref<Animatable> self, float delay) {
  co_await platform::WaitSeconds{delay};
  if (self) self->PlayAnim();
}

void SetState(GameState s) {
  if (auto* ctl = GameplayHub::Instance) ctl->SetGameState(s);
}

}  // namespace

// ---- Animatable ----------------------------------------------------------------------------

void Animatable::reflect(platform::Reflector& r) {
  r.field("_animator", _animator);
  r.field("_animController", _animController);
  r.field("_hasPlayed", _hasPlayed);
  r.field("_playOnAwake", _playOnAwake);
  r.field("_isStoryAnim", _isStoryAnim);
  r.field("_playOnceOnly", _playOnceOnly);
  r.field("_changeableAnimImage", _changeableAnimImage);
  r.field("_stayInPuzzleSceneOnDone", _stayInPuzzleSceneOnDone);
  r.field("_delayOnActivated", _delayOnActivated);
}

platform::Animator* Animatable::GetAnimator() {
  // The object's own animator wins over one in its children. The result is cached, and Update and
  // Save read only that cache, so they do no searching and see no animator until this has run
  // once.
  if (!_animator) _animator = GetComponent<platform::Animator>();
  if (!_animator) _animator = GetComponentInChildren<platform::Animator>(true);
  return _animator.get();
}

void Animatable::SetAnim() {
  auto* a = GetAnimator();
  if (!a) return;
  if (_animController.empty()) a->RemoveController();
  else a->SetController(_animController);  // a missing controller leaves none (the animator logs it)
}

void Animatable::PlayAnim() {
  auto* a = GetAnimator();
  if (!a || !a->isInitialized()) {
    // A story animation that cannot run must not leave the game waiting for its end.
    if (_isStoryAnim) {
      auto* ctl = GameplayHub::Instance;
      // PLAY_ANIMATION enters SHOWING_ANIMATION before the delay, so a failed start has to undo it
      // here. Another state is left as it is.
      if (ctl && ctl->GetGameState() == GameState::SHOWING_ANIMATION) ctl->SetGameState(GameState::PLAY);
    }
    return;
  }
  if (_isStoryAnim) {
    SetState(GameState::SHOWING_ANIMATION);
    _hasBackedToGame = false;  // a replay ends like the first play
  }
  a->SetTrigger(PLAY_ANIM_NAME);
  // Set only after the trigger went out, so a failed start does not use up a `_playOnceOnly`
  // animation.
  _hasPlayed = true;
}

void Animatable::PlayAnimLater(float delay) {
  platform::Ref<Animatable> self(this);
  if (auto* ctl = GameplayHub::Instance) {
    ctl->ProcessEnumerator(
        [self] {
          if (self) self->PlayAnim();
        },
        delay);
  } else {
    StartSequence(PlayAfter(self, delay));
  }
}

void Animatable::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  switch (cEv) {
    case ComponentEvent::ACTIVATED:
      SetAnim();
      // With `_playOnceOnly`, a restored `_hasPlayed` blocks the replay; without it, the animation
      // plays on each activation.
      if (_playOnAwake && !(_playOnceOnly && _hasPlayed)) PlayAnimLater(_delayOnActivated);
      break;
    case ComponentEvent::PLAY_ANIMATION:
      // Holds the game through the delay too, not just from the moment the animation starts.
      if (_isStoryAnim) SetState(GameState::SHOWING_ANIMATION);
      PlayAnimLater(DELAY_ANIM_ON_PLAY);
      break;
    case ComponentEvent::STOP_ANIMATION:
      if (auto* a = GetAnimator()) {
        if (a->HasParameter(STOP_ANIM_NAME, platform::AnimatorControllerParameterType::Trigger)) a->SetTrigger(STOP_ANIM_NAME);
        // Save prefers the animator's controller and falls back to `_animController`, so both must
        // be emptied for the stop to be saved.
        a->RemoveController();
      }
      // Stopped: saved without controller, so it does not play again.
      _animController.clear();
      break;
    case ComponentEvent::CORRECT_REQUIRE_INVENTORY: {
      auto* s = dynamic_cast<SaveableContainerObject*>(sender);
      if (s && s->_containerType == ContainerType::REQUIRE_INVENTORY) PlayAnim();
      break;
    }
    case ComponentEvent::PLAY_ANIMATION_ON_AWAKE:
      // This flag is saved, so later activations play the animation as well, unless
      // `_playOnceOnly` forbids it.
      _playOnAwake = true;
      PlayAnim();
      break;
    default: break;
  }
}

void Animatable::Update(float) {
  if (!_isStoryAnim || _hasBackedToGame) return;
  auto* a = _animator.get();
  if (!a || !a->controller() || !StateFinished(*a, PLAY_ANIM_NAME)) return;
  if (_changeableAnimImage) SendEvent(ComponentEvent::CHANGEABLE_ANIM_IMAGE);
  SetState(GameState::PLAY);
  // The animator can stay in its finished state, so without this flag the ending would run again
  // every frame.
  _hasBackedToGame = true;
  if (_stayInPuzzleSceneOnDone) return;
  // A story animation in a close-up hands the player back to the game scene.
  if (auto* ctl = GameplayHub::Instance) ctl->ShowAnotherSubscene(SubsceneName::Gameplay_Game);
}

void Animatable::Reset() {
  Composite::Reset();
  _hasPlayed = _playOnAwake = _isStoryAnim = _playOnceOnly = false;
  _hasBackedToGame = _changeableAnimImage = _stayInPuzzleSceneOnDone = false;
  _animController.clear();
  _delayOnActivated = 0;
  // A controller left on the animator would be picked up by Save in place of the cleared name.
  if (auto* a = GetAnimator()) a->RemoveController();
}

void Animatable::Save(AnimatableXmlData& rec) const {
  // The controller the animator holds; before the container was shown, the one it will be given.
  auto* a = _animator.get();
  std::string controller = a && a->controller() ? a->controllerName() : _animController;
  rec._hasPlayed = _hasPlayed;
  rec._playOnAwake = _playOnAwake;
  rec._isStoryAnim = _isStoryAnim;
  rec._animController = controller;
  rec._changeableAnimImage = _changeableAnimImage;
  rec._stayInPuzzleSceneOnDone = _stayInPuzzleSceneOnDone;
  rec._playOnceOnly = _playOnceOnly;
  rec._delayOnActivated = _delayOnActivated;
}

void Animatable::Restore(const AnimatableXmlData& rec) {
  _hasPlayed = rec._hasPlayed;
  _playOnAwake = rec._playOnAwake;
  _isStoryAnim = rec._isStoryAnim;
  // Only the name is restored here; SetAnim hands it to the animator on ACTIVATED. A record
  // without a name gives "", which makes SetAnim remove the controller.
  _animController = rec._animController.value_or("");
  _changeableAnimImage = rec._changeableAnimImage;
  _stayInPuzzleSceneOnDone = rec._stayInPuzzleSceneOnDone;
  _playOnceOnly = rec._playOnceOnly;
  _delayOnActivated = rec._delayOnActivated;
}

// ---- OnUnsolvedRequireInventoryAnim --------------------------------------------------------

platform::Animator* OnUnsolvedRequireInventoryAnim::GetAnimator() {
  if (!_animator) _animator = GetComponent<platform::Animator>();
  if (!_animator) _animator = GetComponentInChildren<platform::Animator>(true);
  return _animator.get();
}

void OnUnsolvedRequireInventoryAnim::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (cEv != ComponentEvent::PUZZLE_UNSOLVED || !IsParentContainer(sender)) return;
  auto* a = GetAnimator();
  if (!a) return;
  // Update switches the animator off after each play, so it must be enabled again before the
  // trigger is set.
  a->SetEnabled(true);
  a->SetTrigger(ON_UNSOLVED_NAME);
}

void OnUnsolvedRequireInventoryAnim::Update(float) {
  auto* a = _animator.get();
  if (a && a->enabled() && StateFinished(*a, ON_UNSOLVED_NAME)) a->SetEnabled(false);
}

// ---- Tweenable -----------------------------------------------------------------------------

void Tweenable::reflect(platform::Reflector& r) {
  r.field("_tweenType", _tweenType);
  r.field("_isUnderneathBG", _isUnderneathBG);
}

void Tweenable::PlayTween() {
  // Other tween types send nothing.
  if (_tweenType == TweenType::FLASH) SendEvent(ComponentEvent::PLAY_FLASH);
}

void Tweenable::Reset() {
  Composite::Reset();
  _tweenType = TweenType::NONE;
  _isUnderneathBG = false;
}

void Tweenable::Save(TweenableXmlData& rec) const {
  rec._tweenType = _tweenType;
  rec._isUnderneathBG = _isUnderneathBG;
}

void Tweenable::Restore(const TweenableXmlData& rec) {
  _tweenType = rec._tweenType;
  _isUnderneathBG = rec._isUnderneathBG;
  // The group's place among the background's siblings decides whether the flash draws under it.
  if (auto* parent = gameObject()->parent()) parent->SetSiblingIndex(_isUnderneathBG ? GameConstant::BG_ORDER : OVER_BG_ORDER);
  // Starts the flash straight from loading, without waiting for ACTIVATED.
  PlayTween();
}

// ---- CalmAnimator ----------------------------------------------------------------------------

void CalmAnimator::Apply(platform::Animator* animator) {
  if (!animator) return;
  const auto& options = OptionsData::Current();
  animator->SetBool(CALM_PARAMETER, options._reducedMotion);
  // Speed is the inverse of the duration scale: a scale of 0.5 would give speed 2. Both values are
  // written in either case, so turning the option off brings back normal speed.
  animator->speed = options._reducedMotion ? 1 / OptionsData::REDUCED_FADE_SCALE : 1.f;
}
