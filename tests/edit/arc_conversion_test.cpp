// Arc conversion: the pass over drawings made for each rule of its window
// (a whole circle, collinear points, colour changes, moves, sharp turns,
// jaggies, long and short segments, runs at the growth limit, arc records
// passed on), the real plot files of the corpus converted within the
// tolerance, and the command with Redo, No, Yes and Undo, and Esc.
#include "edit/arc_conversion.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "app/undo.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/hpgl_import.h"
#include "drawing/stream.h"
#include "edit/arc_fit.h"
#include "edit/edit_pass.h"
#include "edit/edit_session.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "support/stored_arc.h"
#include "ui/input.h"
#include "ui/popup.h"
#include "view/projection.h"

namespace {

using drawing::ArcRecord;
using drawing::PointRecord;
using drawing::StoredRecord;
using edit::ConversionSettings;
using edittest::Bytes;

constexpr double kDegree = std::numbers::pi / 180.0;

PointRecord onCircle(double cx, double cy, double r, double degrees, uint8_t pen) {
  return {static_cast<float>(cx + r * std::cos(degrees * kDegree)),
          static_cast<float>(cy + r * std::sin(degrees * kDegree)), pen};
}

std::vector<PointRecord> arcPoints(double cx, double cy, double r, double from, double to,
                                   int steps, uint8_t pen) {
  std::vector<PointRecord> points;
  for (int i = 0; i <= steps; ++i) {
    points.push_back(onCircle(cx, cy, r, from + (to - from) * i / steps, pen));
  }
  return points;
}

void append(std::vector<PointRecord>& to, const std::vector<PointRecord>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// A contour as the import writes it: a move to its first point, then its
// points as cuts (the first a cut of length zero).
std::vector<PointRecord> contour(const std::vector<PointRecord>& points) {
  std::vector<PointRecord> records{{points.front().x, points.front().y, 0}};
  append(records, points);
  return records;
}

// Contours one after the other and the closing move to the origin.
std::vector<PointRecord> drawingOf(const std::vector<std::vector<PointRecord>>& contours) {
  std::vector<PointRecord> records;
  for (const std::vector<PointRecord>& c : contours) append(records, contour(c));
  records.push_back({0, 0, 0});
  return records;
}

std::vector<uint8_t> fileOf(const std::vector<StoredRecord>& records) {
  drawing::DrawingHeader header;
  header.offsetX = 0.0f;
  header.offsetY = 0.0f;
  header.drawnBox = drawing::EmptyBox1e35;
  header.recordCount = static_cast<int32_t>(records.size());
  for (const StoredRecord& r : records) {
    if (r.tag == drawing::ArcTag) {
      drawing::addArcToBoxes(header, r.arc);
      header.colourUsed[std::min<size_t>(r.arc.pen, 8)] = 1;
    } else {
      drawing::addPointToBoxes(header, r.point.x, r.point.y, r.point.pen);
      header.colourUsed[std::min<size_t>(r.point.pen, 8)] = 1;
    }
  }
  drawing::rebuildFullBox(header);
  const auto headerBytes = drawing::encodeHeader(header);
  std::vector<uint8_t> bytes(headerBytes.begin(), headerBytes.end());
  for (const StoredRecord& r : records) {
    if (r.tag == drawing::ArcTag) {
      drawing::appendTagged(bytes, r.arc);
    } else {
      drawing::appendTagged(bytes, r.point);
    }
  }
  return bytes;
}

std::vector<StoredRecord> stored(const std::vector<PointRecord>& points) {
  std::vector<StoredRecord> records;
  for (const PointRecord& p : points) records.push_back({drawing::PointTag, p, {}});
  return records;
}

// --- What the output must be to the input ---

double angleAt(const drawing::Point& centre, double x, double y) {
  return drawing::angleOf(x - centre.x, y - centre.y);
}

// How far past the ends of the arc's sweep the point at `degrees` lies, in
// degrees (0 inside).
double outsideSweep(const ArcRecord& arc, double degrees) {
  double from = angleAt(arc.centre, arc.start.x, arc.start.y);
  double to = angleAt(arc.centre, arc.end.x, arc.end.y);
  if (arc.counterClockwise == 0) std::swap(from, to);
  double sweep = std::fmod(to - from + 360.0, 360.0);
  if (sweep == 0.0) sweep = 360.0;
  const double along = std::fmod(degrees - from + 360.0, 360.0);
  if (along <= sweep) return 0.0;
  return std::min(along - sweep, 360.0 - along);
}

double distance(double x1, double y1, double x2, double y2) {
  return std::hypot(x1 - x2, y1 - y2);
}

// The distance of p from the arc: from its circle where p lies within its
// sweep, else from the nearer end.
double distanceToArc(const ArcRecord& arc, const PointRecord& p) {
  if (outsideSweep(arc, angleAt(arc.centre, p.x, p.y)) == 0.0) {
    const double r = distance(arc.centre.x, arc.centre.y, arc.end.x, arc.end.y);
    return std::fabs(distance(p.x, p.y, arc.centre.x, arc.centre.y) - r);
  }
  return std::min(distance(p.x, p.y, arc.start.x, arc.start.y),
                  distance(p.x, p.y, arc.end.x, arc.end.y));
}

// The distance of p from the segment a-b.
double distanceToSegment(const PointRecord& a, const PointRecord& b, const PointRecord& p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return distance(p.x, p.y, a.x + t * dx, a.y + t * dy);
}

// Walks the output along the input: every move of the output is a move of
// the input, every cut replaces consecutive cut segments of its own colour,
// and every point it replaces lies within the tolerance of it; no input
// cut is left out.
struct Faithfulness {
  int arcs = 0;
  int lines = 0;
  int maxLineSpan = 0;  // input segments replaced by the longest line
};
Faithfulness expectFaithful(const std::vector<PointRecord>& input,
                            const std::vector<StoredRecord>& output, float tolerance) {
  Faithfulness result;
  size_t cursor = 0;                // the input point the output stands at
  std::vector<ArcRecord> openArcs;  // pieces of one arc whose end is not an input point
  auto findAfter = [&](float x, float y, size_t from) -> std::optional<size_t> {
    for (size_t j = from; j < input.size(); ++j) {
      if (input[j].x == x && input[j].y == y) return j;
    }
    return std::nullopt;
  };
  auto checkSkipped = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      EXPECT_EQ(input[k].pen, 0) << "input cut " << k << " left out";
    }
  };
  for (size_t n = 0; n < output.size(); ++n) {
    const StoredRecord& r = output[n];
    SCOPED_TRACE("output record " + std::to_string(n));
    if (r.tag == drawing::PointTag && r.point.pen == 0) {
      EXPECT_TRUE(openArcs.empty());
      // The input's move there, and the moves to the same place after it.
      std::optional<size_t> j;
      for (size_t k = cursor; k < input.size() && !j; ++k) {
        if (input[k].pen == 0 && input[k].x == r.point.x && input[k].y == r.point.y) j = k;
      }
      if (!j) {
        ADD_FAILURE() << "move to a point that is not a move of the input";
        return result;
      }
      while (*j + 1 < input.size() && input[*j + 1].pen == 0 && input[*j + 1].x == r.point.x &&
             input[*j + 1].y == r.point.y) {
        ++*j;
      }
      // A move may stand in for moves of the input only.
      checkSkipped(cursor + 1, *j);
      cursor = *j;
      continue;
    }
    if (r.tag == drawing::PointTag) {
      const PointRecord& q = r.point;
      const PointRecord& at = input[cursor];
      std::optional<size_t> j;
      if (q.x == at.x && q.y == at.y) {
        // A cut of length zero; the input may have one here as well.
        j = cursor + 1 < input.size() && input[cursor + 1].x == q.x && input[cursor + 1].y == q.y &&
                    input[cursor + 1].pen == q.pen
                ? cursor + 1
                : cursor;
      } else {
        j = findAfter(q.x, q.y, cursor + 1);
      }
      if (!j) {
        ADD_FAILURE() << "line to a point that is not in the input";
        return result;
      }
      for (size_t k = cursor + 1; k <= *j; ++k) {
        EXPECT_EQ(input[k].pen, q.pen) << "segment " << k << " of another colour";
        EXPECT_LT(distanceToSegment(at, q, input[k]), tolerance)
            << "point " << k << " off the line";
      }
      ++result.lines;
      result.maxLineSpan = std::max(result.maxLineSpan, static_cast<int>(*j - cursor));
      cursor = *j;
      continue;
    }
    const ArcRecord& arc = r.arc;
    openArcs.push_back(arc);
    // The halves of a whole circle are checked together.
    if (n + 1 < output.size() && output[n + 1].tag == drawing::ArcTag &&
        output[n + 1].arc.start == arc.end && output[n + 1].arc.centre == arc.centre) {
      continue;
    }
    std::optional<size_t> j = findAfter(arc.end.x, arc.end.y, cursor + 1);
    if (!j) {
      ADD_FAILURE() << "arc to a point that is not in the input";
      return result;
    }
    // A path that goes round the same circle more than once ends at the
    // same point each time: the arc stands for the last of these that its
    // points reach without leaving it.
    auto fits = [&](size_t k) {
      if (input[k].pen != arc.pen) return false;
      double off = std::numeric_limits<double>::infinity();
      for (const ArcRecord& piece : openArcs) off = std::min(off, distanceToArc(piece, input[k]));
      return off < tolerance * 1.0001;
    };
    size_t reach = cursor + 1;
    while (reach < input.size() && fits(reach)) ++reach;
    for (size_t k = reach; k-- > *j + 1;) {
      if (input[k].x == arc.end.x && input[k].y == arc.end.y) {
        j = k;
        break;
      }
    }
    for (size_t k = cursor + 1; k <= *j; ++k)
      EXPECT_TRUE(fits(k)) << "point " << k << " off the arc";
    result.arcs += 1;
    openArcs.clear();
    cursor = *j;
  }
  EXPECT_TRUE(openArcs.empty());
  checkSkipped(cursor + 1, input.size());
  return result;
}

