// The selection split and the group transforms, checked on the files they
// leave: both working files of a contour cut by the window's border, Leave
// original, an arc only partly covered, the read transform of every group
// operation, Esc in the middle of the split, a region that selects nothing,
// Undo, and a replace that cannot be written. Every file read back must be
// whole, with the counts and the drawn box of its records in its header.
#include "edit/selection_split.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "edit/edit_session.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "support/file_size_limit.h"
#include "support/headless_session.h"
#include "support/record_tally.h"
#include "support/screen_pixels.h"
#include "support/screen_text.h"
#include "transform/mirror_rotate.h"
#include "ui/input.h"
#include "view/plot.h"

namespace {

using drawing::StoredRecord;
using edittest::Bytes;
using edittest::EditSession;

// One contour along y = 0 that leaves the band |y| <= 5 between x = 20 and
// x = 30: a window from x = 5 to 45 over the band cuts it into two pieces.
const std::string kInAndOut = edittest::kPlainHeader +
                              "recordCount: 10\n"
                              "colourUsed: 1 1 0 0 0 0 0 0 0\n"
                              "records:\n"
                              "P 0 0 0\n"
                              "P 0 0 1\n"
                              "P 10 0 1\n"
                              "P 20 0 1\n"
                              "P 20 20 1\n"
                              "P 30 20 1\n"
                              "P 30 0 1\n"
                              "P 40 0 1\n"
                              "P 50 0 1\n"
                              "P 0 0 0\n";

// A straight contour from (0, 0) to (30, 0).
const std::string kStraight = edittest::kPlainHeader +
                              "recordCount: 6\n"
                              "colourUsed: 1 1 0 0 0 0 0 0 0\n"
                              "records:\n"
                              "P 0 0 0\n"
                              "P 0 0 1\n"
                              "P 10 0 1\n"
                              "P 20 0 1\n"
                              "P 30 0 1\n"
                              "P 0 0 0\n";

// A contour with a half circle below y = 0 (down to y = -5) from (10, 0)
// to (20, 0).
const std::string kWithArc = edittest::kPlainHeader +
                             "recordCount: 6\n"
                             "colourUsed: 1 1 0 0 0 0 0 0 0\n"
                             "hasArcs: 1\n"
                             "records:\n"
                             "P 0 0 0\n"
                             "P 0 0 1\n"
                             "P 10 0 1\n"
                             "A 1 10 0 20 0 15 0 1\n"
                             "P 30 0 1\n"
                             "P 0 0 0\n";

// The group: a contour from (2, 1) to (6, 1), then a counter-clockwise half
// circle about (6, 2) up to (6, 3), which reaches x = 7: its extents are
// (2, 1)-(7, 3). Far from it a contour in colour 2 that stays.
const std::string kGroupAndRest = edittest::kPlainHeader +
                                  "recordCount: 8\n"
                                  "colourUsed: 1 1 1 0 0 0 0 0 0\n"
                                  "hasArcs: 1\n"
                                  "records:\n"
                                  "P 2 1 0\n"
                                  "P 2 1 1\n"
                                  "P 6 1 1\n"
                                  "A 1 6 1 6 3 6 2 1\n"
                                  "P 50 50 0\n"
                                  "P 50 50 2\n"
                                  "P 60 50 2\n"
                                  "P 0 0 0\n";

edit::SelectionRegion windowRegion(float xmin, float ymin, float xmax, float ymax) {
  edit::SelectionRegion region;
  region.kind = edit::SelectionKind::Window;
  region.window = {xmin, ymin, xmax, ymax};
  return region;
}

std::vector<StoredRecord> recordsOf(const Bytes& bytes) {
  if (bytes.size() < drawing::DrawingHeader::kSize) return {};
  return drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
}

std::string linesOf(const std::vector<StoredRecord>& records) {
  std::string text;
  for (const StoredRecord& r : records) text += drawing::recordText(r) + "\n";
  return text;
}

// A drawing file as a reader finds it: nothing but whole records behind the
// header, whose counts are those of the records, whose drawnBox is exactly
// the box of the drawn ones, and no pending scale or offset.
void expectWhole(const Bytes& bytes) {
  const std::optional<drawing::DrawingHeader> header = drawing::decodeHeader(bytes);
  ASSERT_TRUE(header.has_value());
  const testsupport::RecordTally tally = testsupport::tallyRecords(bytes);
  EXPECT_TRUE(tally.whole);
  EXPECT_EQ(header->pointCount, tally.points);
  EXPECT_EQ(header->arcCount, tally.arcs);
  EXPECT_EQ(header->recordCount, tally.points + tally.arcs);
  EXPECT_EQ(header->drawnBox, tally.drawnBox);
  EXPECT_EQ(header->scaleX, 1.0f);
  EXPECT_EQ(header->scaleY, 1.0f);
  EXPECT_EQ(header->offsetX, 0.0f);
  EXPECT_EQ(header->offsetY, 0.0f);
}

class SelectionSplitTest : public EditSession {
 protected:
  Bytes working(const char* name) const { return fileBytes(hostFile(name)); }

