/*
 * Carries tween settings to the code that plays them, and defines how that code reads and writes
 * the animated property. The value structs pair an end value with timing and easing, and pass
 * their fields by name to a reflector. At run time a property is handled as a flat list of floats,
 * which a target fills through GetTargetData and applies through SetTargetData. The order of the
 * floats is a convention per carrier class that nothing here checks, so both calls must agree on
 * it.
 */
#pragma once
// Tween settings, value carriers and the target interface.
#include <vector>

#include "framework/chrono/time_data.h"
#include "framework/tween/easing.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace Brindle::Tween {

PLATFORM_ENUM(TweenType, To, By)
PLATFORM_ENUM(Loop, Restart, Yoyo)
PLATFORM_ENUM(TargetType, Image, CanvasGroup, RectTransform, Text)

struct TweenData {
  TweenType m_tweenType = TweenType::To;
  Easing m_easeType = Easing::Linear;
  TimeData m_timeData;

  TweenData() = default;
  TweenData(TweenType type, Easing ease, TimeData time) : m_tweenType(type), m_easeType(ease), m_timeData(time) {}
  // Leaves the type at To; a By tween needs the constructor that names the type.
  TweenData(Easing ease, TimeData time) : m_easeType(ease), m_timeData(time) {}
  // Gives a linear To tween. Explicit, so a bare TimeData is not turned into a full TweenData
  // unnoticed.
  explicit TweenData(TimeData time) : m_timeData(time) {}

  void reflect(platform::Reflector& r) {
    r.field("m_tweenType", m_tweenType);
    r.field("m_easeType", m_easeType);
    r.field("m_timeData", m_timeData);
  }
};

struct MoveData {
  platform::Vec2 m_pos;
  TweenData m_tween;
  MoveData() = default;
  MoveData(platform::Vec2 pos, TweenData tween) : m_pos(pos), m_tween(tween) {}
  MoveData(platform::Vec2 pos, float duration, TweenType type, Easing ease, float delay)
      : m_pos(pos), m_tween(type, ease, TimeData(duration, delay)) {}
  // Takes a RangeData for the duration and passes no delay, unlike the overload above.
  MoveData(platform::Vec2 pos, RangeData duration, TweenType type, Easing ease)
      : m_pos(pos), m_tween(type, ease, TimeData(duration)) {}
  void reflect(platform::Reflector& r) {
    r.field("m_pos", m_pos);
    r.field("m_tween", m_tween);
  }
};

struct ScaleData {
  // Starts at 1 on both axes, so default data means unscaled size; zeros would shrink the object
  // to nothing.
  platform::Vec2 m_scale{1, 1};
  TweenData m_tween;
  ScaleData() = default;
  ScaleData(platform::Vec2 scale, TweenData tween) : m_scale(scale), m_tween(tween) {}
  // Has no type parameter, so this gives a To tween; pass a ready TweenData for By, as
  // Tweener::RotateBy does for rotation.
  ScaleData(platform::Vec2 scale, float duration, Easing ease, float delay)
      : m_scale(scale), m_tween(ease, TimeData(duration, delay)) {}
  void reflect(platform::Reflector& r) {
    r.field("m_scale", m_scale);
    r.field("m_tween", m_tween);
  }
};

struct RotationData {
  float m_rotation = 0;
  TweenData m_tween;
  RotationData() = default;
  RotationData(float rotation, TweenData tween) : m_rotation(rotation), m_tween(tween) {}
  RotationData(float rotation, float duration, Easing ease, float delay)
      : m_rotation(rotation), m_tween(ease, TimeData(duration, delay)) {}
  void reflect(platform::Reflector& r) {
    r.field("m_rotation", m_rotation);
    r.field("m_tween", m_tween);
  }
};

struct FadeData {
  float m_alpha = 1;
  TweenData m_tween;
  FadeData() = default;
  FadeData(float alpha, TweenData tween) : m_alpha(alpha), m_tween(tween) {}
  FadeData(float alpha, float duration, Easing ease, float delay) : m_alpha(alpha), m_tween(ease, TimeData(duration, delay)) {}
  void reflect(platform::Reflector& r) {
    r.field("m_alpha", m_alpha);
    r.field("m_tween", m_tween);
  }
};

struct ColorData {
  platform::Color m_color;
  TweenData m_tween;
  ColorData() = default;
  ColorData(platform::Color color, TweenData tween) : m_color(color), m_tween(tween) {}
  void reflect(platform::Reflector& r) {
    r.field("m_color", m_color);
    r.field("m_tween", m_tween);
  }
};

struct NumberData {
  // Both ends are stored here, so there is no TweenType, and easing and time sit beside them
  // instead of in a TweenData.
  float m_from = 0;
  float m_to = 0;
  Easing m_easeType = Easing::Linear;
  TimeData m_timeData;
  NumberData() = default;
  NumberData(float from, float to, Easing ease, TimeData time) : m_from(from), m_to(to), m_easeType(ease), m_timeData(time) {}
  void reflect(platform::Reflector& r) {
    r.field("m_from", m_from);
    r.field("m_to", m_to);
    r.field("m_easeType", m_easeType);
    r.field("m_timeData", m_timeData);
  }
};

// Count 0 plays the list once; N > 0 plays it N more times; a negative count loops for ever.
struct LoopData {
  int m_loopCount = 0;
  // Pulse and FadeInOut use count 1 with Yoyo: the list plays once, then one more time backwards,
  // ending at the start value.
  Loop m_loopType = Loop::Restart;
  LoopData() = default;
  explicit LoopData(int count) : m_loopCount(count) {}
  LoopData(int count, Loop type) : m_loopCount(count), m_loopType(type) {}
  void reflect(platform::Reflector& r) {
    r.field("m_loopCount", m_loopCount);
    r.field("m_loopType", m_loopType);
  }
};

// The current value of a tweened property and the segment playing.
class ITweenTargetData {
 public:
  virtual ~ITweenTargetData() = default;
  std::vector<float> TargetData;
  int CurIdx = 0;
};

// These classes add only a distinct type to the base, so ITweenTarget<TweenMoveData> and
// ITweenTarget<TweenFadeData> are separate interfaces and one class can implement several.
class TweenMoveData : public ITweenTargetData {};      // [x, y] anchored position
class TweenScaleData : public ITweenTargetData {};     // [x, y] scale
class TweenRotationData : public ITweenTargetData {};  // [degrees]
class TweenFadeData : public ITweenTargetData {};      // [alpha]
class TweenColorData : public ITweenTargetData {};     // [r, g, b, a]
class TweenNumberData : public ITweenTargetData {};    // [value]
class TweenAnimData : public ITweenTargetData {};      // [phase 0..1]

template <class T>
class ITweenTarget {
 public:
  virtual ~ITweenTarget() = default;
  // Fills data.TargetData with the property's current value and returns data.
  virtual T& GetTargetData(T& data) = 0;
  virtual void SetTargetData(const T& data) = 0;
};

}  // namespace Brindle::Tween