// The input records in the order the pass reads them, the last at the origin.
std::vector<PointRecord> asRead(std::vector<PointRecord> records) {
  if (!records.empty()) records.back().x = records.back().y = 0.0f;
  return records;
}

int countArcs(const std::vector<StoredRecord>& records) {
  return static_cast<int>(std::count_if(records.begin(), records.end(), [](const StoredRecord& r) {
    return r.tag == drawing::ArcTag;
  }));
}

// Whether some output record ends exactly at `p`.
bool endsAt(const std::vector<StoredRecord>& records, const PointRecord& p) {
  return std::any_of(records.begin(), records.end(), [&](const StoredRecord& r) {
    const drawing::Point end = r.tag == drawing::ArcTag ? r.arc.end : edit::pointOf(r.point);
    return end.x == p.x && end.y == p.y;
  });
}

class ConversionPassTest : public edittest::EditSession {
 protected:
  void SetUp() override {
    startWith(edittest::kPlainHeader + "records:\nP 0 0 0\n");
    edit::initArcConversion();
  }

  void load(const std::vector<StoredRecord>& records) {
    const std::vector<uint8_t> bytes = fileOf(records);
    std::ofstream(drawingPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(app::ReadHeader(), dos::kOk);
  }
  void load(const std::vector<PointRecord>& points) { load(stored(points)); }

  // One pass into the working file, which is read back and thrown away.
  std::vector<StoredRecord> convert(const ConversionSettings& settings = {}) {
    EXPECT_TRUE(edit::beginEditPass());
    std::vector<PointRecord> run(edit::RunBufferSlots);
    edit::convertRecords(edit::editInput(), edit::editOutput(), run, settings);
    const Bytes bytes = fileBytes(hostFile("CWVTEMP1.CWV"));
    edit::abandonEditPass(edit::AfterAbandon::Keep);
    if (bytes.size() < drawing::DrawingHeader::kSize) return {};
    return drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize));
  }
};

