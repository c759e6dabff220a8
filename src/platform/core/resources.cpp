/*
 * Turns resource paths into textures, sprites, texts and template trees, and keeps the results in
 * one process-wide cache. A request checks the cache first, then finds its file through Locate,
 * which rejects paths that are not safe and relative, and then parses the file and stores the
 * result under the path as given. Sheets are built from a PNG plus an optional frame list, and
 * their sprites share the page textures, whose pixels stay compressed until asked for. Reference
 * counts on sprites and textures decide which sheets UnloadUnusedAssets may drop. Switching the
 * content root clears the cache, since its keys are relative to that root.
 */
#include "platform/core/resources.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/image_decode.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"

namespace platform {

// ---- textures ------------------------------------------------------------------------------

std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<uint8_t> rgba, std::string path) {
  // Ids start at 1 and are not reused, so an upload cached by id cannot be taken for a later
  // texture; 0 remains for a Texture not made here.
  static std::atomic<uint64_t> nextId{1};
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->rgba = std::move(rgba);
  t->path = std::move(path);
  t->id = nextId++;
  return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& file, std::string* error) {
  auto bytes = Files::ReadAllText(file, kMaxImageFileBytes);
  if (!bytes) {
    if (error) *error = "cannot be read";
    return nullptr;
  }
  auto header = ReadImageHeader(*bytes, kMaxContentImageSide, error);
  if (!header) return nullptr;
  // With no pixels given, the texture still gets its id and the header's size, so sprites can be
  // laid out before anything is decoded.
  auto t = FromPixels(header->width, header->height, {}, file);
  t->encoded_ = std::move(*bytes);
  return t;
}

// Decodes on first use and keeps the result in a mutable member, so a const texture can still fill
// itself. The pointer refers to that member: ReleasePixels() leaves nothing behind it to read.
const std::vector<uint8_t>* Texture::Pixels() const {
  // Widened before multiplying, so large sides do not overflow int. A 2 x 2 texture needs 16
  // bytes; fewer count as not decoded.
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (width > 0 && height > 0 && rgba.size() >= size) return &rgba;
  if (encoded_.empty() || decodeFailed_) return nullptr;
  std::string why;
  auto decoded = DecodeImage(encoded_, kMaxContentImageSide, &why);
  // Frame rects were checked against the header's size, so pixels of another size would make them
  // point at the wrong place or past the end.
  if (decoded && (decoded->width != width || decoded->height != height)) decoded = nullptr, why = "its size changed";
  if (!decoded) {
    // Remembered so that later calls return null at once, without decoding or logging again.
    decodeFailed_ = true;
    Log::Error("Could not decode image " + path + ": " + why);
    return nullptr;
  }
  ++decodes_;
  rgba = std::move(decoded->rgba);
  return &rgba;
}

bool Texture::ReleasePixels() const {
  if (encoded_.empty() || rgba.empty()) return false;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(rgba);
  return true;
}

