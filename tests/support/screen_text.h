// Whether a text stands on the screen, glyph pixel by glyph pixel, for the
// tests that check what the program writes where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/font.h"

namespace testsupport {

// Every set pixel of each glyph of `text`, written at screen (x, y), has
// `colour` in the framebuffer now; what lies around the glyphs does not
// matter.
bool textShown(int x, int y, std::string_view text, int colour);
// The same in a picture of the screen taken earlier: its pixels row after
// row, `width` to a row.
bool textShownIn(const std::vector<uint8_t>& picture, int width, int x, int y,
                 std::string_view text, int colour);

// Whether the glyphs of `text` stand at (x, y) in `colour`, exactly: their
// set pixels in it and their other pixels not. `pixelAt(x, y)` gives a
// pixel of whatever picture is looked at.
template <typename PixelAt>
bool glyphsAt(PixelAt pixelAt, int x, int y, std::string_view text, int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const font::Glyph& glyph = font::glyph(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const bool set = (glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
        if ((pixelAt(x + static_cast<int>(i) * 8 + column, y + row) == colour) != set) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace testsupport
