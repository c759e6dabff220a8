/*
 * Plays and stops effects and music in answer to events from a composite's parent container.
 * Settings travel from the composite into a soundData copy, then into a SoundRequest, and the
 * played mark travels back the same way. Delays go through one shared helper, which the particle
 * triggers use as well. Stoppers and deactivations skip the request and call the effect or music
 * manager directly, doing nothing when that manager does not exist.
 */
#include "game/scene/ambient/sound_composites.h"

#include "game/audio/game_audio.h"
#include "game/play/gameplay_hub.h"
#include "platform/core/methods.h"
#include "platform/core/sequence.h"

PLATFORM_REGISTER(SoundComposite);
PLATFORM_REGISTER(OnSolvedSound);
PLATFORM_REGISTER(OnUnsolvedSound);
PLATFORM_REGISTER(OnMultiSolvedSound);
PLATFORM_REGISTER(ToGameSceneSound);
PLATFORM_REGISTER(SoundStopper);
PLATFORM_REGISTER(ToGameSceneSoundStopper);
PLATFORM_REGISTER(SFXStopper);
PLATFORM_REGISTER(BGMStopper);
PLATFORM_REGISTER(Soundable);
PLATFORM_METHOD(Soundable, PlaySound);
PLATFORM_METHOD(Soundable, StopSound);
PLATFORM_METHOD(SoundStopper, StopSound);
PLATFORM_METHOD(SFXStopper, StopSFX);
PLATFORM_METHOD(BGMStopper, StopBGM);

using platform::Ref;

namespace {

// The step is taken by value so that it lives in the coroutine's own frame; a reference could
// dangle once the caller returns during the wait.
platform::Sequence DelayedStep(std::function<void()> step, float delay) {
  co_await platform::WaitSeconds{delay};
  if (step) step();
}

// The fade speed stoppers and deactivations hand to the effect manager.
constexpr float STOP_FADE_SPEED = 1;

}  // namespace

void RunAmbientStepAfterDelay(platform::Component* owner, float delay, std::function<void()> step) {
  if (!step) return;
  // Zero or a negative delay runs the step before this call returns, so the caller sees its
  // effects immediately, such as an updated _hasPlayed.
  if (delay <= 0) {
    step();
    return;
  }
  // The controller is preferred over the owner. With neither, a delayed step is dropped without
  // notice.
  if (auto* ctl = GameplayHub::Instance) ctl->ProcessEnumerator(std::move(step), delay);
  else if (owner) owner->StartSequence(DelayedStep(std::move(step), delay));
}

// ---- soundData ------------------------------------------------------------------------------

bool soundData::PlaySound() {
  SoundRequest request;
  request._soundName = _soundName;
  request._loopCount = _loopCount;
  request._isFadeOnPlay = _isFadeOnPlay;
  request._playOnceOnly = _playOnceOnly;
  request._isExclusive = _isExclusive;
  request._pauseBgmOnPlay = _pauseBgmOnPlay;
  // The mark goes in with the request and is copied back after it, so the play-once rule sees
  // earlier plays and the caller learns of this one. The delay, awake and stop settings are not
  // sent: they are handled by the composite.
  request._hasPlayed = _hasPlayed;
  bool sent = request.PlaySound();
  _hasPlayed = request._hasPlayed;
  return sent;
}

// ---- SoundComposite -------------------------------------------------------------------------

void SoundComposite::reflect(platform::Reflector& r) {
  r.field("_soundName", _soundName);
  r.field("_delay", _delay);
  r.field("_playOnAwake", _playOnAwake);
  r.field("_playOnceOnly", _playOnceOnly);
  r.field("_pauseBgmOnPlay", _pauseBgmOnPlay);
  r.field("_isFadeOnPlay", _isFadeOnPlay);
  r.field("_isFadeOnStop", _isFadeOnStop);
  r.field("_loopCount", _loopCount);
  r.field("_stopOnChangeScene", _stopOnChangeScene);
  r.field("_isExclusive", _isExclusive);
}

// A new field of soundData must be copied here too, or delayed sounds play with its default.
soundData SoundComposite::Snapshot() const {
  soundData d;
  d._soundName = _soundName;
  d._delay = _delay;
  d._playOnAwake = _playOnAwake;
  d._playOnceOnly = _playOnceOnly;
  d._pauseBgmOnPlay = _pauseBgmOnPlay;
  d._isFadeOnPlay = _isFadeOnPlay;
  d._isFadeOnStop = _isFadeOnStop;
  d._loopCount = _loopCount;
  d._stopOnChangeScene = _stopOnChangeScene;
  d._isExclusive = _isExclusive;
  d._hasPlayed = _hasPlayed;
  return d;
}

