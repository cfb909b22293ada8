// Writing and reading PNG pictures of the framebuffer, for screenshots and
// reference images in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {
struct Framebuffer;
}

namespace png {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
};

// Writes the picture as an 8-bit RGB PNG. Returns false with `error` set.
bool write(const std::string& hostPath, const Picture& picture, std::string& error);
bool read(const std::string& hostPath, Picture& picture, std::string& error);

// The current framebuffer in its palette's true colours, without the pointer.
Picture fromFramebuffer();
// The same for a framebuffer kept aside.
Picture fromFramebuffer(const gfx::Framebuffer& screen);

}  // namespace png
