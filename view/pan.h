// Panning: sliding the shown part of the drawing by a quarter or a whole
// of its size, with the cursor keys or with the four arrow buttons of the
// Screen menu's Pan command.
#pragma once

#include <cstdint>

#include "ui/input.h"

namespace view {

// The scan codes of the cursor keys that pan (and move the zoom box). They
// come with the code KEY_GREY from the separate cursor block and KEY_EXTENDED
// from the keypad.
inline constexpr uint8_t ScanUp = 72;
inline constexpr uint8_t ScanDown = 80;
inline constexpr uint8_t ScanLeft = 75;
inline constexpr uint8_t ScanRight = 77;
inline constexpr uint8_t ScanCtrlUp = 0x8D;
inline constexpr uint8_t ScanCtrlDown = 0x91;
inline constexpr uint8_t ScanCtrlLeft = 115;
inline constexpr uint8_t ScanCtrlRight = 116;

// One of the eight panning keys: an arrow (a quarter of the window) or
// Ctrl with an arrow (the whole window), extended or grey.
bool isPanKey(const ui::KeyRecord& key);

// Slides visibleWindow for one of the eight keys and redraws; without a
// zoom in force the window mode is on only for that redraw. Leaves
// ui::currentKey().code at 0. Any other key does nothing.
void Pan(const ui::KeyRecord& key);

// The Screen menu's Pan: four arrow buttons in small popups, whose near
// half pans by a quarter and whose far half (the outer end) by the whole
// window. Keys go to Pan as they are; Esc or a click beside the buttons
// ends it, leaving ui::currentKey().code at KEY_ESC.
void PanDialog();

}  // namespace view
