// The Reassign colors command of the Modify menu: the records of a region
// that the user picks are given one new colour in a single pass.
#pragma once

namespace edit {

// Asks for a window, polygon or colour and then for the new colour (typed,
// or clicked in the popup's list), and recolours every line and arc inside
// the region, marking each change of colour with a zero-length cut. Undo
// brings the old colours back. Esc while picking or in the popup changes
// nothing; Esc during the pass (seen at the progress checks) leaves the
// drawing as it was with nothing to undo. Leaves ui::currentKey().code at
// KEY_ENTER in every case.
void reassignColours();

}  // namespace edit