TEST_F(ConversionPassTest, AClosedPolygonalCircleBecomesTwoHalfCircles) {
  std::vector<PointRecord> circle = arcPoints(5, 5, 2, 0, 360, 72, 3);
  circle.back() = circle.front();
  const std::vector<PointRecord> input = drawingOf({circle});
  load(input);
  const std::vector<StoredRecord> output = convert();
  expectFaithful(asRead(input), output, 0.01f);
  ASSERT_EQ(countArcs(output), 2);
  for (const StoredRecord& r : output) {
    if (r.tag != drawing::ArcTag) continue;
    EXPECT_NEAR(r.arc.centre.x, 5.0f, 1e-4f);
    EXPECT_NEAR(r.arc.centre.y, 5.0f, 1e-4f);
    // Diametrically opposite ends.
    EXPECT_NEAR(r.arc.start.x + r.arc.end.x, 10.0f, 1e-4f);
    EXPECT_NEAR(r.arc.start.y + r.arc.end.y, 10.0f, 1e-4f);
    EXPECT_EQ(r.arc.pen, 3);
  }
}

TEST_F(ConversionPassTest, CollinearPointsBecomeOneLine) {
  std::vector<PointRecord> line;
  for (int i = 0; i <= 30; ++i) line.push_back({1.0f + 0.05f * i, 2.0f + 0.03f * i, 2});
  const std::vector<PointRecord> input = drawingOf({line});
  load(input);
  const std::vector<StoredRecord> output = convert();
  const Faithfulness f = expectFaithful(asRead(input), output, 0.01f);
  EXPECT_EQ(f.arcs, 0);
  EXPECT_EQ(f.maxLineSpan, 30);
}

