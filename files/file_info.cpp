// Get info, reached from the File menu and, for each file chosen, from the
// file selector.
#include "files/file_info.h"

#include "ui/input.h"

namespace files {

// FIXME: the Get info menu is not built yet; it ends as if left with Esc.
void ShowFileInfoMenu() {
  ui::currentKey().code = ui::KEY_ESC;
}

// FIXME: the information window is not built yet; it counts as closed with
// Esc, which ends the selector rather than leaving it to wait for a window
// that is not there.
void ShowFileInfo(const std::string&, SelectorKind) {
  ui::currentKey().code = ui::KEY_ESC;
}

}  // namespace files
