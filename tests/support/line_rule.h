// The line rule written out plainly, for the tests of the graphics
// library's line drawing: pixels are walked from the end with the smaller
// major coordinate, the minor offset at step j is j * m / n rounded with
// halves up, and the pattern starts with its bit 15 at the first end point
// given. Every fast path of the library must give exactly these pixels.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace testsupport {

using LinePixel = std::pair<int, int>;  // (x, y) on the screen

// The pixels the pattern sets on the line from (xa, ya) to (xb, yb).
std::vector<LinePixel> lineRulePixels(int xa, int ya, int xb, int yb, uint16_t pattern);

}  // namespace testsupport
