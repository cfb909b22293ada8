// The narrow interface between the platform layer and what shows the
// screen and delivers input: the SDL2 window or the headless runner. Nothing
// else differs between the two.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;

  // Graphics were opened, closed or changed mode: the framebuffer has a
  // new size (0 x 0 when closed, which shows the text screen as black).
  virtual void graphicsChanged() = 0;
  // Hands host events to the input dispatch (platform/input.h). Called on
  // every keyboard or mouse poll, so it must be cheap when nothing is new.
  virtual void pollEvents() = 0;
  // The program waits for input: sleep until an event may have arrived (a
  // few milliseconds at most), then poll. The headless runner takes its next
  // script step here.
  virtual void waitForInput() = 0;

  // A monotonic clock, and the time of day it stands for.
  virtual uint64_t nowMicros() = 0;
  virtual void sleepMicros(uint64_t micros) = 0;
  virtual uint64_t microsSinceMidnight() = 0;

  // The PC speaker: a square wave of `hz`, 0 for silence.
  virtual void tone(int hz) = 0;
  virtual void bell() = 0;
  // The mouse driver moved the pointer itself.
  virtual void warpPointer(int x, int y) = 0;
  // Runs a program and waits for it; answers false when it could not start.
  virtual bool runProgram(const std::string& hostProgram, const std::vector<std::string>& hostArgs,
                          int& exitCode) = 0;
  // The program is about to end with `code`.
  virtual void programExit(int code) = 0;
  // Graphics were closed for a child program that uses the terminal (the
  // editor, the shell): a window gets out of its way. Then graphics are open
  // again and the screen redrawn: the window comes back. Nothing to do for
  // a backend without a window.
  virtual void leaveGraphics() {}
  virtual void returnToGraphics() {}
};

Backend& backend();
bool hasBackend();
void setBackend(std::unique_ptr<Backend> backend);

// The backend's leaveGraphics and returnToGraphics, when there is a backend.
void leaveGraphics();
void returnToGraphics();

// Runs a host program directly (fork and exec, no shell) and waits for it.
// Shared by the backends.
bool spawnAndWait(const std::string& hostProgram, const std::vector<std::string>& hostArgs,
                  int& exitCode);

}  // namespace platform
