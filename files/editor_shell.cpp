// eDit and Shell, reached from the File menu.
#include "files/editor_shell.h"

#include "ui/input.h"

namespace files {

// FIXME: the editor's window is not built yet; it ends as if left with Esc,
// and no editor is run.
void RunEditor() {
  ui::currentKey().code = ui::KEY_ESC;
}

// FIXME: the shell is not built yet. Nothing is run, and the File menu
// stays open.
void RunShell() {}

}  // namespace files
