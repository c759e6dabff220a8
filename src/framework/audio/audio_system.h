/*
 * Carries a sound request from game code to a platform AudioSource. A caller gets a manager from
 * AudioSystem, the manager chooses a CSound, and that player drives its source step by step. The
 * fields listed in the reflect methods are the authored setup, while the private members hold
 * running state. GetManager finds nothing until InitSystem has filled the list, and it returns a
 * plain pointer that does not keep the manager alive.
 */
#pragma once
// The framework's audio system: an engine system hosting a music manager and an effect manager,
// both playing through CSound players (one clip at a time, counted plays, fades, start delays).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/chrono/time_data.h"
#include "framework/core/engine.h"
#include "platform/media/audio.h"

namespace Brindle::Audio {

// IN raises the volume to the player's maximum, OUT lowers it to zero.
PLATFORM_ENUM(AudioFadeType, IN, OUT, NONE)

using AudioCallback = std::function<void()>;

// A player: free while its object is inactive, busy while active.
class CSound : public platform::Component {
 public:
  // loopCount: plays to start (N > 0), 0 ends at once, negative for ever. The clip starts on a
  // later step, once the delay has passed.
  void PlaySound(platform::AudioClipRef audioClip, int loopCount, bool isFadeInOnPlay, float delay, float fadeSpeed,
                 AudioCallback onStopCallback = {});
  void UpdateSound(float dt);
  float Volume() const;
  void SetVolume(float volume);
  void StopSoundImmediate() { ResetSound(); }
  void StopFadeSound(float fadeSpeed, AudioCallback onFadeOutCallback);
  // Sets direction and speed only. A callback left by StopFadeSound stays pending and runs when a
  // fade-out reaches zero.
  void FadeSound(AudioFadeType fadeType, float fadeSpeed);
  bool IsPlaying() const;
  std::string GetAudioName() const;
  void ReplaySound();
  void SetFadeInOnPlay();
  void ResetSound();
  AudioFadeType GetFadeState() const { return m_fadeState; }
  // True from PlaySound until the update that finds the delay over.
  bool IsWaiting() const { return m_delayTimer.has_value(); }
  int LoopCount() const { return m_loopCount; }

  void reflect(platform::Reflector& r) override {
    r.field("m_audioSource", m_audioSource);
    r.field("m_maxVolume", m_maxVolume);
  }
  platform::Ref<platform::AudioSource> m_audioSource;  // none: the one on this object
  // Fades leave this alone, so ResetSound can restore the volume from it.
  float m_maxVolume = 1;

 protected:
  void Awake() override;

 private:
  platform::AudioSource* Source() const;
  std::optional<Chrono::Timer> m_delayTimer;
  // Plays still to start. ReplaySound runs after the countdown, so a counted sound never looks
  // negative, which is the mark of an endless one.
  int m_loopCount = 0;
  // Volume units per second, for both directions.
  float m_fadeSpeed = 0;
  AudioFadeType m_fadeState = AudioFadeType::NONE;
  // Stays set through the repeats until ResetSound clears it.
  bool m_isFadeInOnPlay = false;
  AudioCallback m_onDoneFadeOutCallback;
  AudioCallback m_onStopCallback;
};

// One music track. The count goes to CSound unchanged, so 2 means two plays, without the extra one
// SfxData adds. The default of -1 never ends, so the level's list does not advance past such a
// track by itself.
struct BgmLevelData {
  std::string m_name;
  int m_loopCount = -1;
  bool m_isFadeOnStart = false;
  float m_fadeSpeed = 1;
  void reflect(platform::Reflector& r) {
    r.field("m_name", m_name);
    r.field("m_loopCount", m_loopCount);
    r.field("m_isFadeOnStart", m_isFadeOnStart);
    r.field("m_fadeSpeed", m_fadeSpeed);
  }
};

// The tracks of one level, played in order and then from the first again.
struct BgmLevelsData {
  std::vector<BgmLevelData> m_bgmLevels;
  void reflect(platform::Reflector& r) { r.field("m_bgmLevels", m_bgmLevels); }
};

struct SfxData {
  std::string m_sfxName;
  int m_loopCount = 0;      // repeats after the first play; negative: for ever
  bool m_isFadeOnPlay = false;
  float m_delay = 0;        // seconds before it starts; for a stop, the fade-out speed
  bool m_shouldUnique = false;
  bool m_shouldStop = false;
  SfxData() = default;
  explicit SfxData(std::string name) : m_sfxName(std::move(name)) {}
  void reflect(platform::Reflector& r) {
    r.field("m_sfxName", m_sfxName);
    r.field("m_loopCount", m_loopCount);
    r.field("m_isFadeOnPlay", m_isFadeOnPlay);
    r.field("m_delay", m_delay);
    r.field("m_shouldUnique", m_shouldUnique);
    r.field("m_shouldStop", m_shouldStop);
  }
};

// An implementer must also be a component at or below the AudioSystem's object, since InitSystem
// finds managers by a component search.
class IAudioManager {
 public:
  virtual ~IAudioManager() = default;
  virtual float Volume() const = 0;
  virtual void SetVolume(float volume) = 0;
  virtual void InitAudioManager() = 0;
  virtual void OnChangeScene(int idx) = 0;
  virtual void UpdateAudio(float dt) = 0;
};

class BgmManager : public platform::Component, public IAudioManager {
 public:
  float Volume() const override;
  void SetVolume(float volume) override;
  void InitAudioManager() override;
  void OnChangeScene(int level) override;
  void UpdateAudio(float dt) override;

