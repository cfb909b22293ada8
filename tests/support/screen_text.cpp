// Whether a text stands on the screen (see screen_text.h).
#include "support/screen_text.h"

#include <cstddef>

#include "platform/font.h"
#include "platform/graphics.h"

namespace testsupport {

bool textShownIn(const std::vector<uint8_t>& picture, int width, int x, int y,
                 std::string_view text, int colour) {
  // An empty picture never shows a text, not even an empty one; with pixels present, an empty text
  // counts as shown.
  if (picture.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const font::Glyph& glyph = font::glyph(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        // The top bit is the leftmost column. Clear bits are skipped, so the background is never
        // compared.
        if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) == 0) continue;
        const int px = x + 8 * static_cast<int>(i) + column;
        const int py = y + row;
        // The index has no bounds check, so the text must lie wholly inside the picture. With x =
        // 10, the third character's column 3 is read at 10 + 16 + 3 = 29.
        if (picture[static_cast<std::size_t>(py * width + px)] != colour) return false;
      }
    }
  }
  return true;
}

bool textShown(int x, int y, std::string_view text, int colour) {
  const gfx::Framebuffer& screen = gfx::framebuffer();
  return textShownIn(screen.pixels, screen.width, x, y, text, colour);
}

}  // namespace testsupport
