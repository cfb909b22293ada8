// What the benchmarks share: a headless program session with every module
// reset the way the program resets them, a scratch folder, and the process's
// memory figures.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

#include "app/startup.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "ui/input.h"

namespace bench {

// The resident set now, in KB.
inline long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

// The most the resident set has been, in KB; -1 when the system cannot say.
inline long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Starts the headless platform, opens graphics (VGA, 640 x 480), resets
// every program module and maps drive T: onto `folder`. `tool` names the
// benchmark in messages.
inline bool startProgram(const char* tool, const std::string& folder) {
  platform::Options options;
  options.headless = true;
  std::string error;
  if (!platform::start(options, {}, headless::makeBackend({}), error)) {
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    return false;
  }
  gfx::initGraph();
  app::initModules();
  ui::MouseInit();
  if (!dos::mapDrive('T', folder)) {
    std::fprintf(stderr, "%s: cannot map %s\n", tool, folder.c_str());
    return false;
  }
  return true;
}

// A new scratch folder below `parent` (the system's temporary folder when
// empty); empty when it cannot be made.
inline std::string makeScratchFolder(const std::string& parent, const char* tool) {
  std::string made = parent.empty()
                         ? (std::filesystem::temp_directory_path() / "cwbXXXXXX").string()
                         : parent + "/cwbXXXXXX";
  if (mkdtemp(made.data()) == nullptr) {
    std::perror(tool);
    return {};
  }
  return made;
}

}  // namespace bench
