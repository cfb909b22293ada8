// A second thread for the passes that split their work into two halves
// running side by side on today's machines: the import reads instructions
// ahead of executing them, and a file stream that asks for it writes a full
// buffer while the next one fills. Where no thread can be started the
// caller does both halves itself, so nothing depends on there being one.
#pragma once

#include <functional>
#include <thread>

namespace worker {

class Thread {
 public:
  Thread() = default;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread() { join(); }

  // Runs `body` on a thread of its own. Answers false, with nothing
  // started, when the host has no thread to give.
  bool start(std::function<void()> body);
  // Waits for the body to return (at once when none was started).
  void join();
  bool started() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

}  // namespace worker