void SoundComposite::PlaySound(const std::string& soundName) {
  // The name is replaced in the copy only, so the composite keeps its own _soundName while lending
  // its other settings.
  soundData d = Snapshot();
  d._soundName = soundName;
  d.PlaySound();
  _hasPlayed = d._hasPlayed;
}

void SoundComposite::PlaySnapshotAfterDelay() {
  soundData d = Snapshot();
  Ref<SoundComposite> self(this);
  // The lambda owns its copy of the settings and needs mutable because soundData::PlaySound writes
  // _hasPlayed. The Ref lets the sound play even when the composite has gone by then.
  RunAmbientStepAfterDelay(this, d._delay, [self, d]() mutable {
    if (!d.PlaySound()) return;
    // Only the composite that asked, still holding that sound (not reset or reused meanwhile).
    if (self && self->_soundName == d._soundName) self->_hasPlayed = true;
  });
}

void SoundComposite::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  switch (cEv) {
    case ComponentEvent::TO_ACTIVATE:
      if (_playOnAwake) {
        Ref<SoundComposite> self(this);
        // Unlike the variants' snapshot, this step reads the composite when it runs: a name or
        // loop count changed during the delay is the one used, and a destroyed composite plays
        // nothing.
        RunAmbientStepAfterDelay(this, _delay, [self] {
          if (self) self->PlaySound(self->_soundName);
        });
      }
      break;
    case ComponentEvent::TO_DEACTIVATE:
      // Off by default, so a sound normally carries on after its container leaves.
      if (_stopOnChangeScene)
        if (auto* sfx = SFXManager::Instance) sfx->StopAudioByName(_soundName, _isFadeOnStop, STOP_FADE_SPEED);
      break;
    case ComponentEvent::PLAY_AWAKE_LOOP_SOUND:
      // Saved with the record, so the loop resumes whenever the scene is entered again.
      _playOnAwake = true;
      // Must be set before PlaySound, which copies _loopCount into its snapshot. The configured
      // _delay is not applied on this path.
      _loopCount = -1;
      PlaySound(_soundName);
      break;
    default: break;
  }
}

void SoundComposite::Reset() {
  Composite::Reset();
  _soundName.clear();
  _delay = 0;
  _playOnAwake = false;
  _playOnceOnly = false;
  _pauseBgmOnPlay = false;
  _isFadeOnPlay = false;
  _isFadeOnStop = false;
  // Back to one, the default in the header, not zero like the other numeric field.
  _loopCount = 1;
  _stopOnChangeScene = false;
  _isExclusive = false;
  _hasPlayed = false;
}

void SoundComposite::Save(SoundXmlData& rec) const {
  rec._soundName = _soundName;
  rec._delay = _delay;
  rec._playOnAwake = _playOnAwake;
  rec._playOnceOnly = _playOnceOnly;
  // Saved although reflect leaves it out, so a play-once sound that has played is still marked
  // after a reload.
  rec._hasPlayed = _hasPlayed;
  rec._pauseBgmOnPlay = _pauseBgmOnPlay;
  rec._isFadeOnPlay = _isFadeOnPlay;
  rec._isFadeOnStop = _isFadeOnStop;
  rec._loopCount = _loopCount;
  rec._stopOnChangeScene = _stopOnChangeScene;
  rec._isExclusive = _isExclusive;
}

void SoundComposite::Restore(const SoundXmlData& d) {
  // A record without a name gives an empty string, the same state as after Reset.
  _soundName = d._soundName.value_or("");
  _delay = d._delay;
  _playOnAwake = d._playOnAwake;
  _playOnceOnly = d._playOnceOnly;
  _hasPlayed = d._hasPlayed;
  _pauseBgmOnPlay = d._pauseBgmOnPlay;
  _isFadeOnPlay = d._isFadeOnPlay;
  _isFadeOnStop = d._isFadeOnStop;
  _loopCount = d._loopCount;
  _stopOnChangeScene = d._stopOnChangeScene;
  _isExclusive = d._isExclusive;
}

// ---- variants -------------------------------------------------------------------------------

void OnSolvedSound::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  // None of the variants calls the base handler, so _playOnAwake and _stopOnChangeScene have no
  // effect on them.
  if (!IsParentContainer(sender)) return;
  if (cEv == ComponentEvent::CORRECT_REQUIRE_INVENTORY || cEv == ComponentEvent::PUZZLE_SOLVED) PlaySnapshotAfterDelay();
}

