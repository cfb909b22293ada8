// The Screen menu and the commands of the projected view.
#include "view/screen_menu.h"

namespace view {

// FIXME: the menu and the projected view are not built yet; each command
// leaves the screen and the view as they are.
void ScreenMenu() {}
void setPresetView(PresetView /*preset*/) {}
void mouseOrientation() {}

}  // namespace view
