// SDL2 drawing of canvases, fonts and text layout, screenshots.
#include "platform/ui/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <numbers>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/drawable.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/ui/events.h"
#include "platform/ui/graphics.h"

namespace platform {

namespace {

// Tried from top to bottom; the first file that exists wins. The folder walk in SearchFontFile
// starts only when none of these paths is there.
const char* const kPrimaryFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
    "/usr/local/share/fonts/DejaVuSans.ttf",
};
const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/TTF/wqy-microhei.ttc",
    "/usr/local/share/fonts/wqy-microhei.ttc",
};
const char* const kFontRoots[] = {"/usr/share/fonts", "/usr/local/share/fonts"};

// A file of this name anywhere below the usual font folders (bounded walk).
std::string SearchFontFile(const std::string& fileName) {
  namespace fs = std::filesystem;
  for (const char* root : kFontRoots) {
    // The error_code overloads make a missing or unreadable folder end the walk of this root
    // instead of throwing. The count starts again for each root, so at most 20000 entries are
    // visited below each one.
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    int seen = 0;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator() && seen < 20000; it.increment(ec), ++seen) {
      if (it->path().filename() == fileName) return it->path().string();
    }
  }
  return "";
}

std::string FirstExisting(const char* const* list, size_t n, const std::string& searchName) {
  for (size_t i = 0; i < n; ++i)
    if (Files::Exists(list[i])) return list[i];
  return SearchFontFile(searchName);
}

// Decodes UTF-8; an invalid byte becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; a continuation byte (0x80 to 0xBF) or any other
    // byte that cannot start a character gives 0. For C3 A9 the length is 2, the lead leaves 0x03,
    // and (0x03 << 6) | 0x29 is U+00E9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    // A sequence cut off by the end of the string is invalid too, and the test comes before the
    // loop so that no byte past the end is read.
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Steps over one byte only, so that a valid character right after a broken one is still
      // found. A string ending in E4 B8 gives two replacement characters.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Characters of scripts written without spaces: a line may break before or after any of them.
bool BreaksAnywhere(uint32_t cp) {
  // MeasureTextLine also uses these ranges, to guess which characters are a full em wide when no
  // font is installed.
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Offscreen frames are drawn in the format SDL's software blitters handle fastest.
constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_ARGB8888;

// Uses the same weights as the grey texture copies in TextureFor. Texture and tint are multiplied
// when drawn, so both have to be grey for the result to be grey.
Color Grey(Color c) {
  float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}

SDL_Color ToSdl(Color c) {
  // Clamping before the cast keeps colours outside 0 to 1 from wrapping round; 0.5 becomes 128.
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

// ---- fonts ---------------------------------------------------------------------------------

FontSet::FontSet() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("Fonts: cannot start the font library: ") + TTF_GetError());
    // files_ stays empty here, so Font returns null for every index and LayoutText gives an empty
    // result.
    return;
  }
  files_ = LocateFonts();
  if (files_.empty()) Log::Error("Fonts: no font found (install fonts-dejavu-core and fonts-wqy-microhei)");
}

FontSet::~FontSet() {
  CloseAll();  // fonts read from the mappings: close them first
  for (auto& m : mapped_)
    if (m.data) munmap(const_cast<void*>(m.data), m.size);
}

// Maps a font file on first use and remembers the attempt even when it fails, so a missing file is
// tried once and not for every size. mapped_ grows to its full length on the first call, which
// keeps the references returned later valid.
const FontSet::Mapped& FontSet::MappedFile(int index) {
  if (mapped_.size() < files_.size()) mapped_.resize(files_.size());
  Mapped& m = mapped_[static_cast<size_t>(index)];
  if (m.tried) return m;
  m.tried = true;
  ++fileOpens_;
  int fd = open(files_[index].c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return m;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      m.data = p;
      m.size = static_cast<size_t>(st.st_size);
    }
  }
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  return m;
}

// Every TTF_Font pointer handed out by Font is dead after this. The file mappings stay, so opening
// a size again does not open the file again.
void FontSet::CloseAll() {
  for (auto& [k, f] : open_)
    if (f) TTF_CloseFont(f);
  open_.clear();
}

// The order of the result matters: a font's position is the index used by Font and by the laid-out
// glyphs, FontFor asks the fonts in this order, and index 0 sets the line height and baseline of
// all text.
std::vector<std::string> FontSet::LocateFonts() {
  std::vector<std::string> out;
  // Content may name its own font files, most wanted first.
  std::string listFile = Files::Combine(Resources::ResourcesDir(), "UI/fonts.json");
  if (auto text = Files::ReadAllText(listFile, 1 << 16)) {
    if (auto j = ParseJson(*text, listFile); j && j->is_object() && (*j)["fonts"].is_array()) {
      // Each entry is a file, or a list of alternatives of which the first found counts.
      for (auto& entry : (*j)["fonts"]) {
        // A lone entry becomes a list of one, so both forms go through the same loop.
        Json alts = entry.is_array() ? entry : Json::array({entry});
        for (auto& f : alts) {
          if (!f.is_string()) continue;
          std::string p = f.get<std::string>();
          // A plain file name is looked up in the font folders; anything with a slash is taken as
          // a path.
          if (p.find('/') == std::string::npos) p = SearchFontFile(p);
          if (!p.empty() && Files::Exists(p)) {
            // A file that is already listed still ends its list of alternatives: the entry counts
            // as found, and the next alternative is not added in its place.
            if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
            break;
          }
        }
      }
    }
  }
  // One usable entry in the list file is enough to leave out both built-in choices. The primary
  // font goes first because index 0 sets the metrics.
  if (out.empty()) {
    auto primary = FirstExisting(kPrimaryFonts, std::size(kPrimaryFonts), "DejaVuSans.ttf");
    auto fallback = FirstExisting(kFallbackFonts, std::size(kFallbackFonts), "wqy-microhei.ttc");
    if (!primary.empty()) out.push_back(primary);
    if (!fallback.empty()) out.push_back(fallback);
  }
  return out;
}

