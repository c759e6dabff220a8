/*
 * Turns PNG or JPEG bytes into a texture in two stages: a small header parser that learns the
 * format and size, then SDL_image for the pixels. DecodeImage runs ReadImageHeader first and later
 * compares the decoded surface with what that header promised. Failures come back as false,
 * nullopt or null, with the reason put in the caller's error string if one was given. Nothing is
 * kept between calls.
 */
#include "platform/core/image_decode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Neither reader checks bounds, so the caller must know that the bytes are there. The cast to
// uint8_t comes before widening because a signed char of 0xFF would otherwise turn into a huge
// number. Bytes 01 02 give 258.
uint32_t Be16(std::string_view b, size_t at) { return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]); }
uint32_t Be32(std::string_view b, size_t at) { return (Be16(b, at) << 16) | Be16(b, at + 2); }

// Returning false lets a check fail in one statement; callers that return an optional or a pointer
// drop it with the comma operator.
bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

bool PngHeader(std::string_view b, ImageHeader& h, std::string* error) {
  // Signature, then the IHDR chunk first: length 13, type, width, height.
  if (b.size() < 33) return Fail(error, "the PNG header is cut short");
  // The 33 bytes are 8 of signature, 4 of length, 4 of type, 13 of data and 4 of checksum, so the
  // reads below, which end at offset 23, stay inside.
  if (Be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return Fail(error, "the PNG does not start with its header chunk");
  uint32_t w = Be32(b, 16), hgt = Be32(b, 20);
  // A value above INT_MAX would not fit the int fields. Zero passes here and is refused by
  // ReadImageHeader.
  if (w > INT_MAX || hgt > INT_MAX) return Fail(error, "the PNG's size is out of range");
  h = {ImageFormat::Png, static_cast<int>(w), static_cast<int>(hgt)};
  return true;
}

bool JpegHeader(std::string_view b, ImageHeader& h, std::string* error) {
  // Markers from the start of image up to the first frame header, which holds the size.
  size_t pos = 2;
  while (pos < b.size()) {
    if (uint8_t(b[pos]) != 0xFF) return Fail(error, "the JPEG's markers are broken");
    while (pos < b.size() && uint8_t(b[pos]) == 0xFF) ++pos;  // fill bytes
    if (pos >= b.size()) break;
    uint8_t m = uint8_t(b[pos++]);
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // markers without a length
    // End of image or start of scan: compressed data follows, which cannot be walked marker by
    // marker.
    if (m == 0xD9 || m == 0xDA) return Fail(error, "the JPEG has no frame header before its data");
    if (pos + 2 > b.size()) break;
    // The length counts its own two bytes, so adding it to pos lands on the next marker: 16 at pos
    // 4 leads to 20.
    uint32_t len = Be16(b, pos);
    if (len < 2) return Fail(error, "the JPEG's markers are broken");
    // C4, C8 and CC lie in the frame header range but are Huffman tables, a reserved code and
    // arithmetic coding settings.
    bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      // Behind the length come one byte of precision, then height, then width, which ends at pos +
      // 7.
      if (len < 8 || pos + 7 > b.size()) break;
      h = {ImageFormat::Jpeg, static_cast<int>(Be16(b, pos + 5)), static_cast<int>(Be16(b, pos + 3))};
      return true;
    }
    pos += len;
  }
  return Fail(error, "the JPEG header is cut short");
}

}  // namespace

std::optional<ImageHeader> ReadImageHeader(std::string_view bytes, int maxSide, std::string* error) {
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  static constexpr std::string_view kJpeg("\xFF\xD8\xFF", 3);
  ImageHeader h{ImageFormat::Png};
  bool ok = false;
  if (bytes.starts_with(kPng)) ok = PngHeader(bytes, h, error);
  else if (bytes.starts_with(kJpeg)) ok = JpegHeader(bytes, h, error);
  else return Fail(error, "not a PNG or JPEG image"), std::nullopt;
  if (!ok) return std::nullopt;
  if (h.width <= 0 || h.height <= 0) return Fail(error, "the image has no pixels"), std::nullopt;
  // The product is taken in long long because two large sides overflow an int. 8192 x 8192 is
  // exactly the pixel limit and still passes.
  if (h.width > maxSide || h.height > maxSide || static_cast<long long>(h.width) * h.height > kMaxImagePixels)
    return Fail(error, "the image is " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                           " pixels, more than " + std::to_string(maxSide) + " on a side may be"),
           std::nullopt;
  return h;
}

std::shared_ptr<Texture> DecodeImage(std::string_view bytes, int maxSide, std::string* error) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Fail(error, "the image file is too large"), nullptr;
  auto header = ReadImageHeader(bytes, maxSide, error);
  if (!header) return nullptr;
  // SDL reads from the caller's memory without a copy, so bytes must stay alive until the close
  // below.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Fail(error, "out of memory"), nullptr;
  // The format's own reader only: never the loader that guesses among every format it knows.
  SDL_Surface* raw = header->format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (!raw) return Fail(error, std::string("the image cannot be decoded: ") + IMG_GetError()), nullptr;
  if (raw->w != header->width || raw->h != header->height) {
    SDL_FreeSurface(raw);
    return Fail(error, "the image's pixels do not match its header"), nullptr;
  }
  // Straight into the texture's pixels (bytes R,G,B,A), without a converted surface beside the
  // decoded one: a large sheet is held at most twice while it is decoded.
  const int w = raw->w, h = raw->h;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  SDL_LockSurface(raw);
  // The output rows are packed at w * 4 bytes, with no padding.
  bool ok = !SDL_ISPIXELFORMAT_INDEXED(raw->format->format) && !SDL_HasColorKey(raw) &&
            SDL_ConvertPixels(w, h, raw->format->format, raw->pixels, raw->pitch, SDL_PIXELFORMAT_ABGR8888, px.data(),
                              w * 4) == 0;
  SDL_UnlockSurface(raw);
  if (!ok) {
    // Palette images and colour keys (a PNG's transparent colour): only a surface conversion
    // turns those into alpha.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    if (conv) {
      SDL_LockSurface(conv);
      // Copied row by row, since the surface's pitch may be wider than w * 4.
      for (int y = 0; y < h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * w * 4, static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                    static_cast<size_t>(w) * 4);
      SDL_UnlockSurface(conv);
      SDL_FreeSurface(conv);
      ok = true;
    }
  }
  SDL_FreeSurface(raw);
  if (!ok) return Fail(error, "the image cannot be converted"), nullptr;
  return Texture::FromPixels(w, h, std::move(px));
}

}  // namespace platform
