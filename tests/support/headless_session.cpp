// Headless sessions for tests.
#include "support/headless_session.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/headless/headless.h"

namespace testsupport {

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
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
