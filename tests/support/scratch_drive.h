// A fixture for tests of the DOS file services and what stands right on
// them: drive T: is a scratch folder and the current directory, and the
// services start and end clean.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/headless_session.h"

namespace testsupport {

class ScratchDriveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path below the scratch folder on the host; a file made there; and a
  // file's contents there (empty when it is missing).
  std::string host(const std::string& relative) const { return scratch.file(relative); }
  void makeFile(const std::string& relative, const std::string& contents = "") const;
  std::string hostContents(const std::string& relative) const;

  ScratchFolder scratch;
};

}  // namespace testsupport
