// The Transform menu, reached from the menu bar.
#include "transform/transform_menu.h"

namespace transform {

// FIXME: the menu is not built yet; the menu bar's item is pressed and
// released again and nothing changes.
void TransformMenu() {}

const edit::SelectionRegion* selectedGroup() {
  return nullptr;
}

void initTransformMenu() {}

}  // namespace transform
