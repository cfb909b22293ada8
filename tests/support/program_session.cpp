// Program sessions for tests: the modules' start-up, drawing files and
// byte patterns.
#include "support/program_session.h"

#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "app/working_files.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "support/headless_session.h"
#include "ui/input.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace testsupport {

// Brings the program's modules up inside a headless session and builds drawing files for them to
// work on. Each session starter runs startHeadless first and then this reset, which opens graphics
// before the modules start. Drawings go from StoredRecord lists to a header with boxes and count,
// to record bytes, to one file image on the host. showDrawing chains these steps and ends with the
// drawing on screen.
void resetProgramModules() {
  gfx::initGraph();
  app::initModules();
}

bool startProgramSession(const std::string& script, const platform::Options& options) {
  if (!startHeadless(script, options)) return false;
  resetProgramModules();
  ui::MouseInit();
  return true;
}

bool startWorkingFilesSession(const ScratchFolder& scratch) {
  if (scratch.path().empty() || !startHeadless()) return false;
  if (!dos::mapDrive('T', scratch.path())) return false;
  std::filesystem::create_directory(scratch.file("TEMP"));
  resetProgramModules();
  // These are set after resetProgramModules so that the reset cannot overwrite them.
  settings::working().tempPath = "T:\\TEMP\\";
  app::drawingName() = "T:\\PART";
  return true;
}

drawing::DrawingHeader plainHeader() {
  drawing::DrawingHeader header = drawing::DefaultHeader;
  header.offsetX = 0;
  header.offsetY = 0;
  // Both boxes start empty because headerWithRecords adds to what is there; an extent left from
  // the template would stay in the result.
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;
  return header;
}

drawing::DrawingHeader headerWithRecords(drawing::DrawingHeader header,
                                         const std::vector<drawing::StoredRecord>& records) {
  for (const drawing::StoredRecord& r : records) {
    if (r.tag == drawing::PointTag)
      drawing::addPointToBoxes(header, r.point.x, r.point.y, r.point.pen);
    if (r.tag == drawing::ArcTag) drawing::addArcToBoxes(header, r.arc);
  }
  // Records are expected to be points or arcs: one with another tag would be counted here, yet add
  // no box and no bytes in recordBytes.
  header.recordCount = static_cast<int32_t>(records.size());
  return header;
}

std::vector<uint8_t> recordBytes(const std::vector<drawing::StoredRecord>& records) {
  std::vector<uint8_t> bytes;
  for (const drawing::StoredRecord& r : records) {
    if (r.tag == drawing::PointTag) drawing::appendTagged(bytes, r.point);
    if (r.tag == drawing::ArcTag) drawing::appendTagged(bytes, r.arc);
  }
  return bytes;
}

std::vector<uint8_t> drawingFileBytes(const drawing::DrawingHeader& header,
                                      const std::vector<uint8_t>& records) {
  const auto encoded = drawing::encodeHeader(header);
  std::vector<uint8_t> bytes(encoded.begin(), encoded.end());
  bytes.insert(bytes.end(), records.begin(), records.end());
  return bytes;
}

void writeDrawingFile(const std::string& hostPath, const drawing::DrawingHeader& header,
                      const std::vector<uint8_t>& records) {
  const std::vector<uint8_t> bytes = drawingFileBytes(header, records);
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> distinctiveBytes(std::size_t size, uint32_t seed) {
  std::vector<uint8_t> data(size);
  for (uint8_t& byte : data) {
    // The arithmetic wraps modulo 2^32. The low bits of such a sequence repeat quickly, so the
    // byte comes from bits 16 to 23: seed 1 becomes 0x41C67EA6 and gives 0xC6.
    seed = seed * 1103515245 + 12345;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  return data;
}

bool showDrawing(const std::string& hostFolder, drawing::DrawingHeader header,
                 const std::vector<drawing::StoredRecord>& records) {
  if (!dos::mapDrive('T', hostFolder)) return false;
  // The name is kept without its extension, while the host file below carries .CWV.
  app::drawingName() = "T:\\DRAW";
  writeDrawingFile(hostFolder + "/DRAW.CWV", headerWithRecords(header, records),
                   recordBytes(records));
  view::Redraw();
  view::windowFromArea();
  return true;
}

}  // namespace testsupport
