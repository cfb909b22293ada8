// The line rule written out plainly (see line_rule.h).
#include "support/line_rule.h"

#include <algorithm>

namespace testsupport {

// Works out a line's pixels by stepping along its longer axis (u) and rounding the offset on the
// other (v); equal lengths count as x-major.
std::vector<LinePixel> lineRulePixels(int xa, int ya, int xb, int yb, uint16_t pattern) {
  const bool majorX = std::abs(xb - xa) >= std::abs(yb - ya);
  int u0 = majorX ? xa : ya, v0 = majorX ? ya : xa;
  int u1 = majorX ? xb : yb, v1 = majorX ? yb : xb;
  const bool reversed = u1 < u0;
  if (reversed) {
    std::swap(u0, u1);
    std::swap(v0, v1);
  }
  const int64_t n = u1 - u0, m = std::abs(v1 - v0);
  const int step = v1 >= v0 ? 1 : -1;
  std::vector<LinePixel> pixels;
  for (int64_t j = 0; j <= n; ++j) {
    const int64_t index = reversed ? n - j : j;
    if (((pattern >> (15 - index % 16)) & 1) == 0) continue;
    // Adding n before dividing by 2n rounds halves up: with n = 4, m = 2, step 1 gives (4 + 4) / 8
    // = 1. A single-point line has n = 0 and skips the division.
    const int64_t offset = n == 0 ? 0 : (2 * j * m + n) / (2 * n);
    const int u = u0 + static_cast<int>(j), v = v0 + step * static_cast<int>(offset);
    pixels.push_back(majorX ? LinePixel{u, v} : LinePixel{v, u});
  }
  return pixels;
}

}  // namespace testsupport