TTF_Font* FontSet::Font(int index, int pixelSize) {
  if (index < 0 || index >= static_cast<int>(files_.size())) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 1024);
  // The index sits in the high half and the size in the low half, so font 1 at 24 pixels has the
  // key 0x100000018 and no two pairs share one.
  uint64_t key = (static_cast<uint64_t>(index) << 32) | static_cast<uint32_t>(pixelSize);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  // Every size reads the one mapping of its file rather than opening the file again.
  const Mapped& m = MappedFile(index);
  TTF_Font* f = nullptr;
  if (m.data) {
    // The 1 hands the stream to the font library, which closes it together with the font. The
    // bytes are not copied, which is why the mapping has to outlive the font.
    if (SDL_RWops* rw = SDL_RWFromConstMem(m.data, static_cast<int>(m.size))) f = TTF_OpenFontIndexRW(rw, 1, pixelSize, 0);
  }
  if (!f) Log::Error("Fonts: cannot open " + files_[index] + (m.data ? std::string(": ") + TTF_GetError() : std::string()));
  // A failure is stored as null too, so it is logged once and not at every lookup, until CloseAll
  // forgets it.
  open_[key] = f;
  return f;
}

TTF_Font* FontSet::FontFor(uint32_t cp, int pixelSize, int* index) {
  for (int i = 0; i < static_cast<int>(files_.size()); ++i) {
    TTF_Font* f = Font(i, pixelSize);
    if (f && TTF_GlyphIsProvided32(f, cp)) {
      if (index) *index = i;
      return f;
    }
  }
  // No font has the character: font 0 is named all the same, so the character keeps a place in the
  // line and is drawn with whatever that font shows for missing glyphs.
  if (index) *index = 0;
  return Font(0, pixelSize);
}

// Works in two passes. The first splits the text into lines, adding up the advances and moving an
// overflowing word down; the second places each glyph from its line's width and the alignment.
// Positions are pixels from the box's top-left corner with y down, and text may reach outside the
// box, since nothing is cut off here.
TextLayoutResult LayoutText(FontSet& fonts, const Text& text, int pixelSize, float boxWidth, float boxHeight) {
  TextLayoutResult res;
  res.pixelSize = pixelSize;
  TTF_Font* primary = fonts.Font(0, pixelSize);
  if (!primary) return res;
  int ascent0 = TTF_FontAscent(primary);
  res.lineHeight = TTF_FontLineSkip(primary) * std::max(0.1f, text.lineSpacing);

  struct G {
    uint32_t cp;
    int font;
    float adv;
  };
  std::vector<std::vector<G>> lines(1);
  std::vector<float> widths(1, 0.f);
  int lastBreak = -1;  // index in the current line after which it may break
  for (uint32_t cp : DecodeUtf8(text.text)) {
    if (cp == '\r') continue;
    if (cp == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      lastBreak = -1;
      continue;
    }
    int fi = 0;
    TTF_Font* f = fonts.FontFor(cp, pixelSize, &fi);
    int adv = 0;
    if (!f || TTF_GlyphMetrics32(f, cp, nullptr, nullptr, nullptr, nullptr, &adv) != 0) adv = 0;
    auto& line = lines.back();
    // The half pixel absorbs rounding in the box size. A space never starts a new line, it just
    // hangs over the edge, and an empty line accepts any character, so a box narrower than one
    // glyph still gets one per line instead of looping on empty lines.
    if (text.wrap && !line.empty() && widths.back() + adv > boxWidth + 0.5f && cp != ' ') {
      std::vector<G> carry;
      if (BreaksAnywhere(cp) || lastBreak < 0) {
        // break before this character
      } else {
        // The part after the last break moves to the next line. In "ab cd", if 'd' overflows,
        // lastBreak is 2 (the space): 'c' is carried over, "ab " stays, and the trimming below
        // leaves "ab".
        carry.assign(line.begin() + lastBreak + 1, line.end());
        line.resize(lastBreak + 1);
      }
      while (!line.empty() && line.back().cp == ' ') line.pop_back();
      // Added up afresh because the carried word and the trailing spaces are gone; centred and
      // right-aligned lines would otherwise sit too far left.
      float w = 0;
      for (auto& g : line) w += g.adv;
      widths.back() = w;
      float cw = 0;
      for (auto& g : carry) cw += g.adv;
      lines.push_back(std::move(carry));
      widths.push_back(cw);
      // The carried part holds no break position, as it began after the last one.
      lastBreak = -1;
    }
    auto& cur = lines.back();
    if (cur.empty() && cp == ' ' && lines.size() > 1 && text.wrap) continue;  // no space at a wrapped line's start
    cur.push_back({cp, fi, static_cast<float>(adv)});
    widths.back() += adv;
    // A break falls after this character, so a space stays on the old line, where it can be
    // trimmed.
    if (cp == ' ' || BreaksAnywhere(cp)) lastBreak = static_cast<int>(cur.size()) - 1;
  }
  int a = static_cast<int>(text.alignment);
  // The alignment counts across and then down in threes. Value 5 gives column 2 and row 1: each
  // line gets all its spare width on the left, and the block gets half the spare height above it.
  int col = a % 3, row = a / 3;
  res.lines = static_cast<int>(lines.size());
  float blockH = res.lineHeight * res.lines;
  // For a block taller than its box this is negative in the middle and bottom rows, so centred
  // text spills evenly over both edges while top-aligned text still starts at the top.
  float y = row * 0.5f * (boxHeight - blockH);
  for (size_t li = 0; li < lines.size(); ++li) {
    float x = col * 0.5f * (boxWidth - widths[li]);
    res.width = std::max(res.width, widths[li]);
    for (auto& g : lines[li]) {
      // Glyph pictures are placed by their top edge, so a font with another ascent has to shift to
      // share the baseline. With ascents of 20 for font 0 and 23 for this one, dy is -3 and the
      // glyph moves up.
      float dy = 0;
      if (g.font != 0)
        if (TTF_Font* f = fonts.Font(g.font, pixelSize)) dy = static_cast<float>(ascent0 - TTF_FontAscent(f));
      res.glyphs.push_back({g.cp, g.font, x, y + dy});
      x += g.adv;
    }
    y += res.lineHeight;
  }
  return res;
}

