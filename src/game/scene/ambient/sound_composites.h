#pragma once
// Sound composites: effects played when a container shows itself, when it is linked from
// elsewhere, or when a puzzle or an item check succeeds or fails; and stoppers that silence an
// effect, every effect of a name, or the music. Playing and stopping go through the game's
// effect and music managers; sounds outlive the composite unless a stop is asked for.
#include <functional>
#include <string>

#include "game/scene/containers.h"

// The settings of a sound composite at one moment. The variants play such a copy after its
// delay, so a later change of the composite (or its reuse from the pool) does not alter a sound
// already on its way.
struct soundData {
  std::string _soundName;
  float _delay = 0;
  bool _playOnAwake = false;
  bool _playOnceOnly = false;
  bool _pauseBgmOnPlay = false;
  bool _isFadeOnPlay = false;
  bool _isFadeOnStop = false;
  int _loopCount = 1;
  bool _stopOnChangeScene = false;
  bool _isExclusive = false;
  bool _hasPlayed = false;

  // Plays `_soundName` under the play-once, exclusive and pause-music rules; true when the
  // request went to the effect manager (which marks it played).
  bool PlaySound();
};

class SoundComposite : public SavingComposite<SoundXmlData> {
 public:
  std::string _soundName;
  float _delay = 0;
  bool _playOnAwake = false;
  bool _playOnceOnly = false;
  bool _pauseBgmOnPlay = false;
  bool _isFadeOnPlay = false;
  bool _isFadeOnStop = false;
  int _loopCount = 1;  // -1 loops until stopped
  bool _stopOnChangeScene = false;
  bool _isExclusive = false;
  bool _hasPlayed = false;  // saved; not set in content

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

  // Plays `soundName` with this composite's settings and marks it played.
  void PlaySound(const std::string& soundName);
  soundData Snapshot() const;

 protected:
  // Plays a snapshot taken now, after its delay. The composite is marked played when the
  // snapshot plays, so play-once variants stay silent on later events and after a reload.
  void PlaySnapshotAfterDelay();
  void Save(SoundXmlData& rec) const override;
  void Restore(const SoundXmlData& rec) override;
};

// Each variant plays on its own events only: no play on activation, no stop on deactivation.
class OnSolvedSound : public SoundComposite {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class OnUnsolvedSound : public SoundComposite {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class OnMultiSolvedSound : public SoundComposite {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// A door sound as the player leaves the scene.
class ToGameSceneSound : public SoundComposite {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Stops every effect of a name; reacts to no event by itself.
class SoundStopper : public SavingComposite<SoundStopperXmlData> {
 public:
  std::string _soundName;
  float _fadeTime = 0;  // fade-out speed handed to the effect manager
  bool _isFadeOnStop = false;

  void reflect(platform::Reflector& r) override;
  void Reset() override;
  void StopSound();

 protected:
  void Save(SoundStopperXmlData& rec) const override;
  void Restore(const SoundStopperXmlData& rec) override;
};

// Stops its sound just before the player leaves the scene.
class ToGameSceneSoundStopper : public SoundStopper {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Fades out every effect of a name when its container shows itself.
class SFXStopper : public SavingComposite<SFXStopperXmlData> {
 public:
  bool _stopSFX = false;
  std::string _sfxName;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void StopSFX();

 protected:
  void Save(SFXStopperXmlData& rec) const override;
  void Restore(const SFXStopperXmlData& rec) override;
};

// Silences the music when its container shows itself.
class BGMStopper : public SavingComposite<BGMStopperXmlData> {
 public:
  bool _stopBGM = false;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  void StopBGM();

 protected:
  void Save(BGMStopperXmlData& rec) const override;
  void Restore(const BGMStopperXmlData& rec) override;
};

// A plain scene component for sounds wired to buttons and triggers in content.
class Soundable : public platform::Component {
 public:
  std::string _soundName;

  void reflect(platform::Reflector& r) override { r.field("_soundName", _soundName); }
  void PlaySound();
  void StopSound();
};

// Runs `step` after `delay` seconds of game time on the gameplay controller (so it survives
// its container leaving), on `owner` when there is no controller, and at once for no delay.
void RunAmbientStepAfterDelay(platform::Component* owner, float delay, std::function<void()> step);