uint32_t Texture::PixelAt(int x, int y) const {
  // Tested before Pixels(), so a point outside the image never triggers a decode. The 0 returned
  // here and on a failed decode reads the same as a fully transparent black pixel.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  auto* px = Pixels();
  if (!px) return 0;
  // Four bytes a pixel, row by row: at width 4, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = px->data() + (static_cast<size_t>(y) * width + x) * 4;
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// ---- resource cache ------------------------------------------------------------------------

namespace {

struct Sheet {
  std::vector<SpriteRef> frames;
};

// Keys are resource paths without the content root. The std::less<> comparators allow lookup by
// string_view without building a string.
struct Cache {
  std::string content = "content";
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates;
  std::map<std::string, bool, std::less<>> failedTemplates;
  std::map<std::string, std::string, std::less<>> texts;
  std::map<std::string, std::shared_ptr<Sheet>, std::less<>> sheets;
  float density = 1;
};
// Built on the first call, so it is ready even for code that runs during static initialisation.
Cache& C() {
  static Cache c;
  return c;
}

// The last extension with its dot, or "" without one: "Foo.page2.png" gives ".png", which leaves
// "Foo.page2" as the stem for the checks below.
std::string Ext(const std::string& name) {
  auto dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

// "Foo.pageN": a further image of the sheet Foo, not a resource of its own.
bool IsSheetPage(const std::string& stem) {
  auto dot = stem.rfind(".page");
  // "Foo.page" with no digits is an ordinary name; all_of over an empty range would be true and
  // hide it.
  if (dot == std::string::npos || dot + 5 == stem.size()) return false;
  return std::all_of(stem.begin() + static_cast<long>(dot) + 5, stem.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// A high-DPI set of a sheet: "Foo@2x" beside Foo, never a resource of its own.
bool IsHighDpiSet(const std::string& stem) {
  auto at = stem.rfind("@2x");
  return at != std::string::npos && (at + 3 == stem.size() || stem.compare(at + 3, 5, ".page") == 0);
}

// A sheet: Foo.png with Foo.sheet.json listing frames, or a lone PNG as one frame. On a dense
// screen Foo@2x.png with its list stands in for them when both are there.
std::shared_ptr<Sheet> LoadSheet(std::string_view path) {
  // A missing or undecodable image is not cached, so the next request looks for the file again.
  auto& c = C();
  if (auto it = c.sheets.find(path); it != c.sheets.end()) return it->second;
  std::string source(path);
  // Both files are required: an image without its list would take the lone-PNG branch, where scale
  // stays 1 and the sprite draws at its full pixel size.
  if (c.density >= 2 && Resources::Locate(source + "@2x", {".png"}) && Resources::Locate(source + "@2x.sheet", {".json"}))
    source += "@2x";
  auto png = Resources::Locate(source, {".png"});
  if (!png) return nullptr;
  std::string why;
  auto tex = Texture::Load(*png, &why);
  if (!tex) {
    Log::Error("Could not decode image " + *png + ": " + why);
    return nullptr;
  }
  auto sheet = std::make_shared<Sheet>();
  std::string base(path);
  std::string leaf = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
  auto meta = Resources::Locate(source + ".sheet", {".json"});
  if (meta) {
    auto text = Files::ReadAllText(*meta, 16u << 20);
    if (!text) Log::Error(*meta + ": cannot be read");
    // Stays 1 when the list has no scale or a bad one. At scale 2 a rect 128 pixels wide has a
    // native width of 64.
    float scale = 1;
    if (auto j = text ? ParseJson(*text, *meta) : std::nullopt; j && j->is_object() && j->contains("scale")) {
      auto v = JsonFloat((*j)["scale"]);
      if (v && *v >= 1 && *v <= 8) scale = *v;
      else Log::Error(*meta + ": scale must be a number from 1 to 8");
    }
    // Page 0 is the sheet's own image; the others are loaded when a frame first names them.
    std::vector<std::shared_ptr<Texture>> pages{tex};
    // Page 0 counts as tried because its texture is already loaded.
    std::vector<bool> tried{true};
    auto pageSize = [&](int page) -> std::optional<std::pair<int, int>> {
      if (page < 0 || page >= kMaxSheetPages) return std::nullopt;
      const auto i = static_cast<size_t>(page);
      if (pages.size() <= i) {
        // Pages may be named in any order: naming page 3 first grows the list to 4 and leaves 1
        // and 2 untried.
        pages.resize(i + 1);
        tried.resize(i + 1, false);
      }
      if (!tried[i]) {
        // Set before loading, so a missing or broken page is looked up once for the sheet, however
        // many frames name it.
        tried[i] = true;
        std::string pagePath = source + ".page" + std::to_string(page);
        if (auto file = Resources::Locate(pagePath, {".png"})) {
          std::string pageWhy;
          pages[i] = Texture::Load(*file, &pageWhy);
          if (!pages[i]) Log::Error("Could not decode image " + *file + ": " + pageWhy);
        }
      }
      if (!pages[i]) return std::nullopt;
      return std::make_pair(pages[i]->width, pages[i]->height);
    };
    for (auto& f : text ? ParseSheetFrames(*text, *meta, pageSize) : std::vector<SheetFrame>{}) {
      auto s = std::make_shared<Sprite>();
      // Not null: the parser keeps only frames for which pageSize returned a size, and that needs
      // a loaded page.
      s->texture = pages[static_cast<size_t>(f.page)];
      s->rect = f.rect;
      s->pivot = f.pivot;
      s->scale = scale;
      s->name = f.name;
      // Built from the requested path, not from source, so "@2x" never gets into it and loading it
      // again follows the density of that time.
      s->path = base + "/" + s->name;
      sheet->frames.push_back(s);
    }
  } else {
    auto s = std::make_shared<Sprite>();
    s->texture = tex;
    s->rect = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    s->name = leaf;
    s->path = base;
    sheet->frames.push_back(s);
  }
  // Keyed by the plain path too, so a change of density does not replace a sheet that is already
  // cached.
  c.sheets.emplace(std::string(path), sheet);
  return sheet;
}

}  // namespace

// Single-image form: only page 0 exists, so a frame naming another page is logged and left out.
std::vector<SheetFrame> ParseSheetFrames(std::string_view text, const std::string& file, int width, int height) {
  return ParseSheetFrames(text, file, [&](int page) -> std::optional<std::pair<int, int>> {
    if (page != 0) return std::nullopt;
    return std::make_pair(width, height);
  });
}

// Each frame is judged by itself: a bad one is logged and skipped while the rest keep their order.
// Text that does not parse, or has no "frames" array, gives an empty list.
std::vector<SheetFrame> ParseSheetFrames(std::string_view text, const std::string& file,
                                         const std::function<std::optional<std::pair<int, int>>(int page)>& pageSize) {
  std::vector<SheetFrame> out;
  auto j = ParseJson(text, file);
  if (!j) return out;
  if (!j->is_object() || !j->contains("frames") || !(*j)["frames"].is_array()) {
    Log::Error(file + ": a sheet needs a \"frames\" array");
    return out;
  }
  size_t index = 0;
  for (auto& f : (*j)["frames"]) {
    // Counted before any check, so the number in a message is the frame's position in the file,
    // not among the kept ones.
    std::string where = file + ": frame " + std::to_string(index++);
    if (!f.is_object() || !f.contains("name") || !f.contains("rect") || !f["name"].is_string() || !f["rect"].is_array() ||
        f["rect"].size() != 4) {
      Log::Error(where + ": a frame needs a name and a rect [x, y, w, h]");
      continue;
    }
    std::optional<float> r[4];
    for (size_t i = 0; i < 4; ++i) r[i] = JsonFloat(f["rect"][i]);
    if (!r[0] || !r[1] || !r[2] || !r[3]) {
      Log::Error(where + ": the rect's values must be numbers");
      continue;
    }
    int page = 0;
    if (auto p = f.find("page"); p != f.end()) {
      auto v = JsonFloat(*p);
      // The range and whole-number tests come before the cast, which would otherwise turn 1.5 into
      // page 1.
      if (!v || *v < 0 || *v >= kMaxSheetPages || *v != std::floor(*v)) {
        Log::Error(where + ": page must be a whole number from 0 to " + std::to_string(kMaxSheetPages - 1));
        continue;
      }
      page = static_cast<int>(*v);
    }
    auto size = pageSize(page);
    if (!size) {
      Log::Error(where + ": the sheet has no page " + std::to_string(page));
      continue;
    }
    // A rect may touch the far edge: in an image 256 wide, x 192 with w 64 ends at 256 and passes,
    // while w 65 is rejected.
    const int width = size->first, height = size->second;
    // A frame outside its texture would sample memory past the pixels.
    if (*r[0] < 0 || *r[1] < 0 || *r[2] <= 0 || *r[3] <= 0 || *r[0] + *r[2] > static_cast<float>(width) ||
        *r[1] + *r[3] > static_cast<float>(height)) {
      Log::Error(where + ": the rect lies outside the " + std::to_string(width) + " x " + std::to_string(height) + " image");
      continue;
    }
    SheetFrame frame;
    frame.name = f["name"].get<std::string>();
    frame.rect = {*r[0], *r[1], *r[2], *r[3]};
    frame.page = page;
    // A bad pivot does not cost the frame: it is logged and the frame keeps the default centre.
    if (auto p = f.find("pivot"); p != f.end()) {
      auto px = p->is_array() && p->size() == 2 ? JsonFloat((*p)[0]) : std::nullopt;
      auto py = p->is_array() && p->size() == 2 ? JsonFloat((*p)[1]) : std::nullopt;
      if (px && py) frame.pivot = {*px, *py};
      else Log::Error(where + ": pivot must be [x, y]");
    }
    out.push_back(std::move(frame));
  }
  return out;
}

void Resources::SetContentRoot(const std::string& dir) {
  // Entries loaded under the old root would otherwise answer for the same relative paths under the
  // new one.
  ClearCache();
  C().content = dir;
}
const std::string& Resources::ContentRoot() { return C().content; }
std::string Resources::ResourcesDir() { return Files::Combine(C().content, "Resources"); }
std::string Resources::ScenesDir() { return Files::Combine(C().content, "Scenes"); }

// Extensions are tried in the order given and the first existing file wins. Directories are passed
// over because an empty extension can make the path name a folder.
std::optional<std::string> Resources::Locate(std::string_view path, std::initializer_list<std::string_view> exts) {
  if (!Files::IsSafeRelativePath(path)) return std::nullopt;
  std::string base = Files::Combine(ResourcesDir(), path);
  for (auto e : exts) {
    std::string f = base + std::string(e);
    if (Files::Exists(f) && !Files::IsDirectory(f)) return f;
  }
  return std::nullopt;
}

// The cache owns the tree. The pointer holds until UnloadUnusedAssets, ClearCache or
// SetContentRoot, so callers must not keep it across those.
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
    // Remembering the failure keeps repeated requests from reading the file and logging again;
    // unloading or clearing the cache allows a new try.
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
  // With several files of one stem, .txt wins over .json and so on; the empty extension comes
  // last, for paths that already carry theirs.
  auto file = Locate(path, {".txt", ".json", ".xml", ".csv", ""});
  if (!file) return std::nullopt;
  auto text = Files::ReadAllText(*file);
  if (text) c.texts.emplace(std::string(path), *text);
  return text;
}

SpriteRef Resources::LoadSprite(std::string_view path) {
  if (path.empty()) return nullptr;
  // The whole path is tried as a sheet first. "Sheets/Items/key" normally has no image of its own,
  // so the code below looks for frame "key" in "Sheets/Items". A sheet that loads without frames
  // gives null here, with no second try.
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
    // Frame lists belong to their image. This must precede the split by Ext, which sees only
    // ".json" and would list "Foo.sheet".
    if (name.size() > 10 && name.ends_with(".sheet.json")) continue;
    std::string ext = Ext(name);
    if (IsSheetPage(name.substr(0, name.size() - ext.size()))) continue;
    if (IsHighDpiSet(name.substr(0, name.size() - ext.size()))) continue;
    if (exts.size() && std::none_of(exts.begin(), exts.end(), [&](std::string_view e) { return e == ext; })) continue;
    std::string stem = name.substr(0, name.size() - ext.size());
    std::string p = folder.empty() ? stem : Files::Combine(folder, stem);
    // Foo.png and Foo.json give the same path. This drops neighbouring repeats; the sort and
    // unique below catch the others.
    if (out.empty() || out.back() != p) out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Zero, negative and NaN densities all fall back to 1.
void Resources::SetPixelDensity(float density) { C().density = density > 0 ? density : 1; }
float Resources::PixelDensity() { return C().density; }

void Resources::UnloadUnusedAssets() {
  auto& c = C();
  c.templates.clear();
  c.failedTemplates.clear();
  c.texts.clear();
  // A sheet is in use while any of its frames or its texture is held outside the cache.
  std::erase_if(c.sheets, [](auto& kv) {
    std::map<const Texture*, long> framesOn;  // a sheet's pages and how many of its frames each holds
    for (auto& f : kv.second->frames) {
      // The sheet's own list accounts for one reference, so a second means someone outside holds
      // the frame.
      if (f.use_count() > 1) return false;
      ++framesOn[f->texture.get()];
    }
    // Needs the finished counts from the loop above. Three frames on one page give its texture
    // three references; a fourth comes from outside and keeps the whole sheet.
    for (auto& f : kv.second->frames)
      if (f->texture.use_count() > framesOn[f->texture.get()]) return false;
    return true;
  });
}

// Unlike UnloadUnusedAssets, this drops sheets still in use. Sprites held elsewhere stay alive
// through their shared pointers, but loading the same path again makes new, separate ones.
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
    // Indexing a missing key adds a null to this local copy, which is not an array, so the build
    // order is simply left unset.
    if (j && j->is_object() && (*j)["scenes"].is_array()) {
      std::vector<std::string> names;
      for (auto& s : (*j)["scenes"])
        if (s.is_string()) names.push_back(s.get<std::string>());
      engine.SetBuildScenes(names);
    }
  }
  // Installed even without a usable build.json, so scenes can still be loaded by name.
  engine.SetSceneFactory([](const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots) {
    return LoadSceneRoots(name, roots);
  });
  engine.SetUnloadUnusedAssets([] { UnloadUnusedAssets(); });
}

}  // namespace platform