// The width is that of the longest line and the height covers all lines, since '\n' still breaks
// when wrapping is off. An empty text measures one line high.
Vec2 MeasureTextLine(const std::string& utf8, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  // One font set for every measurement, kept for the program's life (fonts are opened lazily).
  static FontSet* fonts = new FontSet();
  // Without fonts the size is estimated, a full em for characters that break anywhere and 0.6 em
  // for the rest: "ab" at 20 pixels comes to 24 by 24.
  if (!fonts->ok()) {
    float w = 0;
    for (uint32_t cp : DecodeUtf8(utf8)) w += BreaksAnywhere(cp) ? 1.f : 0.6f;
    return {w * static_cast<float>(pixelSize), 1.2f * static_cast<float>(pixelSize)};
  }
  Text line;
  line.text = utf8;
  line.wrap = false;
  line.alignment = TextAnchor::UpperLeft;
  auto layout = LayoutText(*fonts, line, pixelSize, 1e6f, 1e6f);
  return {layout.width, layout.lineHeight * static_cast<float>(std::max(1, layout.lines))};
}

// Finds a size by laying the text out again at smaller and smaller sizes until it fits. An empty
// box or text has nothing to fit and gets the wanted size at once.
int FitTextPixelSize(FontSet& fonts, const Text& text, int basePixelSize, float scale, float boxWidth, float boxHeight) {
  int wanted = std::clamp(static_cast<int>(std::lround(static_cast<float>(basePixelSize) * scale)), 1, 512);
  if (boxWidth <= 0 || boxHeight <= 0 || text.text.empty()) return wanted;
  // The room lines take: every line's spacing but the last, which needs only its glyphs' height.
  auto fits = [&](int size) {
    auto l = LayoutText(fonts, text, size, boxWidth, boxHeight);
    // Three lines with a line height of 28 at size 24 need 2 * 28 + 24 = 80 pixels, and a single
    // line needs only its 24.
    float h = l.lineHeight * static_cast<float>(std::max(0, l.lines - 1)) + static_cast<float>(size);
    return l.width <= boxWidth + 0.5f && h <= boxHeight + 0.5f;
  };
  // Never smaller than this: a text that cannot fit even so keeps a readable size.
  int floor = std::max(1, std::min(wanted, static_cast<int>(std::lround(static_cast<float>(basePixelSize) * MIN_TEXT_FIT))));
  // Big sizes shrink in bigger steps to save layouts: 96 drops by 4, and anything under 48 drops
  // by 1. The last step lands exactly on the floor, which is accepted without testing whether it
  // fits.
  int size = wanted;
  while (size > floor && !fits(size)) size = std::max(floor, size - std::max(1, size / 24));
  return size;
}

// ---- renderer ------------------------------------------------------------------------------

int Renderer::FittedPixelSize(const Text& text, int basePixelSize, float boxWidth, float boxHeight) {
  // The cache is keyed by the hash alone and the text itself is not compared, so every input that
  // changes the fit has to be mixed in. Alignment is left out because it moves lines without
  // changing their widths or number.
  float scale = Text::textScale;
  uint64_t key = std::hash<std::string_view>{}(text.text);
  auto mix = [&key](uint64_t v) { key ^= v + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2); };
  mix(static_cast<uint64_t>(basePixelSize));
  mix(std::hash<float>{}(scale));
  mix(std::hash<float>{}(boxWidth));
  mix(std::hash<float>{}(boxHeight));
  mix(std::hash<float>{}(text.lineSpacing));
  mix(text.wrap ? 1 : 2);
  if (auto it = fitted_.find(key); it != fitted_.end()) return it->second;
  // A simple bound: texts that keep changing, such as counters, would otherwise let the cache grow
  // for as long as the program runs.
  if (fitted_.size() > 4096) fitted_.clear();
  int size = FitTextPixelSize(fonts_, text, basePixelSize, scale, boxWidth, boxHeight);
  fitted_.emplace(key, size);
  return size;
}