TEST_F(ConversionPassTest, ARunNeverSpansAColourChangeAMoveOrASharpTurn) {
  struct Case {
    std::string name;
    std::vector<PointRecord> input;
    PointRecord boundary;  // where an output record must end
  };
  // A semicircle whose colour changes half way, two arcs of one circle
  // with a move between, and a smooth curve with a 35 degree corner.
  std::vector<PointRecord> coloured = arcPoints(0, 0, 3, 0, 180, 40, 3);
  for (size_t i = 21; i < coloured.size(); ++i) coloured[i].pen = 5;
  const std::vector<PointRecord> first = arcPoints(0, 0, 3, 0, 80, 20, 4);
  const std::vector<PointRecord> second = arcPoints(0, 0, 3, 90, 170, 20, 4);
  std::vector<PointRecord> cornered = arcPoints(0, 0, 3, 0, 60, 20, 1);
  const PointRecord corner = cornered.back();
  // Straight on from the corner at 35 degrees to the arc's tangent.
  const double heading = (60 + 90 + 35) * kDegree;
  for (int i = 1; i <= 10; ++i) {
    cornered.push_back({static_cast<float>(corner.x + 0.15 * i * std::cos(heading)),
                        static_cast<float>(corner.y + 0.15 * i * std::sin(heading)), 1});
  }
  const Case cases[] = {
      {"colour change", drawingOf({coloured}), coloured[20]},
      {"move", drawingOf({first, second}), first.back()},
      {"35 degree turn", drawingOf({cornered}), corner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.input);
    // A tolerance wide enough that one arc could take both sides.
    ConversionSettings settings;
    settings.arcTolerance = 0.5f;
    const std::vector<StoredRecord> output = convert(settings);
    expectFaithful(asRead(c.input), output, 0.5f);
    EXPECT_TRUE(endsAt(output, c.boundary));
  }
}

TEST_F(ConversionPassTest, JaggieSegmentsNeverJoinAnOrdinaryRun) {
  // One circle, sampled at 0.005 and then at 0.003, below the jaggie length.
  const double r = 1.0;
  std::vector<PointRecord> curve = arcPoints(0, 0, r, 0, 0.005 / r / kDegree * 100, 100, 2);
  const PointRecord change = curve.back();
  const double from = 0.005 / r / kDegree * 100;
  const std::vector<PointRecord> fine =
      arcPoints(0, 0, r, from, from + 0.003 / r / kDegree * 100, 100, 2);
  curve.insert(curve.end(), fine.begin() + 1, fine.end());
  const std::vector<PointRecord> input = drawingOf({curve});
  load(input);

  ConversionSettings on;
  const std::vector<StoredRecord> cleaned = convert(on);
  expectFaithful(asRead(input), cleaned, on.arcTolerance);
  EXPECT_TRUE(endsAt(cleaned, change));

  // Without the clean-up the ratio of 5 to 3 lets one run take both.
  ConversionSettings off;
  off.jaggieCleanup = 0;
  const std::vector<StoredRecord> plain = convert(off);
  expectFaithful(asRead(input), plain, off.arcTolerance);
  EXPECT_FALSE(endsAt(plain, change));
}

