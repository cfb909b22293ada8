// Mirror/Rotate on real drawing files: the point and arc transforms, the
// pass with and without Leave original, a stored scale multiplied out,
// Undo bringing each drawing back, a pass refused for disk space, stopped
// with Esc or meeting a full disk leaving the old drawing, and the dialog's
// screen, keys and mouse rows.
#include "transform/mirror_rotate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/drawing_text.h"
#include "drawing/format.h"
#include "edit/edit_session.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "support/file_size_limit.h"
#include "support/headless_session.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

using drawing::StoredRecord;
using Records = std::vector<StoredRecord>;
using transform::MirrorRotateParams;

StoredRecord P(float x, float y, uint8_t pen) {
  return {drawing::PointTag, {x, y, pen}, {}};
}
StoredRecord A(uint8_t ccw, drawing::Point start, drawing::Point end, drawing::Point centre,
               uint8_t pen) {
  return {drawing::ArcTag, {}, {ccw, start, end, centre, pen}};
}

// A contour with a cut, a quarter arc about the origin and a cut in another
// colour; the last move is read as a move to the origin.
const Records kDrawing = {P(2, 3, 0),  P(2, 3, 1), P(1, 0, 1), A(1, {1, 0}, {0, 1}, {0, 0}, 1),
                          P(4, -1, 2), P(7, 7, 0)};

// One contour of `cuts` cuts in colour 1 along a zig-zag, opened by its
// move and zero-length cut, and the last move: `cuts` + 3 records.
Records zigZag(int cuts) {
  Records records = {P(0, 0, 0), P(0, 0, 1)};
  for (int i = 1; i <= cuts; ++i)
    records.push_back(P(static_cast<float>(i), i % 2 ? 10.0f : 0.0f, 1));
  records.push_back(P(0, 0, 0));
  return records;
}

// The text of a drawing file with `records` under a plain header and the
// header lines `extra` (a scale, an offset).
std::string textOf(const Records& records, const std::string& extra = "") {
  std::string text = extra;
  if (extra.find("offsetX") == std::string::npos) text += "offsetX: 0\n";
  if (extra.find("offsetY") == std::string::npos) text += "offsetY: 0\n";
  text += "recordCount: " + std::to_string(records.size()) + "\nrecords:\n";
  for (const StoredRecord& r : records) text += drawing::recordText(r) + "\n";
  return text;
}

// The records as a reader sees them: in drawing units, the last one ending
// at the origin.
Records inDrawingUnits(Records records, const drawing::CoordinateMapping& mapping) {
  for (StoredRecord& r : records) {
    r.point = drawing::toDrawingUnits(mapping, r.point);
    r.arc = drawing::toDrawingUnits(mapping, r.arc);
  }
  if (!records.empty() && records.back().tag == drawing::PointTag) {
    records.back().point.x = 0;
    records.back().point.y = 0;
  }
  return records;
}

bool near(drawing::Point a, drawing::Point b) {
  return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f;
}

std::string describe(const StoredRecord& r) {
  return drawing::recordText(r);
}

// Record for record: tags, pens and directions equal, coordinates within
// 1e-5.
void expectNear(const Records& actual, const Records& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const StoredRecord& a = actual[i];
    const StoredRecord& e = expected[i];
    SCOPED_TRACE("record " + std::to_string(i + 1) + ": " + describe(a) + " against " +
                 describe(e));
    ASSERT_EQ(a.tag, e.tag);
    if (a.tag == drawing::PointTag) {
      EXPECT_EQ(a.point.pen, e.point.pen);
      EXPECT_TRUE(near({a.point.x, a.point.y}, {e.point.x, e.point.y}));
    } else {
      EXPECT_EQ(a.arc.pen, e.arc.pen);
      EXPECT_EQ(a.arc.counterClockwise, e.arc.counterClockwise);
      EXPECT_TRUE(near(a.arc.start, e.arc.start));
      EXPECT_TRUE(near(a.arc.end, e.arc.end));
      EXPECT_TRUE(near(a.arc.centre, e.arc.centre));
    }
  }
}

