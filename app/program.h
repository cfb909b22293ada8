// The main program block: every module's start, the program, its end.
#pragma once

namespace app {

// Runs the program on a started platform layer; answers the exit code.
int run();

}  // namespace app
