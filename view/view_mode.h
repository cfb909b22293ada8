// The view mode: the drawing turned in three dimensions, every colour at
// its depth, until the user leaves with X. While it runs the header's
// drawnBox holds the projected extents, in memory and in the drawing file,
// so that everything that fits the view to the drawing fits it to the
// picture; leaving puts the drawing's own boxes back. So that a program
// that ends some other way cannot leave a drawing fitted to a picture ever
// after, the header written in the view mode also carries the drawing's
// own drawn box, marked, in the unused tail of its version text: every exit
// puts the flat header back, and a header read with the mark outside the
// view mode takes its own box back from there.
#pragma once

#include "drawing/format.h"

namespace view {

// The drawing's drawn box projected with the angles in force: the header
// read back from the drawing file, the box's eight corners at the
// shallowest and the deepest cutting colour (z = -depth, as the plotting
// takes them), and the origin.
drawing::ExtentsBox projectedExtents();

// The view for the angles in force: the header in memory kept as the flat
// one, the projected extents its drawnBox, the view mode on, the header
// written back (marked) and the view mode run until X.
void enterProjectedView();
// The view mode's loop with its title and menu bar, and the flat view
// again at its end.
void runViewMode();

// The header in memory as it was when the view was set.
const drawing::DrawingHeader& flatHeader();

// When the drawing file holds the projected extents of a view mode, its
// header is put back to the flat one (the boxes and the version text);
// a failure is passed over, as the program is ending. For every way out.
void restoreStoredHeader();
// Has restoreStoredHeader run when the program ends through the library's
// exit (the window closed, the fatal-error exit, a script that ends).
void restoreStoredHeaderAtExit();

// For a header just read from the drawing file: when it carries the mark of
// a view mode that did not end (and no view mode runs), its drawnBox and
// version text become the drawing's own again. Answers whether they did.
bool takeBackFlatBox(drawing::DrawingHeader& header);
// Whether the header carries that mark.
bool holdsProjectedBox(const drawing::DrawingHeader& header);

// The view-mode title's X, which a release takes as the key X (screen).
inline constexpr int TitleXLeft = 193, TitleXTop = 28, TitleXRight = 215, TitleXBottom = 38;

// Resets the module: no view set, nothing stored.
void initViewMode();

}  // namespace view