Renderer::~Renderer() {
  // The phase calls back into this object, so it has to go first. Comparing with the current
  // engine avoids touching one that has already been destroyed.
  if (engine_ && Engine::TryGet() == engine_) engine_->RemovePhase(phaseId_);
  // Textures go before the renderer that made them, and the renderer before the surface it draws
  // on.
  ClearCaches();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int w, int h) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->width_ = std::max(1, w);
  r->height_ = std::max(1, h);
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, r->width_, r->height_, 32, kTargetFormat);
  if (r->surface_) r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
  // Also covers a failed surface, as renderer_ is then still null. The destructor frees whatever
  // was made before the failure.
  if (!r->renderer_) {
    Log::Error(std::string("Renderer: cannot create the offscreen renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  Screen::SetSize(r->width_, r->height_);
  return r;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->window_ = window;
  r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Falls back to software drawing where no accelerated renderer with vertical sync can be had.
  if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r->renderer_) {
    Log::Error(std::string("Renderer: cannot create a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  // The size in pixels, which can differ from the window's size on high-density displays.
  SDL_GetRendererOutputSize(r->renderer_, &r->width_, &r->height_);
  Screen::SetSize(r->width_, r->height_);
  return r;
}

void Renderer::Attach(Engine& engine) {
  // Attaching again first takes the phase out of the previous engine; otherwise a frame would be
  // rendered twice.
  if (engine_ && Engine::TryGet() == engine_) engine_->RemovePhase(phaseId_);
  engine_ = &engine;
  phaseId_ = engine.AddPhase(phase::Render, [this](float) { RenderFrame(*engine_); });
}

void Renderer::DestroyEntry(CachedTexture& entry) {
  if (entry.normal) SDL_DestroyTexture(entry.normal);
  for (auto& [key, t] : entry.variants)
    if (t) SDL_DestroyTexture(t);
  // The entry itself stays in the map. With its pointer cleared, TextureFor uploads again the next
  // time the texture is drawn.
  entry.normal = nullptr;
  entry.variants.clear();
}

size_t Renderer::spriteVariants() const {
  size_t n = 0;
  for (auto& [id, t] : textures_) n += t.variants.size();
  return n;
}

// Layouts hold pointers to glyphs, so the two are cleared together. The fitted sizes stay, because
// they depend on the fonts and not on any texture. The dirty flag is needed since a new texture
// may get an old one's address and make a changed frame look the same.
void Renderer::ClearCaches() {
  dirty_ = true;
  for (auto& [id, t] : textures_) DestroyEntry(t);
  textures_.clear();
  for (auto& [k, g] : glyphs_)
    if (g.texture) SDL_DestroyTexture(g.texture);
  glyphs_.clear();
  layouts_.clear();
}

void Renderer::Resize(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  // For a window the arguments are ignored: the renderer's own output size decides.
  if (window_) {
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    Screen::SetSize(width_, height_);
    return;
  }
  if (w == width_ && h == height_) return;
  // Textures belong to the renderer, which belongs to the surface.
  ClearCaches();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  // Left null until the new renderer exists, so that a failure here makes DrawScene and ReadFrame
  // give up instead of using the destroyed one.
  renderer_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTargetFormat);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    Log::Error(std::string("Renderer: cannot resize the offscreen target: ") + SDL_GetError());
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  width_ = w;
  height_ = h;
  Screen::SetSize(w, h);
}

// Each entry only watches its texture through a weak reference, so it keeps nothing alive. Once
// the last owner is gone the uploaded copies are freed here.
void Renderer::DropDeadTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      dirty_ = true;
      DestroyEntry(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* Renderer::Upload(const uint8_t* rgba, int w, int h, const std::string& what) {
  // The renderer's own pixel format blits fastest; SDL converts once, here.
  SDL_Surface* pixelsSurface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Texture* t = pixelsSurface ? SDL_CreateTextureFromSurface(renderer_, pixelsSurface) : nullptr;
  if (pixelsSurface) SDL_FreeSurface(pixelsSurface);
  dirty_ = true;  // a new texture may reuse a freed one's address
  if (!t) {
    Log::Error(std::string("Renderer: cannot upload texture ") + what + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

// Copies part of a texture back into memory by drawing it into a temporary target. TextureFor
// needs this because it gives up the decoded pixels after uploading. A false result means that the
// caller has to get the pixels another way.
bool Renderer::ReadTexture(SDL_Texture* tex, int x, int y, int w, int h, std::vector<uint8_t>& out) {
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return false;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
  if (ok) {
    // A plain copy, one pixel to one pixel: what was uploaded comes back unchanged.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &mode);
    // Blending would mix the pixels with the target and lose the colour of see-through ones. The
    // blend mode is put back afterwards; the colour and alpha factors are not, as ExecuteQuad sets
    // them for each textured quad.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Rect src{x, y, w, h}, dst{0, 0, w, h};
    ok = SDL_RenderCopy(renderer_, tex, &src, &dst) == 0;
    out.assign(static_cast<size_t>(w) * h * 4, 0);
    ok = ok && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) == 0;
    SDL_SetTextureBlendMode(tex, mode);
    // Drawing has to return to the earlier target before the temporary one is destroyed.
    SDL_SetRenderTarget(renderer_, previous);
  }
  SDL_DestroyTexture(target);
  return ok;
}

// Returns a texture to draw from, the sprite's rectangle inside it and its size, which callers
// need to turn pixels into texture coordinates. Plain sprites share the one upload of their whole
// sheet, while grey and cut-out ones get a small copy of their own. An empty result makes the
// callers draw an untextured quad.
Renderer::TextureRegion Renderer::TextureFor(const Sprite& sprite, bool grey, bool cutout) {
  auto& tex = sprite.texture;
  if (!tex || tex->width <= 0 || tex->height <= 0) return {};
  // Textures without an id are told apart by address. An address can be used again after a texture
  // dies, which the check of the weak reference below catches by dropping the old entry's
  // textures.
  uint64_t key = tex->id ? tex->id : reinterpret_cast<uintptr_t>(tex.get());
  auto& entry = textures_[key];
  if (entry.source.expired() || entry.source.lock() != tex) {
    DestroyEntry(entry);
    entry.source = tex;
  }
  if (!entry.normal) {
    auto* pixels = tex->Pixels();
    if (!pixels) return {};
    entry.normal = Upload(pixels->data(), tex->width, tex->height, tex->path);
    if (!entry.normal) return {};
    // The renderer's texture is the copy that draws from now on.
    tex->ReleasePixels();
  }
  const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
  if (!grey && !cutout) return {entry.normal, sprite.rect, tw, th};

  // A grey or cut-out copy of the sprite's own pixels only, made the first time it is drawn so.
  const int x0 = std::clamp(static_cast<int>(std::floor(sprite.rect.x)), 0, tex->width - 1);
  const int y0 = std::clamp(static_cast<int>(std::floor(sprite.rect.y)), 0, tex->height - 1);
  const int x1 = std::clamp(static_cast<int>(std::ceil(sprite.rect.x + sprite.rect.width)), x0 + 1, tex->width);
  const int y1 = std::clamp(static_cast<int>(std::ceil(sprite.rect.y + sprite.rect.height)), y0 + 1, tex->height);
  const int w = x1 - x0, h = y1 - y0;
  const Rect within{sprite.rect.x - static_cast<float>(x0), sprite.rect.y - static_cast<float>(y0), sprite.rect.width,
                    sprite.rect.height};
  // Grey wins when both are asked for. The pixel bounds are part of the key, so sprites cut from
  // the same place share one copy.
  const std::array<int, 5> variantKey{grey ? 1 : 2, x0, y0, w, h};
  if (auto it = entry.variants.find(variantKey); it != entry.variants.end())
    return {it->second, within, static_cast<float>(w), static_cast<float>(h)};
  std::vector<uint8_t> pixels;
  if (!ReadTexture(entry.normal, x0, y0, w, h, pixels)) {
    // No render targets: cut the rect from the decoded pixels instead.
    auto* all = tex->Pixels();
    if (!all) return {};
    pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      std::memcpy(pixels.data() + static_cast<size_t>(y) * w * 4,
                  all->data() + (static_cast<size_t>(y0 + y) * tex->width + x0) * 4, static_cast<size_t>(w) * 4);
  }
  if (grey) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
      auto l = static_cast<uint8_t>(std::lround(0.299f * pixels[i] + 0.587f * pixels[i + 1] + 0.114f * pixels[i + 2]));
      pixels[i] = pixels[i + 1] = pixels[i + 2] = l;
    }
  } else {
    // Hard edges: every pixel is either fully drawn or not at all.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) pixels[i + 3] = pixels[i + 3] >= 128 ? 255 : 0;
  }
  SDL_Texture* copy = Upload(pixels.data(), w, h, tex->path + (grey ? " (grey)" : " (cut out)"));
  // A failed upload is stored as null as well, so it is not tried again on each frame.
  entry.variants[variantKey] = copy;
  return {copy, within, static_cast<float>(w), static_cast<float>(h)};
}

// Glyphs are rendered in white, so one texture serves every text colour through the tint in
// ExecuteQuad. LaidOut keeps the returned pointers, so glyphs_ must not move its elements as it
// grows, and clearing it means clearing layouts_ too.
const Renderer::Glyph* Renderer::GlyphFor(int font, int pixelSize, uint32_t cp) {
  // The font takes the top byte, the size the 16 bits from bit 32 and the character the low 32
  // bits; sizes up to the limit of 1024 in FontSet::Font fit.
  uint64_t key = (static_cast<uint64_t>(font & 0xFF) << 56) | (static_cast<uint64_t>(pixelSize & 0xFFFF) << 32) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return &it->second;
  Glyph g;
  if (TTF_Font* f = fonts_.Font(font, pixelSize)) {
    if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255})) {
      g.texture = SDL_CreateTextureFromSurface(renderer_, s);
      dirty_ = true;
      g.w = s->w;
      g.h = s->h;
      if (g.texture) SDL_SetTextureBlendMode(g.texture, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
  }
  // A glyph that could not be rendered is stored without a texture; LaidOut leaves it out, while
  // its advance still takes up room in the line.
  return &(glyphs_[key] = g);
}

// Compares quad by quad in drawing order, so the same quads in another order count as a change.
bool Renderer::FrameLooksShown() const {
  if (frame_.size() != lastFrame_.size()) return false;
  for (size_t i = 0; i < frame_.size(); ++i)
    if (!frame_[i].LooksLike(lastFrame_[i], driftTolerance)) return false;
  return true;
}

void Renderer::DrawQuadScreen(const Vec2 p[4], Color color, SDL_Texture* tex, float u0, float v0, float u1, float v1,
                              bool additive, bool drifting) {
  // Nothing is drawn yet: quads are gathered so that the whole frame can be compared with the last
  // one first. Quads whose alpha rounds to 0 are left out, so changes to invisible things do not
  // cause a redraw.
  if (ToSdl(color).a == 0) return;
  frame_.push_back(QuadCmd{{p[0], p[1], p[2], p[3]}, color, tex, u0, v0, u1, v1, additive, drifting});
}

// Picks the cheapest way that still draws the quad correctly: a plain copy or fill for upright
// rectangles, a turned copy for textured ones along the axes, and two triangles for everything
// else.
void Renderer::ExecuteQuad(const QuadCmd& q) {
  const Vec2* p = q.p;
  SDL_Texture* tex = q.tex;
  const float u0 = q.u0, v0 = q.v0, u1 = q.u1, v1 = q.v1;
  SDL_Color c = ToSdl(q.color);
  // Textures are shared by many quads: each quad sets the blend mode it draws with.
  const SDL_BlendMode mode = q.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  SDL_SetRenderDrawBlendMode(renderer_, mode);
  if (tex) SDL_SetTextureBlendMode(tex, mode);
  float H = static_cast<float>(height_);
  const float ox = drawOrigin_.x, oy = drawOrigin_.y;
  // Corners: bottom-left, top-left, top-right, bottom-right; SDL counts y from the top.
  SDL_Vertex v[4];
  const float us[4] = {u0, u0, u1, u1};
  // Texture rows count from the top, so the bottom corners take v1 and the top ones v0.
  const float vs[4] = {v1, v0, v0, v1};
  for (int i = 0; i < 4; ++i) {
    // The origin shifts the drawing area within the target before y is flipped: with a height of
    // 600, a point at y = 100 lands at 500.
    v[i].position = {p[i].x + ox, H - (p[i].y + oy)};
    v[i].color = c;
    v[i].tex_coord = {us[i], vs[i]};
  }
  // Upright, unmirrored rectangles take the blitter, which the software renderer does many
  // times faster than triangles.
  const SDL_FPoint& bl = v[0].position;
  const SDL_FPoint& tl = v[1].position;
  const SDL_FPoint& tr = v[2].position;
  const SDL_FPoint& br = v[3].position;
  auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
  if (same(bl.x, tl.x) && same(tr.x, br.x) && same(tl.y, tr.y) && same(bl.y, br.y) && tl.x < tr.x && tl.y < bl.y) {
    SDL_FRect dst{tl.x, tl.y, tr.x - tl.x, bl.y - tl.y};
    if (!tex) {
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)), 0, 0};
    // The size is the difference of two rounded edges, so neighbouring sprites in a sheet meet
    // without gap or overlap. On a 128 pixel texture, u from 0.25 to 0.5 gives x = 32 and width
    // 32.
    src.w = static_cast<int>(std::lround(u1 * tw)) - src.x;
    src.h = static_cast<int>(std::lround(v1 * th)) - src.y;
    // A source that rounds to nothing, or whose coordinates run backwards, cannot be copied this
    // way and falls through to the triangles.
    if (src.w > 0 && src.h > 0) {
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      SDL_RenderCopyF(renderer_, tex, &src, &dst);
      return;
    }
  }
  // A texture turned by a quarter, a half or three quarters, or mirrored, still covers an
  // axis-aligned rectangle; SDL's software geometry takes such quads for plain rectangles and
  // loses the turn (and the sprite's place in its sheet), so they are copied turned instead.
  bool alongAxes = (same(bl.x, tl.x) && same(tr.x, br.x) && same(tl.y, tr.y) && same(bl.y, br.y)) ||
                   (same(bl.y, tl.y) && same(tr.y, br.y) && same(tl.x, tr.x) && same(bl.x, br.x));
  if (tex && alongAxes) {
    float ux = br.x - bl.x, uy = br.y - bl.y;  // the texture's u axis on screen
    float vx = tl.x - bl.x, vy = tl.y - bl.y;  // its upward axis
    float w = std::hypot(ux, uy), h = std::hypot(vx, vy);
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)), 0, 0};
    src.w = static_cast<int>(std::lround(u1 * tw)) - src.x;
    src.h = static_cast<int>(std::lround(v1 * th)) - src.y;
    if (w > 0 && h > 0 && src.w > 0 && src.h > 0) {
      // Upright, the u axis runs right and the upward axis up (-y on screen): their cross product
      // is negative; a positive one is a mirror image.
      bool mirrored = ux * vy - uy * vx > 0;
      // SDL flips the picture before turning it, so for a mirrored quad the angle is measured from
      // the reversed u axis. A quad that is only mirrored then gets 0 degrees instead of 180, and
      // one whose u axis points down the screen gets 90, clockwise.
      double angle = std::atan2(mirrored ? -uy : uy, mirrored ? -ux : ux) * 180.0 / std::numbers::pi;
      float cx = (bl.x + tr.x) * 0.5f, cy = (bl.y + tr.y) * 0.5f;
      // The rectangle is given as it would be before turning, around the quad's centre, because
      // SDL turns it about its middle. After a quarter turn, w is therefore the height seen on
      // screen.
      SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
      return;
    }
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  if (tex) {
    // Here the vertices carry the tint, so factors left over from an earlier copy are set back to
    // neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

// Turns an image into one screen quad. The group alpha multiplies the image's own, and a grey
// material greys the tint as well as the pixels.
void Renderer::DrawImage(const Image& img, float alpha, const ViewMapping& view) {
  Image::Quad q;
  if (!img.ComputeQuad(q)) return;
  bool grey = img.material == Material::GreyScale;
  Color color = img.color * img.stateTint;
  color.a *= alpha;
  if (grey) color = Grey(color);
  SDL_Texture* tex = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (img.sprite) {
    auto region = TextureFor(*img.sprite, grey, img.material == Material::Cutout);
    if ((tex = region.texture)) {
      const Rect& s = region.rect;
      // q.u0 and the others are fractions of the sprite, while the region's rect is in texture
      // pixels. For a sprite at x = 64 with width 32 in a 256 pixel sheet, 0 and 1 become 0.25 and
      // 0.375.
      u0 = (s.x + q.u0 * s.width) / region.width;
      u1 = (s.x + q.u1 * s.width) / region.width;
      v0 = (s.y + q.v0 * s.height) / region.height;
      v1 = (s.y + q.v1 * s.height) / region.height;
    }
  }
  Affine m = img.rectTransform().LocalToWorld();
  const Rect& r = q.local;
  // The corner order, from the bottom left up and round to the bottom right, is the one
  // ExecuteQuad expects; another order would turn or mirror the picture.
  Vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  Vec2 screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = view.WorldToScreen(m.Apply(local[i]));
  DrawQuadScreen(screen, color, tex, u0, v0, u1, v1);
}

size_t Renderer::TextLayoutKeyHash::operator()(const TextLayoutKey& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(static_cast<size_t>(k.pixelSize));
  mix(std::hash<float>{}(k.boxWidth));
  mix(std::hash<float>{}(k.boxHeight));
  mix(std::hash<float>{}(k.lineSpacing));
  // Packs two fields into one number without overlap: alignment 4 with wrapping gives 9.
  mix(static_cast<size_t>(k.alignment) * 2 + (k.wrap ? 1 : 0));
  return h;
}

// Caches the glyphs ready to draw for a text at one size and box. The returned reference should be
// used before the next call, which may clear the whole cache when it has grown past its bound.
const std::vector<Renderer::LaidGlyph>& Renderer::LaidOut(const Text& text, int pixelSize, float boxWidth,
                                                          float boxHeight) {
  // The box size counts even for text that does not wrap, since aligned positions depend on it.
  TextLayoutKey key{text.text, pixelSize, boxWidth, boxHeight, text.lineSpacing, text.wrap, static_cast<int>(text.alignment)};
  if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  if (layouts_.size() > 2048) layouts_.clear();
  std::vector<LaidGlyph> laid;
  for (auto& g : LayoutText(fonts_, text, pixelSize, boxWidth, boxHeight).glyphs) {
    if (g.codepoint == ' ') continue;
    const Glyph* gl = GlyphFor(g.font, pixelSize, g.codepoint);
    if (gl && gl->texture) laid.push_back({gl, g.x, g.y});
  }
  return layouts_.emplace(std::move(key), std::move(laid)).first->second;
}

void Renderer::DrawText(const Text& text, float alpha, const ViewMapping& view) {
  if (text.text.empty() || !fonts_.ok()) return;
  Affine m = text.rectTransform().LocalToWorld();
  // Pixels per local unit along the text's own y axis.
  float s = std::sqrt(m.c * m.c + m.d * m.d) * view.pixelsPerUnit;
  // The font is opened at its size on screen instead of being stretched: font size 20 at 1.5
  // pixels per unit asks for 30. Text under half a pixel rounds to 0 and is not drawn.
  int pixelSize = static_cast<int>(std::lround(text.fontSize * s));
  if (pixelSize < 1 || s <= 0) return;
  pixelSize = std::min(pixelSize, 512);
  Rect r = text.rectTransform().rect();
  pixelSize = FittedPixelSize(text, pixelSize, r.width * s, r.height * s);
  const auto& laid = LaidOut(text, pixelSize, r.width * s, r.height * s);
  Color color = text.color * text.stateTint;
  color.a *= alpha;
  if (text.material == Material::GreyScale) color = Grey(color);
  for (const LaidGlyph& g : laid) {
    const Glyph* gl = g.glyph;
    // Layout positions are screen pixels from the box's top, so they are divided by s to get back
    // to local units before the transform applies scale and rotation. With s = 2, a box from 0 to
    // 40 and g.y = 10, the glyph's top is at 35.
    float x0 = r.x + g.x / s, x1 = r.x + (g.x + gl->w) / s;
    float yTop = r.y + r.height - g.y / s, yBot = r.y + r.height - (g.y + gl->h) / s;
    Vec2 local[4] = {{x0, yBot}, {x0, yTop}, {x1, yTop}, {x1, yBot}};
    Vec2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = view.WorldToScreen(m.Apply(local[i]));
    DrawQuadScreen(screen, color, gl->texture, 0, 0, 1, 1);
  }
}

// The corners already are in world space, so unlike images and text no object transform is
// applied, and the sprite is always shown whole.
void Renderer::DrawCustom(const DrawQuad& q, float alpha, const ViewMapping& view) {
  Color color = q.color;
  color.a *= alpha;
  if (q.greyScale) color = Grey(color);
  SDL_Texture* tex = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (q.sprite) {
    auto region = TextureFor(*q.sprite, q.greyScale);
    if ((tex = region.texture)) {
      const Rect& s = region.rect;
      u0 = s.x / region.width;
      u1 = (s.x + s.width) / region.width;
      v0 = s.y / region.height;
      v1 = (s.y + s.height) / region.height;
    }
  }
  Vec2 screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = view.WorldToScreen(q.corners[i]);
  DrawQuadScreen(screen, color, tex, u0, v0, u1, v1, q.blend == BlendMode::Additive, q.drifting);
}

// Draws an object before its children and the children in order, so later ones cover earlier ones.
// An inactive object hides everything below it.
void Renderer::DrawTree(GameObject* g, float alpha, const ViewMapping& view) {
  if (!g->activeSelf()) return;
  for (auto* grp : g->GetComponents<CanvasGroup>()) {
    if (!grp->enabled()) continue;
    // Alpha is passed by value, so a group affects its own object and those below it but not its
    // siblings. Two nested groups at 0.5 give 0.25, unless the inner one ignores its parents and
    // starts again from its own value.
    alpha = grp->ignoreParentGroups ? grp->alpha : alpha * grp->alpha;
  }
  std::vector<DrawQuad> quads;
  for (size_t i = 0; i < g->componentCount(); ++i) {
    Component* c = g->component(i);
    if (!c->IsAlive() || !c->enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c)) DrawImage(*img, alpha, view);
    else if (auto* txt = dynamic_cast<Text*>(c)) DrawText(*txt, alpha, view);
    else if (auto* cd = dynamic_cast<ICustomDrawable*>(c)) {
      // One buffer serves all components, so the quads of the previous one have to go or they
      // would be drawn twice.
      quads.clear();
      cd->CollectQuads(quads);
      for (auto& q : quads) DrawCustom(q, alpha, view);
    }
  }
  for (size_t i = 0; i < g->childCount(); ++i) DrawTree(g->child(i), alpha, view);
}

