// The Modify menu of the menu bar: the commands that change the drawing's
// content, Arcs, Delete, Clean-up and Reassign colors.
#pragma once

namespace edit {

// Opens the menu and runs the chosen commands until one completes (or the
// menu is left with Esc, Enter or a click beside it). A command cancelled
// with Esc before its pass brings the menu back.
void runModifyMenu();

}  // namespace edit
