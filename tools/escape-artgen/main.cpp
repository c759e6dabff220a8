// escape-artgen: draws the demo's placeholder art and synthesises its sounds from a manifest, so
// the demo needs nothing from outside and the same manifest always gives the same files.
//
//   escape-artgen MANIFEST.json OUT_RESOURCES_DIR
//
// Manifest: { "images": [ { "path": "BG/BG_Hall", "size": [w, h], "top": "RRGGBBAA",
//                           "bottom": "RRGGBBAA", "label": "Hall", "shapes": [SHAPE...] } ],
//             "sheets": [ { "path": "Sheets/Items", "sprites": [ { "name": "Key_Brass",
//                           "size": [w, h], "shapes": [SHAPE...], "label": "key" } ] } ],
//             "sounds": [ { "path": "Sounds/FX/pickup_item", "tones": [[hz, seconds], ...] } ] }
// SHAPE: { "kind": "rect" | "ellipse" | "frame", "rect": [x, y, w, h] (pixels from the top left),
//          "color": "RRGGBBAA" }
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/json_tree.h"

using platform::Json;

namespace {

const char* kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

SDL_Color Hex(const Json& j, SDL_Color fallback) {
  if (!j.is_string()) return fallback;
  auto c = platform::ParseHexColor(j.get<std::string>());
  if (!c) return fallback;
  auto b = [](float f) { return static_cast<Uint8>(std::lround(f * 255)); };
  return {b(c->r), b(c->g), b(c->b), b(c->a)};
}

Uint32 Map(SDL_Surface* s, SDL_Color c) { return SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a); }

void DrawShape(SDL_Surface* s, const Json& shape, int ox, int oy) {
  std::string kind = shape.value("kind", "rect");
  const Json& r = shape["rect"];
  if (!r.is_array() || r.size() != 4) return;
  int x = ox + r[0].get<int>(), y = oy + r[1].get<int>(), w = r[2].get<int>(), h = r[3].get<int>();
  Uint32 col = Map(s, Hex(shape["color"], {255, 255, 255, 255}));
  if (kind == "rect") {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, col);
  } else if (kind == "frame") {
    int t = std::max(2, std::min(w, h) / 12);
    SDL_Rect sides[4] = {{x, y, w, t}, {x, y + h - t, w, t}, {x, y, t, h}, {x + w - t, y, t, h}};
    for (auto& side : sides) SDL_FillRect(s, &side, col);
  } else if (kind == "ellipse") {
    float cx = x + w / 2.f, cy = y + h / 2.f, rx = w / 2.f, ry = h / 2.f;
    for (int py = y; py < y + h; ++py) {
      float dy = (py + 0.5f - cy) / ry;
      if (std::fabs(dy) > 1) continue;
      float half = rx * std::sqrt(1 - dy * dy);
      SDL_Rect row{static_cast<int>(std::lround(cx - half)), py, static_cast<int>(std::lround(2 * half)), 1};
      SDL_FillRect(s, &row, col);
    }
  }
}

