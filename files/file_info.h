// Get info: the name, size, date and time of drawing, NCI and NC files,
// and for drawings their numbers of lines and arcs.
#pragma once

#include <string>

#include "files/file_selector.h"

namespace files {

// The File menu's Get info: the menu of the three kinds of file, each
// chosen through the file selector, until Esc.
void ShowFileInfoMenu();
// The information window of the file `fullName` of the selector's `kind`.
// It waits for a key or a click and leaves the key read in
// ui::currentKey(); the file selector goes on choosing files unless it is
// Esc.
void ShowFileInfo(const std::string& fullName, SelectorKind kind);

}  // namespace files
