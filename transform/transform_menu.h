// The Transform menu: Scale, Force, Translate (with its moves and
// Mirror/Rotate) and Group, for the whole drawing or a picked group.
#pragma once

namespace transform {

// The menu bar's Transform, run while its item is pressed; returns when
// the menu closes.
void TransformMenu();

}  // namespace transform