TEST_F(ConversionPassTest, SegmentsFourTimesLongerThanTheirNeighboursAreLinesOfTheirOwn) {
  struct Case {
    std::string name;
    double longSegment;  // in the middle of 0.1-long segments on a straight line
    bool own;
  };
  const Case cases[] = {
      {"three times", 0.3, false},
      {"four times", 0.4, true},
      {"five times", 0.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gently curved so that the runs are arcs, the long one in the middle.
    std::vector<PointRecord> points;
    double x = 0;
    for (int i = 0; i <= 20; ++i) {
      points.push_back({static_cast<float>(x), static_cast<float>(0.01 * x * x), 6});
      x += i == 9 ? c.longSegment : 0.1;
    }
    const std::vector<PointRecord> input = drawingOf({points});
    load(input);
    const std::vector<StoredRecord> output = convert();
    expectFaithful(asRead(input), output, 0.01f);
    // A record of its own: one ends at each end of the long segment.
    EXPECT_EQ(endsAt(output, points[9]) && endsAt(output, points[10]), c.own);
  }
}

// A run whose first segment is more than four times its next one is left
// with nothing: the pass then writes the line from the run's start to
// itself, a cut of length zero, before the long segment. Kept as the pass
// has always written it; it costs one record and changes no path.
TEST_F(ConversionPassTest, ARunThatLosesItsFirstSegmentWritesAZeroLengthCut) {
  const std::vector<PointRecord> points{
      {0, 0, 1}, {1, 0, 1}, {1.2f, 0.01f, 1}, {1.4f, 0.03f, 1}, {1.6f, 0.06f, 1}};
  const std::vector<PointRecord> input = drawingOf({points});
  load(input);
  const std::vector<StoredRecord> output = convert();
  expectFaithful(asRead(input), output, 0.01f);
  ASSERT_GE(output.size(), 4u);
  // The contour's opening move and zero cut, then the zero cut again.
  EXPECT_EQ(output[0].point, (PointRecord{0, 0, 0}));
  EXPECT_EQ(output[1].point, (PointRecord{0, 0, 1}));
  EXPECT_EQ(output[2].point, (PointRecord{0, 0, 1}));
  EXPECT_EQ(output[3].point, (PointRecord{1, 0, 1}));
}

TEST_F(ConversionPassTest, AnArcIsCutInTheColourOfTheLinesItReplaces) {
  // Two quarter circles of one contour that join smoothly, the second in
  // another colour: its run starts at a point of the first colour.
  const std::vector<PointRecord> firstQuarter = arcPoints(0, 0, 2, 0, 90, 30, 3);
  std::vector<PointRecord> points = firstQuarter;
  const std::vector<PointRecord> secondQuarter = arcPoints(0, 4, 2, 270, 180, 30, 7);
  points.insert(points.end(), secondQuarter.begin() + 1, secondQuarter.end());
  const std::vector<PointRecord> input = drawingOf({points});
  load(input);
  const std::vector<StoredRecord> output = convert();
  expectFaithful(asRead(input), output, 0.01f);
  std::vector<uint8_t> arcPens;
  for (const StoredRecord& r : output) {
    if (r.tag == drawing::ArcTag) arcPens.push_back(r.arc.pen);
  }
  EXPECT_EQ(arcPens, (std::vector<uint8_t>{3, 7}));
}

TEST_F(ConversionPassTest, RunsAtTheGrowthLimitStayInTheBuffer) {
  struct Case {
    std::string name;
    double segment;
    size_t expectedEnd;  // the contour point the first record ends at
  };
  // An ordinary run stops with 2048 points taken and then stores two more;
  // a jaggie chain stops at 2048 points.
  const Case cases[] = {
      {"ordinary run", 0.05, 2049},
      {"jaggie chain", 0.002, 2047},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double r = 100.0;
    const int steps = 3000;
    const std::vector<PointRecord> points =
        arcPoints(0, 0, r, 0, c.segment * steps / r / kDegree, steps, 1);
    const std::vector<PointRecord> input = drawingOf({points});
    load(input);
    const std::vector<StoredRecord> output = convert();
    expectFaithful(asRead(input), output, 0.01f);
    // The contour's move and zero cut, then the first run.
    ASSERT_GE(output.size(), 3u);
    ASSERT_EQ(output[2].tag, drawing::ArcTag);
    EXPECT_EQ(output[2].arc.end, edit::pointOf(points[c.expectedEnd]));
  }
}

TEST_F(ConversionPassTest, ArcRecordsInTheDrawingArePassedOn) {
  // A drawing whose header does not know of its arcs (a merge brings them
  // so): the arc is written as it stands and the lines around it converted,
  // also when the drawing opens with it.
  const std::vector<PointRecord> before = arcPoints(0, 0, 2, 0, 60, 20, 2);
  ArcRecord arc;
  arc.counterClockwise = 1;
  arc.start = edit::pointOf(before.back());
  arc.end = edit::pointOf(onCircle(0, 0, 2, 120, 2));
  arc.centre = {0, 0};
  arc.pen = 2;
  const std::vector<StoredRecord> after = stored(arcPoints(0, 0, 2, 120, 180, 20, 2));
  struct Case {
    std::string name;
    bool opening;
    int arcs;
  };
  const Case cases[] = {{"between lines", false, 3}, {"opening the drawing", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<StoredRecord> records;
    if (!c.opening) records = stored(contour(before));
    records.push_back({drawing::ArcTag, {}, arc});
    records.insert(records.end(), after.begin() + 1, after.end());
    records.push_back({drawing::PointTag, {0, 0, 0}, {}});
    load(records);
    const std::vector<StoredRecord> output = convert();
    EXPECT_EQ(countArcs(output), c.arcs);
    int passed = 0;
    for (const StoredRecord& r : output) passed += r.tag == drawing::ArcTag && r.arc == arc ? 1 : 0;
    EXPECT_EQ(passed, 1);
    // The cuts after the arc follow it: the first of them ends where the
    // next point of the drawing is.
    EXPECT_TRUE(endsAt(output, after.back().point));
    // The last record is the closing move at the origin.
    EXPECT_EQ(output.back().point, (PointRecord{0, 0, 0}));
  }
}

// --- The corpus ---

// Every cut point of the input lies within the tolerance of a line or arc
// of its own colour in the output, as the output is stored. Real drawings
// go over the same points more than once, so the output is not walked along
// the input here.
void expectCovered(const std::vector<PointRecord>& input, const std::vector<StoredRecord>& output,
                   float tolerance) {
  struct Element {
    bool isArc;
    PointRecord from, to;
    ArcRecord arc;
  };
  std::vector<Element> elements;
  drawing::ExtentsBox bounds = drawing::EmptyBox1e35;
  PointRecord at{0, 0, 0};
  for (const StoredRecord& r : output) {
    if (r.tag == drawing::ArcTag) {
      elements.push_back({true, {}, {}, r.arc});
      at = {r.arc.end.x, r.arc.end.y, r.arc.pen};
    } else {
      if (r.point.pen != 0) elements.push_back({false, at, r.point, {}});
      at = r.point;
    }
    drawing::widenBox(bounds, at.x, at.y);
  }
  // A grid over the output, each element in the cells its box touches.
  constexpr int kCells = 256;
  const double width = std::max(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
  const double cell = std::max(static_cast<double>(tolerance), width / (kCells - 1));
  auto cellOf = [&](double v, double origin) {
    return std::clamp(static_cast<int>((v - origin) / cell), 0, kCells - 1);
  };
  std::vector<std::vector<size_t>> grid(kCells * kCells);
  for (size_t i = 0; i < elements.size(); ++i) {
    drawing::DrawingHeader box;
    box.drawnBox = drawing::EmptyBox1e35;
    if (elements[i].isArc) {
      drawing::addArcToBoxes(box, elements[i].arc);
    } else {
      drawing::addPointToBoxes(box, elements[i].from.x, elements[i].from.y, 1);
      drawing::addPointToBoxes(box, elements[i].to.x, elements[i].to.y, 1);
    }
    const drawing::ExtentsBox& b = box.drawnBox;
    for (int x = cellOf(b.minX - tolerance, bounds.minX);
         x <= cellOf(b.maxX + tolerance, bounds.minX); ++x) {
      for (int y = cellOf(b.minY - tolerance, bounds.minY);
           y <= cellOf(b.maxY + tolerance, bounds.minY); ++y) {
        grid[static_cast<size_t>(x * kCells + y)].push_back(i);
      }
    }
  }
  int uncovered = 0;
  for (size_t k = 0; k < input.size(); ++k) {
    const PointRecord& p = input[k];
    if (p.pen == 0) continue;
    double nearest = std::numeric_limits<double>::infinity();
    const int x = cellOf(p.x, bounds.minX), y = cellOf(p.y, bounds.minY);
    for (const size_t i : grid[static_cast<size_t>(x * kCells + y)]) {
      const Element& e = elements[i];
      if ((e.isArc ? e.arc.pen : e.to.pen) != p.pen) continue;
      nearest = std::min(nearest, e.isArc ? testsupport::distanceToStoredArc(e.arc, p.x, p.y)
                                          : distanceToSegment(e.from, e.to, p));
    }
    if (!(nearest < tolerance) && ++uncovered <= 5) {
      ADD_FAILURE() << "input point " << k << " (" << p.x << ", " << p.y << ") lies " << nearest
                    << " from the output";
    }
  }
  EXPECT_EQ(uncovered, 0);
}

class CorpusConversionTest : public ConversionPassTest {
 protected:
  // The plot file imported as the program would, and its records as the
  // pass reads them.
  std::vector<PointRecord> import(const std::string& name) {
    const drawing::ImportResult result =
        drawing::ImportPlotFile(dos::dosPathOf(std::string(CW_CORPUS) + "/" + name), "T:\\DRAW");
    if (!result.drawingLoaded) return {};
    EXPECT_EQ(app::ReadHeader(), dos::kOk);
    const Bytes bytes = drawingBytes();
    std::vector<PointRecord> points;
    for (const StoredRecord& r :
         drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize))) {
      points.push_back(r.point);
    }
    return asRead(points);
  }
};

TEST_F(CorpusConversionTest, EveryPlotFileConvertsWithinTheTolerance) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(CW_CORPUS)) {
    if (entry.path().extension() == ".plt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty()) << "no plot files in " << CW_CORPUS;
  int converted = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<PointRecord> input = import(name);
    if (input.empty()) continue;
    for (const float tolerance : {0.01f, 0.1f}) {
      SCOPED_TRACE(tolerance);
      ConversionSettings settings;
      settings.arcTolerance = tolerance;
      const std::vector<StoredRecord> output = convert(settings);
      expectCovered(input, output, tolerance);
      if (::testing::Test::HasFailure()) return;
    }
    ++converted;
  }
  EXPECT_GT(converted, 10);
}

