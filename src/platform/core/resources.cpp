#include "platform/core/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"

namespace platform {

// ---- textures ------------------------------------------------------------------------------

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<uint8_t> rgba, std::string path) {
  static std::atomic<uint64_t> nextId{1};
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->rgba = std::move(rgba);
  t->path = std::move(path);
  t->id = nextId++;
  return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return nullptr;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(raw);
  if (!conv) return nullptr;
  std::vector<uint8_t> px(static_cast<size_t>(conv->w) * conv->h * 4);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * conv->w * 4, static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                static_cast<size_t>(conv->w) * 4);
  SDL_UnlockSurface(conv);
  auto t = FromPixels(conv->w, conv->h, std::move(px), file);
  SDL_FreeSurface(conv);
  return t;
}

uint32_t Texture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// ---- resource cache ------------------------------------------------------------------------

namespace {

struct Sheet {
  std::vector<SpriteRef> frames;
};

struct Cache {
  std::string content = "content";
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
  std::map<std::string, bool, std::less<>> failedTemplates;
  std::map<std::string, std::string, std::less<>> texts;
  std::map<std::string, std::shared_ptr<Sheet>, std::less<>> sheets;
};
Cache& C() {
  static Cache c;
  return c;
}

std::string Ext(const std::string& name) {
  auto dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

// A sheet: Foo.png with Foo.sheet.json listing frames, or a lone PNG as one frame.
std::shared_ptr<Sheet> LoadSheet(std::string_view path) {
  auto& c = C();
  if (auto it = c.sheets.find(path); it != c.sheets.end()) return it->second;
  auto png = Resources::Locate(path, {".png"});
  if (!png) return nullptr;
  auto tex = Texture::Load(*png);
  if (!tex) {
    Log::Error("Could not decode image " + *png);
    return nullptr;
  }
  auto sheet = std::make_shared<Sheet>();
  std::string base(path);
  std::string leaf = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
  auto meta = Resources::Locate(std::string(path) + ".sheet", {".json"});
  if (meta) {
    auto text = Files::ReadAllText(*meta);
    auto j = text ? ParseJson(*text, *meta) : std::nullopt;
    if (j && j->is_object() && j->contains("frames") && (*j)["frames"].is_array()) {
      for (auto& f : (*j)["frames"]) {
        if (!f.is_object() || !f.contains("name") || !f.contains("rect") || !f["name"].is_string() || !f["rect"].is_array() ||
            f["rect"].size() != 4) {
          Log::Error(*meta + ": frame needs a name and a rect [x, y, w, h]");
          continue;
        }
        auto s = std::make_shared<Sprite>();
        s->texture = tex;
        auto& r = f["rect"];
        s->rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        if (f.contains("pivot") && f["pivot"].is_array() && f["pivot"].size() == 2)
          s->pivot = {f["pivot"][0].get<float>(), f["pivot"][1].get<float>()};
        s->name = f["name"].get<std::string>();
        s->path = base + "/" + s->name;
        sheet->frames.push_back(s);
      }
    }
  } else {
    auto s = std::make_shared<Sprite>();
    s->texture = tex;
    s->rect = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    s->name = leaf;
    s->path = base;
    sheet->frames.push_back(s);
  }
  c.sheets.emplace(std::string(path), sheet);
  return sheet;
}

}  // namespace

void Resources::SetContentRoot(const std::string& dir) {
  ClearCache();
  C().content = dir;
}
const std::string& Resources::ContentRoot() { return C().content; }
std::string Resources::ResourcesDir() { return Files::Combine(C().content, "Resources"); }
std::string Resources::ScenesDir() { return Files::Combine(C().content, "Scenes"); }

std::optional<std::string> Resources::Locate(std::string_view path, std::initializer_list<std::string_view> exts) {
  if (!Files::IsSafeRelativePath(path)) return std::nullopt;
  std::string base = Files::Combine(ResourcesDir(), path);
  for (auto e : exts) {
    std::string f = base + std::string(e);
    if (Files::Exists(f) && !Files::IsDirectory(f)) return f;
  }
  return std::nullopt;
}

const GameObject* Resources::LoadTemplate(std::string_view path) {
  auto& c = C();
  if (auto it = c.templates.find(path); it != c.templates.end()) return it->second.get();
  if (c.failedTemplates.count(path)) return nullptr;
  auto file = Locate(path, {".json"});
  std::unique_ptr<GameObject> tree;
  if (!file) {
    Log::Error("Template not found: " + std::string(path));
  } else if (auto text = Files::ReadAllText(*file)) {
    tree = LoadTreeJson(*text, std::string(path) + ".json");
  }
  if (!tree) {
    c.failedTemplates.emplace(std::string(path), true);
    return nullptr;
  }
  auto* raw = tree.get();
  c.templates.emplace(std::string(path), std::move(tree));
  return raw;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto& c = C();
  if (auto it = c.texts.find(path); it != c.texts.end()) return it->second;
  auto file = Locate(path, {".txt", ".json", ".xml", ".csv", ""});
  if (!file) return std::nullopt;
  auto text = Files::ReadAllText(*file);
  if (text) c.texts.emplace(std::string(path), *text);
  return text;
}

SpriteRef Resources::LoadSprite(std::string_view path) {
  if (path.empty()) return nullptr;
  if (auto sheet = LoadSheet(path)) return sheet->frames.empty() ? nullptr : sheet->frames.front();
  // "sheet/frame"
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return nullptr;
  auto sheet = LoadSheet(path.substr(0, slash));
  if (!sheet) return nullptr;
  std::string_view frame = path.substr(slash + 1);
  for (auto& f : sheet->frames)
    if (f->name == frame) return f;
  return nullptr;
}

std::vector<SpriteRef> Resources::LoadSpriteSheet(std::string_view path) {
  auto sheet = LoadSheet(path);
  return sheet ? sheet->frames : std::vector<SpriteRef>{};
}

std::vector<std::string> Resources::ListFolder(std::string_view folder, std::initializer_list<std::string_view> exts) {
  std::vector<std::string> out;
  if (!folder.empty() && !Files::IsSafeRelativePath(folder)) return out;
  std::string dir = Files::Combine(ResourcesDir(), folder);
  for (auto& name : Files::ListDirectory(dir)) {
    if (Files::IsDirectory(Files::Combine(dir, name))) continue;
    if (name.size() > 10 && name.ends_with(".sheet.json")) continue;
    std::string ext = Ext(name);
    if (exts.size() && std::none_of(exts.begin(), exts.end(), [&](std::string_view e) { return e == ext; })) continue;
    std::string stem = name.substr(0, name.size() - ext.size());
    std::string p = folder.empty() ? stem : Files::Combine(folder, stem);
    if (out.empty() || out.back() != p) out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void Resources::UnloadUnusedAssets() {
  auto& c = C();
  c.templates.clear();
  c.failedTemplates.clear();
  c.texts.clear();
  // A sheet is in use while any of its frames or its texture is held outside the cache.
  std::erase_if(c.sheets, [](auto& kv) {
    for (auto& f : kv.second->frames)
      if (f.use_count() > 1) return false;
    auto& frames = kv.second->frames;
    if (!frames.empty() && frames.front()->texture.use_count() > static_cast<long>(frames.size())) return false;
    return true;
  });
}

void Resources::ClearCache() {
  auto& c = C();
  c.templates.clear();
  c.failedTemplates.clear();
  c.texts.clear();
  c.sheets.clear();
}

bool Resources::LoadSceneRoots(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots) {
  if (!Files::IsSafeRelativePath(name)) return false;
  std::string file = Files::Combine(ScenesDir(), name + ".json");
  auto text = Files::ReadAllText(file);
  if (!text) {
    Log::Error("Scene file not found: " + file);
    return false;
  }
  return LoadSceneJson(*text, "Scenes/" + name + ".json", roots);
}

void Resources::InstallSceneLoader(Engine& engine) {
  std::string file = Files::Combine(ScenesDir(), "build.json");
  if (auto text = Files::ReadAllText(file)) {
    auto j = ParseJson(*text, file);
    if (j && j->is_object() && (*j)["scenes"].is_array()) {
      std::vector<std::string> names;
      for (auto& s : (*j)["scenes"])
        if (s.is_string()) names.push_back(s.get<std::string>());
      engine.SetBuildScenes(names);
    }
  }
  engine.SetSceneFactory([](const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots) {
    return LoadSceneRoots(name, roots);
  });
  engine.SetUnloadUnusedAssets([] { UnloadUnusedAssets(); });
}

}  // namespace platform
