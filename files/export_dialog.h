// Export: the dialog of the File menu that writes the current drawing as an
// NC program. It names the program's file, chooses its units and writes it
// on Enter; afterwards the configured post processor, if any, is run on it.
#pragma once

#include <string>

namespace files {

// The File menu's Export, for a loaded drawing. The dialog offers the NC
// file's name (N, edited like the other file names; the overwrite question
// when the file exists) and the units (U toggles inch and millimetre in
// place); Enter writes the program, Esc or a click outside the dialog
// leaves it with nothing written and nothing kept. Answers whether the
// program was to be written (Enter got past the overwrite question):
// the units are then kept for the run, a refusal or failure of the writer
// has been shown in a message, and a program written marks the drawing as
// exported and has been handed to the post processor.
bool ExportDrawing();

// The name the dialog starts with: the NC directory, the drawing's own
// name and ".NC".
std::string DefaultNcName();

}  // namespace files
