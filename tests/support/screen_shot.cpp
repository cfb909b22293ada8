// Screenshots read back as palette colours (see screen_shot.h).
#include "support/screen_shot.h"

#include <cstddef>
#include <cstdint>

#include "platform/graphics.h"

namespace testsupport {

int shotPixel(const png::Picture& picture, int x, int y) {
  if (picture.width == 0) return -1;
  const uint32_t rgb = picture.rgb[static_cast<std::size_t>(y * picture.width + x)];
  const gfx::Framebuffer& f = gfx::framebuffer();
  for (int c = 0; c < 16; ++c) {
    if (f.rgb[static_cast<std::size_t>(c)] == rgb) return c;
  }
  return -1;
}

}  // namespace testsupport
