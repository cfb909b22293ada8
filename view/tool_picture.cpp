// The tool picture of tool animation.
#include "view/tool_picture.h"

namespace view {

// FIXME: the picture is not built yet.
void flashTool(int /*x*/, int /*y*/, bool /*wait*/) {}

void prepareToolImage(int /*radiusPx*/) {}

}  // namespace view
