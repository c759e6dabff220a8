/*
 * Drives the weather and the particle effects. A weather choice is remembered, sets the lightning
 * and is then handed to the weather system; a particle request goes from the collection, which
 * looks the unit up by type, to the unit, which switches its own object on and off. The camera
 * scaler works alone, once, at start.
 */
#include "game/persistence/persisters.h"
#include "game/flow/effects.h"

#include "game/flow/gameplay_controller.h"
#include "game/persistence/game_constant.h"

PLATFORM_REGISTER(FXManager);
PLATFORM_REGISTER(ParticleUnit);
PLATFORM_REGISTER(ParticleCollection);
PLATFORM_REGISTER(ParticleCameraScaler);

void FXManager::reflect(platform::Reflector& r) {
  r.field("_weatherSystem", _weatherSystem);
  r.field("_weatherObject", _weatherObject);
  r.field("_lightningBolt", _lightningBolt);
}

void FXManager::SetActiveWeather(bool isActive) {
  if (auto* w = _weatherObject.get()) w->SetActive(isActive);
}

void FXManager::SetWeatherType(FXType fxType) {
  _currentPlayingFX = fxType;
  auto* bolt = _lightningBolt.get();
  // Hidden first, so a change from a rainy type to one outside the list below leaves no lightning
  // behind.
  if (bolt) bolt->SetActive(false);
  switch (fxType) {
    case FXType::LIGHT_RAIN:
    case FXType::THUNDER_STORM:
    case FXType::PARTLY_CLOUDY:
    case FXType::MOSTLY_CLOUDY:
      // Lightning flashes the whole sky: not for players who asked for calmer motion.
      if (bolt) bolt->SetActive(!OptionsData::Current()._reducedMotion);
      break;
    default: break;
  }
  // NONE is recorded and the bolt hidden, but the weather system is left as it was.
  if (fxType == FXType::NONE) return;
  if (auto* ws = _weatherSystem.get()) {
    // The stored weather numbers are the package's own.
    ws->SetWeatherType(static_cast<platform::WeatherType>(static_cast<int>(fxType)));
    ws->ApplyWeatherImmediately();
  }
}

void FXManager::HideIfNoWeatherSelected() {
  if (_currentPlayingFX == FXType::NONE) SetWeatherType(FXType::MOSTLY_CLEAR);
}

// ---- particles -----------------------------------------------------------------------------

void ParticleUnit::Awake() {
  _particleSystems.clear();
  for (auto* ps : GetComponentsInChildren<platform::ParticleSystem>(true)) _particleSystems.emplace_back(ps);
}

void ParticleUnit::SetPosition(platform::Vec2 position) { rectTransform().SetPosition(position); }

void ParticleUnit::PlayParticle() {
  gameObject()->SetActive(true);
  for (auto& ps : _particleSystems)
    if (ps) ps->SetEmissionEnabled(true);
}

void ParticleUnit::StopParticle() {
  if (!_particleSystems.empty()) gameObject()->SetActive(false);
}

// An effect puts itself away: once no system is alive the object is deactivated, and a unit with
// no systems goes on its first update.
void ParticleUnit::Update(float) {
  for (auto& ps : _particleSystems)
    if (ps && ps->IsAlive()) return;
  gameObject()->SetActive(false);
}

void ParticleUnit::UpdateVisibility() {
  auto* ctl = GameplaySubsceneController::Instance;
  bool play = ctl && ctl->GetGameState() == GameState::PLAY;
  bool active = gameObject()->activeSelf();
  if (play && !active) PlayParticle();
  else if (!play && active) StopParticle();
}

ParticleUnit* ParticleCollection::Unit(ParticleType type) const {
  // NONE and types beyond the end of the list give null, which the callers below treat as nothing
  // to do.
  if (type == ParticleType::NONE) return nullptr;
  size_t i = static_cast<size_t>(type);
  return i < _particles.size() ? _particles[i].get() : nullptr;
}

void ParticleCollection::SetPos(ParticleType type, platform::Vec2 position) {
  if (auto* u = Unit(type)) u->SetPosition(position);
}
void ParticleCollection::PlayParticle(ParticleType type) {
  if (auto* u = Unit(type)) u->PlayParticle();
}
void ParticleCollection::StopParticle(ParticleType type) {
  if (auto* u = Unit(type)) u->StopParticle();
}

float ParticleCameraScaler::FieldOfViewFor(int w, int h) {
  if (h <= 0) return DEFAULT_CAMERA_FIELD_OF_VIEW;
  float ratio = static_cast<float>(w) / static_cast<float>(h);
  // Large, squarish screens keep the default: 2048 by 1536 has a ratio of 1.33 and passes all
  // three tests.
  if (w > 2000 && ratio < 1.6f && h > 1500) return DEFAULT_CAMERA_FIELD_OF_VIEW;
  float master = static_cast<float>(GameConstant::MASTER_SCREEN_WIDTH) / static_cast<float>(GameConstant::MASTER_SCREEN_HEIGHT);
  // The field grows as the screen narrows: a ratio half the master's gives 2 * 60 = 120.
  return master / ratio * DEFAULT_CAMERA_FIELD_OF_VIEW;
}

void ParticleCameraScaler::Start() {
  if (auto* c = _camera.get()) c->fieldOfView = FieldOfViewFor(platform::Screen::width(), platform::Screen::height());
}
