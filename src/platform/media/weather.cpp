/*
 * Turns a weather type into quads for sky, clouds, fog, rain and lightning. WeatherSystem holds
 * the current look, an animation clock and a layout seed, and eases the look from one preset to
 * the next as it is updated. Each WeatherLayer only reads those three when its quads are collected
 * and computes every position afresh from them. Lightning keeps its own timers and random
 * generator, and takes from the system just the strength that paces its strikes. A WeatherCamera
 * that is not showing hides both the layers and the flashes.
 */
#include "platform/media/weather.h"

#include <algorithm>
#include <cmath>

#include "platform/core/resources.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

// Stateless placement: every cloud, band and drop is a function of the layout seed, its index
// and the animation clock, so layers keep no per-drop state and every run with a seed repeats.
float Hash01(uint32_t seed, uint32_t i, uint32_t k) {
  // `k` picks an independent value for the same index. Clouds use 0 to 5 and 20 to 24, rain 10 to
  // 14; since both share a layer's seed and indices, a new trait needs a number of its own or it
  // will move in step with another.
  uint32_t h = seed * 0x9E3779B1u ^ (i * 0x85EBCA77u + 0x165667B1u) ^ (k * 0xC2B2AE3Du);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1 is never
  // reached.
  return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float Wrap(float v, float span) {
  if (span <= 0) return 0;
  // fmod keeps the sign of `v`, so a negative remainder is moved up by one span: Wrap(-30, 100)
  // gives 70. This lets clouds drift left as well as right.
  float w = std::fmod(v, span);
  return w < 0 ? w + span : w;
}

Color WithAlpha(Color c, float a) {
  c.a = std::clamp(a, 0.f, 1.f);
  return c;
}

// A quad about a local centre with half-axes, taken to world space.
void AddQuad(std::vector<DrawQuad>& out, const Affine& m, Vec2 c, Vec2 hx, Vec2 hy, Color color, const SpriteRef& sprite) {
  if (color.a <= 0.001f) return;
  Vec2 wc = m.Apply(c), wx = m.ApplyVector(hx), wy = m.ApplyVector(hy);
  DrawQuad q;
  // With unflipped axes the corners run lower left, upper left, upper right, lower right.
  q.corners[0] = wc - wx - wy;
  q.corners[1] = wc - wx + wy;
  q.corners[2] = wc + wx + wy;
  q.corners[3] = wc + wx - wy;
  q.color = color;
  q.sprite = sprite;
  out.push_back(std::move(q));
}

void AddBox(std::vector<DrawQuad>& out, const Affine& m, Vec2 c, Vec2 size, Color color, const SpriteRef& sprite) {
  AddQuad(out, m, c, {size.x * 0.5f, 0}, {0, size.y * 0.5f}, color, sprite);
}

// A streak from `a` to `b` of the given width.
void AddSegment(std::vector<DrawQuad>& out, const Affine& m, Vec2 a, Vec2 b, float width, Color color,
                const SpriteRef& sprite) {
  Vec2 d = b - a;
  float len = d.Length();
  // Equal end points give no direction, and the next line would divide by zero.
  if (len <= 0) return;
  // The direction turned a quarter turn and cut to half the width: for d = (0, -10) and width 2 it
  // is (1, 0).
  Vec2 across{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
  AddQuad(out, m, (a + b) * 0.5f, across, d * 0.5f, color, sprite);
}

const WeatherLook kNone{};

// A soft white disc, fading to nothing at its rim: the default puff of clouds and fog, so that
// weather without content art still looks like weather and not like boxes.
const SpriteRef& SoftPuff() {
  // Built on the first call and shared by every later one, so the texture is made only once.
  static const SpriteRef sprite = [] {
    constexpr int n = 64;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Pixel centres are mapped to the range -1 to 1, so column 0 lies at -0.984 and column 63
        // at 0.984, and the disc is symmetric.
        float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
        float f = std::clamp(1 - (dx * dx + dy * dy), 0.f, 1.f);
        uint8_t* p = &px[static_cast<size_t>((y * n + x) * 4)];
        p[0] = p[1] = p[2] = 255;
        // Squaring `f` flattens the fall-off near the rim, so no edge shows. Halfway out f is 0.75
        // and the alpha 143; in the corners f is clamped to 0.
        p[3] = static_cast<uint8_t>(std::lround(f * f * 255));
      }
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromPixels(n, n, std::move(px), "weather/soft_puff");
    s->rect = {0, 0, n, n};
    s->name = "soft_puff";
    return s;
  }();
  return sprite;
}

}  // namespace

