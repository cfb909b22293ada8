// The main program block: every module's start, the program, its end.
#pragma once

namespace app {

// Runs the program on a started platform layer: the modules reset, start-up,
// the main loop until eXit, shutdown. Answers the exit code, 0.
int run();

}  // namespace app
