// Mirror and rotate of the whole drawing: every record streamed through the
// mirror and the turn into a new file beside the drawing, which takes the
// drawing's name only when it is complete. Undo runs a pass that takes it
// back exactly.
#pragma once

#include <cstdint>

#include "drawing/format.h"

namespace transform {

// What a mirror/rotate does: a turn by `angle` degrees counter-clockwise
// about the origin after the mirrors (x becomes -x for mirrorX, y becomes -y
// for mirrorY); keepOriginal keeps the untransformed records as well.
// turnFirst puts the turn before the mirrors: with the angle negated and the
// same mirrors that is the exact inverse of the command, which Undo runs.
struct MirrorRotateParams {
  float angle = 0.0f;
  bool mirrorX = false;
  bool mirrorY = false;
  bool keepOriginal = false;
  bool turnFirst = false;
};

// One command's mirrors and turn, with the turn's cosine and sine worked
// out once.
struct PointTransform {
  bool mirrorX = false;
  bool mirrorY = false;
  bool turns = false;      // the angle is not 0
  bool turnFirst = false;  // the turn, then the mirrors
  float c = 1.0f;          // cos(-angle)
  float s = 0.0f;          // sin(-angle)
};
PointTransform makePointTransform(const MirrorRotateParams& params);

// The mirrors, then the turn (or the other way round for turnFirst).
drawing::Point transformPoint(const PointTransform& transform, drawing::Point p);
// transformPoint on drawing::currentPoint(), or on the centre, start and end
// of drawing::currentArc() when `tag` is an arc's; a mirror in one axis
// turns the arc's direction over.
void transformRecord(const PointTransform& transform, uint8_t tag);

// The Translate menu's Mirror/Rotate: the dialog, then the pass on the
// whole drawing or on the Transform menu's group. After Enter
// ui::currentKey().code is 0, so that the Transform menus close. On the
// whole drawing, a pass that went through is recorded for Undo (the saved
// header, the old length and the inverse parameters, undo state
// MirrorRotate); one that did not changes nothing, the undo data included.
void MirrorRotateDialog();

// The mirror/rotate pass over the current drawing: the disk space checked,
// every record read, mapped to drawing units, transformed, drawn and
// written to a new file beside the drawing (with keepOriginal the
// untransformed records first and the transformed ones behind them), which
// then takes the drawing's place with scale 1 and offset 0 in its header.
// Esc (read every 16 records, and at the progress steps) stops the pass.
// Whatever stops it (Esc, too little disk space, a failing write, a
// damaged drawing) leaves the drawing file and the working header as they
// were, and the answer is false; the screen is drawn again when the pass
// had begun to draw. When the undo runs it (undo state ReversePass) the
// view and the boxes are the working header's, which Undo has put back.
// Otherwise a pass that went through sets savedHeader() to the header
// before it and, for Undo, undoTruncates() and undoLength(). Clears
// app::drawingExported() when the drawing changed.
bool MirrorRotate(const MirrorRotateParams& params);

// Buffer sizes of the pass's streams: 65520 bytes each, or, when the
// largest free block is below three (with keepOriginal) or two such
// buffers, a third or a half of it less 10 bytes.
uint32_t mirrorRotateBufferBytes(int32_t largestFreeBlock, bool keepOriginal);

}  // namespace transform
