// The Leave original copy of a moved drawing.
#include "transform/copy_original.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "platform/file_stream.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/overlays.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace transform {
namespace {

// Each of the three files gets 65520 bytes of buffer, or a third of the
// largest free block less 10 bytes when that block is smaller than three.
constexpr int32_t kShareBelow = 3 * static_cast<int32_t>(drawing::MaxStreamBufferBytes);
constexpr int32_t kBufferMargin = 10;
// The appending of the second half reads in pieces of this size at most.
constexpr uint32_t kAppendPieceBytes = 16384;
// DOS's "insufficient memory": a buffer did not fit.
constexpr int kNotEnoughMemory = 8;

uint32_t bufferBytes(int32_t largestFreeBlock) {
  if (largestFreeBlock >= kShareBelow) return drawing::MaxStreamBufferBytes;
  return static_cast<uint32_t>(std::max(largestFreeBlock / 3 - kBufferMargin, int32_t{1}));
}

int32_t doubledSize(int64_t bytes) {
  return static_cast<int32_t>(std::min<int64_t>(2 * bytes, std::numeric_limits<int32_t>::max()));
}

// Room for twice the drawing in the working directory and beside the drawing.
bool roomForCopy(int64_t drawingBytes) {
  const int32_t required = doubledSize(drawingBytes);
  return app::CheckDiskSpace(required, app::workingFilePath("")) &&
         app::CheckDiskSpace(required, app::drawingFilePath());
}

void addBox(drawing::DrawingHeader& header, const drawing::ExtentsBox& box) {
  if (box.minX > box.maxX || box.minY > box.maxY) return;  // nothing drawn
  drawing::addPointToBoxes(header, box.minX, box.minY, 1);
  drawing::addPointToBoxes(header, box.maxX, box.maxY, 1);
}

// One record read from the file, mapped by one header's scale and offset.
struct Half {
  drawing::CoordinateMapping mapping;
  dos::FileStream* file = nullptr;
  view::ScreenPoint at;  // this half's current position on the screen
};

void putRecord(Half& half, uint8_t tag, const drawing::PointRecord& point,
               const drawing::ArcRecord& arc, bool last) {
  drawing::currentTag() = tag;
  drawing::PointRecord& mappedPoint = drawing::currentPoint();
  drawing::ArcRecord& mappedArc = drawing::currentArc();
  if (tag == drawing::PointTag) {
    mappedPoint = drawing::toDrawingUnits(half.mapping, point);
    // The drawing's last record ends at the origin.
    if (last) mappedPoint.x = mappedPoint.y = 0.0f;
  } else {
    mappedArc = drawing::toDrawingUnits(half.mapping, arc);
  }
  drawing::writeStoredRecord(*half.file, tag, mappedPoint, mappedArc);
  gfx::moveTo(half.at.x, half.at.y);
  view::setPenColour();
  view::plotRecord();
  half.at = {gfx::getX(), gfx::getY()};
}

// The view fitted to both halves, the area cleared and the origin marked.
void prepareScreen(const drawing::DrawingHeader& both) {
  drawing::DrawingHeader& working = drawing::header();
  const drawing::DrawingHeader transformed = working;
  working = both;
  view::fitView();
  view::cacheRedrawFactors();
  working = transformed;
  ui::CloseAllPopups();
  ui::ClearScreen(ui::ClearDrawingArea);
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  ui::RefreshOverlays();
  view::setAreaViewport();
  ui::ShowProgress(0);
  ui::MouseHide();
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  gfx::putPixel(origin.x, origin.y, gfx::WHITE);
}

enum class PassEnd : uint8_t { Done, Escaped, Damaged };

struct Pass {
  drawing::DrawingStream input;
  dos::FileStream second;  // the transformed half, in the working directory
  dos::ReplacingFile result;
  int32_t count = 0;   // the stored header's record count
  int32_t copied = 0;  // records copied into each half
  int64_t firstHalfBytes = 0;
};

PassEnd copyRecords(Pass& pass, const drawing::DrawingHeader& stored) {
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  Half untransformed{drawing::mappingOf(stored), &pass.result.stream(), origin};
  Half transformed{drawing::mappingOf(drawing::header()), &pass.second, origin};
  ui::KeyRecord& key = ui::currentKey();
  key.code = ui::KEY_NONE;
  drawing::progressTick() = 1;
  drawing::PointRecord point;
  drawing::ArcRecord arc;
  pass.input.seek(drawing::RecordsStart);
  for (int32_t index = 1; index <= pass.count; ++index) {
    drawing::recordIndex() = index;
    const uint8_t tag = pass.input.readStoredRecord(point, arc);
    if (pass.input.status() != drawing::StreamStatus::Ok) break;  // the data ended
    if (tag != drawing::PointTag && tag != drawing::ArcTag) return PassEnd::Damaged;
    const bool last = index == pass.count;
    putRecord(transformed, tag, point, arc, last);
    putRecord(untransformed, tag, point, arc, last);
    ++pass.copied;
    view::redrawProgress();
    if (key.code == ui::KEY_ESC) return PassEnd::Escaped;
    if (index % drawing::EscLookInterval == 0 && ui::escPressed()) {
      key.code = ui::KEY_ESC;
      return PassEnd::Escaped;
    }
  }
  return PassEnd::Done;
}

// The transformed half behind the untransformed one.
int appendSecondHalf(Pass& pass) {
  if (const int error = pass.second.seek(0); error != dos::kOk) return error;
  std::vector<uint8_t> piece(kAppendPieceBytes);
  while (true) {
    uint32_t got = 0;
    if (const int error = pass.second.read(piece.data(), kAppendPieceBytes, got);
        error != dos::kOk) {
      return error;
    }
    if (got == 0) break;
    if (const int error = pass.result.stream().write(piece.data(), got); error != dos::kOk) {
      return error;
    }
  }
  return pass.result.stream().status();
}

// The header of both halves: stored in drawing units, the counts doubled.
drawing::DrawingHeader doubledHeader(const drawing::DrawingHeader& both, int32_t copied) {
  drawing::DrawingHeader header = both;
  header.recordCount = 2 * copied;
  header.pointCount *= 2;
  header.arcCount *= 2;
  drawing::rebuildFullBox(header);
  return header;
}

// The bytes of the new drawing are complete: its header goes in front and
// it takes the drawing's place. Answers the DOS error code.
int finishResult(Pass& pass, const drawing::DrawingHeader& header) {
  if (const int error = appendSecondHalf(pass); error != dos::kOk) return error;
  dos::FileStream& out = pass.result.stream();
  const auto bytes = drawing::encodeHeader(header);
  if (const int error = out.seek(0); error != dos::kOk) return error;
  if (const int error = out.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
      error != dos::kOk) {
    return error;
  }
  return pass.result.putInPlace();
}

// Opens the three files and copies the drawing's own header, with the old
// scale and offset, in front of the first half, where it stands until the
// pass is done. Answers the DOS error code.
int openFiles(Pass& pass, uint32_t bytes, const std::string& secondName,
              drawing::DrawingHeader& stored) {
  if (const int error = pass.second.open(secondName, dos::FileStream::Mode::CreatePrivate, bytes);
      error != dos::kOk) {
    return error;
  }
  if (const int error = pass.result.begin(app::drawingFilePath()); error != dos::kOk) {
    return error;
  }
  if (const int error = pass.result.openStream(bytes); error != dos::kOk) return error;
  std::array<uint8_t, drawing::DrawingHeader::kSize> header{};
  pass.input.seek(0);
  pass.input.read(header.data(), static_cast<uint32_t>(header.size()));
  if (pass.input.status() != drawing::StreamStatus::Ok) return dos::kReadFault;
  stored = drawing::decodeHeader(header).value_or(drawing::DrawingHeader{});
  return pass.result.stream().write(header.data(), static_cast<uint32_t>(header.size()));
}

// The in-memory boxes cover both halves: both drawn boxes in drawing units,
// with scale 1 and offset 0.
drawing::DrawingHeader headerOfBoth(const drawing::DrawingHeader& stored,
                                    const drawing::DrawingHeader& transformed) {
  drawing::DrawingHeader both = transformed;
  both.drawnBox = drawing::EmptyBox1e38;
  both.fullBox = drawing::EmptyBox1e38;
  addBox(both, drawing::drawnBoxInDrawingUnits(stored));
  addBox(both, drawing::drawnBoxInDrawingUnits(transformed));
  both.scaleX = both.scaleY = 1.0f;
  both.offsetX = both.offsetY = 0.0f;
  return both;
}

// The pass over every record, drawn as it goes; then the new drawing put
// in place. Answers the DOS error code, or kOk with `end` telling whether
// the pass went through.
int runPass(Pass& pass, const drawing::DrawingHeader& stored, drawing::DrawingHeader& result,
            PassEnd& end) {
  const drawing::DrawingHeader both = headerOfBoth(stored, drawing::header());
  prepareScreen(both);
  pass.count = stored.recordCount;
  ui::EscWatchStart();
  // The records are plotted as the redraw plots them, with the mapping
  // factors cached.
  view::viewState().redrawing = true;
  end = copyRecords(pass, stored);
  view::viewState().redrawing = false;
  ui::EscWatchStop();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  ui::MouseShow();
  ui::ShowEntityCount(2 * pass.copied);
  result = doubledHeader(both, pass.copied);
  pass.firstHalfBytes = pass.result.stream().position();
  if (end != PassEnd::Done) return dos::kOk;
  return finishResult(pass, result);
}

constexpr std::string_view kNotWritten = "The drawing and its copy could not be written:";

}  // namespace

