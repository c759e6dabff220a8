#pragma once
// Particle emitters. A ParticleSystem spawns particles from a point, a circle or a box around its
// object's pivot (by a rate over time and by bursts), moves them under gravity and draws each as
// a sprite or a plain quad through ICustomDrawable, where its object sits in the hierarchy.
// Emitters are stepped together in phase::Particles with scaled game time. Randomness comes
// from a generator seeded from the run's random source (or from a fixed seed), so a run with a
// fixed seed repeats exactly.
//
// Units are the emitter object's local units (speeds per second, gravity per second squared).
// In Local space the particles move with the object; in World space they are left where they
// were emitted.
#include <vector>

#include "platform/core/drawable.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/ui/graphics.h"

namespace platform {

PLATFORM_ENUM(ParticleShape, Point, Circle, Box)
PLATFORM_ENUM(ParticleSpace, Local, World)

struct FloatRange {
  float min = 0, max = 0;
  void reflect(Reflector& r) {
    r.field("min", min);
    r.field("max", max);
  }
};

struct ColorRange {
  Color min = Color::White(), max = Color::White();
  void reflect(Reflector& r) {
    r.field("min", min);
    r.field("max", max);
  }
};

struct ParticleBurst {
  float time = 0;  // seconds into each pass of the emitter's duration
  int count = 10;
  void reflect(Reflector& r) {
    r.field("time", time);
    r.field("count", count);
  }
};

class ParticleSystem : public Component, public ICustomDrawable {
 public:
  struct Particle {
    Vec2 position;  // local or world, by the emitter's space
    Vec2 velocity;
    float age = 0, lifetime = 1;
    float size = 1;  // in the units of `position`
    float rotation = 0, rotationSpeed = 0;  // degrees
    Color color;
  };

  // ---- settings (content fields)
  bool playOnAwake = true;  // plays whenever the object becomes active
  bool looping = true;
  bool prewarm = false;  // a looping emitter starts as if it had already run one pass
  float duration = 5;  // seconds of one pass; a non-looping emitter stops emitting after it
  bool emission = true;
  float rateOverTime = 10;  // particles per second
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  FloatRange startLifetime{1, 1};
  FloatRange startSpeed{5, 5};
  FloatRange startSize{10, 10};
  FloatRange startRotation{0, 0};
  FloatRange rotationSpeed{0, 0};
  ColorRange startColor;
  Color endColor = Color::White();  // colour multiplier reached at the end of each life
  float endSize = 1;                // size multiplier reached at the end of each life
  Vec2 gravity{0, 0};
  ParticleShape shape = ParticleShape::Point;
  float radius = 10;         // circle
  Vec2 boxSize{100, 100};    // box
  float direction = 90;      // degrees; 90 is up
  float spread = 0;          // degrees around `direction`
  SpriteRef sprite;          // null: plain quads of the particle colour
  float stretch = 1;         // quad height / width
  bool alignToVelocity = false;
  ParticleSpace space = ParticleSpace::Local;
  int seed = 0;  // 0: drawn from the run's random source; otherwise every play repeats
  BlendMode blend = BlendMode::Normal;  // Additive for light (fire, sparks, glow)
  // The pictures whose light the particles share: the colour (times the state tint) of each one
  // that is active multiplies theirs, so a fire dims with the room it burns in (a room drawn by
  // two cross-fading pictures lists both). Empty: drawn as they are.
  std::vector<Ref<Graphic>> lightFrom;

  // ---- control
  // Starts emitting from the beginning of a pass; does nothing while already playing.
  void Play();
  // Stops emitting and removes every particle at once.
  void Stop();
  // Stops emitting; live particles finish their lives.
  void StopEmitting();
  // Removes every particle; a playing emitter goes on emitting.
  void Clear();
  // Spawns `count` particles now (subject to maxParticles).
  void Emit(int count);
  void SetEmissionEnabled(bool on) { emission = on; }
  bool emissionEnabled() const { return emission; }

  // True while playing (a non-looping emitter plays until its pass has ended and its last
  // particle has died) or while particles are alive. Note: hides Object::IsAlive; test a
  // component for destruction through a Ref.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && (looping || time_ < duration); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }  // seconds into the current pass
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the emitter by dt (the particle phase calls this).
  void Simulate(float dt);

  void CollectQuads(std::vector<DrawQuad>& out) const override;
  void reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Spawn(int count, const Affine& toWorld);
  void EmitOver(float from, float to, float dt, const Affine& toWorld);

  std::vector<Particle> particles_;
  Rng rng_;
  bool playing_ = false;
  bool registered_ = false;
  float time_ = 0;
  float rateCarry_ = 0;
};

// The particle phase: steps every active emitter of the running engine.
class ParticleWorld {
 public:
  static ParticleWorld& Get();
  static ParticleWorld* TryGet();
  void Add(ParticleSystem* ps);
  void Remove(ParticleSystem* ps);
  int emitterCount() const { return static_cast<int>(systems_.size()); }
  int particleCount() const;
  void Step(float dt);

 private:
  std::vector<ParticleSystem*> systems_;  // removed in OnDisable, before any destruction
};

}  // namespace platform
