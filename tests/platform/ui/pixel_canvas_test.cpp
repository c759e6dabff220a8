// The offline drawing surface of the art tools: fills, labels and PNG files.
#include "platform/ui/pixel_canvas.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using platform::PixelCanvas;
using platform::Rgba8;

const std::vector<std::string> kFonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

TEST(PixelCanvas, FillsReplaceClippedRectanglesAndStartTransparent) {
  PixelCanvas c(8, 4);
  EXPECT_EQ(c.At(0, 0), (Rgba8{0, 0, 0, 0}));
  c.Fill(-2, -2, 4, 4, {255, 0, 0, 255});  // overlaps the top left corner
  c.Fill(1, 1, 2, 1, {0, 0, 255, 128});     // replaces, does not blend
  EXPECT_EQ(c.At(0, 0), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(c.At(1, 1), (Rgba8{0, 0, 255, 128}));
  EXPECT_EQ(c.At(2, 0), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(c.At(8, 0), (Rgba8{}));  // outside
  EXPECT_EQ(c.At(-1, 3), (Rgba8{}));
}

TEST(PixelCanvas, LabelsStayInsideTheirBoxAndTheFileReadsBack) {
  auto font = platform::CanvasFont::Open(kFonts, 40);
  if (!font) GTEST_SKIP() << "no DejaVu font installed";
  EXPECT_EQ(platform::CanvasFont::Open({"/no/such/font.ttf"}, 40), nullptr);
  PixelCanvas c(200, 100);
  c.Fill(0, 0, 200, 100, {40, 40, 40, 255});
  c.DrawLabel(font.get(), "Hall", 50, 30, 60, 20);
  int white = 0, changedOutside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      Rgba8 p = c.At(x, y);
      bool inBox = x >= 50 && x < 60 + 50 + 2 && y >= 30 && y < 30 + 20 + 2;  // the shadow may sit 2 px out
      if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
      if (!inBox && !(p == Rgba8{40, 40, 40, 255})) ++changedOutside;
    }
  EXPECT_GT(white, 20);
  EXPECT_EQ(changedOutside, 0);

  testing_support::TempDir dir;
  std::string file = dir.File("deep/folder/label.png");
  ASSERT_TRUE(c.SavePng(file));
  SDL_Surface* back = IMG_Load(file.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 200);
  EXPECT_EQ(back->h, 100);
  SDL_FreeSurface(back);
  EXPECT_FALSE(c.SavePng("/proc/no/such/place.png"));
}

}  // namespace
