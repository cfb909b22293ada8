// Kill points for the crash tests.
#include "platform/kill_points.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace killpoints {
namespace {

// Counts file changes and, when asked, kills the process at a chosen one. init reads two
// environment variables into the shared state; each call of beforeFileChange then takes the next
// number and compares it with killAt. Until init has set active, calls count nothing.
struct State {
  bool active = false;  // either variable is set
  uint64_t killAt = 0;  // 0: never
  std::string countPath;
  // Full buffers are written on a second thread, so the count is shared.
  std::atomic<uint64_t> changes{0};
};
State state;

void writeCount() {
  if (std::FILE* out = std::fopen(state.countPath.c_str(), "w")) {
    std::fprintf(out, "%llu\n", static_cast<unsigned long long>(state.changes.load()));
    std::fclose(out);
  }
}

}  // namespace

void beforeFileChange() {
  if (!state.active) return;
  // fetch_add returns the old value, so numbering starts at 1 and no two threads get the same
  // number.
  const uint64_t number = state.changes.fetch_add(1) + 1;
  if (number == state.killAt) {
    ::kill(::getpid(), SIGKILL);
    ::pause();
  }
}

uint64_t changesMade() {
  return state.changes.load();
}

void init() {
  state.changes = 0;
  state.killAt = 0;
  state.countPath.clear();
  if (const char* at = std::getenv("CUTWEAVER_KILL_AT"); at != nullptr && *at != '\0') {
    state.killAt = std::strtoull(at, nullptr, 10);
  }
  // Keeps a repeated init from registering the exit handler twice.
  static bool countRegistered = false;
  if (const char* path = std::getenv("CUTWEAVER_COUNT_CHANGES"); path != nullptr && *path != '\0') {
    state.countPath = path;
    if (!countRegistered) {
      std::atexit([] {
        if (!state.countPath.empty()) writeCount();
      });
      countRegistered = true;
    }
  }
  state.active = state.killAt != 0 || !state.countPath.empty();
}

}  // namespace killpoints
