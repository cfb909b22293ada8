// The mouse driver: pointer position within limits, the hide level, and
// the press and release counters of each button.
#include "platform/mouse.h"

#include <algorithm>
#include <array>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/input.h"

namespace mousedrv {
namespace {

// One record for each button. The places stay after their count has been read, so a later look can
// still tell where the last press or release was.
struct ButtonRecord {
  int presses = 0, pressX = 0, pressY = 0;
  int releases = 0, releaseX = 0, releaseY = 0;
};

// The services below share this one object. init() replaces it whole, while reset() leaves the
// buttons held and the last host position as they are.
struct State {
  bool present = true;
  int hideLevel = -1;  // the pointer shows at 0
  int x = 0, y = 0;
  int buttons = 0;
  int minX = 0, maxX = 639, minY = 0, maxY = 199;
  std::array<ButtonRecord, 3> records{};
  // Raw host motion, counted in mickeys.
  bool haveHost = false;
  int hostX = 0, hostY = 0;
  int mickeysX = 0, mickeysY = 0;
};
State state;

int screenMaxX() {
  return gfx::graphicsOpen() ? gfx::maxX() : 639;
}
int screenMaxY() {
  return gfx::graphicsOpen() ? gfx::maxY() : 199;
}

// std::clamp needs a lower limit that is not above the upper one, which is why both limit setters
// sort their arguments before calling this.
void clampToLimits() {
  state.x = std::clamp(state.x, state.minX, state.maxX);
  state.y = std::clamp(state.y, state.minY, state.maxY);
}

bool validButton(int button) {
  return button >= 0 && button < 3;
}

}  // namespace

// Without a mouse the answer is 0 and nothing changes. With limits 0 to 639 and 0 to 199 the
// pointer lands on 320, 100.
int reset() {
  if (!state.present) return 0;
  state.hideLevel = -1;
  state.minX = 0;
  state.maxX = screenMaxX();
  state.minY = 0;
  state.maxY = screenMaxY();
  state.x = (state.maxX + 1) / 2;
  state.y = (state.maxY + 1) / 2;
  state.records = {};
  state.mickeysX = state.mickeysY = 0;
  return 0xFFFF;
}

// Stops at 0, so surplus calls are not saved up, whereas hide() has no floor: two hides from 0
// give -2 and need two shows.
void show() {
  if (state.hideLevel < 0) ++state.hideLevel;
}
void hide() {
  --state.hideLevel;
}
bool pointerVisible() {
  return state.present && state.hideLevel == 0;
}

Status position() {
  input::poll();
  return {state.x, state.y, state.buttons};
}

namespace {

// Reading clears the count but keeps the place; a button outside 0 to 2 answers zeros with the
// buttons held.
Count takeCount(int button, bool releases) {
  input::poll();
  Count c;
  c.buttons = state.buttons;
  if (!validButton(button)) return c;
  ButtonRecord& r = state.records[static_cast<size_t>(button)];
  if (releases) {
    c = {r.releases, r.releaseX, r.releaseY, state.buttons};
    r.releases = 0;
  } else {
    c = {r.presses, r.pressX, r.pressY, state.buttons};
    r.presses = 0;
  }
  return c;
}

}  // namespace

Count pressInfo(int button) {
  return takeCount(button, false);
}
Count releaseInfo(int button) {
  return takeCount(button, true);
}

void setPosition(int x, int y) {
  state.x = x;
  state.y = y;
  clampToLimits();
  // The host pointer follows, and that move is the driver's own, not the
  // user's: it must not count as motion.
  state.hostX = state.x;
  state.hostY = state.y;
  if (platform::hasBackend()) platform::backend().warpPointer(state.x, state.y);
}

void setHorizontalLimits(int minX, int maxX) {
  state.minX = std::min(minX, maxX);
  state.maxX = std::max(minX, maxX);
  clampToLimits();
}

void setVerticalLimits(int minY, int maxY) {
  state.minY = std::min(minY, maxY);
  state.maxY = std::max(minY, maxY);
  clampToLimits();
}

void motion(int& dx, int& dy) {
  input::poll();
  dx = state.mickeysX;
  dy = state.mickeysY;
  state.mickeysX = state.mickeysY = 0;
}

// Motion is measured to the new position before clamping, so mickeys go on counting while the
// pointer is stuck at a limit. The first report only sets the starting point. Moving from 100, 50
// to 108, 58 adds 8 across and 16 down.
void hostMoved(int x, int y) {
  if (state.haveHost) {
    state.mickeysX += x - state.hostX;
    state.mickeysY += 2 * (y - state.hostY);
  }
  state.haveHost = true;
  state.hostX = x;
  state.hostY = y;
  state.x = x;
  state.y = y;
  clampToLimits();
}

void hostButton(int button, bool pressed) {
  if (!validButton(button)) return;
  const int bit = 1 << button;
  ButtonRecord& r = state.records[static_cast<size_t>(button)];
  // Only a change of state counts: a second press with no release between, or the release of a
  // button not held, alters nothing.
  if (pressed && (state.buttons & bit) == 0) {
    state.buttons |= bit;
    ++r.presses;
    r.pressX = state.x;
    r.pressY = state.y;
  } else if (!pressed && (state.buttons & bit) != 0) {
    state.buttons &= ~bit;
    ++r.releases;
    r.releaseX = state.x;
    r.releaseY = state.y;
  }
}

void setPresent(bool present) {
  state.present = present;
}
bool present() {
  return state.present;
}

void init() {
  state = State{};
}

}  // namespace mousedrv
