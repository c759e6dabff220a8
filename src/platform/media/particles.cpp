#include "platform/media/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/core/engine_service.h"

namespace platform {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

using Service = detail::EngineService<ParticleWorld>;

// Scale of an affine's linear part, for sizes of particles frozen in world space.
float UniformScale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

}  // namespace

// ---- ParticleSystem --------------------------------------------------------------------------

void ParticleSystem::reflect(Reflector& r) {
  r.field("playOnAwake", playOnAwake);
  r.field("looping", looping);
  r.field("prewarm", prewarm);
  r.field("duration", duration);
  r.field("emission", emission);
  r.field("rateOverTime", rateOverTime);
  r.field("bursts", bursts);
  r.field("maxParticles", maxParticles);
  r.field("startLifetime", startLifetime);
  r.field("startSpeed", startSpeed);
  r.field("startSize", startSize);
  r.field("startRotation", startRotation);
  r.field("rotationSpeed", rotationSpeed);
  r.field("startColor", startColor);
  r.field("endColor", endColor);
  r.field("endSize", endSize);
  r.field("gravity", gravity);
  r.field("shape", shape);
  r.field("radius", radius);
  r.field("boxSize", boxSize);
  r.field("direction", direction);
  r.field("spread", spread);
  r.field("sprite", sprite);
  r.field("stretch", stretch);
  r.field("alignToVelocity", alignToVelocity);
  r.field("space", space);
  r.field("seed", seed);
  r.field("blend", blend);
  r.field("lightFrom", lightFrom);
}

void ParticleSystem::Awake() {
  rng_.Seed(seed != 0 ? static_cast<uint64_t>(seed) : Random::Global().Next());
}

void ParticleSystem::OnEnable() {
  if (!registered_) {
    ParticleWorld::Get().Add(this);
    registered_ = true;
  }
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop();  // an emitter switched off shows nothing, at once
  if (registered_) {
    if (auto* w = ParticleWorld::TryGet()) w->Remove(this);
    registered_ = false;
  }
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  rateCarry_ = 0;
  if (seed != 0) rng_.Seed(static_cast<uint64_t>(seed));
  if (prewarm && looping) {
    // A fire seen on entering a room is already burning.
    constexpr float step = 1.f / 30.f;
    for (float t = 0; t < duration; t += step) Simulate(step);
  }
  // An emitter played from code while its object is live but never enabled still needs stepping.
  if (!registered_ && isActiveAndEnabled()) {
    ParticleWorld::Get().Add(this);
    registered_ = true;
  }
}

void ParticleSystem::Stop() {
  playing_ = false;
  Clear();
}

void ParticleSystem::StopEmitting() { playing_ = false; }

void ParticleSystem::Clear() {
  particles_.clear();
  rateCarry_ = 0;
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  Spawn(count, rectTransform().LocalToWorld());
}

void ParticleSystem::Spawn(int count, const Affine& toWorld) {
  count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  bool world = space == ParticleSpace::World;
  float worldScale = world ? UniformScale(toWorld) : 1.f;
  particles_.reserve(particles_.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Particle p;
    switch (shape) {
      case ParticleShape::Point: break;
      case ParticleShape::Circle: {
        float a = rng_.Range(0.f, 360.f) * kDegToRad;
        float d = radius * std::sqrt(rng_.Value());  // uniform over the disc
        p.position = {std::cos(a) * d, std::sin(a) * d};
        break;
      }
      case ParticleShape::Box:
        p.position = {rng_.Range(-0.5f, 0.5f) * boxSize.x, rng_.Range(-0.5f, 0.5f) * boxSize.y};
        break;
    }
    float dir = (direction + rng_.Range(-0.5f, 0.5f) * spread) * kDegToRad;
    float speed = rng_.Range(startSpeed.min, startSpeed.max);
    p.velocity = {std::cos(dir) * speed, std::sin(dir) * speed};
    p.lifetime = std::max(1e-4f, rng_.Range(startLifetime.min, startLifetime.max));
    p.size = rng_.Range(startSize.min, startSize.max);
    p.rotation = rng_.Range(startRotation.min, startRotation.max);
    p.rotationSpeed = rng_.Range(rotationSpeed.min, rotationSpeed.max);
    p.color = Color::Lerp(startColor.min, startColor.max, rng_.Value());
    if (world) {
      p.position = toWorld.Apply(p.position);
      p.velocity = toWorld.ApplyVector(p.velocity);
      p.size *= worldScale;
    }
    particles_.push_back(p);
  }
}