// A field added to WeatherLook must be blended here too; otherwise it would keep its default
// during a fade and jump to the preset's value when the fade ends.
WeatherLook WeatherLook::Lerp(const WeatherLook& a, const WeatherLook& b, float t) {
  WeatherLook l;
  l.sky = Color::Lerp(a.sky, b.sky, t);
  // The qualifier is needed because inside this function the member Lerp hides the free one.
  l.clouds = platform::Lerp(a.clouds, b.clouds, t);
  l.cloudColor = Color::Lerp(a.cloudColor, b.cloudColor, t);
  l.fog = platform::Lerp(a.fog, b.fog, t);
  l.fogColor = Color::Lerp(a.fogColor, b.fogColor, t);
  l.rain = platform::Lerp(a.rain, b.rain, t);
  l.wind = platform::Lerp(a.wind, b.wind, t);
  l.lightning = platform::Lerp(a.lightning, b.lightning, t);
  return l;
}

const WeatherLook& WeatherPreset(WeatherType type) {
  //                               sky wash                      clouds colour of clouds            fog   colour of fog            rain  wind  lightning
  static const WeatherLook foggy{{0.62f, 0.66f, 0.70f, 0.30f}, 0.30f, {0.85f, 0.86f, 0.88f, 1}, 0.85f, {0.86f, 0.88f, 0.90f, 1}, 0, 0.08f, 0};
  static const WeatherLook lightRain{{0.38f, 0.43f, 0.50f, 0.30f}, 0.60f, {0.62f, 0.65f, 0.70f, 1}, 0.15f, {0.75f, 0.78f, 0.82f, 1}, 0.35f, 0.20f, 0.3f};
  static const WeatherLook storm{{0.10f, 0.12f, 0.20f, 0.55f}, 1.00f, {0.30f, 0.32f, 0.38f, 1}, 0.20f, {0.45f, 0.48f, 0.55f, 1}, 1.00f, 0.60f, 1};
  static const WeatherLook partlyCloudy{{0.55f, 0.72f, 0.95f, 0.10f}, 0.40f, {1.00f, 1.00f, 1.00f, 1}, 0, {1, 1, 1, 1}, 0, 0.15f, 0};
  static const WeatherLook mostlyClear{{1.00f, 0.93f, 0.75f, 0.06f}, 0.15f, {1.00f, 1.00f, 1.00f, 1}, 0, {1, 1, 1, 1}, 0, 0.10f, 0};
  static const WeatherLook mostlyCloudy{{0.55f, 0.58f, 0.64f, 0.22f}, 0.80f, {0.82f, 0.84f, 0.88f, 1}, 0.05f, {0.85f, 0.86f, 0.88f, 1}, 0, 0.25f, 0.15f};
  // With lightning at 0, Lightning's countdown stands still, so this rain brings no timed strikes.
  static const WeatherLook heavyRain{{0.25f, 0.29f, 0.36f, 0.42f}, 0.90f, {0.45f, 0.48f, 0.54f, 1}, 0.30f, {0.62f, 0.66f, 0.72f, 1}, 0.90f, 0.40f, 0};
  switch (type) {
    case WeatherType::FOGGY: return foggy;
    case WeatherType::LIGHT_RAIN: return lightRain;
    case WeatherType::THUNDER_STORM: return storm;
    case WeatherType::PARTLY_CLOUDY: return partlyCloudy;
    case WeatherType::MOSTLY_CLEAR: return mostlyClear;
    case WeatherType::MOSTLY_CLOUDY: return mostlyCloudy;
    case WeatherType::HEAVY_RAIN_NO_THUNDER: return heavyRain;
    case WeatherType::NONE: break;
  }
  return kNone;  // NONE and numbers that name no preset
}

