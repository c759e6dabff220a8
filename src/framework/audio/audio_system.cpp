/*
 * Plays music and effects by stepping players on each update. AudioSystem hands updates and scene
 * changes to the managers it finds, and these step their CSound players. PlaySound only prepares a
 * play; a later UpdateSound, once the delay is over, finds the source silent and starts it. The
 * active flag of a player's object is shared state: ResetSound clears it, which tells SfxManager
 * that the player is free and BgmManager that the track has ended. InitSystem must run first,
 * because it collects the managers and has them load their clips.
 */
#include "framework/audio/audio_system.h"

#include <algorithm>

namespace Brindle::Audio {

// ---- CSound

void CSound::Awake() {
  if (!m_audioSource) m_audioSource.Reset(GetComponent<platform::AudioSource>());
}

// With no reference set, each call looks the component up, so methods called before Awake work
// too.
platform::AudioSource* CSound::Source() const { return m_audioSource ? m_audioSource.get() : GetComponent<platform::AudioSource>(); }

void CSound::PlaySound(platform::AudioClipRef audioClip, int loopCount, bool isFadeInOnPlay, float delay, float fadeSpeed,
                       AudioCallback onStopCallback) {
  if (auto* s = Source()) s->SetClip(std::move(audioClip));
  m_delayTimer.emplace(delay);
  m_loopCount = loopCount;
  m_fadeSpeed = fadeSpeed;
  m_isFadeInOnPlay = isFadeInOnPlay;
  SetFadeInOnPlay();
  if (onStopCallback) m_onStopCallback = std::move(onStopCallback);
}

// Runs delay, fade and play count in that order. With a count of 2, the first step after the delay
// starts play one (count 1), its end starts play two (count 0), and the next end runs the stop
// callback and frees the player.
void CSound::UpdateSound(float dt) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;  // free: nothing to do
  if (m_delayTimer) {
    if (m_delayTimer->UpdateTimer(dt)) return;
    m_delayTimer.reset();
  }
  auto* src = Source();
  if (m_fadeState == AudioFadeType::IN) {
    float v = Volume();
    if (v < m_maxVolume) {
      // At speed 0.5 and dt 0.1 a step adds 0.05, so silence to full volume takes two seconds. The
      // cap stops a long step from overshooting.
      if (src) src->SetVolume(std::min(v + m_fadeSpeed * dt, m_maxVolume));
    } else {
      m_fadeState = AudioFadeType::NONE;
    }
  } else if (m_fadeState == AudioFadeType::OUT) {
    float v = Volume();
    if (v > 0) {
      if (src) src->SetVolume(std::max(v - m_fadeSpeed * dt, 0.f));
    } else {
      m_fadeState = AudioFadeType::NONE;
      if (m_onDoneFadeOutCallback) {
        // Moved out and cleared before the call, because the callback may itself start a sound or
        // set a new fade on this player.
        auto cb = std::move(m_onDoneFadeOutCallback);
        m_onDoneFadeOutCallback = nullptr;
        cb();
      }
    }
  }
  if (IsPlaying()) return;
  if (m_loopCount > 0) {
    --m_loopCount;
    ReplaySound();
  } else if (m_loopCount == 0) {
    // The player is still active while the callback runs, so an effect started from there gets a
    // different player. ResetSound then frees this one.
    auto cb = std::move(m_onStopCallback);
    m_onStopCallback = nullptr;
    if (cb) cb();
    ResetSound();
  } else if (m_fadeState != AudioFadeType::OUT) {
    ReplaySound();
  }
}

float CSound::Volume() const {
  auto* s = Source();
  return s ? s->volume() : 0.f;
}

void CSound::SetVolume(float volume) {
  // This is also the level a fade-in climbs to, so a change here outlasts the current clip.
  m_maxVolume = std::clamp(volume, 0.f, 1.f);
  if (auto* s = Source()) s->SetVolume(m_maxVolume);
}

void CSound::StopFadeSound(float fadeSpeed, AudioCallback onFadeOutCallback) {
  FadeSound(AudioFadeType::OUT, fadeSpeed);
  m_onDoneFadeOutCallback = std::move(onFadeOutCallback);
}

void CSound::FadeSound(AudioFadeType fadeType, float fadeSpeed) {
  m_fadeState = fadeType;
  m_fadeSpeed = fadeSpeed;
}

bool CSound::IsPlaying() const {
  auto* s = Source();
  return s && s->isPlaying();
}

std::string CSound::GetAudioName() const {
  auto* s = Source();
  return s && s->clip() ? s->clip()->name() : std::string();
}

void CSound::ReplaySound() {
  if (auto* s = Source()) {
    s->SetLoop(m_loopCount < 0);  // endless: the mixer repeats it without a gap (or a new fade-in)
    s->Play();
  }
  // Each counted repeat comes through here, so with the flag set each one fades in from zero.
  SetFadeInOnPlay();
}

