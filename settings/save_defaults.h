// "Save changes as defaults": the settings record written whole to CWV.CFG,
// with a popup that confirms it (or says that it failed).
#pragma once

namespace settings {

// Writes record() to configPath() (slot 0 of the default depth and feedrate
// tables becomes 0.0 first) and shows the outcome until a key or a mouse
// release. Answers the DOS error code of the write.
int SaveDefaults();

}  // namespace settings
