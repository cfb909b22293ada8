// The BIOS keyboard buffer and the keyboard interrupt hook.
#include "platform/keyboard.h"

#include <deque>

#include "platform/input.h"

namespace keyboard {
namespace {

// The BIOS buffer holds 15 keys; a key typed into a full buffer is lost
// (the PC beeps; we stay quiet).
constexpr size_t kBufferKeys = 15;

struct State {
  std::deque<BiosKey> buffer;
  ScanHook hook = nullptr;
  // The console reader hands out an extended key in two calls.
  bool scanPending = false;
  uint8_t pendingScan = 0;
};
State state;

}  // namespace

bool keyWaiting() {
  if (!state.buffer.empty()) return true;
  input::poll();
  return !state.buffer.empty();
}

BiosKey readKey() {
  while (!keyWaiting()) input::waitForInput();
  const BiosKey key = state.buffer.front();
  state.buffer.pop_front();
  return key;
}

uint8_t readConsoleChar() {
  if (state.scanPending) {
    state.scanPending = false;
    return state.pendingScan;
  }
  const BiosKey key = readKey();
  // The console reader knows nothing of the separate cursor block: its keys
  // come as extended keys like their keypad twins.
  if (key.code == 0 || key.code == 0xE0) {
    state.scanPending = true;
    state.pendingScan = key.scan;
    return 0;
  }
  return key.code;
}

void setScanHook(ScanHook hook) {
  state.hook = hook;
}
ScanHook scanHook() {
  return state.hook;
}

void keyEvent(const keys::KeyStroke& stroke, bool pressed) {
  // The interrupt sees the key first; then the BIOS handler it chains to
  // puts the key into the buffer.
  if (state.hook != nullptr) {
    const keys::MakeCode make = keys::makeCode(stroke);
    if (make.code != 0) {
      if (make.extended) state.hook(0xE0);
      state.hook(pressed ? make.code : static_cast<uint8_t>(make.code | 0x80));
    }
  }
  if (!pressed) return;
  if (const auto bios = keys::toBios(stroke)) pushKey(*bios);
}

void pushKey(BiosKey key) {
  if (state.buffer.size() < kBufferKeys) state.buffer.push_back(key);
}

void clearBuffer() {
  state.buffer.clear();
  state.scanPending = false;
}

void init() {
  state = State{};
}

}  // namespace keyboard
