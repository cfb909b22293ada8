// The plot-file import on any bytes, with the reader the target is built
// for: it must end, without a fault, and whatever it makes must be a whole
// drawing whose header counts its records; when it makes none, no drawing
// file is left behind.
#include <cstddef>
#include <cstdint>

#include "drawing/hpgl_import.h"
#include "fuzz/fuzz_support.h"
#include "settings/config.h"

#ifndef CW_FUZZ_READER
#define CW_FUZZ_READER Classic
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::resetProgram();
  const std::string plot = fuzzsupport::writeInput("IN.PLT", data, size);
  drawing::ImportResult result;
  try {
    result = drawing::ImportPlotFile(plot, "T:\\OUT", settings::HpglReader::CW_FUZZ_READER);
  } catch (const fuzzsupport::ScriptUsedUp&) {
    return 0;  // the import waited for a key: nothing more to look at
  }
  const std::string made = fuzzsupport::hostPath("OUT.CWV");
  if (result.drawingLoaded) {
    fuzzsupport::require(fuzzsupport::drawingIsWhole(made), "the imported drawing is not whole");
  } else {
    fuzzsupport::require(!std::filesystem::exists(made),
                         "a drawing was left after a failed import");
  }
  return 0;
}
