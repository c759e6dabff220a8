#include <algorithm>

#include "game/audio/game_audio.h"
#include "platform/core/log.h"

PLATFORM_REGISTER(BaseSound);

void BaseSound::reflect(platform::Reflector& r) { r.field("_audioSource", _audioSource); }

void BaseSound::Awake() {
  if (!_audioSource) platform::Log::Error("BaseSound '" + gameObject()->name() + "' has no audio source");
}

void BaseSound::PlaySound(platform::AudioClipRef audioClip, int loopCount, bool isFadeInOnPlay, float fadeSpeed,
                          Callback onStopCallback) {
  // A new clip stops the one that was playing; the next step starts it.
  if (_audioSource) _audioSource->SetClip(std::move(audioClip));
  _loopCount = loopCount;
  _isFadeInOnPlay = isFadeInOnPlay;
  _heardOnce = false;
  _fadeSpeed = fadeSpeed;
  if (onStopCallback) _onStopCallback = std::move(onStopCallback);
  if (_isFadeInOnPlay) {
    if (_audioSource) _audioSource->SetVolume(0);
    _fadeState = FadeType::IN;
  }
}

void BaseSound::SetVolume(float volume) {
  _maxVolume = std::clamp(volume, 0.f, 1.f);
  if (_audioSource) _audioSource->SetVolume(_maxVolume);
}

float BaseSound::GetVolume() const { return _audioSource ? _audioSource->volume() : 0.f; }

void BaseSound::FadeSound(FadeType fadeType, float fadeSpeed) {
  _fadeState = fadeType;
  _fadeSpeed = fadeSpeed;
}

void BaseSound::StopFadeSound(float fadeSpeed, Callback onFadeOutCallback) {
  FadeSound(FadeType::OUT, fadeSpeed);
  _onDoneFadeOutCallback = std::move(onFadeOutCallback);
  // A fade that never moves would keep the player busy for ever.
  if (fadeSpeed <= 0 && _audioSource) _audioSource->SetVolume(0);
}

void BaseSound::ResetSound() {
  if (_audioSource) {
    _audioSource->SetClip(nullptr);
    _audioSource->SetLoop(false);
    _audioSource->SetVolume(_maxVolume);
  }
  _isFadeInOnPlay = false;
  _heardOnce = false;
  _loopCount = 0;
  _onDoneFadeOutCallback = nullptr;
  _onStopCallback = nullptr;
  _fadeState = FadeType::NONE;
  if (gameObject()) gameObject()->SetActive(false);
}

void BaseSound::ReplaySound() {
  if (_audioSource) {
    // An endless sound loops in the mixer: restarting it from here would leave a frame of
    // silence at every seam.
    _audioSource->SetLoop(_loopCount < 0);
    _audioSource->Play();
  }
  SetFadeInOnPlay();
}

void BaseSound::SetFadeInOnPlay() {
  if (!_isFadeInOnPlay) return;
  if (_audioSource) _audioSource->SetVolume(0);
  _fadeState = FadeType::IN;
}

bool BaseSound::IsPlaying() const { return _audioSource && _audioSource->isPlaying(); }

std::string BaseSound::GetAudioName() const {
  if (!_audioSource || !_audioSource->clip()) return "";
  return _audioSource->clip()->name();
}

void BaseSound::UpdateSound(float dt) {
  float volume = GetVolume();
  if (_fadeState == FadeType::IN) {
    if (volume < _maxVolume) {
      // Stops at the channel volume: a fade-in never ends louder than the setting.
      if (_audioSource) _audioSource->SetVolume(std::min(volume + _fadeSpeed * dt, _maxVolume));
    } else {
      _fadeState = FadeType::NONE;
    }
  } else if (_fadeState == FadeType::OUT) {
    if (volume > 0) {
      if (_audioSource) _audioSource->SetVolume(std::max(volume - _fadeSpeed * dt, 0.f));
    } else {
      _fadeState = FadeType::NONE;
      if (_onDoneFadeOutCallback) {
        auto done = std::move(_onDoneFadeOutCallback);
        _onDoneFadeOutCallback = nullptr;
        done();
      }
    }
  }

  if (IsPlaying()) return;

  if (_loopCount > 0) {
    // A sound being faded out is not started again, whatever its count: the fade-in of a
    // restart would undo the stop.
    if (_fadeState == FadeType::OUT) return;
    --_loopCount;
    ReplaySound();
  } else if (_loopCount == 0) {
    if (_onStopCallback) {
      auto stopped = std::move(_onStopCallback);
      _onStopCallback = nullptr;
      stopped();
    }
    ResetSound();
  } else if (_fadeState != FadeType::OUT) {
    // An endless loop is started once and fades in once; the mixer repeats it. It only stops
    // by itself when the device lost it, and is then picked up again without a new fade-in.
    bool first = !_heardOnce;
    _heardOnce = true;
    if (first) ReplaySound();
    else if (_audioSource) _audioSource->Play();
  }
}
