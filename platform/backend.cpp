// The one backend in use.
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

struct State {
  // Empty until setBackend() fills it; a later call destroys the old backend, so references from
  // backend() must not be kept across it.
  std::unique_ptr<Backend> backend;
};
State state;

}  // namespace

Backend& backend() {
  // Callers that may run without a backend ask hasBackend() first, as dos::exec does.
  if (!state.backend) {
    std::fputs("Cutweaver: no display backend was started\n", stderr);
    std::abort();
  }
  return *state.backend;
}

bool hasBackend() {
  return state.backend != nullptr;
}

void setBackend(std::unique_ptr<Backend> backend) {
  state.backend = std::move(backend);
}

void leaveGraphics() {
  // Tests the pointer itself, since backend() would abort when none is set.
  if (state.backend) state.backend->leaveGraphics();
}

void returnToGraphics() {
  if (state.backend) state.backend->returnToGraphics();
}

}  // namespace platform