void DrawLabel(SDL_Surface* s, TTF_Font* font, const std::string& text, SDL_Rect box) {
  if (!font || text.empty()) return;
  SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
  if (!t) return;
  SDL_Surface* shadow = TTF_RenderUTF8_Blended(font, text.c_str(), {0, 0, 0, 160});
  float scale = std::min(1.f, std::min(static_cast<float>(box.w) / t->w, static_cast<float>(box.h) / t->h));
  SDL_Rect dst{box.x + (box.w - static_cast<int>(t->w * scale)) / 2, box.y + (box.h - static_cast<int>(t->h * scale)) / 2,
               static_cast<int>(t->w * scale), static_cast<int>(t->h * scale)};
  SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
  if (shadow) {
    SDL_Rect sd = dst;
    sd.x += 2;
    sd.y += 2;
    SDL_SetSurfaceBlendMode(shadow, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(shadow, nullptr, s, &sd);
    SDL_FreeSurface(shadow);
  }
  SDL_BlitScaled(t, nullptr, s, &dst);
  SDL_FreeSurface(t);
}

SDL_Surface* NewSurface(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  return s;
}

bool Save(SDL_Surface* s, const std::string& file) {
  platform::Files::CreateDirectories(file.substr(0, file.rfind('/')));
  if (IMG_SavePNG(s, file.c_str()) != 0) {
    std::fprintf(stderr, "escape-artgen: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

bool Image(const Json& j, const std::string& out, TTF_Font* font) {
  int w = j["size"][0].get<int>(), h = j["size"][1].get<int>();
  SDL_Surface* s = NewSurface(w, h);
  SDL_Color top = Hex(j["top"], {60, 60, 60, 255}), bottom = Hex(j["bottom"], top);
  for (int y = 0; y < h; ++y) {
    float t = h > 1 ? static_cast<float>(y) / (h - 1) : 0;
    auto mix = [&](Uint8 a, Uint8 b) { return static_cast<Uint8>(std::lround(a + (b - a) * t)); };
    SDL_Rect row{0, y, w, 1};
    SDL_FillRect(s, &row, SDL_MapRGBA(s->format, mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)));
  }
  if (j.contains("shapes"))
    for (auto& sh : j["shapes"]) DrawShape(s, sh, 0, 0);
  DrawLabel(s, font, j.value("label", ""), {w / 20, h / 20, w / 3, h / 10});
  bool ok = Save(s, platform::Files::Combine(out, j["path"].get<std::string>() + ".png"));
  SDL_FreeSurface(s);
  return ok;
}

bool Sheet(const Json& j, const std::string& out, TTF_Font* font) {
  // Shelf packing, in manifest order, 2 pixels apart.
  const int width = 1024;
  int x = 0, y = 0, shelf = 0;
  struct Placed {
    const Json* sprite;
    SDL_Rect r;
  };
  std::vector<Placed> placed;
  for (auto& sp : j["sprites"]) {
    int w = sp["size"][0].get<int>(), h = sp["size"][1].get<int>();
    if (x + w > width) {
      x = 0;
      y += shelf + 2;
      shelf = 0;
    }
    placed.push_back({&sp, {x, y, w, h}});
    x += w + 2;
    shelf = std::max(shelf, h);
  }
  int height = y + shelf;
  SDL_Surface* s = NewSurface(width, std::max(1, height));
  Json frames = Json::array();
  for (auto& p : placed) {
    const Json& sp = *p.sprite;
    if (sp.contains("shapes"))
      for (auto& sh : sp["shapes"]) DrawShape(s, sh, p.r.x, p.r.y);
    DrawLabel(s, font, sp.value("label", ""), {p.r.x + 2, p.r.y + p.r.h / 3, p.r.w - 4, p.r.h / 3});
    frames.push_back(Json{{"name", sp["name"]}, {"rect", Json::array({p.r.x, p.r.y, p.r.w, p.r.h})}});
  }
  std::string base = platform::Files::Combine(out, j["path"].get<std::string>());
  bool ok = Save(s, base + ".png");
  SDL_FreeSurface(s);
  Json meta{{"frames", frames}};
  return ok && platform::Files::WriteAllText(base + ".sheet.json", meta.dump(1) + "\n");
}

bool Sound(const Json& j, const std::string& out) {
  const int rate = 22050;
  std::vector<int16_t> pcm;
  for (auto& tone : j["tones"]) {
    float hz = tone[0].get<float>(), secs = tone[1].get<float>();
    int n = static_cast<int>(secs * rate);
    for (int i = 0; i < n; ++i) {
      float env = std::min(1.f, std::min(i / 200.f, (n - i) / 400.f));  // no clicks at the ends
      float v = hz > 0 ? std::sin(2 * 3.14159265f * hz * i / rate) * 0.35f * env : 0;
      pcm.push_back(static_cast<int16_t>(v * 32767));
    }
  }
  std::string file = platform::Files::Combine(out, j["path"].get<std::string>() + ".wav");
  platform::Files::CreateDirectories(file.substr(0, file.rfind('/')));
  std::string data;
  auto u32 = [&](uint32_t v) { data.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { data.append(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
  data += "RIFF";
  u32(36 + bytes);
  data += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  data += "data";
  u32(bytes);
  data.append(reinterpret_cast<const char*>(pcm.data()), bytes);
  return platform::Files::WriteAllText(file, data);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::puts("usage: escape-artgen MANIFEST.json OUT_RESOURCES_DIR");
    return 2;
  }
  auto text = platform::Files::ReadAllText(argv[1]);
  auto manifest = text ? platform::ParseJson(*text, argv[1]) : std::nullopt;
  if (!manifest) {
    std::fprintf(stderr, "escape-artgen: cannot read %s\n", argv[1]);
    return 1;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  TTF_Init();
  TTF_Font* font = nullptr;
  for (const char* f : kFonts)
    if (!font) font = TTF_OpenFont(f, 40);
  std::string out = argv[2];
  bool ok = true;
  int count = 0;
  for (auto& j : (*manifest)["images"]) ok &= Image(j, out, font), ++count;
  for (auto& j : (*manifest)["sheets"]) ok &= Sheet(j, out, font), ++count;
  for (auto& j : (*manifest)["sounds"]) ok &= Sound(j, out), ++count;
  if (font) TTF_CloseFont(font);
  TTF_Quit();
  std::printf("escape-artgen: %d files from %s\n", count, argv[1]);
  return ok ? 0 : 1;
}
