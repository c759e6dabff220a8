/*
 * Runs scene composites that play or stop particle effects and set the weather, reaching both
 * through the gameplay hub. Events from the parent container lead to PlayParticle, which checks
 * the play-once and wait flags and then acts at once or after a delay. The two variants replace
 * the event handler but share that play path. The flags are saved with the record, so they hold
 * across a reload. The weather composite takes no events and acts when its record is restored.
 */
#include "game/scene/ambient/effect_composites.h"

#include "game/play/gameplay_hub.h"
#include "game/scene/ambient/sound_composites.h"
#include "platform/core/methods.h"

PLATFORM_REGISTER(ParticleTrigger);
PLATFORM_REGISTER(OnSolvedTriggerParticle);
PLATFORM_REGISTER(OnUnsolvedTriggerParticle);
PLATFORM_REGISTER(Fxable);
PLATFORM_METHOD(ParticleTrigger, PlayParticle);
PLATFORM_METHOD(ParticleTrigger, StopParticle);
PLATFORM_METHOD(Fxable, PlayFX);

namespace {
// Null when there is no hub, so callers test the result and skip the effect.
IParticleEffects* Particles() {
  auto* ctl = GameplayHub::Instance;
  return ctl ? ctl->particleCollection() : nullptr;
}
}  // namespace

// ---- ParticleTrigger ------------------------------------------------------------------------

void ParticleTrigger::reflect(platform::Reflector& r) {
  r.field("_particleType", _particleType);
  r.field("_delay", _delay);
  r.field("_playOnlyOnce", _playOnlyOnce);
  r.field("_hasBeenPlayed", _hasBeenPlayed);
  r.field("_needAnotherTrigger", _needAnotherTrigger);
  r.field("_setPos", _setPos);
  r.field("_newPosition", _newPosition);
}

void ParticleTrigger::PlayParticle() {
  if (_needAnotherTrigger || (_playOnlyOnce && _hasBeenPlayed)) return;
  // Marked when the play is accepted, not when the effect appears: with a delay of 2, a second
  // event one second later is already refused for a play-once trigger.
  _hasBeenPlayed = true;
  platform::Ref<ParticleTrigger> self(this);
  // The delayed step acts on the trigger as it then is: a trigger reset meanwhile plays nothing.
  RunAmbientStepAfterDelay(this, _delay, [self] {
    if (!self) return;
    auto* particles = Particles();
    if (!particles) return;
    // The position must be set before the play call below. Only x and y are used, though z is
    // saved and restored too.
    if (self->_setPos) particles->SetPos(self->_particleType, {self->_newPosition.x, self->_newPosition.y});
    particles->PlayParticle(self->_particleType);
  });
}

void ParticleTrigger::StopParticle() {
  if (auto* particles = Particles()) particles->StopParticle(_particleType);
}

void ParticleTrigger::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (!IsParentContainer(sender)) return;
  switch (cEv) {
    case ComponentEvent::TRIGGER_PARTICLE:
      // Cleared first, because PlayParticle returns at once while the flag is set.
      _needAnotherTrigger = false;
      PlayParticle();
      break;
    case ComponentEvent::TO_ACTIVATE: PlayParticle(); break;
    case ComponentEvent::DEACTIVATE_PARTICLE:
      // For good: the flag is saved, so the effect does not come back with the scene.
      _playOnlyOnce = true;
      StopParticle();
      break;
    case ComponentEvent::TO_DEACTIVATE: StopParticle(); break;
    default: break;
  }
}

void ParticleTrigger::Reset() {
  Composite::Reset();
  _particleType = ParticleType::NONE;
  _delay = 0;
  _playOnlyOnce = false;
  _hasBeenPlayed = false;
  _needAnotherTrigger = false;
  _setPos = false;
  _newPosition = {0, 0, 0};
}

void ParticleTrigger::Save(ParticleTriggerXmlData& rec) const {
  rec._particleType = _particleType;
  rec._delay = _delay;
  rec._playOnlyOnce = _playOnlyOnce;
  rec._hasBeenPlayed = _hasBeenPlayed;
  rec._needAnotherTrigger = _needAnotherTrigger;
  rec._setPos = _setPos;
  rec._posX = _newPosition.x;
  rec._posY = _newPosition.y;
  rec._posZ = _newPosition.z;
}

void ParticleTrigger::Restore(const ParticleTriggerXmlData& d) {
  _particleType = d._particleType;
  _delay = d._delay;
  _playOnlyOnce = d._playOnlyOnce;
  _hasBeenPlayed = d._hasBeenPlayed;
  _needAnotherTrigger = d._needAnotherTrigger;
  _setPos = d._setPos;
  _newPosition = {d._posX, d._posY, d._posZ};
}

void OnSolvedTriggerParticle::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  // The base handler is not called, so TRIGGER_PARTICLE does not clear _needAnotherTrigger here.
  if (!IsParentContainer(sender)) return;
  if (cEv == ComponentEvent::CORRECT_REQUIRE_INVENTORY || cEv == ComponentEvent::PUZZLE_SOLVED) PlayParticle();
}

void OnUnsolvedTriggerParticle::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender) && cEv == ComponentEvent::PUZZLE_UNSOLVED) PlayParticle();
}

// ---- Fxable ---------------------------------------------------------------------------------

void Fxable::Reset() {
  // Only the composite's own state is cleared; the weather manager is not told.
  Composite::Reset();
  _fxType = FXType::NONE;
}

void Fxable::Save(FxableXmlData& rec) const {
  rec._fxType = _fxType;
}

void Fxable::Restore(const FxableXmlData& d) {
  _fxType = d._fxType;
  // Applied only after the type is copied, since PlayFX reads _fxType.
  PlayFX();
}

void Fxable::PlayFX() {
  auto* ctl = GameplayHub::Instance;
  if (auto* fx = ctl ? ctl->GetFXManager() : nullptr) fx->SetWeatherType(_fxType);
}
