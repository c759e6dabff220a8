// The offline drawing surface of the art tools: fills, pasted pixels and PNG files.
#include "platform/ui/pixel_canvas.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "support/test_support.h"

namespace {

using platform::PixelCanvas;
using platform::Rgba8;

TEST(PixelCanvas, FillsReplaceClippedRectanglesAndStartTransparent) {
  PixelCanvas c(8, 4);
  EXPECT_EQ(c.At(0, 0), (Rgba8{0, 0, 0, 0}));
  // Covers -2 to 1 on both axes, so only the pixels 0 and 1 are on the canvas and (2, 0) stays
  // transparent.
  c.Fill(-2, -2, 4, 4, {255, 0, 0, 255});  // overlaps the top left corner
  c.Fill(1, 1, 2, 1, {0, 0, 255, 128});     // replaces, does not blend
  EXPECT_EQ(c.At(0, 0), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(c.At(1, 1), (Rgba8{0, 0, 255, 128}));
  EXPECT_EQ(c.At(2, 0), (Rgba8{0, 0, 0, 0}));
  // Column 8 is the first one past the width; reading outside gives a transparent pixel.
  EXPECT_EQ(c.At(8, 0), (Rgba8{}));  // outside
  EXPECT_EQ(c.At(-1, 3), (Rgba8{}));
}

TEST(PixelCanvas, TheFileReadsBackPixelForPixel) {
  PixelCanvas c(200, 100);
  c.Fill(0, 0, 200, 100, {40, 40, 40, 255});
  c.Fill(50, 30, 60, 20, {250, 10, 120, 200});
  testing_support::TempDir dir;
  std::string file = dir.File("deep/folder/canvas.png");
  ASSERT_TRUE(c.SavePng(file));
  SDL_Surface* back = IMG_Load(file.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 200);
  EXPECT_EQ(back->h, 100);
  // One spot in the background, one inside the patch (x 50 to 109, y 30 to 49) and the very last
  // pixel, which would show a lost row or column.
  const std::pair<int, int> spots[] = {{0, 0}, {60, 35}, {199, 99}};
  for (auto [x, y] : spots) {
    Uint32 px = 0;
    // The loader may choose another pixel format; after converting, each pixel is four bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // Rows are stepped by pitch, since a surface may pad them beyond width * 4.
    std::memcpy(&px, static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch + static_cast<size_t>(x) * 4, 4);
    Rgba8 p;
    SDL_GetRGBA(px, rgba->format, &p.r, &p.g, &p.b, &p.a);
    SDL_FreeSurface(rgba);
    EXPECT_EQ(p, c.At(x, y)) << x << "," << y;
  }
  SDL_FreeSurface(back);
  EXPECT_FALSE(c.SavePng("/proc/no/such/place.png"));
}

}  // namespace