// ---- WeatherSystem ---------------------------------------------------------------------------

void WeatherSystem::reflect(Reflector& r) {
  // This sets the type but not the look; ApplyWeatherImmediately or a fade has to turn it into
  // one.
  r.field("weatherType", type_);
  r.field("transitionDuration", transitionDuration);
  r.field("seed", seed_);
}

void WeatherSystem::Awake() {
  // A nonzero seed gives the same layout in every run; 0 takes one from the global generator.
  layoutSeed_ = seed_ != 0 ? static_cast<uint32_t>(seed_) : static_cast<uint32_t>(Random::Global().Next());
  ApplyWeatherImmediately();  // the first weather shows at once, not faded in from nothing
}

void WeatherSystem::SetWeatherType(WeatherType type) {
  if (type == type_ && blend_ >= 1) return;  // already showing it
  type_ = type;
  // The fade starts from whatever is showing now, even a half-finished blend, so changing the
  // weather in mid-fade causes no jump.
  from_ = look_;
  blend_ = 0;
  if (transitionDuration <= 0) ApplyWeatherImmediately();
}

void WeatherSystem::ApplyWeatherImmediately() {
  look_ = WeatherPreset(type_);
  from_ = look_;
  blend_ = 1;
}

void WeatherSystem::Update(float dt) {
  // The clock runs on when no fade is active, because clouds, fog and rain take their motion from
  // it.
  clock_ += dt;
  if (blend_ >= 1) return;
  // `blend_` itself grows linearly and only the mixing weight is eased. With a duration of 2 and
  // dt of 0.5, blend_ becomes 0.25 and s about 0.16. The lower bound prevents a division by zero.
  blend_ = std::min(1.f, blend_ + dt / std::max(transitionDuration, 1e-4f));
  float s = blend_ * blend_ * (3 - 2 * blend_);  // eases in and out
  // The last step copies the preset itself, so no rounding from the blend stays in the look.
  look_ = blend_ >= 1 ? WeatherPreset(type_) : WeatherLook::Lerp(from_, WeatherPreset(type_), s);
}

PLATFORM_REGISTER_TYPE(WeatherSystem, "WeatherSystem");
PLATFORM_REGISTER_TYPE(WeatherCamera, "WeatherCamera");

// ---- WeatherLayer ----------------------------------------------------------------------------

void WeatherLayer::reflect(Reflector& r) {
  r.field("layer", layer);
  r.field("weather", weather);
  r.field("camera", camera);
  r.field("cloudSprite", cloudSprite);
  r.field("dropSprite", dropSprite);
  r.field("fogSprite", fogSprite);
  r.field("cloudCount", cloudCount);
  r.field("dropCount", dropCount);
}

WeatherSystem* WeatherLayer::System() const {
  if (auto* w = weather.get()) return w;
  return GetComponentInParent<WeatherSystem>();
}

WeatherCamera* WeatherLayer::Camera() const {
  if (auto* c = camera.get()) return c;
  return GetComponentInParent<WeatherCamera>();
}

// A layer without a weather system is hidden, while one without a camera is shown.
bool WeatherLayer::visible() const {
  if (!isActiveAndEnabled()) return false;
  auto* sys = System();
  if (!sys || !sys->isActiveAndEnabled()) return false;
  auto* cam = Camera();
  return !cam || cam->showing();
}

