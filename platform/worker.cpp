// The second thread of work, over the standard library's threads.
#include "platform/worker.h"

#include <system_error>
#include <utility>

namespace worker {

bool Thread::start(std::function<void()> body) {
  join();
  try {
    thread_ = std::thread(std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void Thread::join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace worker
