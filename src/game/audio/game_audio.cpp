/*
 * Keeps the music in step with the loaded scene and plays named effects on pooled players. In
 * Awake each manager claims its Instance, loads its folder of clips and leaves a start hook that
 * applies the stored volume. A scene load picks a track list, and its first track goes to the
 * single music player, after a fade-out if something is still audible; from then on Update moves
 * along the list whenever that player falls inactive. Effects look up their clip, claim an
 * inactive player and then tell the listeners. SoundRequest ties the two together by fading the
 * music around an effect.
 */
#include "game/audio/game_audio.h"

#include "game/persistence/game_data.h"
#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

PLATFORM_REGISTER(BGMManager);
PLATFORM_REGISTER(SFXManager);

namespace {
// Null while there is no GameData, so callers test the result and skip the settings record.
SettingsData* Settings() { return GameData::Instance ? &GameData::Instance->GetSettingsData() : nullptr; }

// The first manager of its kind becomes Instance and lives across scenes.
template <class T>
bool BecomeInstance(T* self) {
  if (!platform::BecomeSingleInstance(T::Instance, self)) return false;
  platform::DontDestroyOnLoad(self->gameObject());
  return true;
}

template <class T>
void ReleaseInstance(T* self, int& startHook) {
  // OnDestroy and the destructor both come through here; a zeroed hook makes the second pass
  // remove nothing. Instance is cleared only by its holder, so a rejected duplicate leaves the
  // first manager in place.
  if (startHook) GameData::RemoveStartHook(startHook);
  startHook = 0;
  if (T::Instance == self) T::Instance = nullptr;
}
}  // namespace

// ---- BGMManager -----------------------------------------------------------------------------

BGMManager::BGMManager() {
  // The outer index is the scene's build index. In level 1 the intro plays once, then Update moves
  // on to "Qv2_Music", whose count of -1 repeats for ever, so the list goes no further by itself.
  _bgms = {
      {{"menu_music", -1, true, 1.0f}},
      {{"intro_gameplay", 1, true, 1.0f}, {"Qv2_Music", -1, true, 1.0f}},
  };
}

BGMManager::~BGMManager() { Unregister(); }

void BGMManager::reflect(platform::Reflector& r) { r.field("_curBGMSound", _curBGMSound); }

void BGMManager::Awake() {
  // A duplicate leaves before it adds a listener or hook; otherwise two managers would answer each
  // scene load.
  if (!BecomeInstance(this)) return;
  _audioClips = platform::AudioClip::LoadFolderByName(BGM_FOLDER);
  platform::Engine::Get().AddSceneLoadedListener(
      [this](const platform::SceneInfo& scene) { PlayBGMByLevel(scene.buildIndex); }, this);
  _startHook = GameData::AddStartHook([this](GameData& data) {
    if (!_hasInitialized) InitBGM(data.GetSettingsData()._bgVolume);
  });
}

void BGMManager::OnDestroy() { Unregister(); }

void BGMManager::Unregister() { ReleaseInstance(this, _startHook); }

void BGMManager::InitBGM(float volume) {
  if (_hasInitialized) return;
  _hasInitialized = true;
  SetBGMVolume(volume);
}

void BGMManager::SetBGMVolume(float volume) {
  if (auto* s = Settings()) s->_bgVolume = volume;
  if (_curBGMSound) _curBGMSound->SetVolume(volume);
}

void BGMManager::PlayBGMByLevel(int level) {
  // Runs even when the level stays the same, so music left faded out by the previous scene regains
  // its stored volume.
  if (_curBGMSound)
    if (auto* s = Settings()) _curBGMSound->SetVolume(s->_bgVolume);
  // With two lists, build index 2 leaves the current music running. Reloading the same level
  // doesn't restart its track, nor does it lift the mute set by StopBGM, which is cleared only
  // below.
  if (level < 0 || level >= static_cast<int>(_bgms.size()) || level == _bgmIndex || _bgms[level].empty()) return;
  _isMute = false;
  _bgmIndex = level;
  _bgmCount = 0;
  PlayBGM(_bgms[level][0]);
}