  // Runs `command` and answers the picture of the message it shows (empty
  // when it shows none), closing the message with Enter.
  static std::vector<uint8_t> answerMessage(const std::function<void()>& command) {
    std::vector<uint8_t> shown;
    headless::setOnScriptEnd([&] {
      if (!shown.empty()) throw testsupport::ScriptUsedUp{};
      shown = gfx::framebuffer().pixels;
      testsupport::queue("key Enter");
    });
    EXPECT_NO_THROW(command());
    headless::setOnScriptEnd([] { throw testsupport::ScriptUsedUp{}; });
    return shown;
  }
  // The three lines of the centred message, in white.
  static void expectMessage(const std::vector<uint8_t>& picture,
                            const std::vector<std::string_view>& lines) {
    ASSERT_FALSE(picture.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int x = 121 + (375 - 8 * static_cast<int>(lines[i].size())) / 2;
      const int y = 51 + 3 + 10 * static_cast<int>(i);
      EXPECT_TRUE(
          testsupport::textShownIn(picture, gfx::framebuffer().width, x, y, lines[i], gfx::WHITE))
          << lines[i];
    }
  }
};

// Each piece inside the window goes to SLCT0002.CWV as a move and a
// zero-length cut at its start, its cuts and a move at its end; in
// SLCT0001.CWV the path stops with a move at the piece's start and resumes
// with a move and a zero-length cut at its end. The split draws the pieces
// white, the rest in its colour, and changes nothing until the replace.
TEST_F(SelectionSplitTest, AContourCutByTheWindowBorderIsBrokenInBothFiles) {
  startWith(kInAndOut);
  const Bytes before = drawingBytes();
  const edit::SelectionRegion region = windowRegion(5, -5, 45, 5);
  ASSERT_TRUE(edit::splitBySelection(region, false));
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ENTER);
  EXPECT_EQ(drawnAt(15, 0), gfx::WHITE);
  EXPECT_EQ(drawnAt(35, 0), gfx::WHITE);
  EXPECT_EQ(drawnAt(25, 20), view::penScreenColour(1));
  EXPECT_EQ(drawnAt(47, 0), view::penScreenColour(1));
  const drawing::ExtentsBox selected{10, 0, 40, 0};
  EXPECT_EQ(edit::selectionExtents(), selected);
  edit::discardSplit();
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(drawing::header(), headerOnDisk());

