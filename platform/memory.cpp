// The free-memory figure the program plans its buffers by.
#include "platform/memory.h"

namespace memory {
namespace {

struct State {
  int32_t total = kDefaultFreeBytes;
  int32_t claimed = 0;
};
State state;

}  // namespace

int32_t maxAvail() {
  return state.total - state.claimed;
}

bool claim(int32_t bytes) {
  if (bytes < 0 || bytes > maxAvail()) return false;
  state.claimed += bytes;
  return true;
}

void release(int32_t bytes) {
  state.claimed -= bytes;
  if (state.claimed < 0) state.claimed = 0;
}

void setTotal(int32_t bytes) {
  state.total = bytes < 0 ? 0 : bytes;
}

void init() {
  state = State{};
}

}  // namespace memory