  void Play(int indexBGM);
  void Play(const BgmLevelData& bgmData);
  void Fade(AudioFadeType fadeType, float fadeSpeed);
  void Stop();
  void Resume();
  int BgmIndex() const { return m_bgmIndex; }
  int BgmCount() const { return m_bgmCount; }
  bool IsMute() const { return m_isMute; }

  void reflect(platform::Reflector& r) override {
    r.field("m_sourceSound", m_sourceSound);
    r.field("m_bgms", m_bgms);
    r.field("m_path", m_path);
  }
  platform::Ref<CSound> m_sourceSound;
  // Indexed by the scene number given to OnChangeScene. A scene without music needs an empty entry
  // to keep later ones in place.
  std::vector<BgmLevelsData> m_bgms;
  std::string m_path = "Sounds/BGM";

 private:
  // Guards each list access: a true result means front() exists and the list size can be used as a
  // divisor.
  bool IsLevel(int i) const { return i >= 0 && i < static_cast<int>(m_bgms.size()) && !m_bgms[static_cast<size_t>(i)].m_bgmLevels.empty(); }
  std::map<std::string, platform::AudioClipRef> m_audioClips;
  // Stays -1 until the first scene with tracks, and UpdateAudio does nothing before that.
  int m_bgmIndex = -1;
  int m_bgmCount = 0;
  // Set by Stop; cleared by Resume or by a change to another level with tracks.
  bool m_isMute = false;
};

class SfxManager : public platform::Component, public IAudioManager {
 public:
  // Returns the stored setting, because single players may be in mid-fade. BgmManager reports its
  // source's momentary volume instead.
  float Volume() const override { return m_volume; }
  void SetVolume(float volume) override;
  void InitAudioManager() override;
  void OnChangeScene(int) override {}
  void UpdateAudio(float dt) override;

  void PlaySound(const std::string& audioClipName, int loopCount, float delay, bool isFade, AudioCallback onStopCallback = {});
  void PlaySound(const SfxData& sfxData);
  void PlaySound(const std::vector<SfxData>& sfxData);
  void StopAllAudio();
  // The third argument is a fade speed, in volume units per second.
  void StopAudioByName(const std::string& audioClipName, bool isFade, float delay);
  bool IsSoundPlaying(const std::string& audioClipName) const;
  CSound* GetAvailableSound();

  void reflect(platform::Reflector& r) override {
    r.field("m_sources", m_sources);
    r.field("m_path", m_path);
  }
  // The pool of players; its size limits how many effects can sound at once.
  std::vector<platform::Ref<CSound>> m_sources;
  std::string m_path = "Sounds/FX";

 private:
  std::map<std::string, platform::AudioClipRef> m_audioClips;
  float m_volume = 1;
};

class AudioSystem : public platform::Component, public Core::ISystem {
 public:
  void InitSystem(Core::BrindleEngine* gameEngine) override;
  void StartSystem(Core::BrindleEngine*) override {}
  void UpdateSystem(float dt) override;
  void OnChangeScene(int index) override;

  // Returns the first living manager that is a T or derives from it, otherwise null.
  template <class T>
  T* GetManager() const {
    for (auto& m : m_audioManagers)
      if (auto* live = m.get())
        if (auto* t = dynamic_cast<T*>(live)) return t;
    return nullptr;
  }

 private:
  // Pairs a plain pointer with its object's life token, which must be checked before the pointer
  // is used. A manager with no token counts as living.
  struct ManagerRef {
    IAudioManager* m = nullptr;
    std::shared_ptr<bool> life;
    IAudioManager* get() const { return (!life || *life) ? m : nullptr; }
  };
  std::vector<ManagerRef> m_audioManagers;
};

}  // namespace Brindle::Audio
