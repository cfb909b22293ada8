// The contour clean-up passes. Each one reads the drawing record by record
// and writes the working file through the drawing stream, whose contour
// rules put a move and a zero-length cut in front of every contour.
//
// A pass never seeks back by a count of bytes. Records whose fate is not
// known yet are held before they are written (the record that ends a
// contour), and where records already written must be taken back the pass
// keeps the stream's mark from in front of them (drawing::WriteMark): the
// rewind then removes exactly those records and gives back the counts and
// the boxes they had added. Every pass starts the working header's boxes
// empty, so the boxes the drawing gets are those of the records it holds.
#include "edit/contour_cleanup.h"

#include <bit>
#include <string_view>

#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/conversion_dialogs.h"
#include "edit/edit_pass.h"
#include "edit/selection_region.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/plot.h"
#include "view/redraw.h"
#include "view/view_state.h"

namespace edit {
namespace {

using drawing::ArcTag;
using drawing::MovePen;
using drawing::Point;
using drawing::PointRecord;
using drawing::PointTag;

// A gap this short or shorter is no gap.
constexpr float kNoGap = 1e-5f;

// The colours records are drawn in while a pass copies them.
constexpr int kMoveColour = gfx::YELLOW;
constexpr int kLineColour = gfx::MAGENTA;
constexpr int kArcColour = gfx::BLUE;
// What collapse draws the contours it removes in: a palette entry it can
// make invisible (Delete) and the statistics window can show again.
constexpr int kCollapsedEntry = gfx::LIGHTMAGENTA;

constexpr std::string_view kBetweenPrompt = "Select a window/polygon or color to search in";

// The question's popup, the part of it that answers a click, and the
// column that parts Yes from No.
constexpr int kAskLeft = 101, kAskTop = 31, kAskRight = 197, kAskBottom = 61;
constexpr ui::ScreenRect kAskClickArea{101, 31, 173, 53};
constexpr int kAskYesBelowX = 138;
constexpr int kAskWidth = kAskRight - kAskLeft;
// The gap's dash pattern, and how many passes of the wait loop it stands
// before it moves on by one pixel.
constexpr uint16_t kDashStart = 0x18E3;
constexpr int kPassesPerStep = 100;
constexpr int kMarkHalf = 5;  // marks run 10 pixels, from x - 5 to x + 4

// One record as a pass holds it.
struct Record {
  uint8_t tag = 0;
  PointRecord point;
  drawing::ArcRecord arc;
  float radius = 0.0f;  // an arc's stored radius, which its plotting uses
};

// What every pass carries: the edit pass's streams, and the end point of
// the last record read, where the next record starts.
struct Pass {
  drawing::DrawingStream& input = editInput();
  drawing::DrawingStream& output = editOutput();
  Point position;
};

uint8_t colourOf(const Record& r) {
  return r.tag == ArcTag ? r.arc.pen : r.point.pen;
}

Point endOf(const Record& r) {
  return r.tag == ArcTag ? r.arc.end : Point{r.point.x, r.point.y};
}

// The shared record set to `r` and plotted from the current position.
void plot(const Record& r, int colour) {
  drawing::currentTag() = r.tag;
  if (r.tag == ArcTag) {
    drawing::currentArc() = r.arc;
    drawing::currentArcRadius() = r.radius;
  } else {
    drawing::currentPoint() = r.point;
  }
  gfx::setColour(colour);
  view::plotRecord();
}

int normalColour(const Record& r) {
  if (r.tag == ArcTag) return kArcColour;
  return r.point.pen == MovePen ? kMoveColour : kLineColour;
}

void write(Pass& p, const Record& r) {
  if (r.tag == ArcTag) {
    p.output.writeArc(r.arc);
  } else {
    p.output.writePoint(r.point);
  }
}

void writePoint(Pass& p, Point at, uint8_t pen) {
  p.output.writePoint({at.x, at.y, pen});
}

enum class Draw : uint8_t { No, Yes };

// The next point or arc record of the input (other tags are passed over),
// counted, and drawn in its colour when asked; false once the input has
// ended or the user pressed Esc. `start` becomes the point the record
// starts from.
bool readNext(Pass& p, Record& r, Point& start, Draw draw) {
  drawing::DrawingStream& input = p.input;
  while (true) {
    ++drawing::recordIndex();
    input.readRecord();
    if (input.status() != drawing::StreamStatus::Ok) return false;
    r.tag = drawing::currentTag();
    if (r.tag == PointTag) {
      r.point = drawing::currentPoint();
      start = p.position;
    } else if (r.tag == ArcTag) {
      r.arc = drawing::currentArc();
      r.radius = drawing::currentArcRadius();
      start = r.arc.start;
    } else {
      continue;
    }
    p.position = endOf(r);
    if (draw == Draw::Yes) {
      // The shared record is this one already.
      gfx::setColour(normalColour(r));
      view::plotRecord();
    }
    return true;
  }
}

// Where the contour that `first` begins starts in the working file: a point
// record written after a move becomes a move to its own point and a
// zero-length cut there; a cut that changes colour, and an arc, start
// where they start.
Point contourStart(const Pass& p, const Record& first, Point start) {
  if (first.tag == PointTag && p.output.lastPen() == MovePen) {
    return {first.point.x, first.point.y};
  }
  return start;
}

// The undo copy, the edit pass and the header's boxes started empty; false
// (nothing changed) when either could not be had.
bool startPass() {
  if (!app::BackupBeforeEdit()) return false;
  if (!beginEditPass()) {
    app::undoState() = app::UndoState::Nothing;
    return false;
  }
  drawing::recordIndex() = 0;
  drawing::DrawingHeader& header = drawing::header();
  header.drawnBox = drawing::EmptyBox1e35;
  header.fullBox = drawing::EmptyBox1e35;
  return true;
}

// The working file finished and the statistics asked; the pass accepted or
// thrown away as they answer, and the drawing drawn again unless the user
// wants the pass again.
ConversionAnswer endPass(StatisticsType type, float tolerance) {
  editOutput().finish();
  const ConversionAnswer answer = answerPassStatistics(type, tolerance);
  // An aborted pass has been redrawn already.
  if (answer != ConversionAnswer::Redo && answer != ConversionAnswer::Aborted) view::Redraw();
  return answer;
}

// The question asked from inside a pass, which keeps the pointer hidden:
// the question shows it and reads the mouse.
uint8_t askDuringPass(Point a, Point b) {
  ui::MouseShow();
  const uint8_t answer = askClose(a, b);
  ui::MouseHide();
  return answer;
}

// The line that closes a gap, drawn without moving the current position.
void drawGapLine(Point from, Point to, uint8_t pen) {
  const view::ScreenPoint a = view::toScreen(from.x, from.y);
  const view::ScreenPoint b = view::toScreen(to.x, to.y);
  gfx::setColour(view::penScreenColour(pen));
  gfx::line(a.x, a.y, b.x, b.y);
}

// --- close open contours ---

// The contour from S (its start) to L (the end of its last record) ended
// with a move: closed by a line back to S when the gap is small enough,
// and for gaps above the auto tolerance only when the user says so.
void maybeClose(Pass& p, Point s, Point l, uint8_t colour, float autoTolerance,
                float manualTolerance) {
  const float gap = drawing::distanceOf(s.x - l.x, s.y - l.y);
  if (!(gap > kNoGap)) return;
  bool close = false;
  if (gap <= autoTolerance) {
    view::markJaggie(s.x, s.y);
    view::markJaggie(l.x, l.y);
    close = true;
  } else if (gap <= manualTolerance) {
    close = askDuringPass(s, l) == 'Y';
  }
  if (!close) return;
  // The move that ended the contour is still held: the line back to S and
  // a move there go first, and the writer then drops the held move in
  // favour of the one it puts in front of the next contour.
  writePoint(p, s, colour);
  writePoint(p, s, MovePen);
  drawGapLine(s, l, colour);
}

void closeOpenPass(Pass& p, float autoTolerance, float manualTolerance) {
  Record r;
  Point start;
  bool more = readNext(p, r, start, Draw::Yes);
  while (more) {
    const uint8_t colour = colourOf(r);
    if (colour == MovePen) {
      write(p, r);
      more = readNext(p, r, start, Draw::Yes);
      continue;
    }
    const Point s = contourStart(p, r, start);
    write(p, r);
    Point l = endOf(r);
    while ((more = readNext(p, r, start, Draw::Yes)) && colourOf(r) == colour) {
      write(p, r);
      l = endOf(r);
    }
    // A contour that runs on in another colour is never closed; the record
    // that ended it is written in the next round.
    if (more && colourOf(r) == MovePen) maybeClose(p, s, l, colour, autoTolerance, manualTolerance);
  }
}

// --- close between contours ---

// Picks until the user has chosen something or pressed Esc: a zoom inside
// the pick redraws the drawing, so the prompt is written again.
void pickSearchRegion(SelectionRegion& region) {
  do {
    view::confinePointerToArea();
    drawRegionPrompt(kBetweenPrompt, gfx::WHITE);
    region.pickRegion();
  } while (ui::currentKey().code == 'Z');
}

struct BetweenState {
  Point end;                   // E: where the last contour's last cut ended
  uint8_t endColour = 0;       // and its colour
  drawing::WriteMark endMark;  // the working file just behind that cut
  bool afterContour = false;   // moves have followed a contour
  bool inContour = false;
  bool quit = false;  // Esc at a question: no more closing
};

// `first` begins the next contour, at N = `start`, after the moves that
// ended the last one: the gap from E to N bridged when both ends are in the
// region and the user says so. The moves written since E are taken back
// and a cut from E to N takes their place; `first` follows, unless it is
// the zero-length cut at N that the bridge replaces.
void maybeBridge(Pass& p, const SelectionRegion& region, BetweenState& pass, const Record& first,
                 Point n) {
  const uint8_t colour = colourOf(first);
  if (pass.quit || !region.containsPoint(pass.end.x, pass.end.y, pass.endColour) ||
      !region.containsPoint(n.x, n.y, colour)) {
    write(p, first);
    return;
  }
  const uint8_t answer = askDuringPass(pass.end, n);
  if (answer == ui::KEY_ESC) pass.quit = true;
  if (answer != 'Y') {
    write(p, first);
    return;
  }
  p.output.rewindTo(pass.endMark);
  writePoint(p, n, colour);
  const bool startCut = first.tag == PointTag && first.point.x == n.x && first.point.y == n.y;
  if (!startCut) write(p, first);
  drawGapLine(pass.end, n, colour);
}

void closeBetweenPass(Pass& p, const SelectionRegion& region) {
  BetweenState pass;
  Record r;
  Point start;
  while (readNext(p, r, start, Draw::Yes)) {
    const uint8_t colour = colourOf(r);
    if (colour == MovePen) {
      write(p, r);
      if (pass.inContour) pass.afterContour = true;
      pass.inContour = false;
      continue;
    }
    if (pass.afterContour && !pass.inContour) {
      maybeBridge(p, region, pass, r, start);
    } else {
      write(p, r);
    }
    pass.inContour = true;
    pass.afterContour = false;
    pass.end = endOf(r);
    pass.endColour = colour;
    pass.endMark = p.output.mark();
  }
}

// --- collapse small contours ---

void widenBy(drawing::ExtentsBox& box, const Record& r) {
  if (r.tag == ArcTag) {
    drawing::ExtentsBox full = drawing::EmptyBox1e35;
    drawing::ExtentsBox drawn = box;
    drawing::addArcToBoxes(full, drawn, r.arc);
    box = drawn;
  } else if (r.point.pen != MovePen) {
    drawing::widenBox(box, r.point.x, r.point.y);
  }
}

enum class Shown : uint8_t { Normal, Removed, Hidden };

// The records the working file holds from `from` to `to`, read back and
// drawn from the current position: in their normal colours, or all in
// colour 13 or black. The file is left at `to`.
void drawWritten(Pass& p, int64_t from, int64_t to, Shown shown) {
  drawing::DrawingStream& output = p.output;
  output.seek(from);
  Record r;
  while (output.position() < to && output.status() == drawing::StreamStatus::Ok) {
    r.tag = output.readStoredRecord(r.point, r.arc);
    if (r.tag == ArcTag) {
      r.radius = drawing::distanceOf(r.arc.end.x - r.arc.centre.x, r.arc.end.y - r.arc.centre.y);
    } else if (r.tag != PointTag) {
      break;
    }
    const int colour = shown == Shown::Normal    ? normalColour(r)
                       : shown == Shown::Removed ? kCollapsedEntry
                                                 : int{gfx::BLACK};
    plot(r, colour);
  }
  output.seek(to);
}

struct CollapseState {
  float tolerance = 0.0f;
  bool toPoint = true;
  // Set when a removed contour ran on into another colour: the next
  // contour then starts here with a move and a zero-length cut of its own.
  bool restart = false;
  Point restartAt;
};

// One contour, `r` its first record and `start` the point it starts from,
// up to the record that ends it, which is left in `r` and `start`
// unwritten; answers whether there is such a record.
bool collapseContour(Pass& p, CollapseState& pass, Record& r, Point& start) {
  drawing::DrawingStream& output = p.output;
  const uint8_t colour = colourOf(r);
  const drawing::WriteMark before = output.mark();
  Point from = contourStart(p, r, start);
  if (pass.restart) {
    from = pass.restartAt;
    writePoint(p, from, MovePen);
    writePoint(p, from, colour);
    pass.restart = false;
  }
  drawing::ExtentsBox box{from.x, from.y, from.x, from.y};
  write(p, r);
  widenBy(box, r);
  bool more = false;
  while ((more = readNext(p, r, start, Draw::No)) && colourOf(r) == colour) {
    write(p, r);
    widenBy(box, r);
  }
  const int64_t end = output.position();
  const bool small = box.maxX - box.minX < pass.tolerance && box.maxY - box.minY < pass.tolerance;
  if (!small) {
    drawWritten(p, before.position, end, Shown::Normal);
    return more;
  }
  drawWritten(p, before.position, end, pass.toPoint ? Shown::Hidden : Shown::Removed);
  output.rewindTo(before);
  if (pass.toPoint) {
    const Point c{(box.minX + box.maxX) / 2.0f, (box.minY + box.maxY) / 2.0f};
    writePoint(p, c, MovePen);
    writePoint(p, c, colour);
    writePoint(p, c, MovePen);
    const view::ScreenPoint at = view::toScreen(c.x, c.y);
    gfx::putPixel(at.x, at.y, kCollapsedEntry);
  }
  // A contour of another colour that went on from here has lost the
  // records it started after.
  if (more && colourOf(r) != MovePen) {
    pass.restart = true;
    pass.restartAt = start;
  }
  return more;
}

void collapsePass(Pass& p, CollapseState& pass) {
  Record r;
  Point start;
  bool more = readNext(p, r, start, Draw::No);
  while (more) {
    if (colourOf(r) == MovePen) {
      plot(r, kMoveColour);
      write(p, r);
      more = readNext(p, r, start, Draw::No);
    } else {
      more = collapseContour(p, pass, r, start);
    }
  }
}

}  // namespace

ConversionAnswer closeOpenContours(float autoTolerance, float manualTolerance) {
  ui::CloseAllPopups();
  ui::ClearScreen(ui::ClearDrawingArea);
  if (!startPass()) return ConversionAnswer::None;
  ui::MouseHide();
  Pass p;
  closeOpenPass(p, autoTolerance, manualTolerance);
  ui::MouseShow();
  return endPass(StatisticsType::Close, manualTolerance);
}

ConversionAnswer closeBetweenContours() {
  ConversionAnswer answer = ConversionAnswer::None;
  do {
    ui::CloseAllPopups();
    answer = ConversionAnswer::None;
    {
      SelectionRegion region;
      pickSearchRegion(region);
      if (ui::currentKey().code == ui::KEY_ESC) {
        drawRegionPrompt(kBetweenPrompt, gfx::BLACK);
        return ConversionAnswer::None;
      }
      if (!startPass()) {
        drawRegionPrompt(kBetweenPrompt, gfx::BLACK);
        return ConversionAnswer::None;
      }
      ui::MouseHide();
      Pass p;
      closeBetweenPass(p, region);
      ui::MouseShow();
    }  // the region's marks go with it
    answer = endPass(StatisticsType::Close, 0.0f);
    drawRegionPrompt(kBetweenPrompt, gfx::BLACK);
  } while (answer == ConversionAnswer::Redo);
  return answer;
}

ConversionAnswer collapseSmallContours(float tolerance, uint8_t type) {
  ui::CloseAllPopups();
  ui::ClearScreen(ui::ClearDrawingArea);
  if (!startPass()) return ConversionAnswer::None;
  const int shownEntry = gfx::paletteEntry(kCollapsedEntry);
  CollapseState pass;
  pass.tolerance = tolerance;
  pass.toPoint = type == 0;
  if (!pass.toPoint) gfx::setPalette(kCollapsedEntry, gfx::BLACK);
  ui::MouseHide();
  Pass p;
  collapsePass(p, pass);
  ui::MouseShow();
  const ConversionAnswer answer = endPass(StatisticsType::Collapse, tolerance);
  app::ReadHeader();
  gfx::setPalette(kCollapsedEntry, shownEntry);
  return answer;
}

void cleanMoveLines() {
  ui::CloseAllPopups();
  ui::ClearScreen(ui::ClearDrawingArea);
  if (startPass()) {
    ui::EscWatchStart();
    drawing::DrawingStream& input = editInput();
    drawing::DrawingStream& output = editOutput();
    while (true) {
      ++drawing::recordIndex();
      input.readRecord();
      if (input.status() != drawing::StreamStatus::Ok) break;
      output.writeRecord();
    }
    ui::EscWatchStop();
    output.finish();
    if (input.status() == drawing::StreamStatus::Aborted) {
      abandonEditPass(AfterAbandon::Keep);
    } else {
      acceptEditPass(ArcsConverted::No);
    }
  }
  view::Redraw();
  ui::currentKey().code = ui::KEY_ESC;
}

uint8_t askClose(Point a, Point b) {
  ui::OpenPopup(kAskLeft, kAskTop, kAskRight, kAskBottom);
  ui::MouseSetLimits(kAskLeft, kAskTop, kAskRight, kAskBottom);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  ui::CenterText(kAskWidth, 3, "Close?");
  ui::CenterText(kAskWidth, 13, " es   o");
  ui::CenterText(kAskWidth, 23, "ESC quits");
  gfx::setColour(gfx::YELLOW);
  ui::CenterText(kAskWidth, 13, "Y    N ");
  ui::CenterText(kAskWidth, 23, "ESC      ");
  ui::MouseShow();

  // The marks and the gap in exclusive-or over the drawing area: drawn
  // twice, they are gone.
  const gfx::ViewportSettings popupViewport = gfx::viewSettings();
  view::setAreaViewport();
  gfx::setWriteMode(gfx::WriteMode::Xor);
  const view::ScreenPoint pa = view::toScreen(a.x, a.y);
  const view::ScreenPoint pb = view::toScreen(b.x, b.y);
  auto marks = [&] {
    gfx::setColour(gfx::WHITE);
    gfx::line(pa.x - kMarkHalf, pa.y, pa.x + kMarkHalf - 1, pa.y);
    if (pb.x != pa.x || pb.y != pa.y) gfx::line(pb.x - kMarkHalf, pb.y, pb.x + kMarkHalf - 1, pb.y);
  };
  auto gap = [&](uint16_t pattern) {
    gfx::setColour(gfx::WHITE);
    gfx::setLineStyle(gfx::LineStyle::User, pattern, 1);
    gfx::line(pa.x, pa.y, pb.x, pb.y);
    gfx::setLineStyle(gfx::LineStyle::Solid, 0xFFFF, 1);
  };
  uint16_t pattern = kDashStart;
  marks();
  gap(pattern);

  ui::KeyRecord& key = ui::currentKey();
  uint8_t code = ui::KEY_NONE;
  do {
    int passes = 0;
    while (!ui::KeyWaiting() && !ui::MouseReleased(ui::releaseX(), ui::releaseY())) {
      ++passes;
      if (passes % kPassesPerStep == kPassesPerStep - 1) {
        gap(pattern);
        pattern = std::rotl(pattern, 1);
        gap(pattern);
      }
      input::waitForInput();
    }
    if (ui::KeyWaiting()) {
      ui::ReadCommandKey();
      // A window the key reader opened may have left another mode.
      view::setAreaViewport();
      gfx::setWriteMode(gfx::WriteMode::Xor);
      code = key.code;
    } else {
      const int x = ui::releaseX(), y = ui::releaseY();
      ui::releaseX() = -1;
      ui::releaseY() = -1;
      if (!kAskClickArea.contains(x, y)) {
        code = ui::KEY_ESC;
      } else {
        code = x < kAskYesBelowX ? 'Y' : 'N';
      }
      key.code = code;
    }
  } while (code != 'Y' && code != 'N' && code != ui::KEY_ESC);

  gap(pattern);
  marks();
  gfx::setWriteMode(gfx::WriteMode::Copy);
  gfx::setViewport(popupViewport.x1, popupViewport.y1, popupViewport.x2, popupViewport.y2,
                   popupViewport.clip);
  view::freePointer();
  ui::ClosePopup();
  key.code = code;
  return code;
}

}  // namespace edit
