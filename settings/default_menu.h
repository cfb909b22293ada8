// The Default settings menu (display toggles, screen size, the NCI
// parameters, the file paths, the programs and tolerances, "Save changes as
// defaults") and the about box.
#pragma once

namespace settings {

// The menu bar's Default, run while its item is pressed; returns when the
// menu closes.
void OpenDefaultSettings();
// The about box, from the menu and from a click on the product name.
void ShowAbout();

}  // namespace settings
