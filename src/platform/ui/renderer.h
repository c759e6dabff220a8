#pragma once
// Draws the UI through SDL2: canvases in drawing order, objects in hierarchy order, colour times
// the inherited canvas-group alpha, rotation about the pivot, scale, grey-scale material, fill,
// texts from cached glyph textures, and the quads of custom drawables. A window gets SDL's
// accelerated renderer; an offscreen target (headless runs, tests) gets the software renderer
// drawing into a surface. Any frame can be saved as a PNG.
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/resources.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct _TTF_Font;

namespace platform {

class Engine;
class Text;
struct DrawQuad;

// The primary font and its fallback for glyphs it lacks (CJK), opened per pixel size.
class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Font files found on this machine: the primary first, then fallbacks. Searched in
  // Resources/UI/fonts.json (if the content has it), then in the usual system folders.
  static std::vector<std::string> LocateFonts();
  bool ok() const { return !files_.empty(); }
  // The font that has `codepoint` at `pixelSize` (the primary when none has it), with its index.
  _TTF_Font* FontFor(uint32_t codepoint, int pixelSize, int* index = nullptr);
  _TTF_Font* Font(int index, int pixelSize);
  size_t openFonts() const { return open_.size(); }
  // Times a font file was opened: each file once, however many sizes are used.
  int fileOpens() const { return fileOpens_; }
  // Closes every opened size (they reopen on demand); never while a layout holds fonts.
  void CloseAll();

 private:
  struct Mapped {
    const void* data = nullptr;
    size_t size = 0;
    bool tried = false;
  };
  const Mapped& MappedFile(int index);
  std::vector<std::string> files_;
  std::vector<Mapped> mapped_;  // one read-only mapping per file, shared by every size
  std::unordered_map<uint64_t, _TTF_Font*> open_;
  int fileOpens_ = 0;
};

// One glyph placed by the text layout, in pixels from the text rectangle's top-left corner.
struct PlacedGlyph {
  uint32_t codepoint;
  int font;
  float x, y;  // pen position of the glyph's left edge and the line's top
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  int pixelSize = 0;
  float lineHeight = 0;
  int lines = 0;
  float width = 0;  // widest line
};

// Lays a text out at a pixel size inside a box `boxWidth` x `boxHeight` pixels: wrapping at
// spaces (and between CJK characters) when wrap is on, aligned by the text's alignment.
TextLayoutResult LayoutText(FontSet& fonts, const Text& text, int pixelSize, float boxWidth, float boxHeight);

// The width and height in pixels of one line of text drawn at `pixelSize`, as the renderer lays
// it out (with the fallback font for glyphs the primary lacks); estimated when no font is found.
Vec2 MeasureTextLine(const std::string& utf8, int pixelSize);

// The pixel size a text is drawn at: `basePixelSize` (its own size on this target) times the
// player's text scale, made smaller while its lines would not fit its box (a line's glyphs past
// its rectangle would run into the texts around it), but never below MIN_TEXT_FIT of its own size.
inline constexpr float MIN_TEXT_FIT = 0.7f;
int FitTextPixelSize(FontSet& fonts, const Text& text, int basePixelSize, float scale, float boxWidth, float boxHeight);

