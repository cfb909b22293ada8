// Starting and stopping the platform layer, and the options it takes from
// the command line before the program sees the rest.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"

namespace platform {

struct Options {
  bool headless = false;
  std::string script;      // host path of the headless script
  std::string screenshot;  // host path of the final screenshot
  std::string events;      // host path of the events log
  int scale = 0;           // window scale; 0 fits the desktop
  gfx::Adapter adapter = gfx::Adapter::Vga;
  std::vector<std::pair<char, std::string>> drives;  // --drive D=/path
  bool startInHome = false;  // --home: start in $HOME, not the current folder
  // Headless only.
  int64_t clockStartSeconds = 12 * 3600;           // --clock HH:MM:SS
  int32_t freeMemory = 400000;                     // --free-memory N
  std::vector<std::pair<char, int64_t>> diskFree;  // --disk-free D=N
  bool noMouse = false;                            // --no-mouse
  bool runPrograms = false;                        // --run-programs
  // Answered before anything starts: the usage, or the program's version.
  bool help = false;     // --help
  bool version = false;  // --version
};

// Takes the platform's options (those starting with "--") out of the command
// line; the other arguments are the program's own, in order. Environment
// variables CUTWEAVER_DRIVER (vga, ega, herc) and CUTWEAVER_SCALE give
// defaults. On a bad option answers false with `error` set. --help and
// --version end the parsing: the caller answers them and starts nothing.
bool parseOptions(int argc, const char* const* argv, Options& options,
                  std::vector<std::string>& programArgs, std::string& error);
std::string usage();

// Resets every platform module, applies the options, loads the font and
// puts `backend` in service (the caller makes the SDL window or the headless
// runner, so this layer needs neither). On failure answers false with a
// message for the user.
bool start(const Options& options, const std::vector<std::string>& programArgs,
           std::unique_ptr<Backend> backend, std::string& error);
// Tells the backend the program ends and releases it.
void stop(int exitCode);

// Resets the state of every platform module (tests start from here).
void init();

}  // namespace platform
