#pragma once
// Drawing into a picture in memory and writing it as PNG, for tools that make art offline:
// filled rectangles and text labels on an RGBA canvas. No window or renderer is needed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct _TTF_Font;

namespace platform {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba8&) const = default;
};

// A font for canvas labels, at one pixel size.
class CanvasFont {
 public:
  // The first of `files` that opens; null when none does.
  static std::unique_ptr<CanvasFont> Open(const std::vector<std::string>& files, int pixelSize);
  ~CanvasFont();
  CanvasFont(const CanvasFont&) = delete;
  CanvasFont& operator=(const CanvasFont&) = delete;

 private:
  friend class PixelCanvas;
  explicit CanvasFont(_TTF_Font* font) : font_(font) {}
  _TTF_Font* font_;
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
  // White text over a soft shadow 2 pixels down and right, centred in the box and shrunk to fit it.
  void DrawLabel(const CanvasFont* font, const std::string& text, int x, int y, int w, int h);
  // Creates the folder when missing; false when the file could not be written.
  bool SavePng(const std::string& file) const;

 private:
  SDL_Surface* surface_;
};

}  // namespace platform
