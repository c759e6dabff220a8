#include "platform/ui/pixel_canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "platform/core/files.h"

namespace platform {

std::unique_ptr<CanvasFont> CanvasFont::Open(const std::vector<std::string>& files, int pixelSize) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  for (auto& f : files)
    if (TTF_Font* font = TTF_OpenFont(f.c_str(), pixelSize)) return std::unique_ptr<CanvasFont>(new CanvasFont(font));
  return nullptr;
}

CanvasFont::~CanvasFont() {
  if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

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
  for (int row = std::max(0, y); row < std::min(surface_->h, y + h); ++row) {
    auto* dst = static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(row) * surface_->pitch + static_cast<size_t>(x0) * 4;
    const uint8_t* src = rgba + (static_cast<size_t>(row - y) * static_cast<size_t>(w) + static_cast<size_t>(x0 - x)) * 4;
    std::memcpy(dst, src, static_cast<size_t>(x1 - x0) * 4);
  }
}

void PixelCanvas::DrawLabel(const CanvasFont* font, const std::string& text, int x, int y, int w, int h) {
  if (!surface_ || !font || !font->font_ || text.empty()) return;
  SDL_Surface* t = TTF_RenderUTF8_Blended(font->font_, text.c_str(), {255, 255, 255, 255});
  if (!t) return;
  SDL_Surface* shadow = TTF_RenderUTF8_Blended(font->font_, text.c_str(), {0, 0, 0, 160});
  float scale = std::min(1.f, std::min(static_cast<float>(w) / t->w, static_cast<float>(h) / t->h));
  SDL_Rect dst{x + (w - static_cast<int>(t->w * scale)) / 2, y + (h - static_cast<int>(t->h * scale)) / 2,
               static_cast<int>(t->w * scale), static_cast<int>(t->h * scale)};
  SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
  if (shadow) {
    SDL_Rect sd = dst;
    sd.x += 2;
    sd.y += 2;
    SDL_SetSurfaceBlendMode(shadow, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(shadow, nullptr, surface_, &sd);
    SDL_FreeSurface(shadow);
  }
  SDL_BlitScaled(t, nullptr, surface_, &dst);
  SDL_FreeSurface(t);
}

bool PixelCanvas::SavePng(const std::string& file) const {
  if (!surface_) return false;
  auto slash = file.rfind('/');
  if (slash != std::string::npos && slash > 0) Files::CreateDirectories(file.substr(0, slash));
  return IMG_SavePNG(surface_, file.c_str()) == 0;
}

}  // namespace platform