void WeatherLayer::CollectQuads(std::vector<DrawQuad>& out) const {
  if (!visible()) return;
  // Relies on the visible() check above, which fails when there is no system.
  const WeatherSystem& sys = *System();
  const WeatherLook& l = sys.look();
  const float t = sys.animationTime();
  // Each layer kind gets its own seed, so clouds and drops of different layers do not line up.
  const uint32_t seed = sys.layoutSeed() * 3 + static_cast<uint32_t>(layer);
  const Rect r = rectTransform().rect();
  const Affine m = rectTransform().LocalToWorld();
  const float W = r.width, H = r.height, left = r.x, bottom = r.y, top = r.y + r.height;
  // A zero height would also make the drops' speed zero, and their period is divided by that
  // speed.
  if (W <= 0 || H <= 0) return;
  const float windSign = l.wind < 0 ? -1.f : 1.f;

  auto clouds = [&](int count, float widthMin, float widthVar, float yTop, float yVar, float speed, float alpha,
                    float shade) {
    // Cover need not be a whole number of clouds. With clouds at 0.6 and a count of 8, n is 4.8:
    // five clouds are drawn, four at full strength and the fifth at 0.8.
    float n = l.clouds * static_cast<float>(count);
    for (int i = 0; i < static_cast<int>(std::ceil(n)); ++i) {
      auto u = static_cast<uint32_t>(i);
      float fade = std::clamp(n - static_cast<float>(i), 0.f, 1.f);  // cover grows cloud by cloud
      float w = W * (widthMin + widthVar * Hash01(seed, u, 0));
      float h = w * (0.28f + 0.12f * Hash01(seed, u, 1));
      float y = top - H * (yTop + yVar * Hash01(seed, u, 2));
      // The 0.2 keeps clouds moving in still air, and the sign is applied apart from the strength
      // for that reason. With W 1000, speed 0.006, a hash of 0.5 and wind 0.2, a cloud drifts 2.4
      // units a second.
      float v = W * speed * (0.5f + Hash01(seed, u, 3)) * (0.2f + std::fabs(l.wind)) * windSign;
      // The track reaches one cloud width past either side. Even a mound of puffs extends at most
      // 0.6 w from its centre, so a cloud wraps while out of view.
      float x = left - w + Wrap(Hash01(seed, u, 4) * (W + 2 * w) + t * v, W + 2 * w);
      Color c = l.cloudColor * Color(shade, shade, shade, 1);
      c = WithAlpha(c, l.cloudColor.a * alpha * fade * (0.7f + 0.3f * Hash01(seed, u, 5)));
      if (cloudSprite) {
        AddBox(out, m, {x, y}, {w, h}, c, cloudSprite);
        out.back().drifting = true;
        continue;
      }
      // Without art a cloud is a mound of soft puffs, highest in the middle.
      for (int k = 0; k < 5; ++k) {
        // `off` runs from -2 to 2. The middle puff is 1.25 h high; the outer ones are 0.81 h high
        // and sit 0.24 h lower.
        float off = static_cast<float>(k - 2);
        float pw = w * (0.38f + 0.14f * Hash01(seed, u, 20 + static_cast<uint32_t>(k)));
        float ph = h * (1.25f - 0.22f * std::fabs(off));
        Vec2 pc{x + off * w * 0.17f, y - h * 0.12f * std::fabs(off)};
        AddBox(out, m, pc, {pw, ph}, WithAlpha(c, c.a * 0.75f), SoftPuff());
        out.back().drifting = true;
      }
    }
  };
  auto rain = [&](int count, float lengthScale, float speedScale, float alpha, float width) {
    int n = static_cast<int>(std::lround(l.rain * static_cast<float>(count)));
    for (int i = 0; i < n; ++i) {
      auto u = static_cast<uint32_t>(i);
      float len = H * (0.04f + 0.05f * Hash01(seed, u, 10)) * lengthScale;
      float vy = H * (1.1f + 0.6f * Hash01(seed, u, 11)) * speedScale;
      // Sideways speed is proportional to falling speed, so fast and slow drops slant alike and
      // all streaks in a layer are parallel. At wind 0.6 a drop moves 0.21 units across for each
      // unit it falls.
      float vx = l.wind * vy * 0.35f;
      float period = (H + len) / vy;
      // The hash offsets each drop within its own cycle, so drops do not start falling together.
      float phase = Wrap(Hash01(seed, u, 12) + t / period, 1.f);
      float fallen = phase * period;
      // The head travels from half a length above the top to half a length below the bottom. With
      // H 1000 and len 50, phase 0.5 puts it 500 below the top. Wrapping across keeps wind-blown
      // heads inside the width.
      Vec2 head{left + Wrap(Hash01(seed, u, 13) * W + vx * fallen, W), top + len * 0.5f - phase * (H + len)};
      Vec2 dir = Vec2(vx, -vy) / Vec2(vx, -vy).Length();
      Color c{0.80f, 0.85f, 0.95f, alpha * (0.6f + 0.4f * Hash01(seed, u, 14))};
      AddSegment(out, m, head - dir * len, head, width, c, dropSprite);
    }
  };

  switch (layer) {
    case WeatherLayerKind::Background:
      AddBox(out, m, r.center(), r.size(), l.sky, nullptr);
      clouds(cloudCount, 0.22f, 0.18f, 0.08f, 0.30f, 0.006f, 0.55f, 1.0f);
      break;
    case WeatherLayerKind::Middle:
      if (l.fog > 0.002f) {
        for (int j = 0; j < 4; ++j) {
          float y = bottom + H * (0.12f + 0.2f * static_cast<float>(j));
          // The bands sway out of step by at most 0.15 W. Each is 1.6 W wide, so it still reaches
          // 0.65 W either side of the centre and its ends stay outside the rectangle.
          float x = left + W * 0.5f + std::sin(t * 0.07f + static_cast<float>(j) * 1.7f) * W * 0.15f;
          AddBox(out, m, {x, y}, {W * 1.6f, H * 0.34f},
                 WithAlpha(l.fogColor, l.fogColor.a * l.fog * (0.6f - 0.1f * static_cast<float>(j))),
                 fogSprite ? fogSprite : SoftPuff());
          out.back().drifting = true;
        }
      }
      // The integer division would turn a count of 1 into 0, so at least one cloud is kept; the
      // look's cloud cover still scales it.
      clouds(std::max(1, cloudCount * 2 / 3), 0.35f, 0.20f, 0.0f, 0.20f, 0.012f, 0.7f, 0.85f);
      rain(dropCount / 3, 0.6f, 0.7f, 0.22f, std::max(1.f, H * 0.0015f));
      break;
    case WeatherLayerKind::Foreground:
      rain(dropCount, 1.f, 1.f, 0.45f, std::max(1.f, H * 0.0025f));
      // Near fog starts from zero at this threshold, so it does not pop in during a fade. Fog of
      // 0.85 gives 0.54 of the colour's alpha, and 0.30 gives 0.045.
      if (l.fog > 0.25f)
        AddBox(out, m, {left + W * 0.5f, bottom + H * 0.1f}, {W * 1.5f, H * 0.5f},
               WithAlpha(l.fogColor, l.fogColor.a * (l.fog - 0.25f) * 0.9f), fogSprite ? fogSprite : SoftPuff());
      break;
  }
}

