/*
 * Converts colours to eight hex digits, red first and alpha last, and back. Writing rounds each
 * channel to a byte; both parsers strip their marks and share HexDigitsToColor, which returns
 * nullopt on a bad digit.
 */
#include "platform/xml/hex_color.h"

#include <cmath>

namespace platform::xml {

uint8_t ChannelToByte(float c) {
  // clamp lets NaN through, and converting NaN to an integer is undefined.
  if (std::isnan(c)) return 0;
  // The product of a float and 255 is exact in double, so only true halves round to even.
  double v = std::nearbyint(static_cast<double>(std::clamp(c, 0.f, 1.f)) * 255.0);
  return static_cast<uint8_t>(v);
}

std::string ColorToHex(const Color& c) {
  static const char* digits = "0123456789ABCDEF";
  std::string out(8, '0');
  uint8_t b[4] = {ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
  for (int i = 0; i < 4; ++i) {
    // High digit first: 0.5 gives 127.5, rounds to 128 and is written as "80".
    out[i * 2] = digits[b[i] >> 4];
    out[i * 2 + 1] = digits[b[i] & 15];
  }
  return out;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// The caller must make sure that at + 1 lies inside s.
std::optional<uint8_t> Byte(std::string_view s, size_t at) {
  int hi = HexValue(s[at]), lo = HexValue(s[at + 1]);
  if (hi < 0 || lo < 0) return std::nullopt;
  return static_cast<uint8_t>(hi * 16 + lo);
}
}  // namespace

std::optional<Color> HexDigitsToColor(std::string_view s) {
  if (s.size() < 6) return std::nullopt;
  auto r = Byte(s, 0), g = Byte(s, 2), b = Byte(s, 4);
  if (!r || !g || !b) return std::nullopt;
  uint8_t a = 255;
  // Alpha is read only at exactly eight characters; at other lengths the rest is ignored and the
  // colour is opaque.
  if (s.size() == 8) {
    auto av = Byte(s, 6);
    if (!av) return std::nullopt;
    a = *av;
  }
  return Color{ByteToChannel(*r), ByteToChannel(*g), ByteToChannel(*b), ByteToChannel(a)};
}

std::optional<Color> ParseSavedColor(std::string_view text) {
  if (text.starts_with("0x")) text.remove_prefix(2);
  else if (text.starts_with("#")) text.remove_prefix(1);
  return HexDigitsToColor(text);
}

std::optional<Color> ParseColorRemovingMarks(std::string_view text) {
  std::string s(text);
  // Searches afresh after each removal, so a mark formed by an erase goes too: "00xx" becomes
  // "0x", then empty.
  for (size_t p; (p = s.find("0x")) != std::string::npos;) s.erase(p, 2);
  std::erase(s, '#');
  return HexDigitsToColor(s);
}

}  // namespace platform::xml
