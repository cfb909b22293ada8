// The File menu of the menu bar: Load and Import through the file selector,
// the commands of other modules behind their items, and eXit with the
// question asked before a drawing that has not been exported is left. Also
// the load of a drawing named on the command line, which goes the way of
// Load.
#pragma once

#include <string>

namespace files {

// Runs the File menu until a command finishes it, Esc, a click outside its
// items, or eXit; the current directory is then the start directory again.
void OpenFileMenu();
// The eXit command: quitRequested is set at once, or, while a drawing that
// has not been exported is loaded, when the question is answered Yes.
void Exit();

// Loads the drawing file `name` as Load does: a DOS path or a name in the
// current directory, with the extension .CWV or without one. A file that
// is missing, cannot be read, is shorter than a drawing's header or is no
// drawing is reported in a message that waits for a key, and the current
// drawing, its names and flags stay as they were. Answers whether the
// drawing was loaded.
bool LoadDrawingNamed(const std::string& name);

// Set by a command of the menu that finishes it; the menu then closes.
bool& menuDone();

// Resets the module: the menu not done.
void initFileMenu();

}  // namespace files
