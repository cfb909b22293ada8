// The Other menu: Measure, Disk space, Time and Accelerators.
#pragma once

namespace tools {

// Run by the main loop's first stage while its menu-bar item is pressed:
// the menu when the current key is 'O'; returns at once for any other key.
void OpenOtherMenu();

}  // namespace tools
