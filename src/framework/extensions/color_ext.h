#pragma once
// Colour and small vector conversions. Hex colours are the RRGGBBAA strings of the save files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace Brindle {

// A colour of four channel bytes.
struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Channels clamped to [0, 1], times 255, rounded halves to even.
  static Color32 From(const platform::Color& c);
  constexpr bool operator==(const Color32&) const = default;
};

struct ColorExt {
  static std::string ColorToHex(Color32 c);
  static std::string ColorToHex(const platform::Color& c) { return ColorToHex(Color32::From(c)); }
  // Drops every "0x" and "#"; alpha only from an 8-digit text (else opaque). Pairs that are
  // missing or not hexadecimal read as 0.
  static platform::Color HexToColor(std::string_view hex);
  static std::string ColorWithNewAlpha(std::string_view hex, float alpha);
  static std::vector<float> ToFloats(const platform::Color& c) { return {c.r, c.g, c.b, c.a}; }
};

struct FloatExt {
  // Entries missing from the array keep the defaults (opaque white / zero).
  static platform::Color ToColor(const std::vector<float>& f);
  static platform::Vec2 ToVector2(const std::vector<float>& f);
};

struct Vector2Ext {
  static std::vector<float> ToFloats(platform::Vec2 v) { return {v.x, v.y}; }
  static platform::Vec2 ClampVec2(platform::Vec2 v, platform::Vec2 min, platform::Vec2 max);
};

}  // namespace Brindle