// Lays out the scene, collects its quads, and draws only if something differs from the last drawn
// frame. Returns true only when the target was redrawn; false covers both an unchanged frame and a
// missing renderer.
bool Renderer::DrawScene(Engine& engine, bool force) {
  if (!renderer_) return false;
  // Offscreen, the target follows the size set on Screen. A window goes the other way: its output
  // size is read and passed on to Screen.
  if (!window_ && (Screen::windowWidth() != width_ || Screen::windowHeight() != height_))
    Resize(Screen::windowWidth(), Screen::windowHeight());
  if (window_) Resize(width_, height_);
  // Resize may have lost the renderer, so it is checked again.
  if (!renderer_) return false;
  LayoutAll(engine);
  // All freeing of textures happens before quads are collected, because the quads hold plain
  // texture pointers. The previous frame may still hold dead ones, but they are only compared and
  // never drawn.
  if (++frames_ % 120 == 0) DropDeadTextures();
  // Texts whose size is animated open many font sizes and glyphs; start afresh past a bound.
  if (fonts_.openFonts() > 64) fonts_.CloseAll();
  if (glyphs_.size() > 8192) {
    for (auto& [k, g] : glyphs_)
      if (g.texture) SDL_DestroyTexture(g.texture);
    glyphs_.clear();
    layouts_.clear();  // they point at the glyphs
    dirty_ = true;
  }
  frame_.clear();
  for (auto* canvas : Canvas::InDrawOrder(engine)) {
    if (!canvas->IsVisible()) continue;
    ViewMapping view = canvas->View();
    view.screenSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    DrawTree(canvas->gameObject(), 1.f, view);
  }
  // The keyboard's focus: a ring around the focused thing, over everything.
  if (auto* es = EventSystem::current()) {
    Vec2 a, b;
    if (es->FocusRect(a, b)) {
      const float t = 4;
      // The ring is part of the collected frame, so moving the focus is enough to cause a redraw.
      const Color ring{0.98f, 0.80f, 0.25f, 1};
      a = a - Vec2{t, t};
      b = b + Vec2{t, t};
      // Bottom, top, left and right bars. They overlap at the corners, which does not show because
      // the colour is opaque.
      const Vec2 bars[4][2] = {{a, {b.x, a.y + t}}, {{a.x, b.y - t}, b}, {a, {a.x + t, b.y}}, {{b.x - t, a.y}, b}};
      for (auto& bar : bars) {
        const Vec2 q[4] = {bar[0], {bar[0].x, bar[1].y}, bar[1], {bar[1].x, bar[0].y}};
        DrawQuadScreen(q, ring, nullptr, 0, 0, 1, 1);
      }
    }
  }
  // The comparison is with the last frame that was drawn, not the last one asked for, so slow
  // drifts add up until they pass the tolerance instead of slipping by unnoticed.
  if (!force && !dirty_ && width_ == lastWidth_ && height_ == lastHeight_ && clearColor == lastClear_ &&
      FrameLooksShown()) {
    ++framesSkipped_;
    return false;
  }
  SDL_Color cc = ToSdl(clearColor);
  SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, cc.a);
  SDL_RenderClear(renderer_);  // the whole target: bands beside the drawing area stay plain
  drawOrigin_ = Screen::origin();
  bool boxed = Screen::width() != width_ || Screen::height() != height_;
  // SDL wants the area's top edge, while the origin counts from the bottom: for a target 1080
  // high, an origin of 60 and a drawing height of 960, the top is 1080 - 60 - 960 = 60.
  SDL_Rect area{static_cast<int>(drawOrigin_.x), height_ - static_cast<int>(drawOrigin_.y) - Screen::height(), Screen::width(),
                Screen::height()};
  SDL_RenderSetClipRect(renderer_, boxed ? &area : nullptr);
  for (const auto& q : frame_) ExecuteQuad(q);
  if (boxed) SDL_RenderSetClipRect(renderer_, nullptr);
  // SDL may hold commands back. ReadFrame and PixelAt read the surface directly, so everything has
  // to have reached it by now.
  SDL_RenderFlush(renderer_);
  // Swapping keeps both buffers' memory for later frames; the old contents now in frame_ are
  // cleared at the start of the next call.
  std::swap(frame_, lastFrame_);
  dirty_ = false;
  lastWidth_ = width_;
  lastHeight_ = height_;
  lastClear_ = clearColor;
  ++framesDrawn_;
  return true;
}