void CSound::SetFadeInOnPlay() {
  if (!m_isFadeInOnPlay) return;
  if (auto* s = Source()) s->SetVolume(0);
  m_fadeState = AudioFadeType::IN;
}

// Frees the player for its next use. Pending callbacks are dropped without being run.
void CSound::ResetSound() {
  if (auto* s = Source()) {
    s->Stop();
    s->SetClip(nullptr);
    s->SetLoop(false);
    // A fade may have left the source at zero; the next sound must not inherit that.
    s->SetVolume(m_maxVolume);
  }
  m_delayTimer.reset();
  m_isFadeInOnPlay = false;
  m_loopCount = 0;
  m_onDoneFadeOutCallback = nullptr;
  m_onStopCallback = nullptr;
  m_fadeState = AudioFadeType::NONE;
  if (gameObject()) gameObject()->SetActive(false);
}

// ---- BgmManager

float BgmManager::Volume() const { return m_sourceSound ? m_sourceSound->Volume() : 0.f; }

void BgmManager::SetVolume(float volume) {
  if (m_sourceSound) m_sourceSound->SetVolume(volume);
}

void BgmManager::InitAudioManager() { m_audioClips = platform::AudioClip::LoadFolderByName(m_path); }

void BgmManager::OnChangeScene(int level) {
  // Entering the level already current leaves its music running without a restart, and so does a
  // level with no tracks.
  if (!IsLevel(level) || level == m_bgmIndex) return;
  m_isMute = false;
  m_bgmIndex = level;
  m_bgmCount = 0;
  Play(m_bgms[static_cast<size_t>(level)].m_bgmLevels.front());
}

void BgmManager::Play(int indexBGM) {
  // The current level and track position stay unchanged, so once this track ends UpdateAudio goes
  // on with the current level's list.
  if (IsLevel(indexBGM)) Play(m_bgms[static_cast<size_t>(indexBGM)].m_bgmLevels.front());
}

void BgmManager::Play(const BgmLevelData& bgmData) {
  auto it = m_audioClips.find(bgmData.m_name);
  CSound* player = m_sourceSound.get();
  if (it == m_audioClips.end() || !player) return;
  platform::AudioClipRef clip = it->second;
  if (player->IsPlaying() && player->Volume() > 0) {
    // The new track starts on the step that reaches silence; a later request replaces it.
    platform::Ref<CSound> ref(player);
    // The lambda copies the track data, since it runs on a later step, and the reference is tested
    // in case the player is gone by then. At speed 1 a fade from full volume lasts a second.
    player->StopFadeSound(1.f, [ref, clip, bgmData] {
      if (ref) ref->PlaySound(clip, bgmData.m_loopCount, bgmData.m_isFadeOnStart, 0, bgmData.m_fadeSpeed);
    });
    return;
  }
  player->PlaySound(clip, bgmData.m_loopCount, bgmData.m_isFadeOnStart, 0, bgmData.m_fadeSpeed);
}

void BgmManager::UpdateAudio(float dt) {
  if (!IsLevel(m_bgmIndex) || !m_sourceSound) return;
  CSound* player = m_sourceSound.get();
  // An inactive player means the track has finished, unless the music was stopped on purpose.
  if (player->gameObject()->activeSelf() || m_isMute) {
    player->UpdateSound(dt);
    return;
  }
  auto& list = m_bgms[static_cast<size_t>(m_bgmIndex)].m_bgmLevels;
  // Wraps round at the end: with three tracks, position 2 is followed by 0.
  m_bgmCount = (m_bgmCount + 1) % static_cast<int>(list.size());
  // Must be activated again, because UpdateSound ignores an inactive player and the track would
  // not start.
  player->gameObject()->SetActive(true);
  Play(list[static_cast<size_t>(m_bgmCount)]);
}

void BgmManager::Fade(AudioFadeType fadeType, float fadeSpeed) {
  if (m_sourceSound) m_sourceSound->FadeSound(fadeType, fadeSpeed);
}

void BgmManager::Stop() {
  // Without the flag, UpdateAudio would take the freed player for a finished track and start the
  // next one.
  m_isMute = true;
  if (m_sourceSound) m_sourceSound->ResetSound();
}

void BgmManager::Resume() {
  m_isMute = false;
  if (!IsLevel(m_bgmIndex) || !m_sourceSound) return;
  m_sourceSound->gameObject()->SetActive(true);
  auto& list = m_bgms[static_cast<size_t>(m_bgmIndex)].m_bgmLevels;
  // Makes a new play request for the current track, with its full play count.
  Play(list[static_cast<size_t>(m_bgmCount) % list.size()]);
}

