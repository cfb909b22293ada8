// The Other menu, reached from the menu bar.
#include "tools/other_menu.h"

namespace tools {

// FIXME: the menu is not built yet; its menu-bar item is pressed and
// released again and nothing changes.
void OpenOtherMenu() {}

}  // namespace tools
