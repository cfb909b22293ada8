// The window backend: shows the framebuffer in an SDL2 window, takes the
// keyboard and the mouse from it and plays the PC speaker through SDL audio.
// Nothing of SDL shows through this header.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace sdl {

// Opens the window. `scale` > 0 forces that many screen pixels per
// framebuffer pixel; 0 picks the largest scale that fits the desktop. On
// failure answers nullptr with `error` set for the user.
std::unique_ptr<platform::Backend> makeBackend(int scale, std::string& error);

}  // namespace sdl