void BGMManager::PlayBGM(const BGMLevelData& bgmData) {
  BaseSound* player = _curBGMSound.get();
  if (!player || !_audioClips.count(bgmData._name)) return;
  // A stopped or silent player has nothing to fade, so the new track then starts directly.
  if (player->IsPlaying() && player->GetVolume() > 0) {
    // The new track starts once the current one has faded out; a later request replaces it.
    player->_onDoneFadeOutCallback = [this, bgmData] { PlayOnPlayer(bgmData); };
    // At 1 unit per second, a current volume of 0.5 takes half a second to fade.
    player->_fadeSpeed = 1;
    player->_fadeState = FadeType::OUT;
    return;
  }
  PlayOnPlayer(bgmData);
}

void BGMManager::PlayOnPlayer(const BGMLevelData& bgmData) {
  auto it = _audioClips.find(bgmData._name);
  // Checked again because this may run later, as the fade-out callback.
  if (!_curBGMSound || it == _audioClips.end()) return;
  _curBGMSound->PlaySound(it->second, bgmData._loopCount, bgmData._isFadeOnStart, bgmData._fadeSpeed);
}

void BGMManager::FadeBGM(FadeType fadeType, float fadeSpeed) {
  if (_curBGMSound) _curBGMSound->FadeSound(fadeType, fadeSpeed);
}

void BGMManager::StopBGM() {
  // The reset frees the player, which Update would otherwise take for a track that ended and
  // follow with the next one.
  _isMute = true;
  if (_curBGMSound) _curBGMSound->ResetSound();
}

void BGMManager::Update(float) {
  BaseSound* player = _curBGMSound.get();
  if (!player || _bgmIndex < 0 || _bgmIndex >= static_cast<int>(_bgms.size()) || _isMute) return;
  if (player->gameObject()->activeSelf()) return;
  // The track ended by itself: on to the next one of the level, round to the first.
  const auto& tracks = _bgms[_bgmIndex];
  if (tracks.empty()) return;
  // With two tracks the count goes from 0 to 1, then 2 wraps to 0; a single track wraps to itself
  // at once.
  if (++_bgmCount >= static_cast<int>(tracks.size())) _bgmCount = 0;
  // Update reads an inactive player as an ended track, so it is made busy again before the next
  // track is handed over.
  player->gameObject()->SetActive(true);
  PlayBGM(tracks[_bgmCount]);
}

// ---- SFXManager -----------------------------------------------------------------------------

SFXManager::~SFXManager() { Unregister(); }

void SFXManager::reflect(platform::Reflector& r) { r.field("_soundFXs", _soundFXs); }

void SFXManager::Awake() {
  if (!BecomeInstance(this)) return;
  // Inactive means free, so the whole pool starts out available.
  for (auto& p : _soundFXs)
    if (p) p->gameObject()->SetActive(false);
  _audioClips = platform::AudioClip::LoadFolderByName(FX_FOLDER);
  _startHook = GameData::AddStartHook([this](GameData& data) {
    if (!_hasInitialized) InitSFX(data.GetSettingsData()._fxVolume);
  });
}

void SFXManager::OnDestroy() { Unregister(); }

void SFXManager::Unregister() { ReleaseInstance(this, _startHook); }

void SFXManager::InitSFX(float volume) {
  if (_hasInitialized) return;
  _hasInitialized = true;
  SetFXVolume(volume);
}

void SFXManager::SetFXVolume(float volume) {
  if (auto* s = Settings()) s->_fxVolume = volume;
  // Idle players get the volume too, ready for their next effect.
  for (auto& p : _soundFXs)
    if (p) p->SetVolume(volume);
}

BaseSound* SFXManager::GetAvailableSound() {
  for (auto& p : _soundFXs) {
    if (!p || p->gameObject()->activeSelf()) continue;
    // Activation is the claim: another request arriving before the clip starts gets a different
    // player.
    p->gameObject()->SetActive(true);
    return p.get();
  }
  return nullptr;
}