PLATFORM_REGISTER_TYPE(WeatherLayer, "WeatherLayer");

// ---- Lightning -------------------------------------------------------------------------------

void Lightning::reflect(Reflector& r) {
  r.field("minInterval", minInterval);
  r.field("maxInterval", maxInterval);
  r.field("flashDuration", flashDuration);
  r.field("color", color);
  r.field("boltWidth", boltWidth);
  r.field("camera", camera);
  r.field("weather", weather);
  r.field("seed", seed_);
}

float Lightning::Strength() const {
  auto* sys = weather.get() ? weather.get() : GetComponentInParent<WeatherSystem>();
  // Without a weather system, lightning strikes at its full pace.
  return sys ? sys->look().lightning : 1.f;
}

void Lightning::Awake() {
  rng_.Seed(seed_ != 0 ? static_cast<uint64_t>(seed_) : Random::Global().Next());
}

void Lightning::SetOn(bool on) {
  if (auto* go = gameObject()) go->SetActive(on);
}

// When maxInterval is below a minInterval of at least 0.05, both ends equal minInterval and the
// wait is fixed.
void Lightning::ScheduleNext() { untilNext_ = rng_.Range(std::max(0.05f, minInterval), std::max(minInterval, maxInterval)); }

void Lightning::OnEnable() { ScheduleNext(); }