  EXPECT_EQ(linesOf(recordsOf(working("SLCT0001.CWV"))),
            "P 0 0 0\n"
            "P 0 0 1\n"
            "P 10 0 1\n"
            "P 10 0 0\n"  // the first piece begins
            "P 20 0 0\n"  // and ends: the path resumes
            "P 20 0 1\n"
            "P 20 20 1\n"
            "P 30 20 1\n"
            "P 30 0 1\n"
            "P 30 0 0\n"  // the second piece begins
            "P 40 0 0\n"  // and ends
            "P 40 0 1\n"
            "P 50 0 1\n"
            "P 0 0 0\n"
            "P -0 -0 0\n");
  EXPECT_EQ(linesOf(recordsOf(working("SLCT0002.CWV"))),
            "P 10 0 0\n"
            "P 10 0 1\n"
            "P 20 0 1\n"
            "P 20 0 0\n"
            "P 30 0 0\n"
            "P 30 0 1\n"
            "P 40 0 1\n"
            "P 40 0 0\n"
            "P -0 -0 0\n");
  expectWhole(working("SLCT0001.CWV"));
  expectWhole(working("SLCT0002.CWV"));
  const std::optional<drawing::DrawingHeader> group =
      drawing::decodeHeader(working("SLCT0002.CWV"));
  ASSERT_TRUE(group.has_value());
  EXPECT_EQ(group->drawnBox, selected);
}

// With Leave original the drawing keeps every record it had, in order, and
// the moved copy of the selected piece follows.
TEST_F(SelectionSplitTest, LeaveOriginalKeepsTheGroupAndAddsItsCopy) {
  startWith(kStraight);
  const std::string original = recordLines();
  ASSERT_TRUE(edit::moveSelectionBy(windowRegion(5, -5, 25, 5), 0, 100, true));
  EXPECT_EQ(recordLines(), original +
                               "P -0 -0 0\n"
                               "P 10 100 0\n"
                               "P 10 100 1\n"
                               "P 20 100 1\n"
                               "P 20 100 0\n"
                               "P -0 -0 0\n");
  expectWhole(drawingBytes());
  EXPECT_EQ(drawing::header(), headerOnDisk());
  EXPECT_FALSE(app::drawingExported());
}

// An arc belongs to the group only when its ends and its samples every 45
// degrees are inside: one that dips below the window stays with the rest,
// whole, while the line after it is moved.
TEST_F(SelectionSplitTest, APartlyCoveredArcStaysWithTheRest) {
  struct Case {
    const char* name;
    float bottom;  // of the window
    bool arcInGroup;
  };
  const Case cases[] = {{"the window misses the arc's lowest part", -1, false},
                        {"the window covers the arc", -6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kWithArc);
    ASSERT_TRUE(edit::splitBySelection(windowRegion(5, c.bottom, 35, 1), false));
    edit::discardSplit();
    auto holdsArc = [](const std::vector<StoredRecord>& records) {
      for (const StoredRecord& r : records) {
        if (r.tag == drawing::ArcTag)
          return r.arc == drawing::ArcRecord{1, {10, 0}, {20, 0}, {15, 0}, 1};
      }
      return false;
    };
    EXPECT_EQ(holdsArc(recordsOf(working("SLCT0002.CWV"))), c.arcInGroup);
    EXPECT_EQ(holdsArc(recordsOf(working("SLCT0001.CWV"))), !c.arcInGroup);
    // The line from (20, 0) to (30, 0) is inside either way.
    EXPECT_NE(linesOf(recordsOf(working("SLCT0002.CWV"))).find("P 30 0 1\n"), std::string::npos);
    expectWhole(working("SLCT0001.CWV"));
    expectWhole(working("SLCT0002.CWV"));
    testsupport::stopHeadless();
  }
}

