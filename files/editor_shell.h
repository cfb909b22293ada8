// The external text editor and the command shell, run from the File menu
// with the graphics screen closed while they run.
#pragma once

namespace files {

// The File menu's eDit: the editor's window, where an NCI or NC file or any
// name is chosen and Enter runs the configured editor on it. Leaves the
// key that ended it in ui::currentKey(): Enter when the editor was run.
void RunEditor();
// The File menu's Shell: finishes the File menu (menuDone()) and runs the
// command interpreter.
void RunShell();

}  // namespace files
