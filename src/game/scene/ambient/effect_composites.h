#pragma once
// Particle triggers and the weather composite: they drive the gameplay controller's particle
// collection and weather manager.
#include "game/scene/containers.h"
#include "platform/core/math.h"

// Starts and stops one of the scene's particle effects.
class ParticleTrigger : public SavingComposite<ParticleTriggerXmlData> {
 public:
  ParticleType _particleType = ParticleType::NONE;
  float _delay = 0;
  bool _playOnlyOnce = false;
  bool _hasBeenPlayed = false;
  // Silent on activation until another container sends TRIGGER_PARTICLE; the cleared flag is saved.
  bool _needAnotherTrigger = false;
  bool _setPos = false;
  platform::Vec3 _newPosition;

  void reflect(platform::Reflector& r) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

  void PlayParticle();
  void StopParticle();

 protected:
  void Save(ParticleTriggerXmlData& rec) const override;
  void Restore(const ParticleTriggerXmlData& rec) override;
};

// Plays on its container's solve or correct item only; no play on activation, no stop on leaving.
class OnSolvedTriggerParticle : public ParticleTrigger {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Plays when its container is tapped with no item selected.
class OnUnsolvedTriggerParticle : public ParticleTrigger {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Sets the scene's weather preset when its record is applied; reacts to no event.
class Fxable : public SavingComposite<FxableXmlData> {
 public:
  FXType _fxType = FXType::NONE;

  void reflect(platform::Reflector& r) override { r.field("_fxType", _fxType); }
  void Reset() override;
  void PlayFX();

 protected:
  void Save(FxableXmlData& rec) const override;
  void Restore(const FxableXmlData& rec) override;
};
