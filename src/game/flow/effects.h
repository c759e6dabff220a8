/*
 * Declares the components behind the scene's effects. The weather manager and the particle
 * collection are reached through the interfaces they implement, so callers need not know these
 * classes, while the collection passes its requests on to single units. References set through
 * reflect may be empty, and the methods test them before use.
 */
#pragma once
// Ambient effects of the scenes: the weather (through the platform's weather package) and named
// particle effects, indexed by ParticleType.
#include <vector>

#include "game/persistence/stored_enums.h"
#include "game/play/gameplay_hub.h"
#include "platform/core/object.h"
#include "platform/media/particles.h"
#include "platform/media/weather.h"
#include "platform/ui/graphics.h"

class FXManager : public platform::Component, public IWeatherEffects {
 public:
  platform::Ref<platform::WeatherSystem> _weatherSystem;
  platform::Ref<platform::GameObject> _weatherObject;
  platform::Ref<platform::GameObject> _lightningBolt;
  // The last type asked for, not proof of what is on view: NONE leaves the weather system
  // untouched.
  FXType _currentPlayingFX = FXType::NONE;

  void reflect(platform::Reflector& r) override;
  void SetActiveWeather(bool isActive);
  void SetWeatherType(FXType fxType) override;
  // Only forgets the type and changes nothing on screen; a following HideIfNoWeatherSelected then
  // applies MOSTLY_CLEAR.
  void ResetWeather() { _currentPlayingFX = FXType::NONE; }
  void HideIfNoWeatherSelected();
};

class ParticleUnit : public platform::Component {
 public:
  // Gathered from the children in Awake, so it is not reflected.
  std::vector<platform::Ref<platform::ParticleSystem>> _particleSystems;
  int _loopCount = 0;

  void reflect(platform::Reflector& r) override { r.field("_loopCount", _loopCount); }
  void SetPosition(platform::Vec2 position);
  void PlayParticle();
  void StopParticle();
  // Plays while the game is in play, stops otherwise.
  void UpdateVisibility();

 protected:
  void Awake() override;
  void Update(float dt) override;
};

class ParticleCollection : public platform::Component, public IParticleEffects {
 public:
  // Order matters: the unit at index i serves the ParticleType whose value is i.
  std::vector<platform::Ref<ParticleUnit>> _particles;

  void reflect(platform::Reflector& r) override { r.field("_particles", _particles); }
  void SetPos(ParticleType type, platform::Vec2 position) override;
  void PlayParticle(ParticleType type) override;
  void StopParticle(ParticleType type) override;

 private:
  ParticleUnit* Unit(ParticleType type) const;
};

// Fits a particle camera's field of view to the screen's shape.
class ParticleCameraScaler : public platform::Component {
 public:
  static constexpr float DEFAULT_CAMERA_FIELD_OF_VIEW = 60;
  platform::Ref<platform::Camera> _camera;

  void reflect(platform::Reflector& r) override { r.field("_camera", _camera); }
  static float FieldOfViewFor(int width, int height);

 protected:
  void Start() override;
};
