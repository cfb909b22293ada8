// The Screen menu (zoom, unzoom, redraw, the show toggles, pan, tool
// animation and the View submenu) and the commands of the projected view
// that the main loop reaches directly.
#pragma once

namespace view {

// The menu bar's Screen, run while its item is pressed.
void ScreenMenu();

// The preset views of the View submenu, also '!' and '#' and F8 of the
// main loop.
enum class PresetView { Isometric, Side };
void setPresetView(PresetView preset);
// The orientation turned with the mouse, also the main loop's at-sign.
void mouseOrientation();

}  // namespace view