void Renderer::RenderFrame(Engine& engine) {
  // On demand, an offscreen frame is only marked as out of date. ReadFrame or PixelAt draws it
  // when someone looks, so any number of frames in between cost no drawing.
  if (drawOnDemand && !window_) {
    engine_ = &engine;
    stale_ = true;
    return;
  }
  // A skipped frame is not presented either, so the window keeps showing the last one.
  if (DrawScene(engine, false) && window_ && renderer_) SDL_RenderPresent(renderer_);
}

// Gives a new RGBA surface that the caller has to free, or null when the frame cannot be read.
SDL_Surface* Renderer::ReadFrame() {
  if (!renderer_) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  if (window_) {
    // The back buffer is gone after presenting: draw the same frame again and read it.
    if (engine_) DrawScene(*engine_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
      SDL_FreeSurface(out);
      return nullptr;
    }
  } else {
    // The scene can only be drawn while its engine is still the current one; otherwise the surface
    // is returned with what was last drawn on it.
    if (stale_ && engine_ && Engine::TryGet() == engine_) DrawScene(*engine_);
    stale_ = false;
    SDL_BlitSurface(surface_, nullptr, out, nullptr);  // converts to RGBA
  }
  return out;
}

bool Renderer::SaveScreenshot(const std::string& file) {
  SDL_Surface* s = ReadFrame();
  if (!s) {
    Log::Error("Renderer: cannot read the frame for " + file);
    return false;
  }
  auto parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) Files::CreateDirectories(parent.string());
  bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) Log::Error("Renderer: cannot write screenshot " + file + ": " + IMG_GetError());
  return ok;
}

// Counts y from the top and returns the colour as 0xRRGGBBAA, so opaque red is 0xFF0000FF. Points
// outside the target give 0, the same as a fully transparent black pixel.
uint32_t Renderer::PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !renderer_) return 0;
  uint8_t px[4] = {0, 0, 0, 0};
  if (surface_) {
    if (stale_ && engine_ && Engine::TryGet() == engine_) DrawScene(*engine_);
    stale_ = false;
    SDL_RenderFlush(renderer_);
    // Rows are found by the pitch, in bytes, because SDL may pad them beyond width * 4.
    const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    Uint32 v;
    std::memcpy(&v, p, 4);
    SDL_GetRGBA(v, surface_->format, &px[0], &px[1], &px[2], &px[3]);
  } else {
    if (engine_) DrawScene(*engine_);
    SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return 0;
  }
  return (uint32_t(px[0]) << 24) | (uint32_t(px[1]) << 16) | (uint32_t(px[2]) << 8) | px[3];
}

}  // namespace platform
