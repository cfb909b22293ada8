// The help window of F10 and the Other menu's Accelerators.
#pragma once

namespace tools {

// Resets the help's state: not showing.
void initAcceleratorHelp();

}  // namespace tools
