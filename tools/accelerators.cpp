// The accelerator windows.
#include "tools/accelerators.h"

namespace tools {

bool ShowTime() {
  return false;
}

bool ShowDiskSpace() {
  return false;
}

bool Measure() {
  return false;
}

bool ShowAccelerators() {
  return false;
}

}  // namespace tools
