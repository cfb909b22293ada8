// The Transform menu: Scale, Force, Translate (with its moves and
// Mirror/Rotate) and Group, for the whole drawing or a picked group.
#pragma once

#include "edit/selection_region.h"

namespace transform {

// The menu bar's Transform, run while its item is pressed; returns when
// the menu closes: on Esc, Enter or a click outside it, or when a command
// has been carried out. A command cancelled with Esc brings it back.
void TransformMenu();

// The group picked in the open Transform menu, or nullptr when none is
// (the next transforms then work on the whole drawing).
const edit::SelectionRegion* selectedGroup();

// The Translate menu's Leave original toggle: the next move or mirror/rotate
// keeps the untransformed records too.
bool leaveOriginal();

// Resets the menu's state (the last Scale and Force texts, the group).
void initTransformMenu();

}  // namespace transform
