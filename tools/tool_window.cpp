// The wait of the tool windows.
#include "tools/tool_window.h"

#include "ui/input.h"

namespace tools {

ClosedBy WaitForKeyOrRelease() {
  ui::currentKey().code = ui::KEY_NONE;
  ui::WaitForKeyOrClick();
  if (ui::KeyWaiting()) return ClosedBy::Key;
  // The release is used up here: no click test after the window sees it.
  ui::currentKey().code = ui::KEY_HANDLED;
  ui::releaseX() = -1;
  ui::releaseY() = -1;
  return ClosedBy::Release;
}

}  // namespace tools
