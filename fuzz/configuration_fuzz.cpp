// CWV.CFG of any bytes, read at start-up: the record's checks, the
// configured directories tested one by one, the settings taken from it,
// and the shutdown. Whatever it holds, start-up ends or shows a screen that
// waits for a key.
#include <cstddef>
#include <cstdint>

#include "app/startup.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::resetProgram("key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n");
  fuzzsupport::writeInput("CWV.CFG", data, size);
  try {
    if (app::StartUp()) app::ShutDown();
  } catch (const fuzzsupport::ScriptUsedUp&) {
  }
  return 0;
}
