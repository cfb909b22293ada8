// The full-disk limit: the file size limit of the process, set and put back.
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

namespace testsupport {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
  rlimit limited = saved_;
  limited.rlim_cur = bytes;
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0) << "the file size limit is not in force";
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace testsupport
