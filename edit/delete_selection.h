// The Delete command of the Modify menu (and of F5): the records of a
// region that the user picks are taken out of the drawing in one pass, and
// the contours they cut through go on from the right place.
#pragma once

namespace edit {

// Asks for a window, polygon or colour (again after a zoom), then removes
// what lies in it from the drawing, erasing it from the screen as it goes;
// Undo brings the drawing back. Esc while picking changes nothing and
// leaves ui::currentKey().code at KEY_ESC; otherwise it is KEY_ENTER. Esc
// during the pass stops it at once, leaving the drawing as it was and
// nothing to undo.
void deleteSelection();

}  // namespace edit
