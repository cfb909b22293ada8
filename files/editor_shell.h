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

// Around a program run outside the system: every popup closed and the
// graphics screen closed (a window gets out of the way); then graphics
// opened as at start-up, the whole screen drawn again and the drawing on
// it when one is loaded.
void LeaveGraphics();
void ReturnToGraphics();

}  // namespace files
