#pragma once
// The one way bytes become pixels, for content images and downloaded ones alike. Only PNG and
// JPEG are taken, recognised by their first bytes (never by a file name or a server's word);
// the size is read from the header and refused above the limits before anything is decoded, so
// a tiny file cannot ask for gigabytes, and nothing reaches a decoder for any other format.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/resources.h"

namespace platform {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
  ImageFormat format;
  int width = 0, height = 0;
};

// No decoded image holds more pixels than this (256 MB of RGBA), whatever the side limit.
inline constexpr long long kMaxImagePixels = 1ll << 26;

// Reads the format and size from the first bytes; null (and `error` says why) for anything that
// is not a PNG or JPEG header with both sides from 1 to maxSide.
std::optional<ImageHeader> ReadImageHeader(std::string_view bytes, int maxSide, std::string* error = nullptr);

// Decodes PNG or JPEG bytes into RGBA pixels after ReadImageHeader accepted them; null (and
// `error` says why) on any fault.
std::shared_ptr<Texture> DecodeImage(std::string_view bytes, int maxSide = 4096, std::string* error = nullptr);

}  // namespace platform
