// Reassign colors: the region picked, the new colour asked for in a popup
// with a swatch for each colour, the undo copy taken, and one pass from the
// drawing into the working file that recolours what lies in the region. A
// zero-length cut in the new colour marks each place where the colour of a
// contour changes, so that the cutter changes depth there.
#include "edit/reassign_colours.h"

#include <array>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/edit_pass.h"
#include "edit/selection_region.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "ui/value_forms.h"
#include "view/plot.h"
#include "view/view_state.h"

namespace edit {
namespace {

constexpr std::string_view kPrompt = "Select a window/polygon or color to reassign";

constexpr int kFirstColour = 1;
constexpr int kLastColour = drawing::ColourCount - 1;

// The colour popup (screen pixels), its lines (popup pixels) and the
// field of the new colour (screen pixels).
constexpr int kPopupLeft = 121;
constexpr int kPopupTop = 37;
constexpr int kPopupRight = 305;
constexpr int kPopupBottom = 149;
constexpr int kPopupWidth = kPopupRight - kPopupLeft;
constexpr int kTitleX = 3;
constexpr int kTitleY = 3;
constexpr int kSeparatorY = 13;
constexpr int kPressLineY = 23;
constexpr int kDigitX = 4;
constexpr int kSwatchLeft = 12;
constexpr int kSwatchRight = 20;
constexpr int kFieldLeft = 273;
constexpr int kFieldRight = 289;
constexpr int kFieldY = 42;
constexpr std::string_view kColourDigits = "12345678";

// Colour i's line in the popup: its digit and swatch from this y down.
int colourLineY(int colour) {
  return 10 * colour + 23;
}
// The screen rows a click picks colour i in.
int colourRowTop(int colour) {
  return 10 * colour + 60;
}
int colourRowBottom(int colour) {
  return 10 * colour + 68;
}

void drawColourPopup() {
  ui::OpenPopup(kPopupLeft, kPopupTop, kPopupRight, kPopupBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kTitleX, kTitleY, "Reassign to color: ");
  ui::DrawSeparator(kSeparatorY);
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kPopupWidth, kPressLineY, "Press ENTER to accept");
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kPopupWidth, kPressLineY, "      ENTER          ");
  for (int colour = kFirstColour; colour <= kLastColour; ++colour) {
    const int y = colourLineY(colour);
    gfx::setColour(gfx::YELLOW);
    gfx::outTextXY(kDigitX, y, std::string(1, static_cast<char>('0' + colour)));
    gfx::setFillStyle(gfx::FillStyle::Solid, view::penScreenColour(static_cast<uint8_t>(colour)));
    gfx::bar(kSwatchLeft, y, kSwatchRight, y + 8);
  }
  ui::MouseShow();
}

// The colour whose row the click that ended the field lies on; 0 for none.
int clickedColour() {
  for (int colour = kFirstColour; colour <= kLastColour; ++colour) {
    if (ui::ClickIn(kPopupLeft, colourRowTop(colour), kPopupRight, colourRowBottom(colour),
                    ui::KEY_NONE)) {
      return colour;
    }
  }
  return 0;
}

// The new colour, typed into the field or clicked in the list; 0 after Esc.
int askNewColour() {
  drawColourPopup();
  int16_t chosen = 0;
  bool escaped = false;
  while (true) {
    ui::EditNumberAt(kColourDigits, chosen, kFieldLeft, kFieldY, kFieldRight);
    const ui::KeyRecord key = ui::currentKey();
    if (key.code == ui::KEY_ESC) {
      escaped = true;
      break;
    }
    if (key.code == ui::KEY_ENTER && key.scan == static_cast<uint8_t>(ui::ClickScan::Scan250)) {
      chosen = static_cast<int16_t>(clickedColour());
    }
    if (chosen >= kFirstColour && chosen <= kLastColour) break;
  }
  ui::ClosePopup();
  return escaped ? 0 : chosen;
}

// What the pass carries from one record to the next.
struct RecolourState {
  // The previous record's end point with its colour as read.
  drawing::PointRecord previous{0.0f, 0.0f, drawing::MovePen};
  uint8_t lastWritten = 0;  // the colour last written
};

// The record drawn from the previous point in its new colour.
void drawRecoloured() {
  const uint8_t pen = drawing::currentTag() == drawing::ArcTag ? drawing::currentArc().pen
                                                               : drawing::currentPoint().pen;
  gfx::setColour(view::penScreenColour(pen));
  view::plotRecord();
}

// A zero-length cut at the previous point: the colour changes there.
void writeMarker(const RecolourState& pass, uint8_t colour, drawing::DrawingStream& output) {
  output.writePoint({pass.previous.x, pass.previous.y, colour});
}

void recolourLine(const SelectionRegion& region, uint8_t newColour, RecolourState& pass,
                  drawing::DrawingStream& output) {
  drawing::PointRecord& line = drawing::currentPoint();
  const uint8_t colour = line.pen;
  const bool inside =
      region.containsLine(pass.previous, line) ||
      (pass.lastWritten == drawing::MovePen && region.containsPoint(line.x, line.y, colour));
  if (inside) {
    if (pass.lastWritten > drawing::MovePen && pass.lastWritten != newColour) {
      writeMarker(pass, newColour, output);
    }
    pass.previous = line;
    line.pen = newColour;
    output.writePoint(line);
    pass.lastWritten = newColour;
    drawRecoloured();
    return;
  }
  if (pass.lastWritten != colour) writeMarker(pass, colour, output);
  output.writePoint(line);
  pass.previous = line;
  pass.lastWritten = colour;
}

