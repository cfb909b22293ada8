// The Default settings menu and the about box.
#include "settings/default_menu.h"

namespace settings {

// FIXME: neither is built yet; the menu bar's item is pressed and released
// again, a click on the product name does nothing, and nothing changes.
void OpenDefaultSettings() {}
void ShowAbout() {}

}  // namespace settings
