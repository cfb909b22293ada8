// Start-up and shutdown: every module reset in order, the graphics driver
// chosen and opened, CWV.CFG found or created and its directories checked,
// the main screen drawn with the start box, the mouse initialised; and on
// the way out graphics closed, the start directory restored and the undo
// copy removed.
#pragma once

#include <string>

#include "settings/config.h"

namespace app {

// The current directory when the program started (no trailing backslash
// but on a drive root). Every directory start-up replaces falls back to it.
const std::string& startDirectory();

// Resets every module of the program, in the order the main program block
// gives (the screen and its popups last but one). Records the start
// directory.
void initModules();

// Everything between the modules' reset and the main loop, ending with the
// load of a drawing named on the command line. Answers false
// when the program has to end instead (a configuration file of the wrong
// size: its screen has been shown and ShutDown has run).
bool StartUp();
// Everything after the main loop.
void ShutDown();

// The driver choice of the command line ("GOSVGA" and a mode as the first
// two arguments, in any case), graphics opened and the view's aspect ratio
// set from the driver. Graphics that cannot be opened end the program.
void OpenGraphics();
// The drawing named on the command line: the first argument after the
// driver choice ("GOSVGA" and its mode, when they are given); empty when
// there is none.
std::string drawingArgument();
// The 256-colour driver's mode from the second argument: a whole number,
// 0 when it is missing or not a number.
int svgaModeArgument(const std::string& text);

// The screen of a configuration file of the wrong size, drawn without a
// popup; waits for a key. `result` holds the file's size and version text.
void ShowBadConfiguration(const settings::ConfigResult& result);
// The screen of a configured directory that does not exist; waits for a
// key.
void ShowBadPath(const std::string& path);
// The box over the drawing area that greets the user; it stays open.
void ShowStartBox();

void UpperCaseInPlace(std::string& text);

// Resets the module and records the start directory.
void initStartUp();

}  // namespace app
