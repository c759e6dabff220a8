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
// SHAPE: { "kind": "rect" | "ellipse" | "frame" | "glow", "rect": [x, y, w, h] (pixels from the
//          top left), "color": "RRGGBBAA" }
// A glow is an ellipse whose alpha falls from its centre to nothing at its rim, as
// (1 - d^2)^"falloff" (default 2), laid over what is drawn below it: soft particles and light.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/ui/pixel_canvas.h"

using platform::Json;
using platform::PixelCanvas;
using platform::Rgba8;

namespace {

const std::vector<std::string> kFonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

Rgba8 Hex(const Json& j, Rgba8 fallback) {
  if (!j.is_string()) return fallback;
  auto c = platform::ParseHexColor(j.get<std::string>());
  if (!c) return fallback;
  auto b = [](float f) { return static_cast<uint8_t>(std::lround(f * 255)); };
  return {b(c->r), b(c->g), b(c->b), b(c->a)};
}

void DrawShape(PixelCanvas& s, const Json& shape, int ox, int oy) {
  std::string kind = shape.value("kind", "rect");
  const Json& r = shape["rect"];
  if (!r.is_array() || r.size() != 4) return;
  int x = ox + r[0].get<int>(), y = oy + r[1].get<int>(), w = r[2].get<int>(), h = r[3].get<int>();
  Rgba8 col = Hex(shape["color"], {255, 255, 255, 255});
  if (kind == "rect") {
    s.Fill(x, y, w, h, col);
  } else if (kind == "frame") {
    int t = std::max(2, std::min(w, h) / 12);
    s.Fill(x, y, w, t, col);
    s.Fill(x, y + h - t, w, t, col);
    s.Fill(x, y, t, h, col);
    s.Fill(x + w - t, y, t, h, col);
  } else if (kind == "glow") {
    const float falloff = shape.value("falloff", 2.f);
    const float cx = x + w / 2.f, cy = y + h / 2.f, rx = w / 2.f, ry = h / 2.f;
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px) {
        float dx = (px + 0.5f - cx) / rx, dy = (py + 0.5f - cy) / ry;
        float d2 = dx * dx + dy * dy;
        if (d2 >= 1) continue;
        float a = col.a / 255.f * std::pow(1 - d2, falloff);
        // Source over what is there, in straight alpha.
        Rgba8 under = s.At(px, py);
        float ua = under.a / 255.f, oa = a + ua * (1 - a);
        if (oa <= 0) continue;
        auto mix = [&](uint8_t top, uint8_t bottom) {
          return static_cast<uint8_t>(std::lround((top * a + bottom * ua * (1 - a)) / oa));
        };
        s.Fill(px, py, 1, 1, {mix(col.r, under.r), mix(col.g, under.g), mix(col.b, under.b),
                              static_cast<uint8_t>(std::lround(oa * 255))});
      }
  } else if (kind == "ellipse") {
    float cx = x + w / 2.f, cy = y + h / 2.f, rx = w / 2.f, ry = h / 2.f;
    for (int py = y; py < y + h; ++py) {
      float dy = (py + 0.5f - cy) / ry;
      if (std::fabs(dy) > 1) continue;
      float half = rx * std::sqrt(1 - dy * dy);
      s.Fill(static_cast<int>(std::lround(cx - half)), py, static_cast<int>(std::lround(2 * half)), 1, col);
    }
  }
}