// The drawn box of `records`, by the drawing file's rules.
drawing::ExtentsBox drawnBoxOf(const Records& records) {
  drawing::ExtentsBox full = drawing::EmptyBox1e38;
  drawing::ExtentsBox drawn = drawing::EmptyBox1e38;
  for (const StoredRecord& r : records) {
    if (r.tag == drawing::PointTag) {
      drawing::addPointToBoxes(full, drawn, r.point.x, r.point.y, r.point.pen);
    } else {
      drawing::addArcToBoxes(full, drawn, r.arc);
    }
  }
  return drawn;
}

bool boxNear(const drawing::ExtentsBox& a, const drawing::ExtentsBox& b) {
  return std::fabs(a.minX - b.minX) <= 1e-4f && std::fabs(a.minY - b.minY) <= 1e-4f &&
         std::fabs(a.maxX - b.maxX) <= 1e-4f && std::fabs(a.maxY - b.maxY) <= 1e-4f;
}

// The dialog's keys for `p`, Enter last.
std::string dialogKeys(const MirrorRotateParams& p) {
  std::ostringstream script;
  if (p.angle != 0.0f) script << "key r\ntype " << p.angle << "\nkey enter\n";
  if (p.mirrorX) script << "key h\n";
  if (p.mirrorY) script << "key v\n";
  if (p.keepOriginal) script << "key l\n";
  script << "key enter\n";
  return script.str();
}

class MirrorRotateTest : public edittest::EditSession {
 protected:
  // The records of the drawing file, and a check that they are whole: as
  // many as the header counts, points and arcs as it says.
  Records recordsOnDisk() const {
    const edittest::Bytes bytes = drawingBytes();
    EXPECT_GE(bytes.size(), drawing::DrawingHeader::kSize);
    if (bytes.size() < drawing::DrawingHeader::kSize) return {};
    const Records records = drawing::decodeRecords(
        std::span<const uint8_t>(bytes).subspan(drawing::DrawingHeader::kSize));
    const drawing::DrawingHeader header = headerOnDisk();
    const auto arcs = std::count_if(records.begin(), records.end(),
                                    [](const StoredRecord& r) { return r.tag == drawing::ArcTag; });
    EXPECT_EQ(static_cast<int32_t>(records.size()), header.recordCount);
    EXPECT_EQ(header.arcCount, arcs);
    EXPECT_EQ(header.pointCount + header.arcCount, header.recordCount);
    return records;
  }
  // The names in the drawing's folder, sorted.
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The dialog run with `script`, which is to end it.
  static void runDialog(const std::string& script) {
    input(script);
    EXPECT_NO_THROW(transform::MirrorRotateDialog());
  }
  // The headers point and arc counts as the drawing's text gives none.
  void startWithCounted(const Records& records, const std::string& extra = "") {
    int points = 0;
    for (const StoredRecord& r : records) points += r.tag == drawing::PointTag ? 1 : 0;
    startWith(textOf(records, extra + "pointCount: " + std::to_string(points) +
                                  "\narcCount: " + std::to_string(records.size() - points) + "\n"));
  }
};

