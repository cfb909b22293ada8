// The console font: glyphs of the installed VGA font in code page 437 order,
// and PSF files read through their Unicode tables, good and bad.
#include "platform/font.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "support/headless_session.h"

namespace {

void writeGzip(const std::string& path, const std::vector<uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())),
            static_cast<int>(bytes.size()));
  gzclose(file);
}

void append(std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> more) {
  bytes.insert(bytes.end(), more);
}

void appendLe32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A PSF2 font of three glyphs: a checkerboard filed as U+2588 (full block),
// a stripe filed as 'A' and U+00C5, and a dot filed only under a sequence.
std::vector<uint8_t> smallPsf2(uint32_t width = 8, uint32_t height = 8) {
  std::vector<uint8_t> bytes;
  append(bytes, {0x72, 0xB5, 0x4A, 0x86});  // magic
  appendLe32(bytes, 0);                     // version
  appendLe32(bytes, 32);                    // header size
  appendLe32(bytes, 1);                     // flags: has a Unicode table
  appendLe32(bytes, 3);                     // glyph count
  appendLe32(bytes, height);                // bytes per glyph
  appendLe32(bytes, height);                // height
  appendLe32(bytes, width);                 // width
  for (int row = 0; row < 8; ++row) bytes.push_back(row % 2 == 0 ? 0xAA : 0x55);
  for (int row = 0; row < 8; ++row) bytes.push_back(0x18);
  for (int row = 0; row < 8; ++row) bytes.push_back(row == 4 ? 0x10 : 0x00);
  append(bytes, {0xE2, 0x96, 0x88, 0xFF});        // glyph 0: U+2588
  append(bytes, {0x41, 0xC3, 0x85, 0xFF});        // glyph 1: 'A', U+00C5
  append(bytes, {0xFE, 0x42, 0xCC, 0x81, 0xFF});  // glyph 2: only "B" + combining acute
  return bytes;
}

// A PSF1 font of 256 glyphs, glyph i filled with the byte i, whose table
// files glyph 0x41 under U+2191 (up arrow) and glyph 0x42 under 'B'.
std::vector<uint8_t> smallPsf1() {
  std::vector<uint8_t> bytes;
  append(bytes, {0x36, 0x04});  // magic
  append(bytes, {0x02});        // mode: has a Unicode table
  append(bytes, {0x08});        // glyph height
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int row = 0; row < 8; ++row) bytes.push_back(static_cast<uint8_t>(glyph));
  }
  for (int glyph = 0; glyph < 256; ++glyph) {
    if (glyph == 0x41) append(bytes, {0x91, 0x21});
    if (glyph == 0x42) append(bytes, {0x42, 0x00, 0xFE, 0xFF, 0x43, 0x00});  // 'B'; seq "C"
    append(bytes, {0xFF, 0xFF});
  }
  return bytes;
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override { font::init(); }
  void TearDown() override { font::init(); }
  testsupport::ScratchFolder folder;
};

