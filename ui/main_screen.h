// The main screen: the menu bar along the top, the side panel down the left
// and the drawing area, with the status corner at the right of the menu bar
// that shows the entity counter and the progress bar of long passes.
#pragma once

#include <cstdint>

namespace ui {

// --- Status corner ---

// The counter "   entities:" with the count right-aligned in six digits,
// at the right of the menu bar. Viewport, current position and colour are
// left as they were.
void ShowEntityCount(int32_t count);
// The progress bar over the counter: `done` records out of the working
// header's recordCount, 40 pixels for the whole. A count of 0 shows an empty
// bar. Viewport, current position and colour are left as they were. Both
// draw nothing while graphics are closed.
void ShowProgress(int32_t done);

// Resets the module's state.
void initMainScreen();

}  // namespace ui
