// The drawing text of --make, of any bytes: when it makes a drawing, the
// drawing's own text must make the same bytes again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "drawing/drawing_text.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream made;
  if (!drawing::textToDrawing(text, made).ok()) return 0;
  const std::string bytes = made.str();
  std::istringstream drawingBytes(bytes);
  std::ostringstream dumped;
  fuzzsupport::require(drawing::drawingToText(drawingBytes, dumped).ok(),
                       "a made drawing cannot be dumped");
  std::istringstream dumpedText(dumped.str());
  std::ostringstream remade;
  fuzzsupport::require(drawing::textToDrawing(dumpedText, remade).ok(),
                       "a dumped drawing cannot be made again");
  fuzzsupport::require(remade.str() == bytes, "a drawing changed on its way through its text");
  return 0;
}
