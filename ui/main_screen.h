// The main screen: the menu bar along the top, the side panel down the left
// and the drawing area, with the status corner at the right of the menu bar
// that shows the file name, the entity counter and the progress bar of long
// passes. The boundary and axis overlays are in ui/overlays.h.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// The drawing area is the screen rectangle (81, 21)-(maxX, maxY).
inline constexpr int DrawingAreaLeft = 81;
inline constexpr int DrawingAreaTop = 21;

// What ClearScreen does.
enum ClearMode : int {
  ClearDrawingArea = 1,   // the drawing area cleared to black
  DrawFrame = 2,          // the frame and the side-panel values drawn
  ClearAndDrawFrame = 3,  // both, the area first
};

// Clears the drawing area, draws the frame, or both (ClearMode). Always
// ends with the drawing area as the clipped viewport and the current
// position at its lower left corner (0, maxY - 21).
void ClearScreen(int mode);
// The whole frame with its fixed texts, the toggle rows as they stand, the
// full menu line with every hot letter in yellow, the file name and the
// entity counter at 0.
void DrawMainScreen();
// The menu line's hot letters and the side panel's toggle rows for the
// current state: with or without a drawing loaded, and with or without
// something to undo; in the view mode only S, D and O.
void DrawMenuBar();
// The depth and feedrate of every colour in use in the working header, and
// its tool diameter when a cutting colour is in use.
void DrawSidePanelValues();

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

// --- Display state ---

// The colour the screen code erases with: 8 over panels, 0 while the
// drawing area is being erased or drawn over.
int backgroundColor();
void setBackgroundColor(int colour);

// The current drawing's name without directory and extension (at most 10
// characters), shown after "   file:".
std::string& displayName();

// Resets the module's state: background colour 0, no display name.
void initMainScreen();

}  // namespace ui
