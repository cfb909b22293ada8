// Merge, reached from the File menu.
#include "files/merge.h"

#include "ui/input.h"

namespace files {

// FIXME: merging is not built yet. Nothing is merged, and the command ends
// as if the file selector had been left with Esc.
void MergeFile() {
  ui::currentKey().code = ui::KEY_ESC;
}

}  // namespace files
