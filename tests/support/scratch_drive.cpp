// The scratch drive fixture.
#include "support/scratch_drive.h"

#include <fstream>
#include <sstream>

#include "platform/dos_files.h"

namespace testsupport {

// Maps drive T: to the scratch folder before making it current, and resets the DOS services around
// each test.
void ScratchDriveTest::SetUp() {
  ASSERT_FALSE(scratch.path().empty());
  dos::init();
  ASSERT_TRUE(dos::mapDrive('T', scratch.path()));
  ASSERT_EQ(dos::changeDirectory("T:\\"), dos::kOk);
}

void ScratchDriveTest::TearDown() {
  dos::init();
}

void ScratchDriveTest::makeFile(const std::string& relative, const std::string& contents) const {
  std::ofstream(host(relative), std::ios::binary) << contents;
}

std::string ScratchDriveTest::hostContents(const std::string& relative) const {
  std::ifstream in(host(relative), std::ios::binary);
  std::ostringstream out;
  // An empty or missing file inserts nothing, which sets failbit on `out` but leaves its string
  // empty.
  out << in.rdbuf();
  return out.str();
}

}  // namespace testsupport
