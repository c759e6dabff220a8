// Sprites and sprite sheets from PNG files, and releasing what nothing holds.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using namespace platform;

namespace {

class ResourcesTest : public testing_support::EngineTest {
 protected:
  // A w x h PNG whose left half is red and right half is blue.
  void WritePng(const std::string& rel, int w, int h) {
    std::string path = WriteResource(rel, "");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
  }
};

TEST_F(ResourcesTest, SpritesSheetsAndFrames) {
  WritePng("BG/Hall.png", 8, 4);
  auto hall = Resources::LoadSprite("BG/Hall");
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->nativeSize(), (Vec2{8, 4}));
  EXPECT_EQ(hall->texture->PixelAt(0, 0), 0xFF0000FFu);
  EXPECT_EQ(hall->texture->PixelAt(7, 3), 0x0000FFFFu);
  EXPECT_EQ(hall->path, "BG/Hall");
  EXPECT_EQ(Resources::LoadSprite("BG/Hall"), hall) << "cached";

  WritePng("Sheets/Items.png", 8, 4);
  WriteResource("Sheets/Items.sheet.json",
                R"({"frames": [{"name": "key", "rect": [0, 0, 4, 4]}, {"name": "coin", "rect": [4, 0, 4, 4], "pivot": [0.5, 0]}]})");
  auto frames = Resources::LoadSpriteSheet("Sheets/Items");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->name, "key");
  auto coin = Resources::LoadSprite("Sheets/Items/coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin, frames[1]);
  EXPECT_EQ(coin->pivot, (Vec2{0.5f, 0}));
  EXPECT_EQ(coin->path, "Sheets/Items/coin");
  EXPECT_EQ(Resources::LoadSprite("Sheets/Items/none"), nullptr);
  EXPECT_EQ(Resources::LoadSprite("Nothing/Here"), nullptr);
  EXPECT_EQ(Resources::ListFolder("Sheets"), std::vector<std::string>{"Sheets/Items"}) << "sheet metadata is not a resource";
}

TEST_F(ResourcesTest, BadFramesAreLeftOutWithOneLineEach) {
  WritePng("Sheets/Odd.png", 8, 4);
  WriteResource("Sheets/Odd.sheet.json", R"({"frames": [
      {"name": "ok", "rect": [4, 0, 4, 4]},
      {"name": "wide", "rect": [4, 0, 5, 4]},
      {"name": "huge", "rect": [0, 0, 1e39, 4]},
      {"name": "text", "rect": ["0", 0, 4, 4]},
      {"name": "negative", "rect": [-1, 0, 2, 2]},
      {"name": "empty", "rect": [0, 0, 0, 4]},
      {"name": "pivot", "rect": [0, 0, 4, 4], "pivot": [1e39, 0]}]})");
  LogCapture log;
  auto frames = Resources::LoadSpriteSheet("Sheets/Odd");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->name, "ok");
  EXPECT_EQ(frames[1]->name, "pivot");
  EXPECT_EQ(frames[1]->pivot, (Vec2{0.5f, 0.5f})) << "a bad pivot keeps the default";
  EXPECT_EQ(log.Count(LogLevel::Error), 6);
  EXPECT_TRUE(log.Contains("Odd.sheet.json: frame 1: the rect lies outside the 8 x 4 image"));
  EXPECT_TRUE(log.Contains("Odd.sheet.json: frame 3: the rect's values must be numbers"));
  EXPECT_TRUE(log.Contains("Odd.sheet.json: frame 6: pivot must be [x, y]"));
}

// An image is checked by its header when loaded and decoded when its pixels are first needed,
// once; a body that cannot be decoded is told once and gives no pixels, and a freed texture
// decodes again from the bytes it kept.
TEST_F(ResourcesTest, PixelsAreDecodedWhenFirstNeededAndABrokenBodyIsToldOnce) {
  WritePng("BG/Hall.png", 8, 4);
  auto hall = Resources::LoadSprite("BG/Hall");
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->texture->width, 8);
  EXPECT_FALSE(hall->texture->pixelsDecoded());
  EXPECT_EQ(hall->texture->PixelAt(7, 3), 0x0000FFFFu);
  EXPECT_EQ(hall->texture->decodeCount(), 1);
  EXPECT_TRUE(hall->texture->ReleasePixels());
  EXPECT_EQ(hall->texture->PixelAt(0, 0), 0xFF0000FFu);
  EXPECT_EQ(hall->texture->decodeCount(), 2);
  auto made = Texture::FromPixels(1, 1, {1, 2, 3, 4});
  EXPECT_FALSE(made->ReleasePixels()) << "pixels made in memory have nothing to decode them from";
  EXPECT_EQ(made->PixelAt(0, 0), 0x01020304u);

  // A PNG whose header is whole but whose data is not.
  WritePng("BG/Torn.png", 64, 64);
  std::string file = content.File("Resources/BG/Torn.png");
  auto bytes = Files::ReadAllText(file);
  ASSERT_TRUE(bytes && bytes->size() > 80);
  for (size_t i = 60; i < bytes->size() - 12; ++i) (*bytes)[i] = static_cast<char>(0x5A);
  ASSERT_TRUE(Files::WriteAllText(file, *bytes));
  LogCapture log;
  auto torn = Resources::LoadSprite("BG/Torn");
  ASSERT_NE(torn, nullptr) << "the header is sound";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(torn->texture->Pixels(), nullptr);
  EXPECT_EQ(torn->texture->PixelAt(1, 1), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Could not decode image"));
}

