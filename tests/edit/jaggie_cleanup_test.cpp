// The jaggie clean-up of drawings that hold arcs: the length of an arc and
// the distance from a line by a table; the pass over drawings made for each
// rule of a chain (straight chains, short arcs taken in, colour changes,
// single short segments, moves, chains longer than the run buffer, curved
// chains refitted, a chain open at the end), each result read back and held
// against its header; a drawing without jaggies copied as it is; Esc.
#include "edit/jaggie_cleanup.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/working_files.h"
#include "drawing/drawing_text.h"
#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/arc_conversion.h"
#include "edit/arc_fit.h"
#include "edit/edit_session.h"
#include "platform/png.h"
#include "support/screen_shot.h"
#include "support/screen_text.h"
#include "support/stored_arc.h"
#include "ui/input.h"
#include "view/redraw.h"

namespace {

using drawing::ArcRecord;
using drawing::Point;
using drawing::StoredRecord;
using edit::pointOf;
using edittest::Bytes;

constexpr double kPi = std::numbers::pi;

// --- The geometry ---

TEST(JaggieGeometryTest, ArcLengthGoesTheArcsOwnWay) {
  struct Case {
    const char* name;
    ArcRecord arc;
    float radius;
    double expected;
  };
  const Case cases[] = {
      {"a quarter counter-clockwise", {1, {1, 0}, {0, 1}, {0, 0}, 1}, 1.0f, kPi / 2},
      {"the same ends clockwise: three quarters",
       {0, {1, 0}, {0, 1}, {0, 0}, 1},
       1.0f,
       3 * kPi / 2},
      {"a quarter clockwise", {0, {0, 1}, {1, 0}, {0, 0}, 1}, 1.0f, kPi / 2},
      {"counter-clockwise across 0 degrees",
       {1, {2, -2}, {2, 2}, {0, 0}, 1},
       2.8284271f,
       2.8284271 * kPi / 2},
      {"clockwise across 0 degrees",
       {0, {2, 2}, {2, -2}, {0, 0}, 1},
       2.8284271f,
       2.8284271 * kPi / 2},
      {"start and end the same: a whole circle", {1, {5, 3}, {5, 3}, {3, 3}, 1}, 2.0f, 4 * kPi},
      {"clockwise whole circle", {0, {5, 3}, {5, 3}, {3, 3}, 1}, 2.0f, 4 * kPi},
      // The radius is the one given (the stored one), not the distance of
      // the mapped points from the centre.
      {"the given radius", {1, {1, 0}, {-1, 0}, {0, 0}, 1}, 3.0f, 3 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(edit::arcLength(c.arc, c.radius), c.expected, 1e-5 * c.expected);
  }
}

TEST(JaggieGeometryTest, DistanceFromTheLineThroughTwoPoints) {
  struct Case {
    const char* name;
    Point q, a, b;
    double expected;
  };
  const Case cases[] = {
      {"a horizontal line", {1, 3}, {0, 0}, {4, 0}, 3},
      {"below it", {1, -2}, {4, 0}, {0, 0}, 2},
      {"a vertical line", {5, 1}, {2, 0}, {2, 5}, 3},
      {"a vertical line, from the left", {-1, 7}, {2, 5}, {2, 0}, 3},
      {"a diagonal", {0, 2}, {0, 0}, {1, 1}, std::sqrt(2.0)},
      {"beyond the ends: the line goes on", {10, 10}, {0, 0}, {1, 1}, 0},
      {"a slope of a half", {0, 5}, {0, 0}, {2, 1}, 5 * 2 / std::sqrt(5.0)},
      {"both ends the same point: across in x", {4, 9}, {1, 1}, {1, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(edit::pointToLineDistance(c.q, c.a, c.b), c.expected, 1e-6);
  }
}

// --- The pass ---

// The distance of p from the segment a-b.
double segmentDistance(Point a, Point b, const drawing::PointRecord& p) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  const double along =
      lengthSquared > 0
          ? ((p.x - static_cast<double>(a.x)) * dx + (p.y - static_cast<double>(a.y)) * dy) /
                lengthSquared
          : 0.0;
  const double t = std::clamp(along, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The settings the fixtures are drawn for: segments under half a unit are
// jaggies, and a chain is straight within a hundredth.
constexpr float kJaggieLength = 0.5f;
constexpr float kJaggieTolerance = 0.01f;

// A drawing that holds arcs, with `records` (a drawing's record lines) and
// their count; the boxes are made from them.
std::string drawingWith(const std::string& records) {
  int count = 0;
  std::istringstream lines(records);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && (line[0] == 'P' || line[0] == 'A')) ++count;
  }
  return edittest::kPlainHeader +
         "hasArcs: 1\narcTolerance: 0.25\nrecordCount: " + std::to_string(count) +
         "\ncolourUsed: 1 1 1 1 0 0 0 0 0\nrecords:\n" + records;
}

class JaggieCleanupTest : public edittest::EditSession {
 protected:
  void SetUp() override { startWith(drawingWith("P 0 0 0\nP -0 -0 0\n")); }

  // The drawing made from `records` and shown, as after loading it.
  void load(const std::string& records) {
    writeDrawing(drawingWith(records));
    ASSERT_EQ(app::ReadHeader(), dos::kOk);
    ui::ClearScreen(ui::ClearDrawingArea);
    view::Redraw();
    edit::ConversionSettings& settings = edit::conversionSettings();
    settings.jaggieLength = kJaggieLength;
    settings.jaggieTolerance = kJaggieTolerance;
  }

  // The Arcs command, its settings accepted and then `answer` given.
  static void cleanUp(const std::string& answer) {
    input("key enter\n" + answer);
    edit::convertArcs();
  }

  // The drawing file read back through the stream: every byte after the
  // header in whole records, and the header's counts and drawn box those of
  // the records; the header as the program holds it.
  void expectWellFormed() const {
    const Bytes bytes = drawingBytes();
    ASSERT_GE(bytes.size(), drawing::DrawingHeader::kSize);
    const drawing::DrawingHeader onDisk = headerOnDisk();
    EXPECT_EQ(onDisk, drawing::header());
    const std::vector<StoredRecord> records =
        drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
    std::size_t recordBytes = 0;
    int32_t points = 0, arcs = 0;
    drawing::ExtentsBox full = drawing::EmptyBox1e35, drawn = drawing::EmptyBox1e35;
    for (const StoredRecord& r : records) {
      recordBytes += 1 + drawing::bodySize(r.tag);
      if (r.tag == drawing::ArcTag) {
        ++arcs;
        drawing::addArcToBoxes(full, drawn, r.arc);
      } else {
        ++points;
        drawing::addPointToBoxes(full, drawn, r.point.x, r.point.y, r.point.pen);
      }
    }
    EXPECT_EQ(bytes.size(), drawing::DrawingHeader::kSize + recordBytes);
    EXPECT_EQ(onDisk.pointCount, points);
    EXPECT_EQ(onDisk.arcCount, arcs);
    EXPECT_EQ(onDisk.recordCount, points + arcs);
    EXPECT_EQ(onDisk.drawnBox, drawn);
    drawing::DrawingHeader rebuilt = onDisk;
    drawing::rebuildFullBox(rebuilt);
    EXPECT_EQ(onDisk.fullBox, rebuilt.fullBox);

    // The stream reads as many records as the header counts, to the end.
    drawing::DrawingStream stream;
    ASSERT_EQ(stream.open(drawingPath(), drawing::DrawingStream::Mode::Read, 4096),
              drawing::StreamStatus::Ok);
    stream.seek(drawing::RecordsStart);
    do {
      stream.readRecord();
    } while (stream.status() == drawing::StreamStatus::Ok);
    EXPECT_EQ(stream.status(), drawing::StreamStatus::ReadFailed);
    EXPECT_EQ(stream.recordsRead(), onDisk.recordCount);
    stream.close();
  }
};

// An arc from (1.2, 0) to (1.4, 0) about (1.3, -0.5), about 0.2 long.
const std::string kShortArc = "A 0 1.2 0 1.4 0 1.3 -0.5 2\n";

TEST_F(JaggieCleanupTest, ChainsAreReplacedInTheOutput) {
  struct Case {
    const char* name;
    std::string records;
    std::string expected;
  };
  const Case cases[] = {
      {"two short segments in line within the tolerance become one line",
       "P 0 0 0\nP 0 0 1\nP 1 0 1\nP 1.3 0.005 1\nP 1.6 0 1\nP 3 0 1\nP 0 0 0\nP -0 -0 0\n",
       "P 0 0 0\nP 0 0 1\nP 1 0 1\nP 1.60000002 0 1\nP 3 0 1\nP 0 0 0\nP -0 -0 0\n"},
      {"a short arc between two short lines of its colour vanishes into the line",
       "P 0 0 0\nP 0 0 2\nP 1 0 2\nP 1.2 0 2\n" + kShortArc +
           "P 1.6 0 2\nP 3 0 2\nP 0 0 0\nP -0 -0 0\n",
       "P 0 0 0\nP 0 0 2\nP 1 0 2\nP 1.60000002 0 2\nP 3 0 2\nP 0 0 0\nP -0 -0 0\n"},
      {"a short arc after a line of another colour stays an arc",
       "P 0 0 0\nP 0 0 1\nP 1.2 0 1\n" + kShortArc + "P 3 0 2\nP 0 0 0\nP -0 -0 0\n",
       "P 0 0 0\nP 0 0 1\nP 1.20000005 0 1\n" +
           std::string("A 0 1.20000005 0 1.39999998 0 1.29999995 -0.5 2\n") +
           "P 3 0 2\nP 0 0 0\nP -0 -0 0\n"},
      {"a chain ends at a change of colour, and the next begins there",
       "P 0 0 0\nP 0 0 1\nP 1 0 1\nP 1.3 0 1\nP 1.6 0 1\nP 1.6 0 3\nP 1.9 0 3\nP 2.2 0 3\n"
       "P 4 0 3\nP 0 0 0\nP -0 -0 0\n",
       "P 0 0 0\nP 0 0 1\nP 1 0 1\nP 1.60000002 0 1\nP 1.60000002 0 3\nP 2.20000005 0 3\n"
       "P 4 0 3\nP 0 0 0\nP -0 -0 0\n"},
      {"a single short segment stays, and the chain after it starts afresh",
       "P 0 0 0\nP 0 0 1\nP 1 0 1\nP 1.3 0 1\nP 3 1 1\nP 3.3 1 1\nP 3.6 1 1\nP 5 1 1\n"
       "P 0 0 0\nP -0 -0 0\n",
       "P 0 0 0\nP 0 0 1\nP 1 0 1\nP 1.29999995 0 1\nP 3 1 1\nP 3.5999999 1 1\nP 5 1 1\n"
       "P 0 0 0\nP -0 -0 0\n"},
      {"short moves are no chain: the writer keeps the moves as it always does",
       "P 0 0 0\nP 0 0 1\nP 2 0 1\nP 2 0 0\nP 2.1 0 0\nP 2.2 0 0\nP 2.2 0 0\nP 2.2 0 1\n"
       "P 4 0 1\nP 0 0 0\nP -0 -0 0\n",
       "P 0 0 0\nP 0 0 1\nP 2 0 1\nP 2 0 0\nP 2.20000005 0 0\nP 2.20000005 0 1\nP 4 0 1\n"
       "P 0 0 0\nP -0 -0 0\n"},
      {"a chain still open where the drawing ends stays as it was written",
       "P 0 0 0\nP 0 0 1\nP 1 0 1\nP 1.3 0 1\nP 1.6 0 1\n",
       "P 0 0 0\nP 0 0 1\nP 1 0 1\nP 1.29999995 0 1\nP 1.60000002 0 1\nP -0 -0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.records);
    cleanUp("key y\n");
    EXPECT_EQ(ui::currentKey().code, 'Y');
    EXPECT_EQ(recordLines(), c.expected);
    expectWellFormed();
    // The header still says the drawing has arcs, with its own tolerance.
    EXPECT_EQ(headerOnDisk().hasArcs, 1);
    EXPECT_EQ(headerOnDisk().arcTolerance, 0.25f);
    EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
  }
}

// Points along a circle about (0, 0) of radius 1, every 5 degrees: short
// segments, far from straight.
TEST_F(JaggieCleanupTest, ACurvedChainIsRefittedWithAnArc) {
  std::string records = "P 0 0 0\nP -1 0 0\nP -1 0 1\nP 1 0 1\n";
  for (int degrees = 5; degrees <= 90; degrees += 5) {
    const double a = degrees * kPi / 180.0;
    records += "P " + drawing::singleText(static_cast<float>(std::cos(a))) + " " +
               drawing::singleText(static_cast<float>(std::sin(a))) + " 1\n";
  }
  records += "P 0 3 1\nP 0 0 0\nP -0 -0 0\n";
  load(records);
  cleanUp("key y\n");
  expectWellFormed();
  const Bytes bytes = drawingBytes();
  const std::vector<StoredRecord> out =
      drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
  // The move and the cut of length zero that open the contour, the long
  // line, the arc for the whole chain, the line after it, the moves.
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[2].point, (drawing::PointRecord{1, 0, 1}));
  ASSERT_EQ(out[3].tag, drawing::ArcTag);
  const ArcRecord& arc = out[3].arc;
  EXPECT_EQ(arc.counterClockwise, 1);
  EXPECT_EQ(arc.start, (Point{1, 0}));
  EXPECT_EQ(arc.end.x, static_cast<float>(std::cos(kPi / 2)));
  EXPECT_EQ(arc.end.y, 1.0f);
  EXPECT_NEAR(arc.centre.x, 0.0, kJaggieTolerance);
  EXPECT_NEAR(arc.centre.y, 0.0, kJaggieTolerance);
  EXPECT_EQ(arc.pen, 1);
  EXPECT_EQ(out[4].point, (drawing::PointRecord{0, 3, 1}));
}

// A chain on a circle of radius 10 000 whose fit over the whole chain holds
// within the tolerance as the fit works it out, but not once its centre and
// radius are what the file stores: the refit shortens it or keeps lines, and
// every point of the chain lies within the tolerance of what is written.
// (The jaggie length is raised so that segments this long are jaggies.)
TEST_F(JaggieCleanupTest, ARefittedArcHoldsTheChainAsItIsStored) {
  constexpr int kSteps = 16;
  std::vector<drawing::PointRecord> chain;
  for (int i = 0; i <= kSteps; ++i) {
    const double angle = 0.3 + 0.5 * i / kSteps;
    const bool onCircle = i == 0 || i == kSteps || i == kSteps / 2;
    const double r = 10000 + (onCircle ? 0.0 : (i % 2 == 1 ? 0.009852 : -0.009852));
    chain.push_back({static_cast<float>(5054.094 + r * std::cos(angle)),
                     static_cast<float>(5027.898 + r * std::sin(angle)), 1});
  }
  edit::FitState whole;
  ASSERT_TRUE(edit::testArcFit(chain, 0, kSteps, {kJaggieTolerance, edit::BulgeCheck::Off}, whole));

  auto text = [](const drawing::PointRecord& p) {
    return drawing::singleText(p.x) + " " + drawing::singleText(p.y);
  };
  std::string records = "P 0 0 0\nP " + text(chain[0]) + " 0\nP " + text(chain[0]) + " 1\n";
  for (int i = 1; i <= kSteps; ++i) records += "P " + text(chain[static_cast<size_t>(i)]) + " 1\n";
  records += "P 0 0 0\nP -0 -0 0\n";
  load(records);
  edit::conversionSettings().jaggieLength = 1000.0f;
  cleanUp("key y\n");
  expectWellFormed();

  const Bytes bytes = drawingBytes();
  const std::vector<StoredRecord> out =
      drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
  bool refitted = false;
  for (const StoredRecord& r : out) {
    if (r.tag != drawing::ArcTag) continue;
    refitted = true;
    // Not one arc over the whole chain, which would leave points outside.
    EXPECT_FALSE(r.arc.start == pointOf(chain.front()) && r.arc.end == pointOf(chain.back()));
  }
  EXPECT_TRUE(refitted);
  for (const drawing::PointRecord& p : chain) {
    double nearest = std::numeric_limits<double>::infinity();
    drawing::Point at{0, 0};
    for (const StoredRecord& r : out) {
      if (r.tag == drawing::ArcTag) {
        nearest = std::min(nearest, testsupport::distanceToStoredArc(r.arc, p.x, p.y));
        at = r.arc.end;
      } else {
        if (r.point.pen != 0) nearest = std::min(nearest, segmentDistance(at, pointOf(r.point), p));
        at = pointOf(r.point);
      }
    }
    EXPECT_LT(nearest, kJaggieTolerance) << p.x << " " << p.y;
  }
}

// More short segments in line than the run buffer holds: the chain is
// replaced as far as the buffer goes, and the rest is a chain of its own.
TEST_F(JaggieCleanupTest, AChainLongerThanTheRunBufferIsReplacedInPieces) {
  constexpr int kSegments = 2500;
  std::string records = "P 0 0 0\nP 0 0 1\n";
  auto at = [](int i) { return drawing::singleText(static_cast<float>(i * 0.1)); };
  for (int i = 1; i <= kSegments; ++i) records += "P " + at(i) + " 0 1\n";
  records += "P 300 0 1\nP 0 0 0\nP -0 -0 0\n";
  load(records);
  cleanUp("key y\n");
  EXPECT_EQ(recordLines(), "P 0 0 0\nP 0 0 1\nP " + at(edit::RunGrowthLimit) + " 0 1\nP " +
                               at(kSegments) + " 0 1\nP 300 0 1\nP 0 0 0\nP -0 -0 0\n");
  expectWellFormed();
}

// A drawing in the shape the program writes drawings, with arcs and without
// a segment shorter than a jaggie, comes through as it was: a reduction of
// 0.00 %.
TEST_F(JaggieCleanupTest, ADrawingWithoutJaggiesIsCopiedAsItIs) {
  load(
      "P 0 0 0\nP 0 0 1\nP 2 0 1\nA 1 2 0 4 0 3 0 1\nP 4 3 1\nP 4 3 0\nP 4 3 0\nP 4 3 2\n"
      "P 6 3 2\nP 0 0 0\nP -0 -0 0\n");
  const Bytes before = drawingBytes();
  const std::string shot = hostFile("statistics.png");
  cleanUp("shot " + shot + "\nkey y\n");
  const Bytes after = drawingBytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin() + drawing::DrawingHeader::kSize, before.end(),
                         after.begin() + drawing::DrawingHeader::kSize));
  expectWellFormed();
  png::Picture picture;
  std::string error;
  ASSERT_TRUE(png::read(shot, picture, error)) << error;
  auto pixelAt = [&picture](int x, int y) { return testsupport::shotPixel(picture, x, y); };
  EXPECT_TRUE(testsupport::glyphsAt(pixelAt, 105, 104, "Entity reduction :", gfx::WHITE));
  EXPECT_TRUE(testsupport::glyphsAt(pixelAt, 249, 104, "    0.00%", gfx::YELLOW));
  EXPECT_TRUE(testsupport::glyphsAt(pixelAt, 249, 94, "   0.0100", gfx::YELLOW));
}

TEST_F(JaggieCleanupTest, NoAndEscLeaveTheDrawingAsItWas) {
  // Chains enough for the stream to look at the keys (every 1000 records).
  std::string records = "P 0 0 0\nP 0 0 1\n";
  for (int i = 1; i <= 3000; ++i) {
    records += "P " + drawing::singleText(static_cast<float>(i * 0.1)) +
               (i % 40 == 0 ? " 1 1\n" : " 0 1\n");
  }
  records += "P 0 0 0\nP -0 -0 0\n";
  struct Case {
    const char* name;
    std::string answer;
    int key;
  };
  const Case cases[] = {
      {"No", "key n\n", 'N'},
      {"Esc during the pass", "polls 30\nkey esc\n", ui::KEY_ESC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(records);
    const Bytes before = drawingBytes();
    cleanUp(c.answer);
    EXPECT_EQ(ui::currentKey().code, c.key);
    EXPECT_EQ(drawingBytes(), before);
    EXPECT_FALSE(exists("CWVTEMP1.CWV"));
    EXPECT_EQ(drawing::header(), headerOnDisk());
  }
}

// Without its undo copy the clean-up does not begin: a link in the copy's
// place, which may not be replaced. Enter closes the message that says so.
TEST_F(JaggieCleanupTest, NoUndoCopyNoCleanUp) {
  load("P 0 0 0\nP 0 0 1\nP 1 0 1\nP 1.3 0 1\nP 1.6 0 1\nP 3 0 1\nP 0 0 0\nP -0 -0 0\n");
  const std::vector<uint8_t> keep{'k', 'e', 'e', 'p'};
  folder.write("ELSEWHERE.CWV", keep);
  std::filesystem::remove(hostFile("CWVTEMP2.{T}"));
  ASSERT_EQ(symlink(hostFile("ELSEWHERE.CWV").c_str(), hostFile("CWVTEMP2.{T}").c_str()), 0);
  const Bytes before = drawingBytes();
  EXPECT_NO_THROW(cleanUp("key enter\n"));
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(folder.read("ELSEWHERE.CWV"), keep);
  EXPECT_FALSE(exists("CWVTEMP1.CWV"));
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
}

}  // namespace
