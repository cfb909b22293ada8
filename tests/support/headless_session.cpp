// Headless sessions for tests.
#include "support/headless_session.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/headless/headless.h"

namespace testsupport {

// Runs the platform layer on a headless backend driven by a script, and gives tests a temporary
// host folder. The script-end callback is installed before the platform starts and throws
// ScriptUsedUp up through the code that was waiting. A failed start or script is recorded with
// ADD_FAILURE, which does not end the test, so callers must check the answer.
bool startHeadless(const std::string& script, const platform::Options& options) {
  std::string error;
  headless::Settings settings;
  settings.clockStartSeconds = options.clockStartSeconds;
  settings.runPrograms = options.runPrograms;
  auto backend = headless::makeBackend(settings);
  headless::setOnScriptEnd([] { throw ScriptUsedUp{}; });
  if (!platform::start(options, {}, std::move(backend), error)) {
    ADD_FAILURE() << error;
    return false;
  }
  return queue(script);
}

bool queue(const std::string& script) {
  std::string error;
  if (!headless::queueScript(script, error)) {
    ADD_FAILURE() << error;
    return false;
  }
  return true;
}

void stopHeadless() {
  headless::setOnScriptEnd({});
  platform::setBackend(nullptr);
}

ScratchFolder::ScratchFolder() {
  // A valid 8.3 name, so the folder's DOS name is its own and does not
  // depend on which other scratch folders exist beside it.
  std::string pattern = (std::filesystem::temp_directory_path() / "cwXXXXXX").string();
  // mkdtemp writes the generated name over the X's in `pattern`. If it fails, path_ stays empty,
  // which callers can test.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> ScratchFolder::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ScratchFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
