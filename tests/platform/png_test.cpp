// PNG pictures: written and read back, refused when broken, and taken from
// the framebuffer through its palette.
#include "platform/png.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "support/headless_session.h"

namespace {

// The fixture is built anew for each test, so no test finds the files of another.
class PngTest : public ::testing::Test {
 protected:
  testsupport::ScratchFolder folder;
};

TEST_F(PngTest, WrittenPictureReadsBackPixelForPixel) {
  png::Picture picture;
  picture.width = 5;
  picture.height = 3;
  // The largest product, 14 * 0x110F03 = 0xEED22A, still fits in 24 bits, so no pixel loses
  // anything in the file. Unequal sides, 5 by 3, would show a swapped width and height.
  for (uint32_t i = 0; i < 15; ++i) picture.rgb.push_back(i * 0x110F03u ^ 0xA05000u);
  std::string error;
  ASSERT_TRUE(png::write(folder.file("shot.png"), picture, error)) << error;
  png::Picture back;
  ASSERT_TRUE(png::read(folder.file("shot.png"), back, error)) << error;
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.rgb, picture.rgb);
}

TEST_F(PngTest, BadPicturesAndFilesGiveErrors) {
  std::string error;
  // Four pixels are declared and three given.
  png::Picture wrongSize{2, 2, {0, 0, 0}};
  EXPECT_FALSE(png::write(folder.file("a.png"), wrongSize, error));
  EXPECT_FALSE(error.empty());
  png::Picture fine{1, 1, {0xFFFFFF}};
  EXPECT_FALSE(png::write(folder.file("no/such/folder.png"), fine, error));
  png::Picture back;
  EXPECT_FALSE(png::read(folder.file("missing.png"), back, error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // read opens it.
  std::ofstream(folder.file("text.png")) << "not a picture";
  EXPECT_FALSE(png::read(folder.file("text.png"), back, error));
}

TEST_F(PngTest, FramebufferIsTakenInItsPalettesColours) {
  gfx::init();
  gfx::setDetectedAdapter(gfx::Adapter::Ega);
  gfx::initGraph();
  gfx::putPixel(0, 0, gfx::YELLOW);
  gfx::putPixel(639, 349, gfx::LIGHTMAGENTA);
  // The palette changes after the pixel is drawn. The picture must show the new colour, while the
  // framebuffer keeps entry 13, so the default palette brings light magenta back below without
  // drawing again.
  gfx::setPalette(gfx::LIGHTMAGENTA, 0);
  png::Picture picture = png::fromFramebuffer();
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 350);
  EXPECT_EQ(picture.rgb[0], 0xFFFF55u);
  EXPECT_EQ(picture.rgb[1], 0x000000u);
  // The last pixel in row order is 349 * 640 + 639, the one drawn at the bottom right corner.
  EXPECT_EQ(picture.rgb.back(), 0x000000u);  // entry 13 is shown black
  gfx::setAllPaletteDefault();
  EXPECT_EQ(png::fromFramebuffer().rgb.back(), 0xFF55FFu);
  gfx::init();
}

}  // namespace
