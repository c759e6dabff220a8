/*
 * Wraps one 32-bit RGBA surface that lives as long as the canvas: blocks are written into it,
 * single pixels are read back, and the result goes out as a PNG. The surface may be null when SDL
 * could not create it, and each method then does nothing or returns an empty value.
 */
#include "platform/ui/pixel_canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/core/files.h"

namespace platform {

PixelCanvas::PixelCanvas(int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32)) {
  if (surface_) SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, 0, 0, 0, 0));
}

PixelCanvas::~PixelCanvas() {
  if (surface_) SDL_FreeSurface(surface_);
}

int PixelCanvas::width() const { return surface_ ? surface_->w : 0; }
int PixelCanvas::height() const { return surface_ ? surface_->h : 0; }

void PixelCanvas::Fill(int x, int y, int w, int h, Rgba8 c) {
  if (!surface_) return;
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(surface_, &r, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, c.a));
}

Rgba8 PixelCanvas::At(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
  auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
  Uint32 px = 0;
  std::memcpy(&px, row + static_cast<size_t>(x) * 4, 4);
  Rgba8 c;
  SDL_GetRGBA(px, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

void PixelCanvas::Put(int x, int y, int w, int h, const uint8_t* rgba) {
  if (!surface_ || !rgba) return;
  // SDL_PIXELFORMAT_RGBA32 is byte order R, G, B, A on every machine: rows copy as they are.
  const int x0 = std::max(0, x), x1 = std::min(surface_->w, x + w);
  if (x1 <= x0) return;
  // Only the overlap with the canvas is copied, while the source keeps its full row length w. With
  // x = -2 and w = 5, x0 is 0, so each row skips two source pixels and copies three.
  for (int row = std::max(0, y); row < std::min(surface_->h, y + h); ++row) {
    auto* dst = static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(row) * surface_->pitch + static_cast<size_t>(x0) * 4;
    const uint8_t* src = rgba + (static_cast<size_t>(row - y) * static_cast<size_t>(w) + static_cast<size_t>(x0 - x)) * 4;
    std::memcpy(dst, src, static_cast<size_t>(x1 - x0) * 4);
  }
}

bool PixelCanvas::SavePng(const std::string& file) const {
  if (!surface_) return false;
  auto slash = file.rfind('/');
  // A file directly under the root, such as "/a.png", has no folder to create.
  if (slash != std::string::npos && slash > 0) Files::CreateDirectories(file.substr(0, slash));
  return IMG_SavePNG(surface_, file.c_str()) == 0;
}

}  // namespace platform