class Renderer {
 public:
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Software drawing into a w x h surface; null on failure (one error line).
  static std::unique_ptr<Renderer> CreateOffscreen(int w, int h);
  // SDL's accelerated renderer for a window (software when none is available).
  static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window);

  // Installs the render phase on the engine (removed with the renderer).
  void Attach(Engine& engine);
  // Draws one frame of every visible canvas (runs the layout pass first) and presents it. A frame
  // whose quads, textures, size and clear colour all equal the last drawn frame's (drifting
  // quads within `driftTolerance`) is neither drawn nor presented: the target still shows it,
  // and an idle screen costs next to nothing.
  void RenderFrame(Engine& engine);
  // The next frame is drawn whatever it holds (the window was exposed, the target lost).
  void Invalidate() { dirty_ = true; }
  // Frames drawn (and presented, for a window) and frames left as they were.
  int framesDrawn() const { return framesDrawn_; }
  int framesSkipped() const { return framesSkipped_; }
  // The offscreen target follows the screen size; a window follows its own size.
  void Resize(int w, int h);
  int width() const { return width_; }
  int height() const { return height_; }

  // Writes the last drawn frame as a PNG; false (and an error line) on failure.
  bool SaveScreenshot(const std::string& file);
  // The last drawn frame's pixel, 0xRRGGBBAA, y from the top.
  uint32_t PixelAt(int x, int y);

  Color clearColor{0.08f, 0.08f, 0.1f, 1};
  // How far, in pixels, a drifting quad may have moved from where the screen shows it before a
  // frame is drawn for that move alone. Clouds drift a few hundredths of a pixel a frame: below
  // half a pixel their edges land on the same pixels, so the screen is redrawn a few times a
  // second instead of sixty. Screenshots always draw the frame as it is.
  float driftTolerance = 0.5f;
  // Offscreen only: frames are drawn when a screenshot or a pixel is asked for, not every frame
  // (drawing changes nothing, so a headless run needs no pictures nobody looks at).
  bool drawOnDemand = false;
  FontSet& fonts() { return fonts_; }
  size_t cachedGlyphs() const { return glyphs_.size(); }
  // Grey and cut-out sprite copies made so far (each covers one sprite, not its sheet).
  size_t spriteVariants() const;

 private:
  Renderer() = default;
  // A texture's upload, and the grey and cut-out copies of single sprites made from it when one
  // is first drawn so (never of the whole sheet). Keyed by variant and the sprite's pixel rect.
  struct CachedTexture {
    std::weak_ptr<Texture> source;
    SDL_Texture* normal = nullptr;
    std::map<std::array<int, 5>, SDL_Texture*> variants;
  };
  // Where a sprite lies in the texture that draws it: its rect there, and that texture's size.
  struct TextureRegion {
    SDL_Texture* texture = nullptr;
    Rect rect;
    float width = 1, height = 1;
  };
  struct Glyph {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  // One quad of a frame, as DrawQuadScreen got it; a frame is their list in drawing order.
  struct QuadCmd {
    Vec2 p[4];
    Color color;
    SDL_Texture* tex;
    float u0, v0, u1, v1;
    bool additive = false;
    bool drifting = false;
    // Whether this quad, drawn now, would look as `shown` does on screen: the same in every
    // respect, except that two drifting quads may lie up to `tolerance` pixels apart.
    bool LooksLike(const QuadCmd& shown, float tolerance) const {
      const float t = drifting && shown.drifting ? tolerance : 0.f;
      for (int i = 0; i < 4; ++i)
        if (std::fabs(p[i].x - shown.p[i].x) > t || std::fabs(p[i].y - shown.p[i].y) > t) return false;
      const Color& c = shown.color;
      return color.r == c.r && color.g == c.g && color.b == c.b && color.a == c.a && tex == shown.tex &&
             u0 == shown.u0 && v0 == shown.v0 && u1 == shown.u1 && v1 == shown.v1 && additive == shown.additive &&
             drifting == shown.drifting;
    }
  };
  // Whether the collected frame would look as the last drawn one does (see QuadCmd::LooksLike).
  bool FrameLooksShown() const;
  TextureRegion TextureFor(const Sprite& sprite, bool grey, bool cutout = false);
  SDL_Texture* Upload(const uint8_t* rgba, int w, int h, const std::string& what);
  // The RGBA pixels of a rect of an uploaded texture, read back through a render target.
  bool ReadTexture(SDL_Texture* tex, int x, int y, int w, int h, std::vector<uint8_t>& out);
  static void DestroyEntry(CachedTexture& entry);
  const Glyph* GlyphFor(int font, int pixelSize, uint32_t codepoint);
  // A text's laid-out glyphs with their textures, kept while nothing that decides them changes,
  // so that a text on screen is laid out once rather than every frame.
  struct TextLayoutKey {
    std::string text;
    int pixelSize;
    float boxWidth, boxHeight, lineSpacing;
    bool wrap;
    int alignment;
    bool operator==(const TextLayoutKey&) const = default;
  };
  struct TextLayoutKeyHash {
    size_t operator()(const TextLayoutKey& k) const;
  };
  struct LaidGlyph {
    const Glyph* glyph;
    float x, y;
  };
  const std::vector<LaidGlyph>& LaidOut(const Text& text, int pixelSize, float boxWidth, float boxHeight);
  int FittedPixelSize(const Text& text, int basePixelSize, float boxWidth, float boxHeight);
  void DrawTree(class GameObject* g, float alpha, const struct ViewMapping& view);
  void DrawImage(const class Image& img, float alpha, const struct ViewMapping& view);
  void DrawText(const Text& text, float alpha, const struct ViewMapping& view);
  void DrawQuadScreen(const Vec2 screen[4], Color color, SDL_Texture* tex, float u0, float v0, float u1, float v1,
                      bool additive = false, bool drifting = false);
  void ExecuteQuad(const QuadCmd& q);
  void DrawCustom(const DrawQuad& q, float alpha, const struct ViewMapping& view);
  void DropDeadTextures();
  void ClearCaches();
  // Collects the frame's quads and draws them unless `force` is off and they equal the last
  // drawn frame's; true when it drew.
  bool DrawScene(Engine& engine, bool force = true);
  SDL_Surface* ReadFrame();  // the drawn frame as an RGBA surface (caller frees)

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int width_ = 0, height_ = 0;
  int phaseId_ = 0;
  Engine* engine_ = nullptr;
  FontSet fonts_;
  std::unordered_map<uint64_t, CachedTexture> textures_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  // Fitted sizes of texts by a hash of what decides them (the text, its size, scale, box, line
  // spacing and wrapping), so the fitting runs once per change, not every frame.
  std::unordered_map<uint64_t, int> fitted_;
  std::unordered_map<TextLayoutKey, std::vector<LaidGlyph>, TextLayoutKeyHash> layouts_;
  int frames_ = 0;
  bool stale_ = false;  // a frame was stepped but not drawn (draw on demand)
  std::vector<QuadCmd> frame_, lastFrame_;
  bool dirty_ = true;  // textures came or went, or the target changed, since the last drawn frame
  int lastWidth_ = 0, lastHeight_ = 0;
  Color lastClear_{};
  Vec2 drawOrigin_{0, 0};  // the drawing area's corner in the target (letterboxing)
  int framesDrawn_ = 0, framesSkipped_ = 0;
};

}  // namespace platform
