/*
 * Converts colours between float channels, bytes and hex text, and fills colours and vectors from
 * float lists. Text is parsed into float channels; on the way back the floats pass through
 * Color32, where they are clamped and rounded. Malformed or short input falls back to defaults
 * instead of failing.
 */
#include "framework/extensions/color_ext.h"

#include <algorithm>

#include "framework/extensions/math_ext.h"

namespace Brindle {

namespace {
// Clamping first keeps the cast within a byte. For example 0.5 gives 127.5, which rounds to the
// even 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(MathExtensions::RoundHalfToEven(std::clamp(v, 0.f, 1.f) * 255.f)); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int HexByte(const std::string& s, size_t at) {
  if (at + 2 > s.size()) return 0;
  int hi = HexDigit(s[at]), lo = HexDigit(s[at + 1]);
  if (hi < 0 || lo < 0) return 0;
  return hi * 16 + lo;
}

void RemoveAll(std::string& s, std::string_view what) {
  // Searches from the start after each erase, so a match formed by the removal goes too: "00xx"
  // shrinks to "0x", then to nothing.
  for (size_t p; (p = s.find(what)) != std::string::npos;) s.erase(p, what.size());
}
}  // namespace

Color32 Color32::From(const platform::Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

std::string ColorExt::ColorToHex(Color32 c) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : {c.r, c.g, c.b, c.a}) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

platform::Color ColorExt::HexToColor(std::string_view hex) {
  std::string s(hex);
  RemoveAll(s, "0x");
  RemoveAll(s, "#");
  // Measured after the prefixes are gone. "#FF8000" has six digits left and gives 255, 128, 0 with
  // alpha 255, each divided by 255.
  int a = s.size() == 8 ? HexByte(s, 6) : 255;
  return {HexByte(s, 0) / 255.f, HexByte(s, 2) / 255.f, HexByte(s, 4) / 255.f, a / 255.f};
}

std::string ColorExt::ColorWithNewAlpha(std::string_view hex, float alpha) {
  auto c = HexToColor(hex);
  c.a = alpha;
  return ColorToHex(Color32::From(c));
}

platform::Color FloatExt::ToColor(const std::vector<float>& f) {
  platform::Color c;
  float* ch[4] = {&c.r, &c.g, &c.b, &c.a};
  for (size_t i = 0; i < f.size() && i < 4; ++i) *ch[i] = f[i];
  return c;
}

platform::Vec2 FloatExt::ToVector2(const std::vector<float>& f) {
  return {f.size() > 0 ? f[0] : 0.f, f.size() > 1 ? f[1] : 0.f};
}

platform::Vec2 Vector2Ext::ClampVec2(platform::Vec2 v, platform::Vec2 min, platform::Vec2 max) {
  return {MathExtensions::Clamp(v.x, min.x, max.x), MathExtensions::Clamp(v.y, min.y, max.y)};
}

}  // namespace Brindle
