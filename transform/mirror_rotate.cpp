// The mirror/rotate pass.
#include "transform/mirror_rotate.h"

#include <cmath>

#include "drawing/stream.h"

namespace transform {

PointTransform makePointTransform(const MirrorRotateParams& params) {
  PointTransform t;
  t.mirrorX = params.mirrorX;
  t.mirrorY = params.mirrorY;
  t.turns = params.angle != 0.0f;
  const double radians = -static_cast<double>(params.angle) / 57.29577951;
  t.c = static_cast<float>(std::cos(radians));
  t.s = static_cast<float>(std::sin(radians));
  return t;
}

drawing::Point transformPoint(const PointTransform& t, drawing::Point p) {
  if (t.mirrorX) p.x = -p.x;
  if (t.mirrorY) p.y = -p.y;
  if (!t.turns) return p;
  return {p.x * t.c + p.y * t.s, -p.x * t.s + p.y * t.c};
}

void transformRecord(const PointTransform& t, uint8_t tag) {
  if (tag == drawing::ArcTag) {
    drawing::ArcRecord& arc = drawing::currentArc();
    arc.centre = transformPoint(t, arc.centre);
    arc.start = transformPoint(t, arc.start);
    arc.end = transformPoint(t, arc.end);
    if (t.mirrorX != t.mirrorY) arc.counterClockwise = arc.counterClockwise ? 0 : 1;
    return;
  }
  drawing::PointRecord& point = drawing::currentPoint();
  const drawing::Point p = transformPoint(t, {point.x, point.y});
  point.x = p.x;
  point.y = p.y;
}

// FIXME: the dialog is not built yet; it ends as if left with Esc.
void MirrorRotateDialog() {}

void MirrorRotate(const MirrorRotateParams& /*params*/) {
  // FIXME: the pass is not written yet; the drawing stays as it is.
}

}  // namespace transform
