// What the tool windows share: the graphics state they change, put back
// when they close (they open wherever a key is read, also in the middle of
// a rubber band or a crosshair drawn in exclusive-or), and their wait.
#pragma once

#include "platform/graphics.h"

namespace tools {

// Saves the write mode, the colour and the viewport, and draws in copy
// mode until it goes out of scope.
class KeepDrawingState {
 public:
  KeepDrawingState()
      : mode_(gfx::writeMode()), colour_(gfx::colour()), viewport_(gfx::viewSettings()) {
    gfx::setWriteMode(gfx::WriteMode::Copy);
  }
  ~KeepDrawingState() {
    gfx::setViewport(viewport_.x1, viewport_.y1, viewport_.x2, viewport_.y2, viewport_.clip);
    gfx::setColour(colour_);
    gfx::setWriteMode(mode_);
  }
  KeepDrawingState(const KeepDrawingState&) = delete;
  KeepDrawingState& operator=(const KeepDrawingState&) = delete;

 private:
  gfx::WriteMode mode_;
  int colour_;
  gfx::ViewportSettings viewport_;
};

// Whether the key or release that a window waits for was a release.
enum class ClosedBy : uint8_t { Key, Release };

// Waits for a key or a mouse release; a release leaves KEY_HANDLED in the
// current key, a key stays in the keyboard buffer.
ClosedBy WaitForKeyOrRelease();

}  // namespace tools
