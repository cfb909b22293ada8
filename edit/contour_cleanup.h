// The contour clean-up passes of the Clean-up menu: closing contours left
// open by a small gap, bridging gaps between contours, collapsing or
// deleting small contours, and cleaning runs of moves. Each pass streams the
// drawing through the edit pass into the working file.
#pragma once

#include <cstdint>

#include "drawing/format.h"
#include "edit/arc_conversion.h"

namespace edit {

// Each pass answers as arc conversion's passes do (Yes, No, Redo, Aborted, None).
ConversionAnswer closeOpenContours(float autoTolerance, float manualTolerance);
// Repeats itself while the statistics answer Redo.
ConversionAnswer closeBetweenContours();
// type 0 collapses each small contour to a point, any other type deletes it.
ConversionAnswer collapseSmallContours(float tolerance, uint8_t type);
void cleanMoveLines();
// The "Close?" question about the gap from a to b; leaves ui::currentKey().code
// and answers 'Y', 'N' or KEY_ESC.
uint8_t askClose(drawing::Point a, drawing::Point b);

}  // namespace edit
