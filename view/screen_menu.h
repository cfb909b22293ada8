// The Screen menu (zoom, unzoom, redraw, the one-shot redraws, pan, the
// View submenu and the tool display options) and the commands of the
// projected view that the main loop reaches directly.
#pragma once

#include "view/projection.h"

namespace view {

// The menu bar's Screen, run while its item is pressed. Z, U, R, I, S, P
// and V run their command and close the menu, Enter redraws and closes it;
// A toggles the tool animation and T, E and N choose what the tool outline
// shows along the path, with the menu staying open. In the view mode View
// is not available.
void ScreenMenu();
// The View submenu: Isometric, Mouse or Side.
void ViewMenu();

// The preset views of the View submenu, also '!' and '#' and F8 of the
// main loop: the view set and the view mode run until X. Without a drawing
// they do nothing.
enum class PresetView { Isometric, Side };
ViewAngles presetAngles(PresetView preset);
void setPresetView(PresetView preset);
// The orientation turned with the mouse, also the main loop's at-sign: an
// axis symbol turns with the mouse's motion until Enter or a button press
// sets the view, or Esc leaves the flat view as it was. Without a drawing
// it does nothing.
void mouseOrientation();

}  // namespace view
