// The one-level Undo command: it takes back the last edit or transform of
// the drawing as undoState() says (working_files.h), from the saved header,
// the old file length or the backup copy, and then nothing is left to undo.
#pragma once

#include <cstdint>

namespace app {

// What the reverse pass of a mirror/rotate is run with: the angle negated
// and the two mirror flags. The pass turns back first and mirrors second,
// the other way round from the command, which makes it the exact inverse.
struct UndoPassArgs {
  float angle = 0.0f;
  uint8_t mirrorX = 0;
  uint8_t mirrorY = 0;
};

// For a mirror/rotate: the result was appended to the drawing file, so Undo
// cuts the file at undoLength(); otherwise Undo runs the reverse pass.
bool& undoTruncates();
// The length of the drawing file before a transform appended to it.
int32_t& undoLength();
UndoPassArgs& undoPassArgs();

// The Undo command of the menu bar. With nothing to undo it only beeps.
// A mirror/rotate whose undo could not be done (too little disk space, Esc
// during the reverse pass, a failing write) leaves the drawing as it is
// and stays to be undone.
void Undo();

// Resets the undo data.
void initUndo();

}  // namespace app
