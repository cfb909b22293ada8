// Screenshots read back as palette colours, for the tests that look at a
// picture the headless runner wrote.
#pragma once

#include "platform/png.h"

namespace testsupport {

// The palette colour of a screenshot's pixel by the current palette, or -1
// for a colour outside it (and for an empty picture).
int shotPixel(const png::Picture& picture, int x, int y);

}  // namespace testsupport
