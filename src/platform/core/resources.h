#pragma once
#include <functional>
#include <optional>
#include <utility>
// Content resources by path, as the game names them: "Puzzles/Clock", "BG/Hall",
// "localized_texts_en". Paths are relative to the content's Resources folder, without extension,
// and never leave it. Platform scenes live beside it in Scenes/.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

// RGBA pixels, rows from the top. The renderer uploads them once and caches by id.
//
// A texture read from an image file keeps only the file's compressed bytes until its pixels are
// first asked for (Pixels(), PixelAt()), and decodes them then; once the renderer holds its own
// copy it gives the decoded pixels up again (ReleasePixels()). A sheet page that is never drawn
// is never decoded, and one that is drawn is not held twice. Pixels made in memory (FromPixels)
// have nothing to decode them from and are always kept.
struct Texture {
  int width = 0, height = 0;
  // The decoded pixels; empty while a file-backed texture has not decoded them (use Pixels()).
  mutable std::vector<uint8_t> rgba;
  std::string path;
  uint64_t id = 0;
  static std::shared_ptr<Texture> FromPixels(int w, int h, std::vector<uint8_t> rgba, std::string path = "");
  // Content art may be larger than downloaded pictures, but goes through the same decoder.
  static constexpr int kMaxContentImageSide = 16384;
  static constexpr size_t kMaxImageFileBytes = 64u << 20;
  // Reads a PNG or JPEG file (see image_decode.h) and checks its header; the pixels are decoded
  // when first needed. Null on failure, `error` says why.
  static std::shared_ptr<Texture> Load(const std::string& file, std::string* error = nullptr);
  // The decoded pixels (decoding them now if need be); null when they cannot be decoded (one
  // error line, once).
  const std::vector<uint8_t>* Pixels() const;
  // Frees the decoded pixels when they can be decoded again; true when it did.
  bool ReleasePixels() const;
  bool pixelsDecoded() const { return !rgba.empty(); }
  // Times the pixels were decoded from the file.
  int decodeCount() const { return decodes_; }
  uint32_t PixelAt(int x, int y) const;  // 0xRRGGBBAA; y from the top

 private:
  std::string encoded_;  // the image file's bytes, for a file-backed texture
  mutable int decodes_ = 0;
  mutable bool decodeFailed_ = false;
};

// A rectangle of a texture. `rect` is in pixels with y from the top of the texture.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};
  std::string name;  // frame name inside a sheet, or the file's base name
  std::string path;  // resource path that loads it again ("Sheets/Items/key")
  // Texture pixels per layout unit: 2 for a frame of a sheet's high-DPI set, which draws at the
  // same size as its 1x frame with twice the detail.
  float scale = 1;
  Vec2 nativeSize() const { return rect.size() / scale; }
};

// One frame of a sprite sheet's list (Foo.sheet.json: {"frames": [{"name", "rect": [x, y, w, h],
// "pivot": [x, y]}]}). A sheet may have a high-DPI set beside it, Foo@2x.png (+ pages) with
// Foo@2x.sheet.json whose "scale" says how many texture pixels make one unit of Foo's.
struct SheetFrame {
  std::string name;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};
  int page = 0;  // which image of the sheet holds it: Foo.png is page 0, Foo.pageN.png page N
};
// Reads a sheet's list for a width x height texture; a bad frame, or one reaching outside the
// texture, is left out with one log line.
std::vector<SheetFrame> ParseSheetFrames(std::string_view text, const std::string& file, int width, int height);
// The same for a sheet of several pages: `pageSize` gives the size of a page, or nothing when
// the sheet has no such page (its frames are then left out, with one log line).
constexpr int kMaxSheetPages = 64;
std::vector<SheetFrame> ParseSheetFrames(std::string_view text, const std::string& file,
                                         const std::function<std::optional<std::pair<int, int>>(int page)>& pageSize);

class Resources {
 public:
  // `contentDir` holds Resources/ and Scenes/.
  static void SetContentRoot(const std::string& contentDir);
  static const std::string& ContentRoot();
  static std::string ResourcesDir();
  static std::string ScenesDir();

  // The file of a resource path with one of the given extensions, if it exists and is safe.
  static std::optional<std::string> Locate(std::string_view path, std::initializer_list<std::string_view> exts);

  // An inert template tree, cached; null (and an error line) when missing or bad.
  static const GameObject* LoadTemplate(std::string_view path);
  // A text resource (.txt, .json, .xml, .csv or an exact file name), cached.
  static std::optional<std::string> LoadText(std::string_view path);
  // A sprite: a PNG file ("BG/Hall") or a frame of a sheet ("Sheets/Items/key").
  static SpriteRef LoadSprite(std::string_view path);
  // Every frame of a sprite sheet in its listed order (a lone PNG gives one frame).
  static std::vector<SpriteRef> LoadSpriteSheet(std::string_view path);
  // Resource paths of the files directly in a folder, without extension, sorted and unique.
  // `exts` filters by extension (empty: all).
  static std::vector<std::string> ListFolder(std::string_view folder, std::initializer_list<std::string_view> exts = {});

  // The window's pixels per layout pixel. At 2 or more, sheets load their @2x set where there is
  // one; sheets already loaded keep theirs until nothing holds them.
  static void SetPixelDensity(float density);
  static float PixelDensity();

  // Drops cached templates and texts and every sprite sheet nothing else holds.
  static void UnloadUnusedAssets();
  static void ClearCache();
  // Makes the engine load platform scenes from Scenes/<name>.json with the build order of
  // Scenes/build.json.
  static void InstallSceneLoader(Engine& engine);
  // Loads a platform scene file into detached roots.
  static bool LoadSceneRoots(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots);
};

}  // namespace platform