CopyResult CopyWithOriginal() {
  const uint32_t bytes = bufferBytes(memory::maxAvail());
  Pass pass;
  if (pass.input.open(app::drawingFilePath(), drawing::DrawingStream::Mode::Read, bytes) !=
      drawing::StreamStatus::Ok) {
    app::ShowFailure(kNotWritten, dos::kFileNotFound);
    return CopyResult::Stopped;
  }
  if (!roomForCopy(pass.input.size())) return CopyResult::NoRoom;

  // The drawing stream claims its own buffer; the other two are claimed here.
  const memory::Claim secondBuffer(static_cast<int32_t>(bytes));
  const memory::Claim resultBuffer(static_cast<int32_t>(bytes));
  const std::string secondName = app::workingFilePath(app::TransformFileName);
  drawing::DrawingHeader stored;
  drawing::DrawingHeader result;
  PassEnd end = PassEnd::Done;
  int error = kNotEnoughMemory;
  if (secondBuffer.held() && resultBuffer.held()) {
    error = openFiles(pass, bytes, secondName, stored);
    if (error == dos::kOk) error = runPass(pass, stored, result, end);
  }
  pass.input.close();
  pass.second.close();
  app::DeleteFile(secondName);
  if (end == PassEnd::Done && error == dos::kOk) {
    drawing::header() = result;
    app::undoLength() = static_cast<int32_t>(pass.firstHalfBytes);
    app::undoState() = app::UndoState::Appended;
    return CopyResult::Copied;
  }
  pass.result.discard();
  if (end == PassEnd::Damaged) {
    ui::ShowFileMessage("The drawing file is damaged at record",
                        std::to_string(drawing::recordIndex()) + ": nothing was copied.");
  } else if (error != dos::kOk) {
    app::ShowFailure(kNotWritten, error);
  }
  return CopyResult::Stopped;
}

}  // namespace transform