void recolourArc(const SelectionRegion& region, uint8_t newColour, RecolourState& pass,
                 drawing::DrawingStream& output) {
  drawing::ArcRecord& arc = drawing::currentArc();
  const uint8_t colour = arc.pen;
  if (region.containsArc(arc)) {
    if (pass.lastWritten > drawing::MovePen && pass.lastWritten != newColour) {
      writeMarker(pass, newColour, output);
    }
    pass.previous = {arc.end.x, arc.end.y, colour};
    arc.pen = newColour;
    output.writeArc(arc);
    pass.lastWritten = newColour;
    drawRecoloured();
    return;
  }
  if (pass.lastWritten != colour) writeMarker(pass, colour, output);
  output.writeArc(arc);
  pass.previous = {arc.end.x, arc.end.y, colour};
  pass.lastWritten = colour;
}

// Every record of the drawing through the region, until the input ends or
// Esc is seen at a progress check. Answers whether the pass ran to its end.
bool recolourPass(const SelectionRegion& region, uint8_t newColour) {
  drawing::DrawingStream& input = editInput();
  drawing::DrawingStream& output = editOutput();
  RecolourState pass;
  ui::MouseHide();
  while (true) {
    ++drawing::recordIndex();
    input.readRecord();
    if (input.status() != drawing::StreamStatus::Ok) break;
    const uint8_t tag = drawing::currentTag();
    if (tag == drawing::PointTag && drawing::currentPoint().pen == drawing::MovePen) {
      output.writeRecord();
      pass.previous = drawing::currentPoint();
      pass.lastWritten = drawing::MovePen;
    } else if (tag == drawing::PointTag) {
      recolourLine(region, newColour, pass, output);
    } else if (tag == drawing::ArcTag) {
      recolourArc(region, newColour, pass, output);
    }
    const view::ScreenPoint at = view::toScreen(pass.previous.x, pass.previous.y);
    gfx::moveTo(at.x, at.y);
  }
  ui::MouseShow();
  return input.status() != drawing::StreamStatus::Aborted;
}

// The working file's header is the drawing file's own, byte for byte.
bool copyHeaderAcross() {
  std::array<uint8_t, drawing::DrawingHeader::kSize> bytes{};
  editInput().read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  editOutput().write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return editInput().status() == drawing::StreamStatus::Ok;
}

// The new counts and colours in use go into the header that the working
// file takes the drawing's place with (see edit::replaceDrawingByWorkingFile).
// The new colour is in use now; a colour recoloured whole is not.
int replaceDrawing(const SelectionRegion& region, uint8_t newColour) {
  drawing::DrawingStream& output = editOutput();
  output.finish();
  drawing::DrawingHeader& header = drawing::header();
  header.arcCount = output.arcsWritten();
  header.pointCount = output.pointsWritten();
  header.recordCount = header.arcCount + header.pointCount;
  header.scaleX = 1.0f;
  header.scaleY = 1.0f;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  auto& used = header.colourUsed;
  if (region.kind == SelectionKind::All) {
    for (int colour = kFirstColour; colour <= kLastColour; ++colour) {
      used[static_cast<size_t>(colour)] = 0;
    }
  } else if (region.kind == SelectionKind::Colour) {
    used[region.colour] = 0;
  }
  used[newColour] = 1;
  return replaceDrawingByWorkingFile();
}

void recolourInRegion(const SelectionRegion& region, uint8_t newColour) {
  // Without the undo copy the drawing is not touched.
  if (!app::BackupBeforeEdit()) return;
  const drawing::StreamBufferPair buffers = drawing::recolourBufferBytes(memory::maxAvail());
  if (!openEditStreams(buffers.inputBytes, buffers.outputBytes)) {
    app::undoState() = app::UndoState::Nothing;
    return;
  }
  if (!copyHeaderAcross()) {
    // Too short for a drawing: nothing to recolour.
    abandonEditPass(AfterAbandon::Keep);
    app::undoState() = app::UndoState::Nothing;
    return;
  }
  drawing::recordIndex() = 0;
  drawing::progressTick() = 0;
  drawing::DrawingHeader& header = drawing::header();
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;
  view::setAreaViewport();
  const view::ScreenPoint origin = view::toScreen(0.0, 0.0);
  gfx::moveTo(origin.x, origin.y);

  if (!recolourPass(region, newColour)) {
    abandonEditPass(AfterAbandon::Keep);
    app::undoState() = app::UndoState::Nothing;
    return;
  }
  if (replaceDrawing(region, newColour) == dos::kOk) {
    app::drawingExported() = false;
    ui::ClearScreen(ui::DrawFrame);
    ui::ShowEntityCount(header.recordCount);
  }
}

}  // namespace

void reassignColours() {
  ui::ClosePopup();
  {
    SelectionRegion region;
    drawRegionPrompt(kPrompt, gfx::WHITE);
    region.pickRegion();
    if (ui::currentKey().code != ui::KEY_ESC) {
      const int newColour = askNewColour();
      if (newColour != 0) recolourInRegion(region, static_cast<uint8_t>(newColour));
    }
  }  // the region's marks go with it
  drawRegionPrompt(kPrompt, gfx::BLACK);
  ui::currentKey().code = ui::KEY_ENTER;
}

}  // namespace edit
