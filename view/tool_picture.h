// The picture of the cutter that tool animation flashes at the pen while
// the drawing is drawn: the cutter body as two sixteen-sided sections of
// the tool's radius seen at the view's tilt, its flutes between them (white
// in front, dark grey behind) and the holder above. Every pixel of it is
// drawn by exclusive-or, once, so that drawing it again removes it exactly;
// each flash turns the flutes one sixteenth further.
#pragma once

namespace view {

// The picture at (x, y) of the current viewport, shown for a moment and
// removed again, then turned one step further. With `wait` it keeps turning
// there until a key is pressed, which is then read. The current position
// and colour stay as they were.
void flashTool(int x, int y, bool wait = false);
// The main loop's '$': the turning picture in the middle of the drawing
// area until a key is pressed.
void TurnToolInArea();
// The picture made ready for a tool of `radiusPx` pixels and the view's
// tilt as they stand (each redraw's start).
void prepareToolImage(int radiusPx);

// One exclusive-or drawing of the picture at (x, y) in its present turn,
// without the pause or the turn: drawn twice it leaves the screen as it
// was.
void drawToolPicture(int x, int y);
// The turn the next flash draws, 0..15.
int toolPictureTurn();

// Resets the module: the picture of the smallest radius, no turn.
void initToolPicture();

}  // namespace view
