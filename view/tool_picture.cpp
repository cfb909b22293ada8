// The tool picture of tool animation.
#include "view/tool_picture.h"

namespace view {

void flashTool(int /*x*/, int /*y*/) {}

void prepareToolImage(int /*radiusPx*/) {}

}  // namespace view