// ---- SfxManager

void SfxManager::SetVolume(float volume) {
  m_volume = std::clamp(volume, 0.f, 1.f);
  for (auto& s : m_sources)
    if (s) s->SetVolume(m_volume);
}

void SfxManager::InitAudioManager() {
  m_audioClips = platform::AudioClip::LoadFolderByName(m_path);
  // Makes the players free to begin with, whatever state they were authored in.
  for (auto& s : m_sources)
    if (s) s->gameObject()->SetActive(false);
}

void SfxManager::UpdateAudio(float dt) {
  for (size_t i = 0; i < m_sources.size(); ++i)
    if (auto* s = m_sources[i].get()) s->UpdateSound(dt);
}

// Activating the player claims it, so a second request in the same frame gets another. Null means
// all are busy, and PlaySound then drops the effect.
CSound* SfxManager::GetAvailableSound() {
  for (auto& s : m_sources)
    if (s && !s->gameObject()->activeSelf()) {
      s->gameObject()->SetActive(true);
      return s.get();
    }
  return nullptr;
}

void SfxManager::PlaySound(const std::string& audioClipName, int loopCount, float delay, bool isFade, AudioCallback onStopCallback) {
  auto it = m_audioClips.find(audioClipName);
  // Checked before a player is claimed, so an unknown name does not occupy one.
  if (it == m_audioClips.end()) return;
  CSound* player = GetAvailableSound();
  if (!player) return;
  player->PlaySound(it->second, loopCount, isFade, delay, 0.5f, std::move(onStopCallback));
}

void SfxManager::PlaySound(const SfxData& d) {
  if (d.m_sfxName.empty()) return;
  if (d.m_shouldStop) {
    StopAudioByName(d.m_sfxName, d.m_delay > 0, d.m_delay);
    return;
  }
  if (d.m_shouldUnique && IsSoundPlaying(d.m_sfxName)) return;
  // Turns repeats into plays: 0 becomes 1, 2 becomes 3, and any negative value becomes -1 for
  // endless.
  PlaySound(d.m_sfxName, d.m_loopCount < 0 ? -1 : d.m_loopCount + 1, d.m_delay, d.m_isFadeOnPlay);
}

void SfxManager::PlaySound(const std::vector<SfxData>& sfxData) {
  for (auto& d : sfxData) PlaySound(d);
}

void SfxManager::StopAllAudio() {
  for (auto& s : m_sources)
    if (s) s->ResetSound();
}

// Acts on every player holding the clip, not just the first.
void SfxManager::StopAudioByName(const std::string& audioClipName, bool isFade, float delay) {
  for (auto& s : m_sources) {
    if (!s || s->GetAudioName() != audioClipName) continue;
    if (isFade) {
      platform::Ref<CSound> ref(s.get());
      s->StopFadeSound(delay, [ref] {
        if (ref) ref->ResetSound();
      });
    } else {
      s->ResetSound();
    }
  }
}

bool SfxManager::IsSoundPlaying(const std::string& audioClipName) const {
  return std::any_of(m_sources.begin(), m_sources.end(),
                     [&](const platform::Ref<CSound>& s) { return s && s->IsPlaying() && s->GetAudioName() == audioClipName; });
}

// ---- AudioSystem

void AudioSystem::InitSystem(Core::BrindleEngine*) {
  // Cleared so that a second call does not list a manager twice.
  m_audioManagers.clear();
  for (auto* m : gameObject()->GetComponentsInChildren<IAudioManager>(true)) {
    // The interface is not itself a platform object, so a cross-cast is needed to reach the token
    // that tells whether the manager still lives.
    auto* o = dynamic_cast<platform::Object*>(m);
    m_audioManagers.push_back({m, o ? o->LifeToken() : nullptr});
  }
  for (size_t i = 0; i < m_audioManagers.size(); ++i)
    if (auto* m = m_audioManagers[i].get()) m->InitAudioManager();
}

void AudioSystem::UpdateSystem(float dt) {
  // A destroyed manager yields null here and is skipped.
  for (size_t i = 0; i < m_audioManagers.size(); ++i)
    if (auto* m = m_audioManagers[i].get()) m->UpdateAudio(dt);
}

void AudioSystem::OnChangeScene(int index) {
  for (size_t i = 0; i < m_audioManagers.size(); ++i)
    if (auto* m = m_audioManagers[i].get()) m->OnChangeScene(index);
}

PLATFORM_REGISTER_TYPE(CSound, "CSound");
PLATFORM_REGISTER_TYPE(BgmManager, "BgmManager");
PLATFORM_REGISTER_TYPE(SfxManager, "SfxManager");
PLATFORM_REGISTER_TYPE(AudioSystem, "AudioSystem");

}  // namespace Brindle::Audio
