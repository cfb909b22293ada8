// Reading the framebuffer back.
#include "support/screen_pixels.h"

#include <cstddef>

#include "platform/graphics.h"
#include "view/view_state.h"

namespace testsupport {

// Reads the framebuffer as rows of f.width pixels, so at width 640 (3, 2) is index 1283.
// Coordinates are not checked and must lie on the screen.
int pixel(int x, int y) {
  const gfx::Framebuffer& f = gfx::framebuffer();
  return f.pixels[static_cast<std::size_t>(y * f.width + x)];
}

bool anyPixel(int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (pixel(x, y) == colour) return true;
    }
  }
  return false;
}

std::vector<uint8_t> areaPixels() {
  std::vector<uint8_t> pixels;
  // maxX and maxY are themselves pixels, hence the inclusive bounds.
  for (int y = view::AreaTop; y <= gfx::maxY(); ++y) {
    for (int x = view::AreaLeft; x <= gfx::maxX(); ++x) {
      pixels.push_back(static_cast<uint8_t>(pixel(x, y)));
    }
  }
  return pixels;
}

}  // namespace testsupport
