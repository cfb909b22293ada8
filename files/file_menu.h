// The File menu of the menu bar, and its eXit command with the question
// asked before a drawing that has not been exported is left.
#pragma once

namespace files {

// Runs the File menu until a command finishes it, Esc, a click outside its
// items, or eXit; the current directory is then the start directory again.
void OpenFileMenu();
// The eXit command: quitRequested is set at once, or, while a drawing that
// has not been exported is loaded, when the question is answered Yes.
void Exit();

// Set by a command of the menu that finishes it; the menu then closes.
bool& menuDone();

// Resets the module.
void initFileMenu();

}  // namespace files