// The extended reader writes circles and arcs as arc records and leaves
// hasArcs clear: the pass copies each one through unchanged, in its place,
// and the cut before it still ends where it starts.
TEST_F(CorpusConversionTest, ArcRecordsOfTheExtendedImportArePassedThrough) {
  for (const std::string name :
       {"pu_plot_meta_symbols_rot90.plt", "pu_pic2plot_hpgl1.plt", "fig_clipart.plt"}) {
    SCOPED_TRACE(name);
    const drawing::ImportResult result =
        drawing::ImportPlotFile(dos::dosPathOf(std::string(CW_CORPUS) + "/" + name), "T:\\DRAW",
                                settings::HpglReader::Extended);
    ASSERT_TRUE(result.drawingLoaded);
    ASSERT_EQ(app::ReadHeader(), dos::kOk);
    ASSERT_EQ(drawing::header().hasArcs, 0);
    const Bytes bytes = drawingBytes();
    std::vector<ArcRecord> arcs;
    for (const StoredRecord& r :
         drawing::decodeRecords(std::span(bytes).subspan(drawing::DrawingHeader::kSize))) {
      if (r.tag == drawing::ArcTag) arcs.push_back(r.arc);
    }
    ASSERT_GT(arcs.size(), 10u);
    const std::vector<StoredRecord> output = convert();
    std::size_t next = 0;
    drawing::Point at;
    for (const StoredRecord& r : output) {
      if (r.tag == drawing::ArcTag) {
        if (next < arcs.size() && r.arc == arcs[next]) {
          EXPECT_EQ(at, arcs[next].start) << "arc " << next;
          ++next;
        }
        at = r.arc.end;
      } else {
        at = edit::pointOf(r.point);
      }
    }
    EXPECT_EQ(next, arcs.size());
  }
}

