// Measure (Alt-M and the Other menu's Measure): the distance between two
// points picked in the drawing area.
#pragma once

#include "drawing/format.h"

namespace tools {

// A distance in drawing units between two points in drawing-area pixels
// (origin at the area's top left corner), under the view in force, and
// how far off it can be: the length in drawing units of a step of one
// pixel across and one down.
struct Measurement {
  drawing::Point start;  // the points in drawing units
  drawing::Point end;
  float distance = 0.0f;
  float error = 0.0f;
};
Measurement measureBetween(drawing::Point startPx, drawing::Point endPx);

// Resets the state: no measurement running.
void initMeasure();

}  // namespace tools
