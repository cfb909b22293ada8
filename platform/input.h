// Where the backends deliver host input: keys go through the translation
// table into the BIOS buffer and the keyboard interrupt, mouse events into
// the mouse driver.
#pragma once

#include "platform/key_table.h"

namespace input {

void key(const keys::KeyStroke& stroke, bool pressed);
void mouseMoved(int x, int y);
void mouseButton(int button, bool pressed);

// Looks at the backend's events (a poll of the keyboard or the mouse).
void poll();
// Sleeps until input may have arrived (see platform::Backend::waitForInput).
void waitForInput();

}  // namespace input
