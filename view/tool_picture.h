// The picture of the cutter that tool animation flashes at the pen while
// the drawing is drawn. There is no picture yet: both calls draw nothing,
// so that an animated redraw draws what a plain one does, and a flash that
// waits returns at once.
#pragma once

namespace view {

// The cutter picture at (x, y) of the current viewport, drawn and removed
// again one step of its turn further. With `wait` it keeps turning there
// until a key or a click.
void flashTool(int x, int y, bool wait = false);
// The picture made ready for a tool of `radiusPx` (each redraw's start).
void prepareToolImage(int radiusPx);

}  // namespace view
