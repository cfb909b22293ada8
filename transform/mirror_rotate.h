// Mirror and rotate of the whole drawing: every record streamed through the
// mirror and the turn into a working file that then replaces the drawing.
// Undo runs the same pass with the inverse parameters.
#pragma once

#include <cstdint>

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

// The mirror/rotate pass over the current drawing; also what Undo runs,
// while undoState() is ReversePass, to take a mirror/rotate back.
// FIXME: the pass itself is not written yet; until it is, the drawing is
// left as it is.
void MirrorRotate(const MirrorRotateParams& params);

}  // namespace transform
