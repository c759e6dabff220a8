// Audio sources, the audio system and the null backend.
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/audio.h"
#include "platform/media/audio_sdl.h"
#include "platform/core/engine_service.h"

namespace platform {

namespace {

AudioBackendKind g_preferred = AudioBackendKind::Auto;

// Makes no sound; a voice plays for its clip's length of game time (a looped one until stopped).
// A voice started in a frame is not advanced by that frame's step, so it reports playing from the
// moment it starts until exactly `length` seconds of game time later.
class NullBackend final : public AudioBackend {
 public:
  AudioBackendKind kind() const override { return AudioBackendKind::Null; }
  int Start(const AudioClip& clip, float, bool loop) override {
    if (clip.length() <= 0) return 0;
    int id = nextId_++;
    voices_[id] = Voice{clip.length(), 0, Engine::TryGet() ? Engine::TryGet()->frameCount() : 0, loop};
    return id;
  }
  void Stop(int voice) override { voices_.erase(voice); }
  void StopAll() override { voices_.clear(); }
  bool IsPlaying(int voice) const override { return voices_.count(voice) != 0; }
  void SetVolume(int, float) override {}
  void Step(float dt, int frame) override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& v = it->second;
      if (frame != v.startFrame) v.elapsed += dt;
      // The tolerance absorbs float steps (1/60 is not exact); it is far below one frame.
      if (!v.loop && v.elapsed + 1e-6 >= v.length) it = voices_.erase(it);
      else ++it;
    }
  }
  int playingCount() const override { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    double length;
    double elapsed;
    int startFrame;
    bool loop;
  };
  std::unordered_map<int, Voice> voices_;
  int nextId_ = 1;
};

using Service = detail::EngineService<AudioSystem>;

}  // namespace

// ---- AudioSystem -----------------------------------------------------------------------------

AudioSystem::AudioSystem() {
  if (g_preferred != AudioBackendKind::Null) backend_ = OpenSdlAudioBackend(g_preferred == AudioBackendKind::Sdl);
  if (!backend_) backend_ = std::make_unique<NullBackend>();
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Get() { return Service::Require(phase::Audio); }
AudioSystem* AudioSystem::TryGet() { return Service::Find(); }
void AudioSystem::SetPreferredBackend(AudioBackendKind kind) { g_preferred = kind; }
AudioBackendKind AudioSystem::PreferredBackend() { return g_preferred; }

void AudioSystem::Step(float dt) {
  auto* e = Engine::TryGet();
  if (bool suspend = e && e->suspended(); suspend != paused_) {
    paused_ = suspend;
    backend_->SetPaused(suspend);
  }
  backend_->Step(dt, e ? e->frameCount() : 0);
}

// ---- AudioSource -----------------------------------------------------------------------------

void AudioSource::reflect(Reflector& r) {
  r.field("clip", clipPath_);
  r.field("volume", volume_);
  r.field("playOnAwake", playOnAwake_);
  r.field("loop", loop_);
}

void AudioSource::ResolveClip() const {
  if (resolved_) return;
  resolved_ = true;
  if (!clip_ && !clipPath_.empty()) clip_ = AudioClip::Load(clipPath_);  // logs when missing
}

const AudioClipRef& AudioSource::clip() const {
  ResolveClip();
  return clip_;
}

void AudioSource::SetClip(AudioClipRef clip) {
  Stop();
  clip_ = std::move(clip);
  clipPath_ = clip_ ? clip_->path() : std::string();
  resolved_ = true;
}

void AudioSource::SetVolume(float v) {
  volume_ = Clamp01(v);
  if (voice_)
    if (auto* sys = AudioSystem::TryGet()) sys->backend().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  Stop();
  if (!isActiveAndEnabled() || !clip()) return;
  voice_ = AudioSystem::Get().backend().Start(*clip_, volume_, loop_);
}

void AudioSource::Stop() {
  if (!voice_) return;
  if (auto* sys = AudioSystem::TryGet()) sys->backend().Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  if (!voice_) return false;
  auto* sys = AudioSystem::TryGet();
  return sys && sys->backend().IsPlaying(voice_);
}

void AudioSource::Awake() {
  volume_ = Clamp01(volume_);  // content may set any number
  ResolveClip();
  AudioSystem::Get();  // opens the device with the first player, not with its first sound
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

PLATFORM_REGISTER_TYPE(AudioSource, "AudioSource");

}  // namespace platform
