// Block write, reached from the File menu.
//
// The block is streamed into the working file in the temporary directory,
// with the current header in front; only a pass that ran to its end is
// copied to the block's name, with the block's own counts and boxes in
// that header, so that the name holds a whole drawing or what it held
// before. The current drawing is only read.
#include "files/block_write.h"

#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/edit_pass.h"
#include "edit/selection_region.h"
#include "files/file_menu.h"
#include "files/file_selector.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/view_state.h"

namespace files {
namespace {

// The name question's popup and its field (screen pixels).
constexpr int kNameLeft = 121;
constexpr int kNameTop = 116;
constexpr int kNameRight = 600;
constexpr int kNameBottom = 139;
constexpr int kFieldLeft = 128;
constexpr int kFieldRight = 595;
constexpr int kFieldTop = 130;

constexpr std::string_view kPrompt = "Select a window/polygon or color to write";

// The name cut at the first full stop of its file name (a full stop in a
// directory stays).
void cutExtension(std::string& name) {
  const std::size_t separator = name.find_last_of("\\:");
  const std::size_t from = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = name.find('.', from);
  if (dot != std::string::npos) name.resize(dot);
}

// Picks until the user has chosen something or pressed Esc: a zoom inside
// the pick redraws the drawing, so the prompt comes again in the new view.
void pickForBlock(edit::SelectionRegion& region) {
  do {
    view::confinePointerToArea();
    edit::drawRegionPrompt(kPrompt, gfx::WHITE);
    region.pickRegion();
  } while (ui::currentKey().code == 'Z');
}

// Where the record just read ends, with its pen.
drawing::PointRecord endOfRecord() {
  if (drawing::currentTag() == drawing::ArcTag) {
    const drawing::ArcRecord& arc = drawing::currentArc();
    return {arc.end.x, arc.end.y, arc.pen};
  }
  return drawing::currentPoint();
}

bool insideRegion(const edit::SelectionRegion& region, const drawing::PointRecord& previous) {
  if (drawing::currentTag() == drawing::ArcTag) return region.containsArc(drawing::currentArc());
  return region.containsLine(previous, drawing::currentPoint());
}

// Every record of the drawing: one inside the region is drawn in white and
// written, a piece of the block opened with a move to where it starts and
// a zero-length cut there in its pen, and closed with a move to where it
// ends; one outside is drawn in its own colour. Answers whether the pass
// ran to its end.
bool blockPass(const edit::SelectionRegion& region) {
  drawing::DrawingStream& input = edit::editInput();
  drawing::DrawingStream& output = edit::editOutput();
  drawing::PointRecord previous{0.0f, 0.0f, drawing::MovePen};
  bool inside = false;
  ui::MouseHide();
  while (drawing::readNextRecord(input)) {
    const uint8_t tag = drawing::currentTag();
    if (insideRegion(region, previous)) {
      if (!inside) {
        output.writePoint({previous.x, previous.y, drawing::MovePen});
        if (tag == drawing::ArcTag) {
          const drawing::ArcRecord& arc = drawing::currentArc();
          output.writePoint({arc.start.x, arc.start.y, arc.pen});
        } else {
          output.writePoint({previous.x, previous.y, drawing::currentPoint().pen});
        }
      }
      gfx::setColour(gfx::WHITE);
      view::plotRecord();
      output.writeRecord();
      inside = true;
    } else {
      if (inside) output.writePoint({previous.x, previous.y, drawing::MovePen});
      const uint8_t pen =
          tag == drawing::PointTag ? drawing::currentPoint().pen : drawing::currentArc().pen;
      gfx::setColour(view::penScreenColour(pen));
      view::plotRecord();
      inside = false;
    }
    previous = endOfRecord();
  }
  ui::MouseShow();
  return input.status() != drawing::StreamStatus::Aborted;
}

// The finished working file copied to the block's name with the block's
// counts and boxes in the current header; then the current drawing's own
// header back. Answers the DOS error code.
int writeBlockFile(const std::string& blockName) {
  drawing::DrawingStream& output = edit::editOutput();
  edit::editInput().close();
  drawing::DrawingHeader& header = drawing::header();
  header.pointCount = output.pointsWritten();
  header.arcCount = output.arcsWritten();
  header.recordCount = header.pointCount + header.arcCount;
  drawing::rebuildFullBox(header);
  output.close();
  const std::string working = app::workingFilePath(app::EditFileName);
  int error = output.status() == drawing::StreamStatus::Ok ? dos::kOk : dos::kWriteFault;
  if (error == dos::kOk) error = app::CopyFile(working, blockName, dos::Create::Normal, &header);
  app::DeleteFile(working);
  app::ReadHeader();
  return error;
}

// The pass over the drawing and, unless Esc stopped it, the block file.
void writeRegion(const edit::SelectionRegion& region, const std::string& blockName) {
  if (!edit::beginEditPass()) return;
  ui::ClearScreen(ui::ClearDrawingArea);
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  gfx::moveTo(origin.x, origin.y);
  drawing::recordIndex() = 0;
  drawing::progressTick() = 0;
  drawing::DrawingHeader& header = drawing::header();
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;

  ui::EscWatchStart();
  const bool complete = blockPass(region);
  edit::editOutput().finish();
  ui::EscWatchStop();
  if (!complete) {
    // The partial block goes; nothing was written under its name.
    edit::abandonEditPass(edit::AfterAbandon::Keep);
    return;
  }
  const int error = writeBlockFile(blockName);
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  if (error != dos::kOk) app::ShowFailure("The block could not be written:", error);
  ui::ShowEntityCount(drawing::header().recordCount);
}

}  // namespace

void WriteBlock() {
  ui::KeyRecord& key = ui::currentKey();
  std::string blockName;
  if (!AskBlockName(blockName)) {
    key.code = ui::KEY_ESC;
    return;
  }
  ui::CloseAllPopups();
  {
    edit::SelectionRegion region;
    pickForBlock(region);
    edit::drawRegionPrompt(kPrompt, gfx::BLACK);
    if (key.code != ui::KEY_ESC) writeRegion(region, blockName);
  }  // the region's marks go with it
  view::freePointer();
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
  key.code = ui::KEY_ESC;
  menuDone() = true;
}

bool AskBlockName(std::string& blockName) {
  ui::KeyRecord& key = ui::currentKey();
  ui::OpenPopup(kNameLeft, kNameTop, kNameRight, kNameBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(3, 3, "Enter the name you want for the block:");
  ui::MouseShow();
  blockName = settings::working().drawingPath;
  if (blockName.empty() || blockName.back() != '\\') blockName += '\\';
  ui::LineField field;
  field.x1 = kFieldLeft;
  field.y1 = kFieldTop;
  field.x2 = kFieldRight;
  field.accept = ui::FileNameChars;
  while (true) {
    ui::EditLine(blockName, field);
    if (key.code == ui::KEY_ESC) break;
    cutExtension(blockName);
    blockName += app::DrawingExtension;
    if (CheckedCreate(blockName)) {
      ui::ClosePopup();
      return true;
    }
    if (key.code == ui::KEY_ESC) break;
    cutExtension(blockName);
  }
  ui::ClosePopup();
  key.code = ui::KEY_ESC;
  return false;
}

}  // namespace files
