#pragma once
// Colours as hexadecimal RRGGBBAA strings. The channel arithmetic is shared; the two prefix rules
// differ: save files ignore one leading "0x" or "#", the extension helpers drop every "0x"/"#".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace platform::xml {

// round(clamp(c, 0, 1) * 255) with halves to even; NaN counts as 0.
uint8_t ChannelToByte(float c);
inline float ByteToChannel(uint8_t b) { return static_cast<float>(b) / 255.f; }

// Eight upper-case hex digits, red, green, blue, alpha.
std::string ColorToHex(const Color& c);

// Reads hex digits once a prefix rule has been applied: red, green and blue from the first six,
// alpha from the next two when there are exactly eight, else 255. Null when there are fewer than
// six digits or a needed character is not a hex digit.
std::optional<Color> HexDigitsToColor(std::string_view digits);

// The save-file rule: one leading "0x" or "#" is ignored.
std::optional<Color> ParseSavedColor(std::string_view text);
// The extension-helper rule: every "0x" and "#" is removed first.
std::optional<Color> ParseColorRemovingMarks(std::string_view text);

}  // namespace platform::xml
