// Mirror and rotate of the whole drawing: every record streamed through the
// mirror and the turn into a working file that then replaces the drawing.
// Undo runs a pass that takes it back exactly.
#pragma once

#include <cstdint>

#include "drawing/format.h"

namespace transform {

// What a mirror/rotate does: a turn by `angle` degrees counter-clockwise
// about the origin after the mirrors (x becomes -x for mirrorX, y becomes -y
// for mirrorY); keepOriginal keeps the untransformed records as well.
struct MirrorRotateParams {
  float angle = 0.0f;
  bool mirrorX = false;
  bool mirrorY = false;
  bool keepOriginal = false;
};

// One command's mirrors and turn, with the turn's cosine and sine worked
// out once.
struct PointTransform {
  bool mirrorX = false;
  bool mirrorY = false;
  bool turns = false;  // the angle is not 0
  float c = 1.0f;      // cos(-angle)
  float s = 0.0f;      // sin(-angle)
};
PointTransform makePointTransform(const MirrorRotateParams& params);

// The mirrors, then the turn.
drawing::Point transformPoint(const PointTransform& transform, drawing::Point p);
// transformPoint on drawing::currentPoint(), or on the centre, start and end
// of drawing::currentArc() when `tag` is an arc's; a mirror in one axis
// turns the arc's direction over.
void transformRecord(const PointTransform& transform, uint8_t tag);

// The Translate menu's Mirror/Rotate: the dialog, then the pass on the
// whole drawing or on the Transform menu's group.
void MirrorRotateDialog();

// The mirror/rotate pass over the current drawing.
void MirrorRotate(const MirrorRotateParams& params);

}  // namespace transform