TEST_F(FontTest, InstalledFontGivesTheVgaGlyphs) {
  std::string error;
  ASSERT_TRUE(font::load(font::kDefaultFontPath, error)) << error;
  struct Case {
    const char* name;
    uint8_t character;
    font::Glyph rows;
  };
  const Case cases[] = {
      {"full block", 219, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"lower half block", 220, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"upper half block", 223, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"A", 'A', {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}},
      {"up arrow", 24, {0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x00}},
      {"null", 0, {}},
      {"space", ' ', {}},
      {"no-break space", 255, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(font::glyph(c.character), c.rows);
  }
  // The arrows point where their names say: the tip row is the narrowest.
  EXPECT_NE(font::glyph(24)[0] & 0x18, 0);  // up: top middle set
  EXPECT_NE(font::glyph(25)[6] & 0x18, 0);  // down: bottom middle set
  EXPECT_EQ(font::glyph(25)[0] & 0x81, 0);
}

TEST_F(FontTest, GlyphLoadsTheConfiguredFontOnFirstUse) {
  ASSERT_FALSE(font::loaded());
  EXPECT_EQ(font::glyph(219)[3], 0xFF);
  EXPECT_TRUE(font::loaded());
}

TEST_F(FontTest, Cp437MapsToUnicode) {
  struct Case {
    uint8_t character;
    char32_t codePoint;
  };
  const Case cases[] = {{0x01, 0x263A}, {0x18, 0x2191}, {0x19, 0x2193}, {0x1A, 0x2192},
                        {0x1B, 0x2190}, {'A', 'A'},     {0x7F, 0x2302}, {0x80, 0x00C7},
                        {0x9E, 0x20A7}, {0xB3, 0x2502}, {0xC4, 0x2500}, {0xDB, 0x2588},
                        {0xDC, 0x2584}, {0xE1, 0x00DF}, {0xF8, 0x00B0}, {0xFF, 0x00A0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.character));
    EXPECT_EQ(font::cp437ToUnicode(c.character), c.codePoint);
  }
}

TEST_F(FontTest, Psf2GlyphsAreFoundThroughTheUnicodeTable) {
  writeGzip(folder.file("small.psf.gz"), smallPsf2());
  std::string error;
  ASSERT_TRUE(font::load(folder.file("small.psf.gz"), error)) << error;
  EXPECT_EQ(font::glyph(219)[0], 0xAA);
  EXPECT_EQ(font::glyph(219)[1], 0x55);
  EXPECT_EQ(font::glyph('A')[0], 0x18);
  EXPECT_EQ(font::glyph(0x8F)[0], 0x18);       // U+00C5, the second name of glyph 1
  EXPECT_EQ(font::glyph('B'), font::Glyph{});  // only part of a sequence
  EXPECT_EQ(font::glyph('Z'), font::Glyph{});  // not in the font
}

TEST_F(FontTest, Psf1GlyphsAreFoundThroughTheUnicodeTable) {
  writeGzip(folder.file("small.psf.gz"), smallPsf1());
  std::string error;
  ASSERT_TRUE(font::load(folder.file("small.psf.gz"), error)) << error;
  EXPECT_EQ(font::glyph(24)[0], 0x41);  // the up arrow
  EXPECT_EQ(font::glyph('B')[0], 0x42);
  EXPECT_EQ(font::glyph('C'), font::Glyph{});  // only in a sequence
  EXPECT_EQ(font::glyph('A'), font::Glyph{});
}

TEST_F(FontTest, BadFontsAreRefusedWithTheFileAndThePackage) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> cutShort = smallPsf1();
  cutShort.resize(300);
  const Case cases[] = {
      {"not a font", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"empty", {}},
      {"PSF1 cut short", cutShort},
      {"PSF1 8x16", {0x36, 0x04, 0x02, 0x10}},
      {"PSF2 8x16", smallPsf2(8, 16)},
      {"PSF2 9x8", smallPsf2(9, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    font::init();
    writeGzip(folder.file("bad.psf.gz"), c.bytes);
    std::string error;
    EXPECT_FALSE(font::load(folder.file("bad.psf.gz"), error));
    EXPECT_NE(error.find(folder.file("bad.psf.gz")), std::string::npos) << error;
    EXPECT_NE(error.find(font::kFontPackage), std::string::npos) << error;
    EXPECT_FALSE(font::loaded());
  }
}

TEST_F(FontTest, MissingFontLeavesBlankGlyphs) {
  ASSERT_EQ(setenv("CUTWEAVER_FONT", folder.file("none.psf.gz").c_str(), 1), 0);
  EXPECT_EQ(font::configuredPath(), folder.file("none.psf.gz"));
  EXPECT_EQ(font::glyph(219), font::Glyph{});
  EXPECT_FALSE(font::loaded());
  unsetenv("CUTWEAVER_FONT");
  EXPECT_EQ(font::configuredPath(), font::kDefaultFontPath);
}

}  // namespace
