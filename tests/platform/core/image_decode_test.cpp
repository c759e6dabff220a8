/*
 * Feeds sample image bytes through the header reader, the full decoder and the texture loader, and
 * checks that PNG and JPEG come out with the right size and pixels while other input is refused
 * with a telling message. The samples are read from the fuzz folder of the source tree, so the
 * tests need those files in place. Refusals are matched by fragments of the error text, so
 * rewording a message there breaks them here.
 */
#include "platform/core/image_decode.h"

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "support/test_support.h"

using platform::DecodeImage;
using platform::ReadImageHeader;

namespace {

std::string Bytes(const std::string& rel) {
  return platform::Files::ReadAllText(testing_support::SourceDir() + "/fuzz/" + rel).value();
}

}  // namespace

TEST(ImageDecode, DecodesPngAndJpegThroughTheirOwnReaders) {
  auto png = DecodeImage(Bytes("corpus/image/small.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 3);
  EXPECT_EQ(png->height, 2);
  // Pixels read as 0xRRGGBBAA: the last pixel of the 3 x 2 image has red 0x80, green 0x40, blue
  // 0x20 and full alpha.
  EXPECT_EQ(png->PixelAt(2, 1), 0x804020FFu);

  auto jpg = DecodeImage(Bytes("corpus/image/seed1.jpg"));
  ASSERT_TRUE(jpg);
  EXPECT_EQ(jpg->width, 17);
  EXPECT_EQ(jpg->height, 3);
  EXPECT_EQ(jpg->PixelAt(0, 0) & 0xFF, 0xFFu);  // opaque
  auto header = ReadImageHeader(Bytes("corpus/image/seed0.jpg"), 4096);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->format, platform::ImageFormat::Jpeg);
  EXPECT_EQ(header->width, 8);
  EXPECT_EQ(header->height, 6);
}

// Each of these once reached a decoder that crashed, hung or asked for gigabytes; now the first
// bytes or the header refuse them before any decoding.
TEST(ImageDecode, RefusesOtherFormatsAndOversizedHeadersUndecoded) {
  struct Case {
    const char* file;
    const char* why;
  } cases[] = {
      {"gif_108_lzw.gif", "not a PNG or JPEG image"},
      {"gif_65535x65535.gif", "not a PNG or JPEG image"},
      {"svg_6gb.svg", "not a PNG or JPEG image"},
      {"svg_no_size.svg", "not a PNG or JPEG image"},
      {"xcf_39.xcf", "not a PNG or JPEG image"},
      {"tga_any_bytes.tga", "not a PNG or JPEG image"},
      {"bmp_huge.bmp", "not a PNG or JPEG image"},
      {"png_65535x65535.png", "65535 x 65535 pixels, more than 4096 on a side"},
      {"jpeg_65535x65535.jpg", "65535 x 65535 pixels, more than 4096 on a side"},
      {"png_zero_side.png", "no pixels"},
      {"png_truncated.png", "cannot be decoded"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeImage(Bytes(std::string("regressions/image/") + c.file), 4096, &error)) << c.file;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.file << ": " << error;
  }
  std::string error;
  std::string png = Bytes("corpus/image/small.png");
  // The height of 2 fits the limit of 2; the width of 3 alone is enough to refuse the image.
  EXPECT_FALSE(DecodeImage(png, 2, &error)) << "a side over the caller's limit";
  EXPECT_NE(error.find("3 x 2 pixels, more than 2"), std::string::npos) << error;
  // The cut at 20 ends after the width but before the height; the cut at 32 is one byte short of
  // the whole header chunk.
  for (size_t cut : {0u, 8u, 20u, 32u}) EXPECT_FALSE(ReadImageHeader(png.substr(0, cut), 4096)) << cut;
  // The length is given because the literal holds a zero byte, at which a plain C string would
  // end.
  EXPECT_FALSE(ReadImageHeader(std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), 4096)) << "no frame header";
  EXPECT_FALSE(ReadImageHeader(std::string("\xFF\xD8\xFF\xDA\x00\x08", 6), 4096)) << "scan before frame";
}

TEST(ImageDecode, ContentFilesUseTheSameDecoder) {
  testing_support::TempDir dir;
  std::string gif = dir.Write("art.png", Bytes("regressions/image/gif_65535x65535.gif"));  // named .png, is a GIF
  std::string error;
  EXPECT_FALSE(platform::Texture::Load(gif, &error));
  EXPECT_NE(error.find("not a PNG or JPEG image"), std::string::npos) << error;
  auto ok = platform::Texture::Load(dir.Write("ok.jpg", Bytes("corpus/image/seed0.jpg")));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->width, 8);
  EXPECT_EQ(ok->path, dir.File("ok.jpg"));
}
