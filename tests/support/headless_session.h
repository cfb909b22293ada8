// Starting the platform layer headless inside a test, with a script of
// input, and ending the program under test when the script is used up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace testsupport {

// Thrown out of the program under test when it waits for input that the
// script does not have: the test's way of ending a session early.
struct ScriptUsedUp {};

// Resets the platform, starts a headless backend and queues `script`.
// Fails the test (and answers false) when the script does not parse.
bool startHeadless(const std::string& script = "",
                   const platform::Options& options = platform::Options{});
// Queues more script for the running session.
bool queue(const std::string& script);
void stopHeadless();

// A scratch host folder with an 8.3 name, removed at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The bytes of the file `name` in the folder (none when it is missing),
  // and a file written with `bytes`.
  std::vector<uint8_t> read(const std::string& name) const;
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string path_;
};

}  // namespace testsupport
