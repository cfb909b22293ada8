// The program's entry point: takes the platform's options from the command
// line, opens the window or the headless runner, and runs the program.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/drawing_tool.h"
#include "app/program.h"
#include "drawing/format.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  // The drawing tool (--dump, --make) works on host files and needs neither
  // a window nor the platform layer.
  {
    bool handled = false;
    const int code = app::RunDrawingTool(std::vector<std::string>(argv + 1, argv + argc), handled);
    if (handled) return code;
  }
  // The batch import and arc conversion start the platform without a window.
  {
    bool handled = false;
    const int code = app::RunBatchCommand(std::vector<std::string>(argv + 1, argv + argc), handled);
    if (handled) return code;
  }
  platform::Options options;
  std::vector<std::string> programArgs;
  std::string error;
  if (!platform::parseOptions(argc, argv, options, programArgs, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs((platform::usage() + app::drawingToolUsage() + app::batchUsage()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", std::string(drawing::DrawingVersionText).c_str());
    return 0;
  }
  std::unique_ptr<platform::Backend> backend;
  if (options.headless) {
    headless::Settings settings;
    settings.screenshot = options.screenshot;
    settings.events = options.events;
    settings.clockStartSeconds = options.clockStartSeconds;
    settings.runPrograms = options.runPrograms;
    backend = headless::makeBackend(settings);
    if (!headless::loadScriptFile(options.script, error)) {
      std::fprintf(stderr, "cutweaver: %s\n", error.c_str());
      return 2;
    }
  } else {
    backend = sdl::makeBackend(options.scale, error);
    if (!backend) {
      std::fprintf(stderr, "cutweaver: %s\n", error.c_str());
      return 1;
    }
  }
  if (!platform::start(options, programArgs, std::move(backend), error)) {
    std::fprintf(stderr, "cutweaver: %s\n", error.c_str());
    return 1;
  }
  const int code = app::run();
  platform::stop(code);
  return code;
}