// --- The command ---

class ConvertArcsTest : public ConversionPassTest {
 protected:
  void loadCircle() {
    std::vector<PointRecord> circle = arcPoints(5, 5, 2, 0, 360, 72, 3);
    circle.back() = circle.front();
    load(drawingOf({circle}));
  }
  // The settings dialog's answer, then the statistics window's.
  static void answer(const std::string& script) { input(script); }
};

TEST_F(ConvertArcsTest, NoLeavesTheDrawingFileUntouched) {
  loadCircle();
  const Bytes before = drawingBytes();
  edit::conversionSettings().arcTolerance = 0.02f;
  edit::lastToleranceUsed() = 0.02f;
  answer("key a\ntype 0.05\nkey enter\nkey enter\nkey n\n");
  edit::convertArcs();
  EXPECT_EQ(ui::currentKey().code, 'N');
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_FALSE(exists("CWVTEMP1.CWV"));
  // No, as Yes, makes the tolerance the one the next conversion starts with.
  EXPECT_EQ(edit::lastToleranceUsed(), 0.05f);
}

TEST_F(ConvertArcsTest, YesThenUndoGivesTheDrawingBackByteForByte) {
  loadCircle();
  const Bytes before = drawingBytes();
  answer("key enter\nkey y\n");
  edit::convertArcs();
  EXPECT_EQ(ui::currentKey().code, 'Y');
  const drawing::DrawingHeader converted = headerOnDisk();
  EXPECT_EQ(converted.hasArcs, 1);
  EXPECT_EQ(converted.arcTolerance, 0.01f);
  EXPECT_EQ(converted.arcCount, 2);
  EXPECT_EQ(converted.recordCount, converted.arcCount + converted.pointCount);
  EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
  EXPECT_NE(drawingBytes(), before);
  app::Undo();
  EXPECT_EQ(drawingBytes(), before);
}

