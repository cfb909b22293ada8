// The picture of the cutter that tool animation flashes at the pen while
// the drawing is drawn. There is no picture yet: both calls draw nothing,
// so that an animated redraw draws what a plain one does.
#pragma once

namespace view {

// The cutter picture at (x, y) of the current viewport, drawn and removed
// again one step of its turn further.
void flashTool(int x, int y);
// The picture made ready for a tool of `radiusPx` (each redraw's start).
void prepareToolImage(int radiusPx);

}  // namespace view
