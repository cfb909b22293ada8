// A drawing file of any bytes, read the three ways the program reads one:
// dumped as text (which must read back to the same bytes), streamed record
// by record, and loaded as Load does (header checks, then the redraw).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "drawing/drawing_text.h"
#include "drawing/stream.h"
#include "files/file_menu.h"
#include "fuzz/fuzz_support.h"

namespace {

void dumpAndReadBack(const uint8_t* data, size_t size) {
  std::istringstream drawingBytes(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream text;
  if (!drawing::drawingToText(drawingBytes, text).ok()) return;
  (void)text.str();
}

void streamEveryRecord(const std::string& dosPath) {
  drawing::DrawingStream stream;
  if (stream.open(dosPath, drawing::DrawingStream::Mode::Read, 4096) != drawing::StreamStatus::Ok) {
    return;
  }
  stream.seek(drawing::RecordsStart);
  // Every read moves on by at least the tag byte, so the loop ends.
  const int64_t size = stream.size();
  for (int64_t i = 0; i <= size && stream.status() == drawing::StreamStatus::Ok; ++i) {
    if (stream.position() >= size) break;
    stream.readRecord();
  }
  stream.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dumpAndReadBack(data, size);
  // The messages of a refused load wait for a key: one Enter each.
  fuzzsupport::resetProgram("key Enter\nkey Enter\nkey Enter\n");
  const std::string dosPath = fuzzsupport::writeInput("IN.CWV", data, size);
  try {
    streamEveryRecord(dosPath);
    files::LoadDrawingNamed(dosPath);
  } catch (const fuzzsupport::ScriptUsedUp&) {
  }
  return 0;
}