// The transform of each case on the little drawing, read back whole: the
// turn is counter-clockwise, one mirror turns the arcs over, two keep them.
TEST_F(MirrorRotateTest, EachTransformGivesItsRecords) {
  struct Case {
    const char* name;
    MirrorRotateParams params;
    Records expected;
  };
  const Case cases[] = {
      {"a turn by 90",
       {.angle = 90},
       {P(-3, 2, 0), P(-3, 2, 1), P(0, 1, 1), A(1, {0, 1}, {-1, 0}, {0, 0}, 1), P(1, 4, 2),
        P(0, 0, 0)}},
      {"the horizontal mirror",
       {.mirrorX = true},
       {P(-2, 3, 0), P(-2, 3, 1), P(-1, 0, 1), A(0, {-1, 0}, {0, 1}, {0, 0}, 1), P(-4, -1, 2),
        P(0, 0, 0)}},
      {"the vertical mirror",
       {.mirrorY = true},
       {P(2, -3, 0), P(2, -3, 1), P(1, 0, 1), A(0, {1, 0}, {0, -1}, {0, 0}, 1), P(4, 1, 2),
        P(0, 0, 0)}},
      {"both mirrors",
       {.mirrorX = true, .mirrorY = true},
       {P(-2, -3, 0), P(-2, -3, 1), P(-1, 0, 1), A(1, {-1, 0}, {0, -1}, {0, 0}, 1), P(-4, 1, 2),
        P(0, 0, 0)}},
      {"a turn by 180",
       {.angle = 180},
       {P(-2, -3, 0), P(-2, -3, 1), P(-1, 0, 1), A(1, {-1, 0}, {0, -1}, {0, 0}, 1), P(-4, 1, 2),
        P(0, 0, 0)}},
      {"the horizontal mirror, then a turn by 90",
       {.angle = 90, .mirrorX = true},
       {P(-3, -2, 0), P(-3, -2, 1), P(0, -1, 1), A(0, {0, -1}, {-1, 0}, {0, 0}, 1), P(1, -4, 2),
        P(0, 0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWithCounted(kDrawing);
    app::drawingExported() = true;
    EXPECT_TRUE(transform::MirrorRotate(c.params));
    expectNear(recordsOnDisk(), c.expected);
    const drawing::DrawingHeader header = headerOnDisk();
    EXPECT_EQ(header, drawing::header());
    EXPECT_TRUE(boxNear(header.drawnBox, drawnBoxOf(c.expected)));
    EXPECT_FALSE(app::drawingExported());
    testsupport::stopHeadless();
  }
}

// A stored scale and offset are multiplied out into the records, and the
// header says scale 1 and offset 0.
TEST_F(MirrorRotateTest, AStoredScaleIsWrittenMultipliedOut) {
  startWithCounted({P(1, 0, 0), P(1, 0, 1), P(1, 2, 1), P(5, 5, 0)},
                   "scaleX: 2\nscaleY: 2\n"
                   "offsetX: 1\n");
  ASSERT_TRUE(transform::MirrorRotate({.angle = 90}));
  // (1, 0) stands for (3, 0), (1, 2) for (3, 4).
  expectNear(recordsOnDisk(), {P(0, 3, 0), P(0, 3, 1), P(-4, 3, 1), P(0, 0, 0)});
  const drawing::DrawingHeader header = headerOnDisk();
  EXPECT_EQ(header.scaleX, 1.0f);
  EXPECT_EQ(header.scaleY, 1.0f);
  EXPECT_EQ(header.offsetX, 0.0f);
  EXPECT_EQ(header.offsetY, 0.0f);
}

// With Leave original, 50 records become 100: the first 50 as they were (in
// drawing units), the next 50 transformed, the boxes around both.
TEST_F(MirrorRotateTest, LeaveOriginalKeepsTheRecordsAndAddsTheTransformed) {
  startWithCounted(zigZag(47));
  const drawing::DrawingHeader before = headerOnDisk();
  const edittest::Bytes bytes = drawingBytes();
  const Records original =
      inDrawingUnits(drawing::decodeRecords(
                         std::span<const uint8_t>(bytes).subspan(drawing::DrawingHeader::kSize)),
                     drawing::mappingOf(before));
  ASSERT_EQ(original.size(), 50u);
  ASSERT_TRUE(transform::MirrorRotate({.angle = 90, .keepOriginal = true}));
  const Records result = recordsOnDisk();
  ASSERT_EQ(result.size(), 100u);
  Records turned = original;
  for (StoredRecord& r : turned) r.point = {-r.point.y, r.point.x, r.point.pen};
  Records expected = original;
  expected.insert(expected.end(), turned.begin(), turned.end());
  expectNear(result, expected);
  const drawing::DrawingHeader header = headerOnDisk();
  EXPECT_EQ(header.recordCount, 2 * before.recordCount);
  EXPECT_TRUE(boxNear(header.drawnBox, drawnBoxOf(expected)));
  EXPECT_LE(header.fullBox.minX, header.drawnBox.minX);
  EXPECT_GE(header.fullBox.maxY, header.drawnBox.maxY);
}

// An angle of 0 without a mirror does nothing, Leave original or not: the
// drawing, the undo state and the screen stay.
TEST_F(MirrorRotateTest, NoAngleAndNoMirrorDoNothing) {
  startWithCounted(kDrawing);
  const edittest::Bytes before = drawingBytes();
  runDialog("key l\nkey enter\n");
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
  EXPECT_EQ(ui::currentKey().code, 0);
  EXPECT_FALSE(transform::MirrorRotate({.keepOriginal = true}));
  EXPECT_EQ(drawingBytes(), before);
}

// Through the dialog and then Undo, every case gives the drawing back:
// records within 1e-5 of what they stood for, counts and boxes as before.
TEST_F(MirrorRotateTest, UndoBringsEveryDrawingBack) {
  struct Case {
    const char* name;
    MirrorRotateParams params;
    std::string extraHeader;
  };
  const Case cases[] = {
      {"a turn by 90", {.angle = 90}, ""},
      {"the horizontal mirror", {.mirrorX = true}, ""},
      {"both mirrors", {.mirrorX = true, .mirrorY = true}, ""},
      {"the horizontal mirror and a turn by 30", {.angle = 30, .mirrorX = true}, ""},
      {"the vertical mirror and a turn by -45", {.angle = -45, .mirrorY = true}, ""},
      {"a mirror and a turn on a scaled drawing",
       {.angle = 30, .mirrorX = true},
       "scaleX: 2\nscaleY: 0.5\noffsetX: 1\n"},
      {"a mirror and a turn with Leave original",
       {.angle = 30, .mirrorX = true, .keepOriginal = true},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWithCounted(kDrawing, c.extraHeader);
    const drawing::DrawingHeader before = headerOnDisk();
    const Records original = inDrawingUnits(kDrawing, drawing::mappingOf(before));
    runDialog(dialogKeys(c.params));
    EXPECT_EQ(app::undoState(), app::UndoState::MirrorRotate);
    EXPECT_EQ(ui::currentKey().code, 0);
    EXPECT_NE(recordsOnDisk().size(), 0u);
    app::drawingExported() = true;
    app::Undo();
    EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
    EXPECT_FALSE(app::drawingExported());
    expectNear(recordsOnDisk(), original);
    const drawing::DrawingHeader header = headerOnDisk();
    EXPECT_EQ(header, drawing::header());
    EXPECT_EQ(header.recordCount, before.recordCount);
    EXPECT_EQ(header.scaleX, 1.0f);
    EXPECT_EQ(header.offsetX, 0.0f);
    EXPECT_TRUE(boxNear(header.drawnBox, drawing::drawnBoxInDrawingUnits(before)));
    testsupport::stopHeadless();
  }
}

// Without room for the new files nothing is done, and nothing is recorded
// for Undo: the undo that follows does not touch the drawing.
TEST_F(MirrorRotateTest, APassRefusedForSpaceLeavesNothingToUndo) {
  struct Case {
    const char* name;
    MirrorRotateParams params;
    int64_t freeBytes;  // on T:, as a share of the drawing's size in 1/10
  };
  const Case cases[] = {
      {"a turn, room for less than one copy", {.angle = 30}, 9},
      {"Leave original, room for one copy", {.angle = 30, .keepOriginal = true}, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWithCounted(kDrawing);
    const edittest::Bytes before = drawingBytes();
    const drawing::DrawingHeader header = drawing::header();
    dos::setDiskFreeOverride('T', static_cast<int64_t>(before.size()) * c.freeBytes / 10);
    // The key closes the disk-space message.
    runDialog(dialogKeys(c.params) + "key x\n");
    dos::setDiskFreeOverride('T', -2);
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(drawing::header(), header);
    EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
    const std::size_t eventsBefore = headless::events().size();
    app::Undo();
    const std::vector<std::string> events(headless::events().begin() + eventsBefore,
                                          headless::events().end());
    EXPECT_EQ(events, (std::vector<std::string>{"tone 440 12", "tone 440 12"}));
    EXPECT_EQ(drawingBytes(), before);
    testsupport::stopHeadless();
  }
}

// A pass stopped with Esc, or one whose new drawing does not fit on the
// disk, leaves the old drawing byte for byte, no file of its own behind and
// the undo data as they were.
TEST_F(MirrorRotateTest, AStoppedOrFailingPassKeepsTheOldDrawing) {
  enum class Stop : uint8_t { Esc, FullDisk };
  struct Case {
    const char* name;
    bool keepOriginal;
    Stop stop;
  };
  const Case cases[] = {{"Esc", false, Stop::Esc},
                        {"Esc with Leave original", true, Stop::Esc},
                        {"a full disk", false, Stop::FullDisk},
                        {"a full disk with Leave original", true, Stop::FullDisk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWithCounted(zigZag(20000));
    const edittest::Bytes before = drawingBytes();
    const std::vector<std::string> namesBefore = folderNames();
    app::savedHeader().recordCount = 77;
    app::undoState() = app::UndoState::HeaderScaled;
    const MirrorRotateParams params{.angle = 30, .keepOriginal = c.keepOriginal};
    if (c.stop == Stop::Esc) {
      runDialog(dialogKeys(params) + "polls 40\nkey esc\n");
    } else {
      // No file grows past a size below the new drawing's.
      const auto limit = static_cast<rlim_t>(before.size() * (c.keepOriginal ? 3 : 1) / 2 - 1000);
      std::optional<testsupport::FileSizeLimit> full;
      full.emplace(limit);
      input(dialogKeys(params) + "key x\n");
      EXPECT_NO_THROW(transform::MirrorRotateDialog());
    }
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(drawing::header(), headerOnDisk());
    EXPECT_EQ(folderNames(), namesBefore);
    EXPECT_EQ(app::undoState(), app::UndoState::HeaderScaled);
    EXPECT_EQ(app::savedHeader().recordCount, 77);
    testsupport::stopHeadless();
  }
}

// The undo of a kept original cuts the drawing back through a new file: the
// header and the first half, nothing else.
TEST_F(MirrorRotateTest, UndoOfLeaveOriginalGivesTheFirstHalfBack) {
  startWithCounted(kDrawing);
  runDialog(dialogKeys({.angle = 90, .keepOriginal = true}));
  ASSERT_EQ(app::undoState(), app::UndoState::MirrorRotate);
  const edittest::Bytes doubled = drawingBytes();
  const std::vector<std::string> namesBefore = folderNames();
  app::Undo();
  const edittest::Bytes cut = drawingBytes();
  ASSERT_EQ(cut.size(), static_cast<std::size_t>(app::undoLength()));
  EXPECT_TRUE(std::equal(cut.begin() + drawing::DrawingHeader::kSize, cut.end(),
                         doubled.begin() + drawing::DrawingHeader::kSize));
  EXPECT_EQ(folderNames(), namesBefore);
}

// --- The dialog ---

constexpr int kLeft = 125, kTop = 157;

bool shownAt(int x, int y, std::string_view text, int colour) {
  return testsupport::textShown(kLeft + x, kTop + y, text, colour);
}
bool crossAt(int y) {
  return shownAt(163, y, "X", gfx::YELLOW);
}

// The popup as it opens: the rows with their hot letters, the angle at
// 0.00, the boxes empty, the separators and the Enter line.
TEST_F(MirrorRotateTest, TheDialogShowsItsRows) {
  startWithCounted(kDrawing);
  input("");
  EXPECT_THROW(transform::MirrorRotateDialog(), testsupport::ScriptUsedUp);
  EXPECT_TRUE(shownAt(3, 3, "R", gfx::YELLOW));
  EXPECT_TRUE(shownAt(11, 3, "otation angle    :", gfx::WHITE));
  EXPECT_TRUE(shownAt(163, 3, "0.00", gfx::WHITE));
  EXPECT_TRUE(shownAt(3, 24, "V", gfx::YELLOW));
  EXPECT_TRUE(shownAt(11, 24, "ertical mirror", gfx::WHITE));
  EXPECT_TRUE(shownAt(3, 35, "H", gfx::YELLOW));
  EXPECT_TRUE(shownAt(11, 35, "orizontal mirror", gfx::WHITE));
  EXPECT_TRUE(shownAt(3, 56, "L", gfx::YELLOW));
  EXPECT_TRUE(shownAt(11, 56, "eave original", gfx::WHITE));
  EXPECT_TRUE(shownAt(21, 75, "Press", gfx::WHITE));
  EXPECT_TRUE(shownAt(69, 75, "ENTER", gfx::YELLOW));
  for (const int y : {24, 35, 56}) {
    EXPECT_FALSE(crossAt(y));
    EXPECT_EQ(testsupport::pixel(kLeft + 161, kTop + y - 2), gfx::LIGHTGRAY);
    EXPECT_EQ(testsupport::pixel(kLeft + 171, kTop + y + 8), gfx::LIGHTGRAY);
  }
  for (const int y : {13, 44, 65}) {
    EXPECT_EQ(testsupport::pixel(kLeft + 100, kTop + y + 4), gfx::LIGHTGRAY);
  }
  ui::CloseAllPopups();
}

// Keys and releases on the rows toggle the boxes (a second time clears
// them), the angle is written back with two decimals, 0 when it is no
// number.
TEST_F(MirrorRotateTest, KeysAndRowsToggleAndTheAngleIsWrittenBack) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<int> crosses;  // the rows checked
    std::string angle;
  };
  const Case cases[] = {
      {"V", "key v\n", {24}, "0.00"},
      {"H and L", "key h\nkey l\n", {35, 56}, "0.00"},
      {"H twice", "key h\nkey h\n", {}, "0.00"},
      {"the vertical row clicked", "click 200 183\n", {24}, "0.00"},
      {"the horizontal row clicked", "click 200 195\n", {35}, "0.00"},
      {"the Leave row clicked", "click 200 215\n", {56}, "0.00"},
      {"inside the popup on no row", "click 200 173\n", {}, "0.00"},
      {"an angle", "key r\ntype 12.5\nkey enter\n", {}, "12.50"},
      {"an angle by its row", "click 200 160\ntype -7\nkey enter\n", {}, "-7.00"},
      {"no number", "key r\ntype 1-2\nkey enter\n", {}, "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWithCounted(kDrawing);
    input(c.script);
    EXPECT_THROW(transform::MirrorRotateDialog(), testsupport::ScriptUsedUp);
    for (const int y : {24, 35, 56}) {
      const bool checked = std::find(c.crosses.begin(), c.crosses.end(), y) != c.crosses.end();
      EXPECT_EQ(crossAt(y), checked) << "row " << y;
    }
    EXPECT_TRUE(shownAt(163, 3, c.angle, gfx::WHITE));
    ui::CloseAllPopups();
    testsupport::stopHeadless();
  }
}

// Esc, and a release outside the popup, close it with no change: the
// screen as it was, the drawing and the undo state untouched. A release on
// the Enter row accepts.
TEST_F(MirrorRotateTest, EscAndReleasesOutsideCloseTheDialog) {
  struct Case {
    const char* name;
    std::string script;
    bool transformed;
  };
  const Case cases[] = {{"Esc", "key h\nkey esc\n", false},
                        {"a release outside", "key h\nclick 400 400\n", false},
                        {"a release on the Enter row", "key h\nclick 200 235\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWithCounted(kDrawing);
    const edittest::Bytes before = drawingBytes();
    const std::vector<uint8_t> screen = gfx::framebuffer().pixels;
    runDialog(c.script);
    EXPECT_EQ(drawingBytes() != before, c.transformed);
    EXPECT_EQ(app::undoState(),
              c.transformed ? app::UndoState::MirrorRotate : app::UndoState::Nothing);
    if (!c.transformed) {
      EXPECT_EQ(gfx::framebuffer().pixels, screen);
      EXPECT_EQ(ui::popupDepth(), 0);
    }
    testsupport::stopHeadless();
  }
}

}  // namespace