void Lightning::OnDisable() {
  // Drops a flash in progress, so it does not carry on when the component is enabled again.
  flashLeft_ = 0;
  bolt_.clear();
}

void Lightning::Flash() {
  if (!isOn()) return;
  ++flashes_;
  flashLeft_ = std::max(0.05f, flashDuration);
  bolt_.clear();
  // Bolt points are fractions of the rectangle, with y = 1 at its top. CollectQuads scales them at
  // drawing time, so the bolt follows a resized rectangle.
  Vec2 p{rng_.Range(0.2f, 0.8f), 1.f};
  bolt_.push_back(p);
  // Each step descends 0.05 to 0.1, so the bolt takes roughly 7 to 14 segments and ends between
  // 0.2 and 0.3 of the height.
  while (p.y > 0.3f) {
    p.y -= rng_.Range(0.05f, 0.1f);
    p.x = std::clamp(p.x + rng_.Range(-0.06f, 0.06f), 0.02f, 0.98f);
    bolt_.push_back(p);
  }
  // A strike called from code also restarts the wait, so a timed one does not follow on its heels
  // by chance.
  ScheduleNext();
}

void Lightning::Update(float dt) {
  // The old flash is aged before a new one can start, so a strike made in this update keeps its
  // full duration.
  if (flashLeft_ > 0) flashLeft_ = std::max(0.f, flashLeft_ - dt);
  // At a strength of 0.3 a drawn wait of 6 seconds lasts 20.
  untilNext_ -= dt * Strength();  // weaker weather stretches the wait; none stops it
  if (untilNext_ <= 0) Flash();
}

void Lightning::CollectQuads(std::vector<DrawQuad>& out) const {
  if (!flashing()) return;
  auto* cam = camera.get() ? camera.get() : GetComponentInParent<WeatherCamera>();
  if (cam && !cam->showing()) return;
  // The lower bound must match the one in Flash, or a very short flash would not start at 1.
  float k = flashLeft_ / std::max(0.05f, flashDuration);  // 1 at the strike, 0 when it is over
  float flicker = (k > 0.55f && k < 0.7f) ? 0.3f : 1.f;    // the double pulse of a real strike
  const Rect r = rectTransform().rect();
  const Affine m = rectTransform().LocalToWorld();
  // The wash fades with the square of `k`, faster than the bolt, which starts to fade only below k
  // = 0.625. At k = 0.6 the flicker applies and the wash has about 0.06 of the colour's alpha.
  AddBox(out, m, r.center(), r.size(), WithAlpha(color, color.a * 0.55f * k * k * flicker), nullptr);
  Color boltColor = WithAlpha(color, color.a * std::min(1.f, 1.6f * k) * flicker);
  for (size_t i = 1; i < bolt_.size(); ++i) {
    Vec2 a{r.x + bolt_[i - 1].x * r.width, r.y + bolt_[i - 1].y * r.height};
    Vec2 b{r.x + bolt_[i].x * r.width, r.y + bolt_[i].y * r.height};
    AddSegment(out, m, a, b, boltWidth, boltColor, nullptr);
  }
}

PLATFORM_REGISTER_TYPE(Lightning, "Lightning");

}  // namespace platform