// Each group operation on the group of kGroupAndRest, extents (2, 1)-(7, 3):
// the rest stays as it was and the group follows it through the operation's
// transform; an arc turns over under one mirror only.
TEST_F(SelectionSplitTest, EachGroupOperationAppliesItsTransformToTheGroup) {
  using Map = drawing::Point (*)(drawing::Point);
  struct Case {
    const char* name;
    std::function<bool(const edit::SelectionRegion&)> run;
    Map expected;
    uint8_t counterClockwise;  // the arc's direction afterwards
  };
  const Case cases[] = {
      {"force to origin", [](auto& r) { return edit::moveSelectionToOrigin(r, false); },
       [](drawing::Point p) {
         return drawing::Point{p.x - 2, p.y - 1};
       },
       1},
      {"centre on origin", [](auto& r) { return edit::centreSelectionOnOrigin(r, false); },
       [](drawing::Point p) {
         return drawing::Point{p.x - 4.5f, p.y - 2};
       },
       1},
      {"absolute move, y left empty",
       [](auto& r) { return edit::moveSelectionTo(r, 10, -1e35f, false); },
       [](drawing::Point p) {
         return drawing::Point{p.x + 8, p.y - 1};
       },
       1},
      {"relative move, y left empty",
       [](auto& r) { return edit::moveSelectionBy(r, 1.5f, -1e36f, false); },
       [](drawing::Point p) {
         return drawing::Point{p.x + 1.5f, p.y};
       },
       1},
      {"scale about the lower left corner", [](auto& r) { return edit::scaleSelection(r, 2, 3); },
       [](drawing::Point p) {
         return drawing::Point{2 * p.x - 2, 3 * p.y - 2};
       },
       1},
      {"force the width", [](auto& r) { return edit::forceSelectionSize(r, 10, 0, false); },
       [](drawing::Point p) {
         return drawing::Point{2 * p.x - 2, p.y};
       },
       1},
      {"force the width in proportion",
       [](auto& r) { return edit::forceSelectionSize(r, 10, 0, true); },
       [](drawing::Point p) {
         return drawing::Point{2 * p.x - 2, 2 * p.y - 1};
       },
       1},
      {"force both sizes", [](auto& r) { return edit::forceSelectionSize(r, 10, 6, false); },
       [](drawing::Point p) {
         return drawing::Point{2 * p.x - 2, 3 * p.y - 2};
       },
       1},
      {"force both in proportion: the height decides",
       [](auto& r) { return edit::forceSelectionSize(r, 10, 6, true); },
       [](drawing::Point p) {
         return drawing::Point{3 * p.x - 4, 3 * p.y - 2};
       },
       1},
      {"mirror in x",
       [](auto& r) { return edit::mirrorRotateSelection(r, {.angle = 0, .mirrorX = true}); },
       [](drawing::Point p) {
         return drawing::Point{-p.x, p.y};
       },
       0},
      {"mirror in y",
       [](auto& r) { return edit::mirrorRotateSelection(r, {.angle = 0, .mirrorY = true}); },
       [](drawing::Point p) {
         return drawing::Point{p.x, -p.y};
       },
       0},
      {"mirror in both",
       [](auto& r) {
         return edit::mirrorRotateSelection(r, {.angle = 0, .mirrorX = true, .mirrorY = true});
       },
       [](drawing::Point p) {
         return drawing::Point{-p.x, -p.y};
       },
       1},
      {"a quarter turn counter-clockwise",
       [](auto& r) { return edit::mirrorRotateSelection(r, {.angle = 90}); },
       [](drawing::Point p) {
         return drawing::Point{-p.y, p.x};
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(kGroupAndRest);
    ASSERT_TRUE(c.run(windowRegion(1, 0, 8, 4)));
    const std::vector<StoredRecord> records = recordsOf(drawingBytes());
    auto point = [](drawing::Point p, uint8_t pen) {
      return StoredRecord{drawing::PointTag, {p.x, p.y, pen}, {}};
    };
    auto f = c.expected;
    const std::vector<StoredRecord> expected = {
        point({50, 50}, 0),
        point({50, 50}, 2),
        point({60, 50}, 2),
        point({0, 0}, 0),
        point({0, 0}, 0),
        point(f({2, 1}), 0),
        point(f({2, 1}), 1),
        point(f({6, 1}), 1),
        {drawing::ArcTag, {}, {c.counterClockwise, f({6, 1}), f({6, 3}), f({6, 2}), 1}},
        point(f({6, 3}), 0),
        point({0, 0}, 0),
    };
    ASSERT_EQ(records.size(), expected.size()) << linesOf(records);
    auto near = [](drawing::Point a, drawing::Point b) {
      return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(i);
      const StoredRecord& got = records[i];
      const StoredRecord& want = expected[i];
      ASSERT_EQ(got.tag, want.tag);
      if (got.tag == drawing::PointTag) {
        EXPECT_TRUE(near({got.point.x, got.point.y}, {want.point.x, want.point.y}))
            << drawing::recordText(got);
        EXPECT_EQ(got.point.pen, want.point.pen);
      } else {
        EXPECT_TRUE(near(got.arc.start, want.arc.start)) << drawing::recordText(got);
        EXPECT_TRUE(near(got.arc.end, want.arc.end)) << drawing::recordText(got);
        EXPECT_TRUE(near(got.arc.centre, want.arc.centre)) << drawing::recordText(got);
        EXPECT_EQ(got.arc.counterClockwise, want.arc.counterClockwise);
        EXPECT_EQ(got.arc.pen, want.arc.pen);
      }
    }
    expectWhole(drawingBytes());
    EXPECT_EQ(drawing::header(), headerOnDisk());
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
    testsupport::stopHeadless();
  }
}

// The split looks at the Esc watcher every 16 records: Esc at the 5th look
// of a split over some 200 records stops it, leaving the drawing as it was
// byte for byte and neither working file; later it is too late.
TEST_F(SelectionSplitTest, EscDuringTheSplitLeavesTheDrawingAsItWas) {
  struct Case {
    const char* name;
    int polls;
    bool stopped;
  };
  const Case cases[] = {{"Esc in the middle of the split", 5, true},
                        {"Esc after the split", 400, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(edittest::longContour(200));
    const Bytes before = drawingBytes();
    edit::SelectionRegion all;
    all.kind = edit::SelectionKind::All;
    input("polls " + std::to_string(c.polls) + "\nkey esc\n");
    EXPECT_EQ(edit::moveSelectionBy(all, 1, 1, false), !c.stopped);
    EXPECT_EQ(drawingBytes() == before, c.stopped);
    EXPECT_EQ(exists("SLCT0001.CWV"), !c.stopped);
    EXPECT_EQ(exists("SLCT0002.CWV"), !c.stopped);
    EXPECT_EQ(app::undoState(), c.stopped ? app::UndoState::Nothing : app::UndoState::FileBackup);
    if (c.stopped) {
      EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
    } else {
      expectWhole(drawingBytes());
    }
    EXPECT_EQ(drawing::header(), headerOnDisk());
    testsupport::stopHeadless();
  }
}

// A drawing with a pending scale is split in drawing units: the group
// moves by drawing units and the drawing is written multiplied out, with
// scale 1.
TEST_F(SelectionSplitTest, APendingScaleIsMultipliedOut) {
  startWith(edittest::kPlainHeader + "scaleX: 2\nscaleY: 2\n" +
            kStraight.substr(edittest::kPlainHeader.size()));
  edit::SelectionRegion all;
  all.kind = edit::SelectionKind::All;
  ASSERT_TRUE(edit::moveSelectionBy(all, 1, 0, false));
  EXPECT_EQ(recordLines(),
            "P -0 -0 0\n"
            "P 1 0 0\n"
            "P 1 0 1\n"
            "P 21 0 1\n"
            "P 41 0 1\n"
            "P 61 0 1\n"
            "P 1 0 0\n"
            "P -0 -0 0\n");
  expectWhole(drawingBytes());
  EXPECT_EQ(drawing::header(), headerOnDisk());
}

// A region of kind None selects nothing: the group file holds only its
// closing move and the drawing comes back with the records it had, in the
// stream's shape.
TEST_F(SelectionSplitTest, ARegionOfKindNoneLeavesTheDrawingsRecords) {
  startWith(kGroupAndRest);
  const edit::SelectionRegion none;
  ASSERT_TRUE(edit::moveSelectionBy(none, 5, 5, false));
  // Written again through the stream: the cut after the move to (50, 50)
  // starts with a move to itself, and the split's closing move stands at
  // the end, with no second one.
  EXPECT_EQ(recordLines(),
            "P 2 1 0\n"
            "P 2 1 1\n"
            "P 6 1 1\n"
            "A 1 6 1 6 3 6 2 1\n"
            "P 50 50 0\n"
            "P 50 50 0\n"
            "P 50 50 2\n"
            "P 60 50 2\n"
            "P 0 0 0\n"
            "P -0 -0 0\n");
  EXPECT_EQ(linesOf(recordsOf(working("SLCT0002.CWV"))), "P -0 -0 0\n");
  expectWhole(working("SLCT0002.CWV"));
  expectWhole(drawingBytes());
  EXPECT_EQ(drawing::header(), headerOnDisk());
}

// A mirror/rotate without a mirror or a turn does nothing, with or without
// Leave original: no copy over the group, and the last edit can still be
// undone.
TEST_F(SelectionSplitTest, AMirrorRotateThatChangesNothingLeavesTheDrawing) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "leave original" : "without the original");
    startWith(kGroupAndRest);
    const Bytes before = drawingBytes();
    app::undoState() = app::UndoState::HeaderMoved;
    EXPECT_FALSE(
        edit::mirrorRotateSelection(windowRegion(1, 0, 8, 4), {.angle = 0, .keepOriginal = keep}));
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_FALSE(exists("SLCT0001.CWV"));
    EXPECT_EQ(app::undoState(), app::UndoState::HeaderMoved);
    testsupport::stopHeadless();
  }
}

