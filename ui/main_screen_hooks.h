// The main screen's redraws that field entry and the depth question need,
// reached through hooks that the main screen module sets: the side panel's
// values, and the frame with them.
#pragma once

namespace ui {

struct MainScreenHooks {
  // Draws the depth, feedrate and tool-diameter values of the side panel.
  void (*drawSidePanelValues)() = nullptr;
  // Clears and draws the screen: 1 the drawing area, 2 the frame and the
  // side-panel values, 3 both.
  void (*clearScreen)(int mode) = nullptr;
};
// Unset hooks do nothing. initMainScreenHooks() forgets them, so the main
// screen registers after it.
void setMainScreenHooks(const MainScreenHooks& hooks);

// The redraws, through the hooks.
void redrawSidePanelValues();
void redrawScreen(int mode);

// The frame and side panel (ClearScreen mode 2).
inline constexpr int FrameAndSidePanel = 2;

void initMainScreenHooks();

}  // namespace ui
