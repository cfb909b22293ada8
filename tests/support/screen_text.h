// Whether a text stands on the screen, glyph pixel by glyph pixel, for the
// tests that check what the program writes where.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace testsupport {

// Every set pixel of each glyph of `text`, written at screen (x, y), has
// `colour` in the framebuffer now; what lies around the glyphs does not
// matter.
bool textShown(int x, int y, std::string_view text, int colour);
// The same in a picture of the screen taken earlier: its pixels row after
// row, `width` to a row.
bool textShownIn(const std::vector<uint8_t>& picture, int width, int x, int y,
                 std::string_view text, int colour);

}  // namespace testsupport