// Emission over the part [from, to) of the current pass.
void ParticleSystem::EmitOver(float from, float to, float dt, const Affine& toWorld) {
  int n = 0;
  for (auto& b : bursts)
    if (b.time >= from && b.time < to) n += std::max(0, b.count);
  rateCarry_ += std::max(0.f, rateOverTime) * dt;
  int byRate = static_cast<int>(rateCarry_);
  rateCarry_ -= static_cast<float>(byRate);
  Spawn(n + byRate, toWorld);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  if (!particles_.empty()) {
    Vec2 g = gravity;
    if (space == ParticleSpace::World) g = rectTransform().LocalToWorld().ApplyVector(gravity);
    // Stable compaction keeps the draw order: older particles stay beneath newer ones.
    size_t keep = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
      Particle& p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) continue;
      p.velocity += g * dt;
      p.position += p.velocity * dt;
      p.rotation += p.rotationSpeed * dt;
      if (keep != i) particles_[keep] = p;
      ++keep;
    }
    particles_.resize(keep);
  }
  if (!playing_) return;

  float pass = std::max(duration, 1e-3f);
  if (!looping && time_ >= pass) {
    if (particles_.empty()) playing_ = false;  // the pass is over and the last particle died
    return;
  }
  Affine toWorld = rectTransform().LocalToWorld();
  float end = time_ + dt;
  // With emission off time still runs, so a non-looping emitter still ends.
  if (emission) {
    if (end < pass) {
      EmitOver(time_, end, dt, toWorld);
    } else if (looping) {
      EmitOver(time_, pass, pass - time_, toWorld);
      // A long frame may span several passes; each fires its bursts.
      float rest = end - pass;
      while (rest >= pass) {
        EmitOver(0, pass, pass, toWorld);
        rest -= pass;
      }
      EmitOver(0, rest, rest, toWorld);
    } else {
      EmitOver(time_, pass + 1e-6f, pass - time_, toWorld);  // a burst at the very end still fires
    }
  }
  time_ = (looping && end >= pass) ? std::fmod(end, pass) : std::min(end, pass);
  if (!looping && time_ >= pass && particles_.empty()) playing_ = false;
}

namespace {
constexpr float kCalmSwell = 0.25f;  // share of a life light particles take to swell in
}  // namespace

void ParticleSystem::CollectQuads(std::vector<DrawQuad>& out) const {
  if (particles_.empty()) return;
  bool local = space == ParticleSpace::Local;
  Affine m = local ? rectTransform().LocalToWorld() : Affine{};
  out.reserve(out.size() + particles_.size());
  Color light = Color::White();
  for (const auto& ref : lightFrom)
    if (const Graphic* g = ref.get(); g && g->isActiveAndEnabled()) {
      Color c = g->color * g->stateTint;
      light = light * Color{c.r, c.g, c.b, 1};
    }
  // Calm motion: light swells in over the first part of each life instead of popping up at full
  // strength, so a flame's or a sparkle's flicker is a soft shimmer rather than a strobe.
  const bool swell = blend == BlendMode::Additive && Engine::CalmMotionNow();
  for (const Particle& p : particles_) {
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    float size = p.size * Lerp(1.f, endSize, t);
    float cs = 1, sn = 0;
    float speed = alignToVelocity ? p.velocity.Length() : 0;
    if (speed > 0) {
      // Long side along the motion: the quad's up axis turned onto the velocity.
      cs = p.velocity.y / speed;
      sn = -p.velocity.x / speed;
    } else if (p.rotation != 0) {
      cs = std::cos(p.rotation * kDegToRad);
      sn = std::sin(p.rotation * kDegToRad);
    }
    Vec2 ux{cs * size * 0.5f, sn * size * 0.5f};
    Vec2 uy{-sn * size * stretch * 0.5f, cs * size * stretch * 0.5f};
    Vec2 c = p.position;
    if (local) {
      c = m.Apply(c);
      ux = m.ApplyVector(ux);
      uy = m.ApplyVector(uy);
    }
    DrawQuad q;
    q.corners[0] = c - ux - uy;
    q.corners[1] = c - ux + uy;
    q.corners[2] = c + ux + uy;
    q.corners[3] = c + ux - uy;
    q.color = Color::Lerp(p.color, p.color * endColor, t) * light;
    if (swell) {
      float r = std::min(1.f, t / kCalmSwell);
      float k = r * r * (3 - 2 * r);
      q.color = q.color * Color{k, k, k, k};
    }
    q.sprite = sprite;
    q.blend = blend;
    out.push_back(std::move(q));
  }
}

PLATFORM_REGISTER_TYPE(ParticleSystem, "ParticleSystem");

// ---- ParticleWorld ---------------------------------------------------------------------------

ParticleWorld& ParticleWorld::Get() { return Service::Require(phase::Particles); }
ParticleWorld* ParticleWorld::TryGet() { return Service::Find(); }

void ParticleWorld::Add(ParticleSystem* ps) {
  if (std::find(systems_.begin(), systems_.end(), ps) == systems_.end()) systems_.push_back(ps);
}

void ParticleWorld::Remove(ParticleSystem* ps) { std::erase(systems_, ps); }

int ParticleWorld::particleCount() const {
  int n = 0;
  for (auto* ps : systems_) n += ps->particleCount();
  return n;
}

void ParticleWorld::Step(float dt) {
  for (auto* ps : systems_) ps->Simulate(dt);
}

}  // namespace platform
