// The selection split: the drawing cut by a region into two working files,
// SLCT0001.CWV with everything outside the region and SLCT0002.CWV with
// everything inside it, paths broken where they cross the border. The
// selected part is then read back through a transform and appended to the
// first file, which replaces the drawing. The group transforms of the
// Transform menu are built on it.
#pragma once

#include "edit/selection_region.h"
#include "transform/mirror_rotate.h"

namespace edit {

// The split itself. Answers true and leaves ui::currentKey().code at Enter
// when it went through (the three streams then stay open for
// appendTransformedSelection); answers false with the key code at Esc when
// it was aborted or could not be done, both working files gone and the
// drawing unchanged.
bool splitBySelection(const SelectionRegion& region, bool leaveOriginal);

// The selected part's read transform: x' = x * sx + ox, y' = y * sy + oy.
void setSelectionReadTransform(float sx, float sy, float ox, float oy);
// The drawn extents of the selected part (SLCT0002.CWV's own box).
const drawing::ExtentsBox& selectionExtents();

// Reads SLCT0002.CWV through its read transform, appends every record to
// SLCT0001.CWV and then makes that the drawing (replaceDrawingBySplit).
// Answers the DOS error code of the replace; Esc during the reading ends
// it as discardSplit does, answering kWriteFault with the key code at Esc.
int appendTransformedSelection();
// Makes SLCT0001.CWV the drawing: the drawing file is replaced whole or not
// at all. On success the header is the new drawing's, undoState() is
// FileBackup and drawingExported() false; on a failure the drawing, and
// the header read back from it, stay as they were, a message says what
// failed and there is nothing to undo. Answers the DOS error code.
int replaceDrawingBySplit();
// Closes the three streams; the drawing stays as it was, its header is
// read back and there is nothing to undo.
void discardSplit();

// The group transforms: each splits by `region` and, unless that was
// aborted, applies its transform to the selected part and redraws. A
// coordinate of -1e35 or less counts as 0 in the two moves. Each answers
// whether the drawing was changed.
bool moveSelectionToOrigin(const SelectionRegion& region, bool leaveOriginal);
bool centreSelectionOnOrigin(const SelectionRegion& region, bool leaveOriginal);
bool moveSelectionTo(const SelectionRegion& region, float x, float y, bool leaveOriginal);
bool moveSelectionBy(const SelectionRegion& region, float dx, float dy, bool leaveOriginal);
bool scaleSelection(const SelectionRegion& region, float fx, float fy);
bool forceSelectionSize(const SelectionRegion& region, float width, float height,
                        bool keepProportions);
// The mirrors and the turn as the Mirror/Rotate dialog gives them (angle
// counter-clockwise, as for the whole drawing); keepOriginal is Leave
// original.
bool mirrorRotateSelection(const SelectionRegion& region,
                           const transform::MirrorRotateParams& params);

// Closes the streams of a split left open.
void initSelectionSplit();

}  // namespace edit
