// The distance of a point from an arc record as the readers draw it, for
// the tests that hold converted drawings against their originals.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/format.h"

namespace testsupport {

// From the circle where the point lies within the arc's sweep, else from the
// nearer end. The radius is the distance from the stored centre to the
// stored end, worked out from the singles' differences as the readers work
// it out; every other distance in double precision.
inline double distanceToStoredArc(const drawing::ArcRecord& arc, double x, double y) {
  const double cx = arc.centre.x, cy = arc.centre.y;
  double from = drawing::angleOf(arc.start.x - cx, arc.start.y - cy);
  double to = drawing::angleOf(arc.end.x - cx, arc.end.y - cy);
  if (arc.counterClockwise == 0) std::swap(from, to);
  double sweep = std::fmod(to - from + 360.0, 360.0);
  if (sweep == 0.0) sweep = 360.0;
  if (std::fmod(drawing::angleOf(x - cx, y - cy) - from + 360.0, 360.0) <= sweep) {
    const double r = drawing::distanceOf(arc.end.x - arc.centre.x, arc.end.y - arc.centre.y);
    return std::fabs(std::hypot(x - cx, y - cy) - r);
  }
  return std::min(std::hypot(x - arc.start.x, y - arc.start.y),
                  std::hypot(x - arc.end.x, y - arc.end.y));
}

}  // namespace testsupport
