// A full disk for tests: the host refuses to grow any file past a size.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace testsupport {

// While it lives, no file grows past `bytes`, as on a disk that is full:
// writes beyond fall short, with SIGXFSZ ignored so that they do not end
// the program. The limit and the handler before come back when it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace testsupport
