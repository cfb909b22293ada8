// Plotting single records in the drawing area: a point record as a cut or a
// move from the current position, an arc record as a chain of short chords,
// the tool outline along the path, endpoint marks and jaggie marks. The
// redraw and every pass that shows its result while it streams plot here.
// Also the drawing area's viewport, size and pointer limits, and the
// rounding of fractional pixels, which the dialogs drawing in it share.
#pragma once

#include <array>
#include <cstdint>

#include "drawing/format.h"
#include "platform/graphics.h"

namespace view {

// The user line pattern of move lines: a 16-pixel dash rhythm.
inline constexpr uint16_t MoveLinePattern = 0x18E3;

// The palette colour each pen is drawn in (moves, pen 0, yellow). Pens
// above 15, which only a damaged file holds, are drawn white. Inline: the
// redraw looks it up for every record.
inline constexpr std::array<uint8_t, 16> PenScreenColours = {14, 3, 2,  9,  4,  5,  6,  7,
                                                             12, 9, 10, 11, 12, 13, 14, 15};
inline int penScreenColour(uint8_t pen) {
  return pen < PenScreenColours.size() ? PenScreenColours[pen] : int{gfx::WHITE};
}

// Draws drawing::currentPoint() or drawing::currentArc(), as
// drawing::currentTag() says, from the current position; the caller has
// set the pen's colour and mapped the record to drawing units. A tag that
// is neither draws nothing.
void plotRecord();
// One arc record: chords of about 3.5 pixels, one rotation each.
void plotArc(const drawing::ArcRecord& arc);
// The cut of the "show path" mode to area pixel (tx, ty): a walk in steps
// of about 10 pixels with the tool outline at each step.
void pathLine(int tx, int ty);
// The same walk for a move, without lines or outlines.
void pathMove(int tx, int ty);
// The tool outline in white around the current position.
void drawToolCircle();
// Four white pixels around the current position.
void markEndpoint();
// Four light-red pixels around the drawing point (x, y).
void markJaggie(double x, double y);
// Whether a tool outline at drawing point (x, y) is worth drawing: always
// unless zoomed in on a drawing wider than the view, then only inside the
// visible window.
bool toolOutlineInView(double x, double y);

// --- The drawing area ---

// The drawing area (AreaLeft, AreaTop)-(maxX, maxY) as the clipped viewport.
void setAreaViewport();
// Its width and height in pixels: maxX - AreaLeft and maxY - AreaTop.
float areaWidth();
float areaHeight();
// The pointer kept inside the drawing area, or free over the whole screen.
void confinePointerToArea();
void freePointer();
// A position kept in fractions of a pixel, rounded to the nearest pixel
// (halves away from zero).
int toPixel(float value);

// Resets the module.
void initPlot();

}  // namespace view
