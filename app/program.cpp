// The main program block. The numeric coprocessor resets around the
// program have no counterpart here: nothing of the host's floating point
// needs resetting.
#include "app/program.h"

#include "app/main_loop.h"
#include "app/startup.h"
#include "view/view_mode.h"

namespace app {

int run() {
  // However the program ends, the drawing file keeps its own header.
  view::restoreStoredHeaderAtExit();
  initModules();
  if (StartUp()) {
    MainLoop();
    ShutDown();
  }
  return 0;
}

}  // namespace app