void OnUnsolvedSound::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  // Both a failed puzzle and a wrong item count as unsolved here.
  if (cEv == ComponentEvent::PUZZLE_UNSOLVED || cEv == ComponentEvent::PUZZLE_UNSOLVED_WRONG_INVENTORY)
    PlaySnapshotAfterDelay();
}

void OnMultiSolvedSound::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  if (cEv == ComponentEvent::ON_MULTIPLE_PUZZLES_SOLVED) PlaySnapshotAfterDelay();
}

void ToGameSceneSound::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  // Sent before the scene changes; a delayed sound waits on the controller when there is one, and
  // its snapshot does not depend on this composite staying alive.
  if (cEv == ComponentEvent::PRE_CHANGE_SCENE) PlaySnapshotAfterDelay();
}

// ---- stoppers -------------------------------------------------------------------------------

void SoundStopper::reflect(platform::Reflector& r) {
  r.field("_soundName", _soundName);
  r.field("_fadeTime", _fadeTime);
  r.field("_isFadeOnStop", _isFadeOnStop);
}

void SoundStopper::Reset() {
  Composite::Reset();
  _soundName.clear();
  _fadeTime = 0;
  _isFadeOnStop = false;
}

void SoundStopper::Save(SoundStopperXmlData& rec) const {
  rec._soundName = _soundName;
  rec._fadeTime = _fadeTime;
  rec._isFadeOnStop = _isFadeOnStop;
}

void SoundStopper::Restore(const SoundStopperXmlData& d) {
  _soundName = d._soundName.value_or("");
  _fadeTime = d._fadeTime;
  _isFadeOnStop = d._isFadeOnStop;
}

void SoundStopper::StopSound() {
  // With no name set there is nothing to stop, so the manager is not called.
  if (_soundName.empty()) return;
  // The header calls _fadeTime a speed, and it is passed in the same place as STOP_FADE_SPEED
  // elsewhere.
  if (auto* sfx = SFXManager::Instance) sfx->StopAudioByName(_soundName, _isFadeOnStop, _fadeTime);
}

void ToGameSceneSoundStopper::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && cEv == ComponentEvent::PRE_CHANGE_SCENE) StopSound();
}

void SFXStopper::reflect(platform::Reflector& r) {
  r.field("_stopSFX", _stopSFX);
  r.field("_sfxName", _sfxName);
}

void SFXStopper::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  // The _stopSFX flag guards only the event; a direct call to StopSFX works whatever its value.
  if (IsParentContainer(sender) && cEv == ComponentEvent::TO_ACTIVATE && _stopSFX) StopSFX();
}

void SFXStopper::StopSFX() {
  // Asks for a fade every time, where SoundStopper leaves that to its own flag.
  if (auto* sfx = SFXManager::Instance) sfx->StopAudioByName(_sfxName, true, STOP_FADE_SPEED);
}

void SFXStopper::Reset() {
  Composite::Reset();
  _stopSFX = false;
  _sfxName.clear();
}

void SFXStopper::Save(SFXStopperXmlData& rec) const {
  rec._stopSFX = _stopSFX;
  rec._sfxName = _sfxName;
}

void SFXStopper::Restore(const SFXStopperXmlData& d) {
  _stopSFX = d._stopSFX;
  _sfxName = d._sfxName.value_or("");
}

void BGMStopper::reflect(platform::Reflector& r) { r.field("_stopBGM", _stopBGM); }

void BGMStopper::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  // As with SFXStopper, the flag guards the event and not the method.
  if (IsParentContainer(sender) && cEv == ComponentEvent::TO_ACTIVATE && _stopBGM) StopBGM();
}

void BGMStopper::StopBGM() {
  if (auto* bgm = BGMManager::Instance) bgm->StopBGM();
}

void BGMStopper::Reset() {
  Composite::Reset();
  _stopBGM = false;
}

void BGMStopper::Save(BGMStopperXmlData& rec) const {
  rec._stopBGM = _stopBGM;
}

void BGMStopper::Restore(const BGMStopperXmlData& d) {
  _stopBGM = d._stopBGM;
}

// ---- Soundable ------------------------------------------------------------------------------

void Soundable::PlaySound() {
  // Goes straight to the manager instead of through a SoundRequest, so play-once, exclusive and
  // pause-music settings play no part.
  if (auto* sfx = SFXManager::Instance) sfx->PlaySound(_soundName, 1, false, nullptr);
}

void Soundable::StopSound() {
  if (auto* sfx = SFXManager::Instance) sfx->StopAudioByName(_soundName, true, STOP_FADE_SPEED);
}
