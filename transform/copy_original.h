// Leave original: the drawing rewritten with its untransformed records
// followed by their transformed copy, after a move of the whole drawing
// has put the new scale and offset into the working header.
#pragma once

#include <cstdint>

namespace transform {

enum class CopyResult : uint8_t {
  Copied,   // the drawing holds both halves; undo state 4
  NoRoom,   // the disk-space check failed (its message shown): nothing done
  Stopped,  // Esc, a write that failed or a damaged file: the drawing and
            // the working header are as they were
};

// The working header holds the new scale and offset, the drawing file its
// old header. The new drawing is built beside the drawing file and takes
// its place only when whole, so at every instant the file is the old
// drawing or the doubled one with its header: the untransformed records in
// drawing units, then the transformed ones, scale 1 and offset 0, the counts
// doubled and the drawn box covering both. Both halves are drawn as they
// are written. When copied, the working header is the new file's,
// app::undoLength() the length of its first half and the undo state 4.
CopyResult CopyWithOriginal();

}  // namespace transform