// Undo after a group transform puts the drawing back byte for byte.
TEST_F(SelectionSplitTest, UndoAfterAGroupTransformRestoresTheDrawing) {
  startWith(kGroupAndRest);
  const Bytes before = drawingBytes();
  ASSERT_TRUE(edit::mirrorRotateSelection(windowRegion(1, 0, 8, 4),
                                          {.angle = 30, .mirrorX = true, .keepOriginal = true}));
  ASSERT_NE(drawingBytes(), before);
  app::Undo();
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(drawing::header(), headerOnDisk());
}

// Without room on the disk the drawing stays whole, header and records, and
// a message says what failed: when the undo copy cannot be made nothing is
// split, and when the grown working file cannot be written it does not
// replace the drawing.
TEST_F(SelectionSplitTest, AReplaceThatCannotBeWrittenKeepsTheOldDrawing) {
  enum class Full : uint8_t { FromTheStart, AfterTheSplit };
  struct Case {
    const char* name;
    Full full;
    std::vector<std::string_view> message;
  };
  const Case cases[] = {
      {"no room for the undo copy",
       Full::FromTheStart,
       {"The undo copy could not be made:", "write fault (the disk may be full).",
        "The drawing stays as it is."}},
      {"no room for the copy appended to the working file",
       Full::AfterTheSplit,
       {"The drawing could not be replaced:", "write fault (the disk may be full).",
        "The drawing stays as it is."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(edittest::longContour(20000));
    const Bytes before = drawingBytes();
    edit::SelectionRegion all;
    all.kind = edit::SelectionKind::All;
    std::vector<uint8_t> shown;
    {
      // The drawing is some 200000 bytes; with Leave original the working
      // file grows to twice that.
      std::optional<testsupport::FileSizeLimit> limit;
      if (c.full == Full::FromTheStart) {
        limit.emplace(100000);
        shown = answerMessage([&] { EXPECT_FALSE(edit::splitBySelection(all, true)); });
        EXPECT_FALSE(exists("SLCT0001.CWV"));
      } else {
        ASSERT_TRUE(edit::splitBySelection(all, true));
        limit.emplace(300000);
        edit::setSelectionReadTransform(1, 1, 5, 0);
        shown = answerMessage([&] { EXPECT_NE(edit::appendTransformedSelection(), dos::kOk); });
      }
    }
    expectMessage(shown, c.message);
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_EQ(drawing::header(), headerOnDisk());
    EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
    testsupport::stopHeadless();
  }
}

}  // namespace
