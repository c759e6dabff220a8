#pragma once
// The game's music and sound effects: sound players, the music manager that follows the build
// index of each loaded scene, and the effect manager with its fixed pool of players. Both
// managers are single instances that survive scene loads.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/media/audio.h"

PLATFORM_ENUM(FadeType, IN, OUT, NONE)

// Plays one clip a number of times (or for ever) on its audio source, fading the volume in or
// out at a given speed. A player is free while its object is inactive and busy while active.
class BaseSound : public platform::Component {
 public:
  using Callback = std::function<void()>;

  platform::Ref<platform::AudioSource> _audioSource;
  // Plays still to start: a positive count drops at each (re)start, 0 ends the sound when the
  // clip stops, a negative count repeats for ever.
  int _loopCount = 0;
  float _fadeSpeed = 0;  // volume units per second
  FadeType _fadeState = FadeType::NONE;
  float _maxVolume = 1;  // the channel volume: fades in rise to it, a reset restores it
  bool _isFadeInOnPlay = false;
  bool _heardOnce = false;  // an endless loop has started once since PlaySound
  Callback _onDoneFadeOutCallback;
  Callback _onStopCallback;

  // Loads the clip and its settings; the next step starts it.
  void PlaySound(platform::AudioClipRef audioClip, int loopCount, bool isFadeInOnPlay, float fadeSpeed,
                 Callback onStopCallback = nullptr);
  void SetVolume(float volume);  // sets the channel volume and the current one
  float GetVolume() const;
  void FadeSound(FadeType fadeType, float fadeSpeed);
  // Fades out and runs the callback once silent. A speed of 0 or less silences at once.
  void StopFadeSound(float fadeSpeed, Callback onFadeOutCallback);
  void StopSoundImmediate() { ResetSound(); }
  // Stops and clears everything (callbacks are dropped, not run) and frees the player.
  void ResetSound();
  void ReplaySound();
  void SetFadeInOnPlay();
  bool IsPlaying() const;
  std::string GetAudioName() const;  // "" without a clip
  FadeType GetFadeState() const { return _fadeState; }
  void UpdateSound(float dt);

  void reflect(platform::Reflector& r) override;

 protected:
  void Awake() override;
  void Update(float dt) override { UpdateSound(dt); }
};

class GameData;

// Music by level (the build index of the loaded scene), with fades between levels.
class BGMManager : public platform::Component {
 public:
  struct BGMLevelData {
    std::string _name;
    int _loopCount = -1;
    bool _isFadeOnStart = false;
    float _fadeSpeed = 1;
  };
  static constexpr const char* BGM_FOLDER = "Sounds/BGM";

  static inline BGMManager* Instance = nullptr;

  platform::Ref<BaseSound> _curBGMSound;
  std::map<std::string, platform::AudioClipRef> _audioClips;
  std::vector<std::vector<BGMLevelData>> _bgms;
  int _bgmIndex = -1;
  int _bgmCount = 0;
  bool _hasInitialized = false;
  bool _isMute = false;

  BGMManager();
  ~BGMManager() override;

  void InitBGM(float volume);
  // Stores the volume in the settings record (saving is the caller's business) and applies it.
  void SetBGMVolume(float volume);
  void PlayBGMByLevel(int level);
  void PlayBGM(const BGMLevelData& bgmData);
  void FadeBGM(FadeType fadeType, float fadeSpeed);
  // Silences the music at once until a scene of another level is loaded.
  void StopBGM();

  void reflect(platform::Reflector& r) override;

 protected:
  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void PlayOnPlayer(const BGMLevelData& bgmData);
  void Unregister();
  int _startHook = 0;
};

// Sound effects by clip name on a fixed pool of players; a request finding no free player is
// dropped.
class SFXManager : public platform::Component {
 public:
  static constexpr const char* FX_FOLDER = "Sounds/FX";
  static constexpr float FADE_IN_SPEED = 0.5f;

  static inline SFXManager* Instance = nullptr;

  std::vector<platform::Ref<BaseSound>> _soundFXs;
  std::map<std::string, platform::AudioClipRef> _audioClips;
  bool _hasInitialized = false;

  ~SFXManager() override;

  void InitSFX(float volume);
  // Stores the volume in the settings record (saving is the caller's business) and applies it.
  void SetFXVolume(float volume);
  // The first free player in pool order, made busy; null when all are busy.
  BaseSound* GetAvailableSound();
  // False when nothing started (unknown clip, no free player); the callback is then dropped.
  bool PlaySound(const std::string& audioClipName, int loopCount, bool isFade, BaseSound::Callback onStopCallback);
  void StopAllAudio();
  // `delay` is the fade-out speed in volume units per second.
  void StopAudioByName(const std::string& audioClipName, bool isFade, float delay);
  // True while a player is busy with a clip of that name (starting, playing, looping or fading).
  bool IsSoundPlaying(const std::string& audioClipName) const;

  // Heard for every effect that starts, with its clip name (the story line's subtitles). The
  // listener lives until `owner` is destroyed.
  using PlayListener = std::function<void(const std::string& audioClipName)>;
  static void AddPlayListener(PlayListener fn, platform::Object* owner);
  // The subtitle text id of a clip: "sfx_" and the clip name without a trailing "_<number>" (the
  // notes of one instrument share their line: "piano_3" is "sfx_piano").
  static std::string SubtitleTextId(const std::string& audioClipName);

  void reflect(platform::Reflector& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static std::vector<std::pair<PlayListener, platform::Ref<platform::Object>>>& PlayListeners();
  void Unregister();
  int _startHook = 0;
};

// An effect request as scene objects make it: ignored when the name is empty, when it is
// play-once and has played, or when it is exclusive and that effect is playing. Pausing the
// music fades it out until the effect ends.
struct SoundRequest {
  std::string _soundName;
  int _loopCount = 1;
  bool _isFadeOnPlay = false;
  bool _playOnceOnly = false;
  bool _isExclusive = false;
  bool _pauseBgmOnPlay = false;
  bool _hasPlayed = false;

  // True when the request went to the effect manager (which may still drop it).
  bool PlaySound();
};
