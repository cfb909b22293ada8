// The headless backend: no display, a virtual clock, and input taken from a
// script, one step each time the program waits for input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace headless {

struct Settings {
  std::string screenshot;  // written when the script is used up
  std::string events;      // the events log, or none
  int64_t clockStartSeconds = 12 * 3600;
  bool runPrograms = false;
};

// A new runner with an empty script; queue the script after making it.
std::unique_ptr<platform::Backend> makeBackend(const Settings& settings);

// Adds script lines (the same text as a script file) to the queue. Answers
// false with `error` naming the bad line.
bool queueScript(const std::string& text, std::string& error);
bool loadScriptFile(const std::string& hostPath, std::string& error);

// What happens when the script is used up and the program waits again. The
// runner's default writes the final screenshot and the events, and ends the
// process with code 0. Tests put their own action here.
void setOnScriptEnd(std::function<void()> action);

// The lines of the events log so far ("tone 440 12", "bell", ...).
const std::vector<std::string>& events();
// Script steps not yet done.
size_t stepsLeft();
// Drops the steps not yet done (a run that starts over with a new script).
void clearScript();
// Keyboard polls the program has made so far.
uint64_t pollCount();

}  // namespace headless