// A sheet that outgrew one image goes on in pages: Foo.png, Foo.page1.png, ... Each frame is cut
// from the page it names; a page that is not there, or a bad page number, leaves the frame out.
TEST_F(ResourcesTest, ASheetOfSeveralPagesCutsEachFrameFromItsPage) {
  WritePng("Sheets/Big.png", 8, 4);
  WritePng("Sheets/Big.page1.png", 2, 6);
  WriteResource("Sheets/Big.sheet.json", R"({"frames": [
      {"name": "first", "rect": [0, 0, 4, 4]},
      {"name": "second", "rect": [0, 0, 2, 6], "page": 1},
      {"name": "outside", "rect": [0, 0, 4, 4], "page": 1},
      {"name": "missing", "rect": [0, 0, 1, 1], "page": 2},
      {"name": "half", "rect": [0, 0, 1, 1], "page": 0.5},
      {"name": "far", "rect": [0, 0, 1, 1], "page": 1e9}]})");
  LogCapture log;
  auto frames = Resources::LoadSpriteSheet("Sheets/Big");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->texture->width, 8);
  EXPECT_EQ(frames[1]->name, "second");
  EXPECT_EQ(frames[1]->texture->height, 6) << "cut from its own page";
  EXPECT_EQ(frames[1]->texture->PixelAt(1, 5), 0x0000FFFFu);
  EXPECT_EQ(Resources::LoadSprite("Sheets/Big/second"), frames[1]);
  EXPECT_TRUE(log.Contains("Big.sheet.json: frame 2: the rect lies outside the 2 x 6 image"));
  EXPECT_TRUE(log.Contains("Big.sheet.json: frame 3: the sheet has no page 2"));
  EXPECT_TRUE(log.Contains("Big.sheet.json: frame 4: page must be a whole number"));
  EXPECT_TRUE(log.Contains("Big.sheet.json: frame 5: page must be a whole number"));
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  EXPECT_EQ(Resources::ListFolder("Sheets"), std::vector<std::string>{"Sheets/Big"}) << "a page is part of its sheet";
  frames.clear();
  Resources::UnloadUnusedAssets();
  auto again = Resources::LoadSpriteSheet("Sheets/Big");
  EXPECT_EQ(again.size(), 2u) << "unloaded and loaded again whole";
}

// On a dense screen a sheet's @2x set stands in for it: the same frames by the same paths, cut
// from the bigger pages, drawing at the 1x size. Without a complete set, or on a plain screen,
// the 1x sheet loads; the set is never a resource of its own.
TEST_F(ResourcesTest, ADenseScreenLoadsTheHighDpiSetAtTheSameSize) {
  WritePng("Sheets/Items.png", 8, 4);
  WriteResource("Sheets/Items.sheet.json", R"({"frames": [{"name": "key", "rect": [0, 0, 4, 4]}, {"name": "coin", "rect": [4, 0, 3, 2]}]})");
  WritePng("Sheets/Items@2x.png", 16, 8);
  WritePng("Sheets/Items@2x.page1.png", 6, 4);
  WriteResource("Sheets/Items@2x.sheet.json",
                R"({"scale": 2, "frames": [{"name": "key", "rect": [0, 0, 8, 8]}, {"name": "coin", "rect": [0, 0, 6, 4], "page": 1}]})");
  WritePng("Sheets/Half.png", 4, 4);
  WriteResource("Sheets/Half.sheet.json", R"({"frames": [{"name": "a", "rect": [0, 0, 4, 4]}]})");
  WritePng("Sheets/Half@2x.png", 8, 8);  // no list: not a set to use
  struct Case {
    float density;
    int keyTexture;  // width of the texture the key is cut from
    float scale;
  };
  for (auto [density, keyTexture, scale] : {Case{1, 8, 1}, Case{1.5f, 8, 1}, Case{2, 16, 2}, Case{3, 16, 2}}) {
    SCOPED_TRACE(density);
    Resources::ClearCache();
    Resources::SetPixelDensity(density);
    auto key = Resources::LoadSprite("Sheets/Items/key");
    auto coin = Resources::LoadSprite("Sheets/Items/coin");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(key->texture->width, keyTexture);
    EXPECT_EQ(key->scale, scale);
    EXPECT_EQ(key->nativeSize(), (Vec2{4, 4})) << "a 2x frame draws at its 1x size";
    EXPECT_EQ(coin->nativeSize(), (Vec2{3, 2}));
    EXPECT_EQ(coin->path, "Sheets/Items/coin") << "the same path whichever set it came from";
    auto half = Resources::LoadSprite("Sheets/Half/a");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->texture->width, 4) << "a set without its list is not used";
  }
  Resources::SetPixelDensity(1);
  EXPECT_EQ(Resources::ListFolder("Sheets"), (std::vector<std::string>{"Sheets/Half", "Sheets/Items"}));
}

TEST_F(ResourcesTest, UnloadReleasesOnlyWhatNothingHolds) {
  WritePng("BG/Kept.png", 2, 2);
  WritePng("BG/Dropped.png", 2, 2);
  auto kept = Resources::LoadSprite("BG/Kept");
  uint64_t droppedId = Resources::LoadSprite("BG/Dropped")->texture->id;
  Resources::UnloadUnusedAssets();
  EXPECT_EQ(Resources::LoadSprite("BG/Kept"), kept) << "a held sprite stays loaded";
  EXPECT_NE(Resources::LoadSprite("BG/Dropped")->texture->id, droppedId) << "an unheld one was released and loads anew";
}

}  // namespace
