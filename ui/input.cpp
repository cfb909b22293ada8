// The key reader, the mouse layer over the mouse driver, the click tests,
// the Esc watcher and the refusal beep.
#include "ui/input.h"

#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/timer.h"
#include "tools/accelerators.h"
#include "ui/field_entry.h"
#include "ui/side_panel_entry.h"

namespace ui {
namespace {

// The break code of F6 (make code 40h with bit 7 set) and the make code of
// Esc, as the keyboard controller sends them.
constexpr uint8_t kEscMake = 1;
constexpr uint8_t kF6Break = 0xC0;

// MouseForceShow gives up beyond this many unmatched hides.
constexpr int kForceShowLimit = 50;

constexpr int kBeepHz = 440;
constexpr int kBeepToneMs = 12;
constexpr int kBeepPauseMs = 95;

// The scan codes F1, F2 and Alt-F1 arrive with, and what they stand for.
constexpr uint8_t kScanF1 = 59;
constexpr uint8_t kScanF2 = 60;
constexpr uint8_t kScanAltF1 = 104;
constexpr uint8_t kScanAltZ = 44;

struct State {
  KeyRecord currentKey;
  bool mousePresent = false;
  int mouseHideCount = 0;
  int releaseX = -1;
  int releaseY = -1;
  // Written only by the keyboard hook and read by the passes.
  bool escPressed = false;
  bool animateTool = false;
  keyboard::ScanHook savedHook = nullptr;
};
State state;

// The keyboard hook of long passes. It sees every byte the controller
// sends, flags what the passes look for, and hands the byte on.
void escWatcher(uint8_t scanByte) {
  if (scanByte == kEscMake) state.escPressed = true;
  if (scanByte == kF6Break) state.animateTool = !state.animateTool;
  if (state.savedHook != nullptr) state.savedHook(scanByte);
}

uint8_t upperCase(uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<uint8_t>(code - 'a' + 'A') : code;
}

// F1, F2 and Alt-F1 stand for keys the menus know: Z, Alt-Z and R.
void translateFunctionKeys(KeyRecord& key) {
  if (key.code != KEY_EXTENDED) return;
  switch (key.scan) {
    case kScanF1:
      key = {'Z', 0};
      break;
    case kScanF2:
      key = {KEY_EXTENDED, kScanAltZ};
      break;
    case kScanAltF1:
      key = {'R', 0};
      break;
    default:
      break;
  }
}

// Waits up to `ms`, in steps of a millisecond, while no key is waiting.
void waitUnlessKey(int ms) {
  for (int i = 0; i < ms && !KeyWaiting(); ++i) timer::delayMs(1);
}

enum class AfterKey : uint8_t { Return, ReadAgain };

// How the read goes on after an accelerator window: a window not shown
// leaves the key to the caller, one closed with the mouse ends the read,
// and the key that closed one, still waiting, is taken out of the way.
AfterKey afterWindow(bool shown) {
  if (!shown || state.currentKey.code == KEY_HANDLED) return AfterKey::Return;
  DiscardKey();
  return AfterKey::ReadAgain;
}

// Serves an extended key that may be an accelerator (the blink of a field
// being edited is stopped already) and says how the read goes on.
AfterKey serveAccelerator(bool editing) {
  switch (state.currentKey.scan) {
    case SCAN_ALT_T:
      return afterWindow(tools::ShowTime());
    case SCAN_ALT_D:
      return afterWindow(tools::ShowDiskSpace());
    case SCAN_ALT_M:
      return afterWindow(tools::Measure());
    case SCAN_F10:
      return afterWindow(tools::ShowAccelerators());
    case SCAN_ALT_S:
      // Inside a field the field editor wants the key itself.
      if (editing) return AfterKey::Return;
      EditToolDiameterKey();
      return AfterKey::ReadAgain;
    case SCAN_F6:
      state.animateTool = !state.animateTool;
      return AfterKey::ReadAgain;
    default:
      return AfterKey::Return;
  }
}

}  // namespace

KeyRecord& currentKey() {
  return state.currentKey;
}

bool KeyWaiting() {
  return keyboard::keyWaiting();
}

void ReadCommandKey() {
  while (true) {
    const keyboard::BiosKey key = keyboard::readKey();
    state.currentKey = {upperCase(key.code), key.scan};
    translateFunctionKeys(state.currentKey);
    if (state.currentKey.code != KEY_EXTENDED) return;
    const bool editing = editActive();
    if (editing) stopBlink();
    const AfterKey after = serveAccelerator(editing);
    // The blink is restarted on every way on, so stops and starts pair up.
    if (editing) startBlink();
    if (after == AfterKey::Return) return;
  }
}

void DiscardKey() {
  if (keyboard::readConsoleChar() == 0) keyboard::readConsoleChar();
  state.currentKey = {0, 0};
}

void WaitForKeyOrClick() {
  while (!KeyWaiting() && !MouseReleased(state.releaseX, state.releaseY)) {
    input::waitForInput();
  }
}

bool ClickIn(int x1, int y1, int x2, int y2, uint8_t code) {
  if (state.releaseX < x1 || state.releaseX > x2 || state.releaseY < y1 || state.releaseY > y2) {
    return false;
  }
  state.currentKey.code = code;
  if (code != KEY_NONE) {
    state.releaseX = -1;
    state.releaseY = -1;
  }
  return true;
}

bool ReadKeyOrRelease() {
  state.currentKey.code = KEY_NONE;
  WaitForKeyOrClick();
  if (!KeyWaiting()) return false;
  ReadCommandKey();
  return true;
}

void ReadMenuChoice(bool (*clickOnItem)()) {
  if (ReadKeyOrRelease()) return;
  if (!clickOnItem()) state.currentKey.code = KEY_ESC;
}

bool mousePresent() {
  return state.mousePresent;
}
int mouseHideCount() {
  return state.mouseHideCount;
}
int& releaseX() {
  return state.releaseX;
}
int& releaseY() {
  return state.releaseY;
}

void MouseInit() {
  state.mousePresent = mousedrv::reset() != 0;
  if (!state.mousePresent) return;
  mousedrv::setPosition(0, 0);
  mousedrv::show();
}

void MouseHide() {
  if (state.mousePresent) mousedrv::hide();
  ++state.mouseHideCount;
}

void MouseShow() {
  --state.mouseHideCount;
  if (state.mouseHideCount == 0 && state.mousePresent) mousedrv::show();
}

void MouseForceShow() {
  // One show more than the hides brings the driver's level back to visible
  // from wherever the unmatched hides left it.
  if (state.mousePresent && state.mouseHideCount <= kForceShowLimit) {
    for (int i = 0; i <= state.mouseHideCount; ++i) mousedrv::show();
  }
  state.mouseHideCount = 0;
}

bool MouseButtonDown(int& x, int& y) {
  MouseForceShow();
  if (!state.mousePresent) return false;
  const mousedrv::Status status = mousedrv::position();
  x = status.x;
  y = status.y;
  return (status.buttons & 7) != 0;
}

bool MouseReleased(int& x, int& y) {
  MouseForceShow();
  if (!state.mousePresent) return false;
  for (const int button : {mousedrv::Left, mousedrv::Right, mousedrv::Middle}) {
    const mousedrv::Count release = mousedrv::releaseInfo(button);
    if (release.count != 0) {
      x = release.x;
      y = release.y;
      return true;
    }
  }
  return false;
}

void DiscardReleases() {
  int x = 0, y = 0;
  while (MouseReleased(x, y)) {
  }
}

void MouseSetLimits(int x1, int y1, int x2, int y2) {
  if (!state.mousePresent) return;
  mousedrv::setHorizontalLimits(x1, x2);
  mousedrv::setVerticalLimits(y1, y2);
}

void MouseMoveTo(int x, int y) {
  if (state.mousePresent) mousedrv::setPosition(x, y);
}

void EscWatchStart() {
  state.escPressed = false;
  // Started again without a stop, the watcher keeps the hook it found the
  // first time and never chains to itself.
  const keyboard::ScanHook current = keyboard::scanHook();
  if (current != escWatcher) state.savedHook = current;
  keyboard::setScanHook(escWatcher);
}

void EscWatchStop() {
  state.escPressed = false;
  if (keyboard::scanHook() == escWatcher) keyboard::setScanHook(state.savedHook);
  state.savedHook = nullptr;
}

bool escPressed() {
  input::poll();
  return state.escPressed;
}

bool animateTool() {
  return state.animateTool;
}
void setAnimateTool(bool on) {
  state.animateTool = on;
}

void RefusalBeep() {
  if (KeyWaiting()) return;
  for (int beep = 0; beep < 2; ++beep) {
    if (!KeyWaiting()) {
      speaker::sound(kBeepHz);
      waitUnlessKey(kBeepToneMs);
    }
    speaker::noSound();
    waitUnlessKey(kBeepPauseMs);
  }
}

void initInput() {
  state = State{};
}

}  // namespace ui
