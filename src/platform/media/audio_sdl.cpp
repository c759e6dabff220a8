// SDL_mixer playback: every playing source holds one mixer channel. Channels are added when
// all are busy, so the effect pool and the music never take each other's channel.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/media/audio_unlock.h"
#include "platform/core/log.h"
#include "platform/media/audio_sdl.h"
#include "platform/media/mixer_api.h"

namespace platform {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

class SdlBackend final : public AudioBackend {
 public:
  explicit SdlBackend(const MixerApi& mix) : mix_(mix), channelVoice_(kInitialChannels, 0) {
    mix_.AllocateChannels(kInitialChannels);
  }
  ~SdlBackend() override {
    mix_.HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
      if (chunk) mix_.FreeChunk(chunk);
    mix_.CloseAudio();
    mix_.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  AudioBackendKind kind() const override { return AudioBackendKind::Sdl; }

  int Start(const AudioClip& clip, float volume, bool loop) override {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return 0;
    // The mixer wraps a looped chunk inside its buffer, so the seam is sample-exact.
    const int loops = loop ? -1 : 0;
    int ch = mix_.PlayChannelTimed(-1, chunk, loops, -1);
    if (ch < 0 && static_cast<int>(channelVoice_.size()) < kMaxChannels) {
      int n = std::min(kMaxChannels, static_cast<int>(channelVoice_.size()) * 2);
      mix_.AllocateChannels(n);
      channelVoice_.resize(static_cast<size_t>(n), 0);
      ch = mix_.PlayChannelTimed(-1, chunk, loops, -1);
    }
    if (ch < 0) {
      if (!warnedFull_) Log::Error("Audio: every mixer channel is busy; a sound was dropped");
      warnedFull_ = true;
      return 0;
    }
    int id = nextId_++;
    channelVoice_[static_cast<size_t>(ch)] = id;
    voiceChannel_[id] = ch;
    mix_.Volume(ch, ToMixVolume(volume));
    return id;
  }

  void Stop(int voice) override {
    int ch = ChannelOf(voice);
    if (ch >= 0) {
      mix_.HaltChannel(ch);
      channelVoice_[static_cast<size_t>(ch)] = 0;
    }
    voiceChannel_.erase(voice);
  }

  void StopAll() override {
    mix_.HaltChannel(-1);
    std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
    voiceChannel_.clear();
  }

  bool IsPlaying(int voice) const override {
    int ch = ChannelOf(voice);
    return ch >= 0 && mix_.Playing(ch);
  }

  void SetVolume(int voice, float volume) override {
    int ch = ChannelOf(voice);
    if (ch >= 0) mix_.Volume(ch, ToMixVolume(volume));
  }

  void SetPaused(bool paused) override {
    if (paused) mix_.Pause(-1);
    else mix_.Resume(-1);
  }
  void Step(float, int) override {
    // Forget voices whose sound ended, so the table does not grow over a long run.
    for (auto it = voiceChannel_.begin(); it != voiceChannel_.end();) {
      if (!IsPlaying(it->first)) it = voiceChannel_.erase(it);
      else ++it;
    }
  }

  int playingCount() const override {
    int n = 0;
    for (auto& [voice, ch] : voiceChannel_) n += IsPlaying(voice) ? 1 : 0;
    return n;
  }

 private:
  static int ToMixVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

  // The voice's channel while the channel still plays for it (it may have been handed on).
  int ChannelOf(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return -1;
    return channelVoice_[static_cast<size_t>(it->second)] == voice ? it->second : -1;
  }

  Mix_Chunk* ChunkOf(const AudioClip& clip) {
    auto it = chunks_.find(clip.file());
    if (it != chunks_.end()) return it->second;
    SDL_RWops* file = SDL_RWFromFile(clip.file().c_str(), "rb");
    Mix_Chunk* chunk = file ? mix_.LoadWAV_RW(file, 1) : nullptr;
    if (!chunk) Log::Error("Audio: cannot decode \"" + clip.file() + "\": " + SDL_GetError());
    chunks_[clip.file()] = chunk;  // a failure is remembered, so it is logged once
    return chunk;
  }

  const MixerApi& mix_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::vector<int> channelVoice_;  // channel -> voice that last started on it
  std::unordered_map<int, int> voiceChannel_;
  int nextId_ = 1;
  bool warnedFull_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudioBackend(bool force) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("Audio: no audio device (") + SDL_GetError() + "); sounds are silent");
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  std::string name = driver ? driver : "";
  if (!force && (name == "dummy" || name == "disk")) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::string why;
  const MixerApi* mix = Mixer(&why);
  if (!mix) {
    Log::Info("Audio: " + why + "; sounds are silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mix->Init(MIX_INIT_OGG);  // without it, Ogg clips fail to decode and say so when played
  if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Info(std::string("Audio: cannot open the audio device (") + SDL_GetError() + "); sounds are silent");
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  UnlockAudioAtFirstTap();
  return std::make_unique<SdlBackend>(*mix);
}

}  // namespace platform
