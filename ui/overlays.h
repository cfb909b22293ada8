// The two overlays drawn over the drawing that the side panel's toggles
// switch: the boundary rectangle with its size readout, and the axis cross
// through the drawing origin. Both are mapped with the view of the drawing.
#pragma once

#include "platform/graphics.h"

namespace ui {

// What the boundary overlay shows.
enum BoundariesMode : int {
  BoundariesOff = 0,
  BoundariesFull = 1,   // fullBox: the extents with the moves and the origin
  BoundariesDrawn = 2,  // drawnBox: the extents of the drawn geometry
};
int& boundariesMode();

// Advances the boundary overlay (off, full, drawn, off...), erasing the
// rectangle of the previous mode and writing the size readout into the
// side panel's readout box. The viewport is left as it was.
void CycleBoundaries();
// Inverts showAxis and draws the axis cross (or erases it). Leaves the
// drawing area as the viewport.
void ToggleAxis();
// After the view has changed: fits the view and draws the overlays that
// are on again.
void RefreshOverlays();

// The viewport CycleBoundaries found when it last ran, or the one the file
// selector noted after it; the whole screen before either. The redraw ends
// with it.
gfx::ViewportSettings overlaySavedViewport();
// The file selector's note of the viewport its list is drawn from.
void noteSavedViewport(const gfx::ViewportSettings& viewport);

// Resets the module: no boundary overlay.
void initOverlays();

}  // namespace ui
