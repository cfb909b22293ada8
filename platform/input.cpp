// The input dispatch between the backends and the keyboard and mouse.
#include "platform/input.h"

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace input {

void key(const keys::KeyStroke& stroke, bool pressed) {
  keyboard::keyEvent(stroke, pressed);
}
void mouseMoved(int x, int y) {
  mousedrv::hostMoved(x, y);
}
void mouseButton(int button, bool pressed) {
  mousedrv::hostButton(button, pressed);
}

void poll() {
  if (platform::hasBackend()) platform::backend().pollEvents();
}

void waitForInput() {
  if (platform::hasBackend()) platform::backend().waitForInput();
}

}  // namespace input