bool Save(const PixelCanvas& s, const std::string& file) {
  if (!s.SavePng(file)) {
    std::fprintf(stderr, "escape-artgen: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

bool Image(const Json& j, const std::string& out, const platform::CanvasFont* font) {
  int w = j["size"][0].get<int>(), h = j["size"][1].get<int>();
  PixelCanvas s(w, h);
  Rgba8 top = Hex(j["top"], {60, 60, 60, 255}), bottom = Hex(j["bottom"], top);
  for (int y = 0; y < h; ++y) {
    float t = h > 1 ? static_cast<float>(y) / (h - 1) : 0;
    auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
    s.Fill(0, y, w, 1, {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)});
  }
  if (j.contains("shapes"))
    for (auto& sh : j["shapes"]) DrawShape(s, sh, 0, 0);
  s.DrawLabel(font, j.value("label", ""), w / 20, h / 20, w / 3, h / 10);
  return Save(s, platform::Files::Combine(out, j["path"].get<std::string>() + ".png"));
}

bool Sheet(const Json& j, const std::string& out, const platform::CanvasFont* font) {
  // Shelf packing, tallest first (manifest order among equals), 2 pixels apart, into pages of at
  // most kPageWidth x kPageHeight: a texture every graphics driver and browser takes. A sheet
  // that outgrows one page goes on in Foo.page1.png, Foo.page2.png, ...
  constexpr int kPageWidth = 2048, kPageHeight = 4096, kGap = 2;
  struct Placed {
    const Json* sprite;
    size_t order;  // place in the manifest
    int page, x, y, w, h;
  };
  std::vector<Placed> placed;
  for (auto& sp : j["sprites"]) {
    int w = sp["size"][0].get<int>(), h = sp["size"][1].get<int>();
    if (w <= 0 || h <= 0 || w > kPageWidth || h > kPageHeight) {
      std::fprintf(stderr, "escape-artgen: sprite %s of %s is %d x %d; a sprite must fit one %d x %d page\n",
                   sp.value("name", "?").c_str(), j["path"].get<std::string>().c_str(), w, h, kPageWidth, kPageHeight);
      return false;
    }
    placed.push_back({&sp, placed.size(), 0, 0, 0, w, h});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.h > b.h; });
  std::vector<int> heights{0};
  int page = 0, x = 0, y = 0, shelf = 0;
  for (auto& p : placed) {
    if (x + p.w > kPageWidth) {
      x = 0;
      y += shelf + kGap;
      shelf = 0;
    }
    if (y + p.h > kPageHeight) {
      ++page;
      heights.push_back(0);
      x = y = shelf = 0;
    }
    p.page = page;
    p.x = x;
    p.y = y;
    x += p.w + kGap;
    shelf = std::max(shelf, p.h);
    heights[static_cast<size_t>(page)] = std::max(heights[static_cast<size_t>(page)], y + p.h);
  }
  // A page is only as wide as its sprites reach.
  std::vector<int> widths(heights.size(), 1);
  for (auto& p : placed) widths[static_cast<size_t>(p.page)] = std::max(widths[static_cast<size_t>(p.page)], p.x + p.w);
  std::vector<std::unique_ptr<PixelCanvas>> pages;
  for (size_t i = 0; i < heights.size(); ++i) pages.push_back(std::make_unique<PixelCanvas>(widths[i], std::max(1, heights[i])));
  // The list keeps the manifest's order, whatever the packing.
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.order < b.order; });
  Json frames = Json::array();
  for (auto& p : placed) {
    const Json& sp = *p.sprite;
    PixelCanvas& s = *pages[static_cast<size_t>(p.page)];
    if (sp.contains("shapes"))
      for (auto& sh : sp["shapes"]) DrawShape(s, sh, p.x, p.y);
    s.DrawLabel(font, sp.value("label", ""), p.x + 2, p.y + p.h / 3, p.w - 4, p.h / 3);
    Json frame{{"name", sp["name"]}, {"rect", Json::array({p.x, p.y, p.w, p.h})}};
    if (p.page > 0) frame["page"] = p.page;
    frames.push_back(frame);
  }
  std::string base = platform::Files::Combine(out, j["path"].get<std::string>());
  bool ok = true;
  for (size_t i = 0; i < pages.size(); ++i)
    ok = Save(*pages[i], i == 0 ? base + ".png" : base + ".page" + std::to_string(i) + ".png") && ok;
  // Pages an earlier, larger sheet left behind would only be loaded for nothing.
  for (size_t i = pages.size(); i < 64; ++i) {
    std::string stale = base + ".page" + std::to_string(i) + ".png";
    if (platform::Files::Exists(stale)) platform::Files::Delete(stale);
  }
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
  auto font = platform::CanvasFont::Open(kFonts, 40);
  std::string out = argv[2];
  bool ok = true;
  int count = 0;
  for (auto& j : (*manifest)["images"]) ok &= Image(j, out, font.get()), ++count;
  for (auto& j : (*manifest)["sheets"]) ok &= Sheet(j, out, font.get()), ++count;
  for (auto& j : (*manifest)["sounds"]) ok &= Sound(j, out), ++count;
  std::printf("escape-artgen: %d files from %s\n", count, argv[1]);
  return ok ? 0 : 1;
}
