#pragma once
// Audio: clips from resource folders ("Sounds/BGM", "Sounds/FX"), audio sources that play them,
// and the engine's audio system, stepped as phase::Audio.
//
// Two backends play sources: SDL_mixer (one mixer channel per playing source; channels are added
// as needed, at least 32) and a null backend that makes no sound but knows each clip's length
// and reports a source as playing for exactly that long of scaled game time. The null backend is
// used when asked for, when no audio device opens, or when SDL runs its dummy or disk driver.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

// A sound resource: its name (the file's base name, which managers look clips up by), its
// resource path and its length. Decoded sample data belongs to the playing backend.
class AudioClip {
 public:
  // "Sounds/FX/click" finds click.wav or click.ogg under Resources. Null (and one error line) when
  // the file is missing or its header cannot be read. A clip still held from an earlier load of
  // the same unchanged file is handed out again, so every layer that lists a folder shares one
  // read of each file.
  static std::shared_ptr<const AudioClip> Load(std::string_view resourcePath);
  // Every readable clip of a folder, in the folder's sorted order. Unreadable files are skipped
  // with one error line each.
  static std::vector<std::shared_ptr<const AudioClip>> LoadFolder(std::string_view folder);
  // The same, keyed by clip name (exact, case-sensitive).
  static std::map<std::string, std::shared_ptr<const AudioClip>> LoadFolderByName(std::string_view folder);
  // Sound files read by Load so far (the process's count).
  static int fileReads();
  // Reads the length and format of WAV or Ogg (Vorbis, Opus) data from its bytes; null when
  // the data is not a sound this reads. `file` is kept as the clip's file for playback.
  static std::shared_ptr<const AudioClip> FromFileBytes(std::string_view bytes, std::string name, std::string path, std::string file);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }
  float length() const { return length_; }  // seconds
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

 private:
  static std::shared_ptr<const AudioClip> Make(std::string name, std::string path, std::string file, float length,
                                               int frequency, int channels);
  std::string name_, path_, file_;
  float length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

PLATFORM_ENUM(AudioBackendKind, Auto, Sdl, Null)

// Plays one clip at a time, once or looped. A looped clip is repeated by the backend itself,
// sample after sample, so its seam has no gap; it plays until stopped.
// Deactivating its object, disabling it or destroying it stops the sound.
class AudioSource : public Component {
 public:
  const AudioClipRef& clip() const;
  // Assigning a clip stops the one that was playing.
  void SetClip(AudioClipRef clip);
  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1; applies to a playing sound at once
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }  // takes effect at the next Play
  // Starts the clip from its beginning. Nothing plays without a clip or while the source is
  // not active and enabled.
  void Play();
  void Stop();
  bool isPlaying() const;

  void reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ResolveClip() const;
  std::string clipPath_;  // resource path, as content names it
  float volume_ = 1;
  bool playOnAwake_ = false;
  bool loop_ = false;
  mutable AudioClipRef clip_;
  mutable bool resolved_ = false;
  int voice_ = 0;
};

// Interface of a playing device. Voices are ids > 0; 0 is "did not start".
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual AudioBackendKind kind() const = 0;
  // A looped voice repeats its clip without a gap until stopped.
  virtual int Start(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void StopAll() = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void Step(float dt, int frame) = 0;
  virtual int playingCount() const = 0;
  // Holds every playing voice where it is (a voice started meanwhile plays), or lets them go on.
  virtual void SetPaused(bool) {}
};

class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The running engine's audio system (created on first use).
  static AudioSystem& Get();
  static AudioSystem* TryGet();
  // Which backend engines created from now on use; Auto tries SDL_mixer, then falls back to null.
  static void SetPreferredBackend(AudioBackendKind kind);
  static AudioBackendKind PreferredBackend();

  AudioBackendKind backendKind() const { return backend_->kind(); }
  AudioBackend& backend() { return *backend_; }
  int playingCount() const { return backend_->playingCount(); }
  // Stops every playing source (shutdown, tests).
  void StopAll() { backend_->StopAll(); }

  // Pauses the backend while the engine is suspended (its window left), resumes after.
  void Step(float dt);
  bool paused() const { return paused_; }

 private:
  std::unique_ptr<AudioBackend> backend_;
  bool paused_ = false;
};

}  // namespace platform
