#pragma once
// The weather package: a WeatherSystem holds the weather type and its look (sky wash, clouds,
// fog, rain, wind), blending to a newly set type over `transitionDuration` unless told to apply
// it at once. WeatherLayers draw that look in three depths (background, middle, foreground),
// each gated by a WeatherCamera: a layer draws nothing while its camera is disabled or inactive.
// A Lightning object flashes at random intervals while it is switched on.
//
// Layers draw inside their own rectangle, so a layer stretched over the screen fills the screen;
// they may sit anywhere in the hierarchy (the background behind the scene art, the foreground
// over it) and refer to their weather system, which hides them all when it is inactive.
#include <vector>

#include "platform/core/drawable.h"
#include "platform/core/object.h"
#include "platform/core/random.h"

namespace platform {

// The numbers are the package's own type numbers, which stored weather types use.
PLATFORM_ENUM(WeatherType, FOGGY = 1, LIGHT_RAIN = 2, THUNDER_STORM = 3, PARTLY_CLOUDY = 4, MOSTLY_CLEAR = 7,
              MOSTLY_CLOUDY = 11, HEAVY_RAIN_NO_THUNDER = 12, NONE = 13)
PLATFORM_ENUM(WeatherLayerKind, Background, Middle, Foreground)

// The look of a weather. Amounts are 0..1.
struct WeatherLook {
  Color sky = Color::Clear();  // wash over the background; alpha is its strength
  float clouds = 0;
  Color cloudColor = Color::White();
  float fog = 0;
  Color fogColor = Color::White();
  float rain = 0;
  float wind = 0;  // -1..1: drift of clouds and fog, slant of rain (positive: to the right)
  float lightning = 0;  // how often a switched-on lightning strikes: 1 at its own rate, 0 never
  bool operator==(const WeatherLook&) const = default;
  static WeatherLook Lerp(const WeatherLook& a, const WeatherLook& b, float t);
};

// The preset of each weather type (NONE: nothing at all).
const WeatherLook& WeatherPreset(WeatherType type);

class WeatherSystem : public Component {
 public:
  WeatherType weatherType() const { return type_; }
  // Sets the weather type; the look blends to it over transitionDuration.
  void SetWeatherType(WeatherType type);
  // Shows the set weather type now, ending any blend.
  void ApplyWeatherImmediately();
  bool transitioning() const { return blend_ < 1; }
  const WeatherLook& look() const { return look_; }
  float animationTime() const { return clock_; }  // seconds of drift and fall
  uint32_t layoutSeed() const { return layoutSeed_; }

  float transitionDuration = 3;

  void reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  WeatherType type_ = WeatherType::MOSTLY_CLEAR;
  WeatherLook look_, from_;
  float blend_ = 1;
  float clock_ = 0;
  int seed_ = 0;  // 0: from the run's random source
  uint32_t layoutSeed_ = 1;
};

// Gates the weather drawn through it. Its enabled flag (and its object's active flag) decide.
class WeatherCamera : public Component {
 public:
  bool showing() const { return isActiveAndEnabled(); }
};

class WeatherLayer : public Component, public ICustomDrawable {
 public:
  WeatherLayerKind layer = WeatherLayerKind::Foreground;
  Ref<WeatherSystem> weather;  // unset: the nearest one among this object and its parents
  Ref<WeatherCamera> camera;   // unset: the nearest one among this object and its parents
  SpriteRef cloudSprite;       // null: plain quads
  SpriteRef dropSprite;
  SpriteRef fogSprite;
  int cloudCount = 6;    // clouds at full cover
  int dropCount = 260;   // rain streaks at full rain (foreground; the middle layer shows a third)

  // Whether this layer draws now: its weather is active and its camera (if any) is showing.
  bool visible() const;
  void CollectQuads(std::vector<DrawQuad>& out) const override;
  void reflect(Reflector& r) override;

 private:
  WeatherSystem* System() const;
  WeatherCamera* Camera() const;
};

// Lightning: while switched on, a flash of the sky and a bolt at random intervals, as often as
// its weather's look allows (a storm strikes at the lightning's own rate, clear skies never).
class Lightning : public Component, public ICustomDrawable {
 public:
  float minInterval = 3;  // seconds between flashes
  float maxInterval = 9;
  float flashDuration = 0.45f;
  Color color{0.92f, 0.94f, 1.f, 1.f};
  float boltWidth = 6;
  Ref<WeatherCamera> camera;  // unset: the nearest one among this object and its parents
  Ref<WeatherSystem> weather;  // unset: the nearest one among this object and its parents

  // The lightning's on/off flag is its object's active flag.
  void SetOn(bool on);
  bool isOn() const { return isActiveAndEnabled(); }
  // Starts a flash now (nothing while off).
  void Flash();
  bool flashing() const { return flashLeft_ > 0 && isOn(); }
  int flashCount() const { return flashes_; }

  void CollectQuads(std::vector<DrawQuad>& out) const override;
  void reflect(Reflector& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;

 private:
  void ScheduleNext();
  float Strength() const;  // the weather's lightning amount; 1 without a weather system
  Rng rng_;
  int seed_ = 0;
  float untilNext_ = 0;
  float flashLeft_ = 0;
  int flashes_ = 0;
  std::vector<Vec2> bolt_;  // in the rectangle's unit square, from the top down
};

}  // namespace platform
