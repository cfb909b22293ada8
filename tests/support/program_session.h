// The program's modules started the way the program starts them, inside a
// headless test session, and the drawing files and byte patterns that many
// tests build their cases from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/format.h"
#include "platform/platform.h"
#include "support/headless_session.h"

namespace testsupport {

// Graphics opened (VGA, 640 x 480) and every program module reset by the
// program's own start (app::initModules).
void resetProgramModules();

// A headless session running `script`, the modules reset as above and the
// mouse initialised: the screen as the program has it before a drawing is
// loaded. Fails the test (and answers false) when the script does not
// parse.
bool startProgramSession(const std::string& script = "",
                         const platform::Options& options = platform::Options{});

// A headless session with the modules reset for the tests of the working
// files: drive T: is `scratch`, the drawing is T:\PART and the working
// files go to T:\TEMP\ (made here). Fails the test (and answers false)
// when the session cannot start.
bool startWorkingFilesSession(const ScratchFolder& scratch);

// The template header with no pending offset and boxes that hold nothing
// yet: the start of a drawing made from records.
drawing::DrawingHeader plainHeader();
// `header` with the boxes of `records` added to its own and their count.
drawing::DrawingHeader headerWithRecords(drawing::DrawingHeader header,
                                         const std::vector<drawing::StoredRecord>& records);
// The records' tags and bodies as they stand in a drawing file.
std::vector<uint8_t> recordBytes(const std::vector<drawing::StoredRecord>& records);

// The bytes of a drawing file: the encoded header followed by `records`
// (tags and bodies as they stand in the file).
std::vector<uint8_t> drawingFileBytes(const drawing::DrawingHeader& header,
                                      const std::vector<uint8_t>& records);
// The same bytes written to the host file `hostPath`, replacing it.
void writeDrawingFile(const std::string& hostPath, const drawing::DrawingHeader& header,
                      const std::vector<uint8_t>& records);

// Maps drive T: onto `hostFolder`, writes the drawing T:\DRAW.CWV from
// `header` and `records` (their boxes and count added), makes it the current
// drawing and redraws it fitted to the drawing area (clearing only the
// area and drawing the overlays that are on), then takes the visible
// window from the area, as after the File menu. Answers false when the
// drive cannot be mapped.
bool showDrawing(const std::string& hostFolder, drawing::DrawingHeader header,
                 const std::vector<drawing::StoredRecord>& records);

// `size` bytes with no pattern a codec could hide a fault behind: a
// linear congruential sequence started from `seed`, so that every field's
// bytes differ from its neighbours'.
std::vector<uint8_t> distinctiveBytes(std::size_t size, uint32_t seed);

}  // namespace testsupport
