#pragma once
// Drawing into a picture in memory and writing it as PNG, for tools that make art offline:
// filled rectangles and pasted pixel blocks on an RGBA canvas. No window or renderer is needed.
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace platform {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

// Pixels from the top left; everything drawn is clipped to the canvas.
class PixelCanvas {
 public:
  PixelCanvas(int width, int height);  // fully transparent
  ~PixelCanvas();
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  int width() const;
  int height() const;
  // Replaces the pixels of the rectangle (no blending).
  void Fill(int x, int y, int w, int h, Rgba8 color);
  Rgba8 At(int x, int y) const;  // transparent outside the canvas
  // Replaces a w x h block with straight-alpha RGBA pixels (rows from the top), clipped.
  void Put(int x, int y, int w, int h, const uint8_t* rgba);
  // Creates the folder when missing; false when the file could not be written.
  bool SavePng(const std::string& file) const;

 private:
  SDL_Surface* surface_;
};

}  // namespace platform
