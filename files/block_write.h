// Block write: the part of the current drawing inside a selection region
// written out as a drawing file of its own.
#pragma once

#include <string>

namespace files {

// The File menu's Block write. Always leaves ui::currentKey() at Esc; sets
// the File menu's menuDone() when it has run to its end or the region pick
// was cancelled.
void WriteBlock();
// Asks for the block file's name; answers false, with ui::currentKey() at
// Esc, when the user left the question.
bool AskBlockName(std::string& blockName);

}  // namespace files
