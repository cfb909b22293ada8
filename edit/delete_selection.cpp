// Delete: the region picked, the undo copy taken, and one pass that leaves
// out every record inside the region. A deleted record is erased from the
// screen and becomes a move, so that the records after it still start from
// the right point; a cut that resumes after a deleted run starts with a
// move and a zero-length cut in its own colour there.
#include "edit/delete_selection.h"

#include <string_view>

#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/edit_pass.h"
#include "edit/selection_region.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/view_state.h"

namespace edit {
namespace {

constexpr std::string_view kPrompt = "Select a window/polygon or color to delete";

constexpr int kLastColour = drawing::ColourCount - 1;

// Picks until the user has chosen something or pressed Esc: a zoom or
// unzoom inside the pick redraws the drawing, so the prompt is written again
// and the pick starts over in the new view.
void pickForDelete(SelectionRegion& region) {
  do {
    view::confinePointerToArea();
    drawRegionPrompt(kPrompt, gfx::WHITE);
    region.pickRegion();
  } while (ui::currentKey().code == 'Z');
}

// What the pass carries from one record to the next.
struct DeleteState {
  // The previous record's end point, with its colour as written (0 once it
  // was deleted).
  drawing::PointRecord previous{0.0f, 0.0f, drawing::MovePen};
  uint8_t previousColour = 0;  // the previous record's colour as read
  uint8_t colour = 0;          // this record's colour
  bool inDeletedRun = false;
};

// A line is inside when both its ends are. Its start carries the line's own
// colour when it follows a move (a contour's zero-length first cut), the
// previous record's colour otherwise.
bool selected(const SelectionRegion& region, const DeleteState& pass) {
  if (drawing::currentTag() == drawing::ArcTag) return region.containsArc(drawing::currentArc());
  const uint8_t startColour =
      pass.previousColour == drawing::MovePen && pass.colour > drawing::MovePen
          ? pass.colour
          : pass.previousColour;
  const drawing::PointRecord start{pass.previous.x, pass.previous.y, startColour};
  return region.containsLine(start, drawing::currentPoint());
}

// The record drawn again in black from the previous point, with its
// endpoint mark blanked as well.
void eraseFromScreen() {
  gfx::setColour(gfx::BLACK);
  view::plotRecord();
  if (!settings::working().showEndpoints) return;
  const int x = gfx::getX(), y = gfx::getY();
  gfx::putPixel(x - 1, y, gfx::BLACK);
  gfx::putPixel(x + 1, y, gfx::BLACK);
  gfx::putPixel(x, y - 1, gfx::BLACK);
  gfx::putPixel(x, y + 1, gfx::BLACK);
}

// Where the record just read ends.
drawing::PointRecord endOfRecord() {
  if (drawing::currentTag() == drawing::ArcTag) {
    const drawing::ArcRecord& arc = drawing::currentArc();
    return {arc.end.x, arc.end.y, arc.pen};
  }
  return drawing::currentPoint();
}

void deleteRecord(DeleteState& pass, drawing::DrawingStream& output) {
  drawing::PointRecord& previous = pass.previous;
  const view::ScreenPoint at = view::toScreen(previous.x, previous.y);
  gfx::moveTo(at.x, at.y);
  if (previous.pen != drawing::MovePen) {
    // The cut ends at the previous point.
    output.writePoint({previous.x, previous.y, drawing::MovePen});
    previous.pen = drawing::MovePen;
  }
  eraseFromScreen();
  drawing::PointRecord move = endOfRecord();
  move.pen = drawing::MovePen;
  // Only the first record of a deleted run is written, and as a move after
  // a move the stream leaves even that one out.
  if (!pass.inDeletedRun) output.writePoint(move);
  pass.inDeletedRun = true;
  previous = move;
}

void keepRecord(DeleteState& pass, drawing::DrawingStream& output) {
  if (pass.inDeletedRun) {
    // The cut resumes where the deleted run ended, in this record's colour.
    const drawing::PointRecord& at = pass.previous;
    output.writePoint({at.x, at.y, drawing::MovePen});
    output.writePoint({at.x, at.y, pass.colour});
  }
  output.writeRecord();
  pass.inDeletedRun = false;
  pass.previous = endOfRecord();
}

// Every record of the drawing through the region, until the input ends or
// the user presses Esc. Answers whether the pass ran to its end.
bool deletePass(const SelectionRegion& region) {
  drawing::DrawingStream& input = editInput();
  drawing::DrawingStream& output = editOutput();
  DeleteState pass;
  ui::MouseHide();
  while (drawing::readNextRecord(input)) {
    const uint8_t tag = drawing::currentTag();
    pass.previousColour = pass.colour;
    pass.colour =
        tag == drawing::PointTag ? drawing::currentPoint().pen : drawing::currentArc().pen;
    if (selected(region, pass)) {
      deleteRecord(pass, output);
    } else {
      keepRecord(pass, output);
    }
  }
  ui::MouseShow();
  return input.status() != drawing::StreamStatus::Aborted;
}

// Colours deleted whole are no longer in use. Set in the header the new
// drawing is written with.
void updateColoursInUse(const SelectionRegion& region) {
  auto& used = drawing::header().colourUsed;
  if (region.kind == SelectionKind::All) {
    for (int colour = 1; colour <= kLastColour; ++colour) used[static_cast<size_t>(colour)] = 0;
  } else if (region.kind == SelectionKind::Colour) {
    used[region.colour] = 0;
  }
}

void deleteInRegion(const SelectionRegion& region) {
  // Without the undo copy the drawing is not touched.
  if (!app::BackupBeforeEdit()) return;
  if (!beginEditPass()) {
    // Neither file was touched.
    app::undoState() = app::UndoState::Nothing;
    return;
  }
  ui::EscWatchStart();
  drawing::recordIndex() = 0;
  drawing::DrawingHeader& header = drawing::header();
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;

  const bool complete = deletePass(region);
  ui::EscWatchStop();
  editOutput().finish();

  if (!complete) {
    abandonEditPass(AfterAbandon::Keep);
    app::undoState() = app::UndoState::Nothing;
    return;
  }
  updateColoursInUse(region);
  if (acceptEditPass(ArcsConverted::No) == dos::kOk) ui::ClearScreen(ui::DrawFrame);
}

void wholeScreenViewport() {
  gfx::setViewport(0, 0, gfx::maxX(), gfx::maxY(), true);
}

}  // namespace

void deleteSelection() {
  ui::CloseAllPopups();
  bool cancelled = false;
  {
    SelectionRegion region;
    pickForDelete(region);
    cancelled = ui::currentKey().code == ui::KEY_ESC;
    if (!cancelled) {
      deleteInRegion(region);
      ui::currentKey().code = ui::KEY_ENTER;
    }
  }  // the region's marks go with it
  if (!cancelled) ui::ShowEntityCount(drawing::header().recordCount);
  wholeScreenViewport();
  drawRegionPrompt(kPrompt, gfx::BLACK);
}

}  // namespace edit