bool SFXManager::PlaySound(const std::string& audioClipName, int loopCount, bool isFade,
                           BaseSound::Callback onStopCallback) {
  // The clip is looked up before a player is claimed, since an unknown name would otherwise leave
  // a player busy with nothing to play.
  auto it = _audioClips.find(audioClipName);
  if (it == _audioClips.end()) return false;
  BaseSound* player = GetAvailableSound();
  if (!player) return false;
  player->PlaySound(it->second, loopCount, isFade, FADE_IN_SPEED, std::move(onStopCallback));
  auto& listeners = PlayListeners();
  // Listeners have no removal call; those whose owner is gone are dropped here, at the next effect
  // that starts.
  std::erase_if(listeners, [](const auto& l) { return !l.second.get(); });
  auto heard = listeners;  // a listener may add another
  // The owner is tested again before each call, because an earlier listener may have destroyed it.
  for (auto& [fn, owner] : heard)
    if (owner.get()) fn(audioClipName);
  return true;
}

std::vector<std::pair<SFXManager::PlayListener, platform::Ref<platform::Object>>>& SFXManager::PlayListeners() {
  // Shared by all managers and created on first use, so a listener can be added before an
  // SFXManager exists.
  static std::vector<std::pair<PlayListener, platform::Ref<platform::Object>>> listeners;
  return listeners;
}

void SFXManager::AddPlayListener(PlayListener fn, platform::Object* owner) {
  if (fn && owner) PlayListeners().emplace_back(std::move(fn), platform::Ref<platform::Object>(owner));
}

std::string SFXManager::SubtitleTextId(const std::string& audioClipName) {
  std::string base = audioClipName;
  size_t us = base.rfind('_');
  // Only a last part made wholly of digits is cut: "door_open" and "piano_" stay whole, and
  // "a_1_2" becomes "a_1".
  if (us != std::string::npos && us + 1 < base.size() &&
      base.find_first_not_of("0123456789", us + 1) == std::string::npos)
    base.resize(us);
  return "sfx_" + base;
}

void SFXManager::StopAllAudio() {
  for (auto& p : _soundFXs)
    if (p) p->ResetSound();
}

void SFXManager::StopAudioByName(const std::string& audioClipName, bool isFade, float delay) {
  for (auto& p : _soundFXs) {
    // A player without a clip reports an empty name, so an empty request must not match. Every
    // player holding the named clip is stopped, not just the first.
    if (!p || p->GetAudioName() != audioClipName || audioClipName.empty()) continue;
    if (isFade) {
      BaseSound* player = p.get();
      // The player stays busy while it fades; the reset in the callback is what returns it to the
      // pool.
      player->StopFadeSound(delay, [player] { player->ResetSound(); });
    } else {
      p->ResetSound();
    }
  }
}

bool SFXManager::IsSoundPlaying(const std::string& audioClipName) const {
  if (audioClipName.empty()) return false;
  for (auto& p : _soundFXs)
    if (p && p->gameObject()->activeSelf() && p->GetAudioName() == audioClipName) return true;
  return false;
}

// ---- SoundRequest ---------------------------------------------------------------------------

bool SoundRequest::PlaySound() {
  if (_soundName.empty()) return false;
  if (_hasPlayed && _playOnceOnly) return false;
  SFXManager* sfx = SFXManager::Instance;
  // Tested before the request is marked as played, so a refusal here doesn't use up a play-once
  // request.
  if (_isExclusive && sfx && sfx->IsSoundPlaying(_soundName)) return false;
  // Set before the outcome is known: a request dropped for want of a free player still counts as
  // played.
  _hasPlayed = true;
  BaseSound::Callback onStop;
  if (_pauseBgmOnPlay) {
    if (auto* bgm = BGMManager::Instance) bgm->FadeBGM(FadeType::OUT, 1);
    // Captures nothing and looks the manager up when it runs, so it depends on neither this
    // request nor today's manager still existing.
    onStop = [] {
      if (auto* bgm = BGMManager::Instance) bgm->FadeBGM(FadeType::IN, 1);
    };
  }
  // A sound that never starts never stops: bring paused music back at once rather than never.
  if (!sfx || !sfx->PlaySound(_soundName, _loopCount, _isFadeOnPlay, std::move(onStop))) {
    if (_pauseBgmOnPlay)
      if (auto* bgm = BGMManager::Instance) bgm->FadeBGM(FadeType::IN, 1);
    return sfx != nullptr;
  }
  return true;
}
