// The PC speaker, played by the backend as a square wave.
#include "platform/speaker.h"

#include "platform/backend.h"

namespace speaker {
namespace {

// The timer chip's divisor for frequencies below 19 Hz does not fit its
// 16-bit counter.
constexpr int kLowestHz = 19;

struct State {
  int hz = 0;
};
State state;

}  // namespace

void sound(int hz) {
  if (hz < kLowestHz) return;
  state.hz = hz;
  if (platform::hasBackend()) platform::backend().tone(hz);
}

void noSound() {
  state.hz = 0;
  if (platform::hasBackend()) platform::backend().tone(0);
}

void bell() {
  if (platform::hasBackend()) platform::backend().bell();
}

int currentTone() {
  return state.hz;
}

void init() {
  state = State{};
}

}  // namespace speaker