TEST_F(ConvertArcsTest, RedoShowsTheSettingsAgainAsTheyWereLeft) {
  loadCircle();
  // A tolerance typed, Redo, then the dialog accepted as it stands: the
  // conversion that is kept used the typed tolerance.
  answer("key a\ntype 0.5\nkey enter\nkey enter\nkey r\nkey enter\nkey y\n");
  edit::convertArcs();
  EXPECT_EQ(headerOnDisk().arcTolerance, 0.5f);
  EXPECT_EQ(edit::lastToleranceUsed(), 0.5f);
}

TEST_F(ConvertArcsTest, EscInTheSettingsChangesNothing) {
  loadCircle();
  const Bytes before = drawingBytes();
  answer("key a\ntype 0.5\nkey enter\nkey esc\n");
  edit::convertArcs();
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(edit::conversionSettings().arcTolerance, 0.01f);
  EXPECT_EQ(edit::lastToleranceUsed(), 0.01f);
  EXPECT_EQ(app::undoState(), app::UndoState::Nothing);
}

TEST_F(ConvertArcsTest, EscDuringThePassThrowsTheWorkingFileAway) {
  // Enough records for the stream to look at the keys (every 1000).
  std::vector<std::vector<PointRecord>> circles;
  for (int i = 0; i < 20; ++i) {
    std::vector<PointRecord> circle = arcPoints(5 * i, 5, 2, 0, 360, 72, 3);
    circle.back() = circle.front();
    circles.push_back(circle);
  }
  load(drawingOf(circles));
  const Bytes before = drawingBytes();
  answer("key enter\npolls 20\nkey esc\n");
  edit::convertArcs();
  EXPECT_EQ(ui::currentKey().code, ui::KEY_ESC);
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_FALSE(exists("CWVTEMP1.CWV"));
  EXPECT_EQ(edit::lastToleranceUsed(), 0.01f);
}

TEST_F(ConvertArcsTest, F4AndAltAInTheMainLoop) {
  struct Case {
    std::string name;
    uint8_t scan;
    bool loaded;
    bool viewMode;
    bool converted;
    int beeps;
  };
  const Case cases[] = {
      {"F4", 62, true, false, true, 0},
      {"Alt-A", 30, true, false, true, 0},
      {"F4 without a drawing", 62, false, false, false, 1},
      {"F4 in the view mode", 62, true, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadCircle();
    app::drawingLoaded() = c.loaded;
    view::viewMode() = c.viewMode;
    const size_t logged = headless::events().size();
    if (c.converted) answer("key enter\nkey y\n");
    ui::currentKey() = {ui::KEY_EXTENDED, c.scan};
    app::DispatchViewKey();
    EXPECT_EQ(headerOnDisk().hasArcs, c.converted ? 1 : 0);
    const std::vector<std::string>& events = headless::events();
    EXPECT_EQ(std::count(events.begin() + static_cast<std::ptrdiff_t>(logged), events.end(),
                         "tone 440 12"),
              2 * c.beeps);
  }
}

TEST_F(ConvertArcsTest, ADrawingWithArcsGetsTheJaggieCleanUpOnly) {
  loadCircle();
  drawing::header().hasArcs = 1;
  ASSERT_EQ(app::WriteHeader(), dos::kOk);
  const Bytes before = drawingBytes();
  // A and C are refused; Enter runs the clean-up, with its undo copy, and
  // No keeps the drawing as it was: no arc was converted.
  answer("key a\nkey c\nkey enter\nkey n\n");
  edit::convertArcs();
  EXPECT_EQ(ui::currentKey().code, 'N');
  EXPECT_EQ(drawingBytes(), before);
  EXPECT_EQ(app::undoState(), app::UndoState::FileBackup);
  EXPECT_EQ(edit::conversionSettings().jaggieCleanup, 1);
}

}  // namespace
