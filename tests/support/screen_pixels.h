// The framebuffer's pixels read back, for the tests that look at what the
// program drew where.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// The colour of screen pixel (x, y) now.
int pixel(int x, int y);
// Whether some pixel of the screen rectangle from (x1, y1) to (x2, y2),
// both included, has `colour`.
bool anyPixel(int x1, int y1, int x2, int y2, int colour);
// The drawing area's pixels now, row after row.
std::vector<uint8_t> areaPixels();

}  // namespace testsupport
