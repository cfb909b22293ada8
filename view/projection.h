// The projected view: the three angles the drawing is turned by, whether
// the view mode is in force, and the projection of a point at its depth,
// which the plotting and the overlays use in the view mode. At start there
// is no view mode and every angle is 0, so that a point projects onto
// itself.
#pragma once

#include "drawing/format.h"

namespace view {

// The turns of the projected view, in radians.
struct ViewAngles {
  float tilt = 0.0f;   // about the x axis; the tool outline's height is cos(tilt) of its width
  float turnY = 0.0f;  // about the y axis
  float spin = 0.0f;   // about the z axis
};

// The projected view is in force: every point is projected at its colour's
// depth and the tool outline is flattened.
bool& viewMode();

const ViewAngles& viewAngles();
// Sets the angles and the sines and cosines the projection works with.
void setViewAngles(const ViewAngles& angles);

// (x, y) at depth z, still in drawing units: turned by the spin about z,
// then tilted about x, then turned about y; x and y of the result. A turn
// of 0 leaves its coordinates as they are.
drawing::Point projectPoint(double x, double y, double z);
// How far the projected point lies towards the viewer: the z the same three
// turns leave it at (positive in front of the drawing's plane).
double projectedDepth(double x, double y, double z);

// Resets the module: no view mode, every angle 0.
void initProjection();

}  // namespace view
