// The geometry of arc conversion: turns between segments, the circle through
// three points in every axis-parallel case, the arc direction rule, the
// check point, the acceptance of one circle and the search over a run.
#include "edit/arc_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "support/stored_arc.h"

namespace {

using drawing::Point;
using drawing::PointRecord;
using edit::BulgeCheck;
using edit::FitParameters;
using edit::FitState;
using edit::pointOf;

constexpr double kDegree = std::numbers::pi / 180.0;

PointRecord onCircle(double cx, double cy, double r, double degrees, uint8_t pen = 3) {
  return {static_cast<float>(cx + r * std::cos(degrees * kDegree)),
          static_cast<float>(cy + r * std::sin(degrees * kDegree)), pen};
}

// Points on a circle from `from` to `to` degrees in `steps` equal steps.
std::vector<PointRecord> arcPoints(double cx, double cy, double r, double from, double to,
                                   int steps, uint8_t pen = 3) {
  std::vector<PointRecord> points;
  for (int i = 0; i <= steps; ++i)
    points.push_back(onCircle(cx, cy, r, from + (to - from) * i / steps, pen));
  return points;
}

// --- turnAngle ---

TEST(TurnAngle, DirectionChangeInDegrees) {
  struct Case {
    std::string name;
    PointRecord p0, p1, p2;
    float expected;
    float within;
  };
  const Case cases[] = {
      {"straight on", {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, 0.0f, 0.0f},
      {"straight on diagonally", {0, 0, 1}, {1, 1, 1}, {3, 3, 1}, 0.0f, 0.0f},
      {"left corner", {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, 90.0f, 1e-4f},
      {"right corner", {0, 0, 1}, {1, 0, 1}, {1, -1, 1}, 90.0f, 1e-4f},
      {"straight back", {0, 0, 1}, {1, 0, 1}, {0, 0, 1}, 180.0f, 1e-4f},
      {"thirty degrees", {0, 0, 1}, {1, 0, 1}, onCircle(1, 0, 1, 30), 30.0f, 1e-3f},
      {"short segments keep their angle",
       {0, 0, 1},
       {0.001f, 0, 1},
       onCircle(0.001, 0, 0.001, 45),
       45.0f,
       1e-2f},
      {"zero-length segment", {1, 1, 1}, {1, 1, 1}, {2, 1, 1}, 90.0f, 1e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(edit::turnAngle(c.p0, c.p1, c.p2), c.expected, c.within);
  }
}

// The cosine is held as a single: a turn of a hundredth of a degree rounds
// to a cosine of 1 and so to no turn at all, while a tenth of a degree
// stays. This is what lets float-rounded collinear points continue a line.
TEST(TurnAngle, TinyTurnsVanishInSinglePrecision) {
  const PointRecord p0{0, 0, 1}, p1{1, 0, 1};
  EXPECT_EQ(edit::turnAngle(p0, p1, onCircle(1, 0, 1, 0.01)), 0.0f);
  EXPECT_NEAR(edit::turnAngle(p0, p1, onCircle(1, 0, 1, 0.1)), 0.1f, 0.01f);
}

// The pass asks only whether a turn is below MaxTurnAngle or CollinearAngle,
// and answers that from the cosine: the answer is the angle's for every
// single next to each limit's cosine and across the whole range.
TEST(TurnAngle, TheCosineAloneDecidesBothLimits) {
  struct Case {
    std::string name;
    edit::TurnLimit limit;
    float degrees;
  };
  const Case cases[] = {{"largest turn", edit::TurnLimit::MaxTurn, edit::MaxTurnAngle},
                        {"collinear", edit::TurnLimit::Collinear, edit::CollinearAngle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto expectAgrees = [&](float cosine) {
      EXPECT_EQ(edit::turnOfCosineBelow(cosine, c.limit), edit::turnOfCosine(cosine) < c.degrees)
          << "cosine " << cosine;
    };
    const float limitCosine = static_cast<float>(std::cos(c.degrees * kDegree));
    float below = limitCosine, above = limitCosine;
    for (int i = 0; i < 2000; ++i) {
      expectAgrees(below);
      expectAgrees(above);
      below = std::nextafter(below, -2.0f);
      above = std::nextafter(above, 2.0f);
    }
    for (float cosine = -1.5f; cosine <= 1.5f; cosine += 0.0001f) expectAgrees(cosine);
    expectAgrees(std::numeric_limits<float>::quiet_NaN());
    if (::testing::Test::HasFailure()) return;
  }
}

// --- circleThrough ---

TEST(CircleThrough, EveryArrangementOfTheTwoSegments) {
  // Points of the circle about (3, 4) with radius 5.
  struct Case {
    std::string name;
    Point a, b, c;
  };
  const Case cases[] = {
      {"ab horizontal, bc vertical", {-1, 1}, {7, 1}, {7, 7}},
      {"ab vertical, bc horizontal", {-1, 1}, {-1, 7}, {7, 7}},
      {"neither axis-parallel", {8, 4}, {6, 8}, {-1, 7}},
      {"ab vertical, bc sloped", {7, 1}, {7, 7}, {0, 8}},
      {"bc vertical, ab sloped", {0, 8}, {7, 7}, {7, 1}},
      {"ab horizontal, bc sloped", {0, 0}, {6, 0}, {7, 7}},
      {"bc horizontal, ab sloped", {7, 7}, {6, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const edit::Circle circle = edit::circleThrough(c.a, c.b, c.c);
    EXPECT_NEAR(circle.centre.x, 3.0f, 1e-5f);
    EXPECT_NEAR(circle.centre.y, 4.0f, 1e-5f);
    EXPECT_NEAR(circle.radius, 5.0f, 1e-5f);
  }
}

TEST(CircleThrough, CollinearPointsGetNoCentreUnlessThePathComesBack) {
  struct Case {
    std::string name;
    Point a, b, c;
    bool comesBack;
  };
  const Case cases[] = {
      {"horizontal", {0, 0}, {1, 0}, {2, 0}, false},
      {"vertical", {0, 0}, {0, 1}, {0, 3}, false},
      {"sloped", {0, 0}, {1, 1}, {2, 2}, false},
      {"back along a horizontal", {0, 0}, {1, 0}, {0, 0}, true},
      {"back along a vertical", {0, 0}, {0, 2}, {0, 0}, true},
      {"back along a slope", {0, 0}, {2, 2}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const edit::Circle circle = edit::circleThrough(c.a, c.b, c.c);
    if (c.comesBack) {
      EXPECT_EQ(circle.centre, (Point{(c.a.x + c.b.x) / 2, (c.a.y + c.b.y) / 2}));
    } else {
      EXPECT_EQ(circle.centre, (Point{edit::NoCentre, edit::NoCentre}));
      EXPECT_GE(circle.radius, edit::MaxArcRadius);
    }
  }
}

// --- The direction rule ---

TEST(ArcDirection, ClockwiseExactlyWhenTheAnglesFallThroughStartMiddleEnd) {
  struct Case {
    std::string name;
    double a, m, b;  // degrees about the centre
    uint8_t expected;
  };
  const Case cases[] = {
      {"falling", 90, 45, 0, edit::Clockwise},
      {"rising", 0, 45, 90, edit::CounterClockwise},
      {"clockwise over 0, end above start", 10, 300, 200, edit::Clockwise},
      {"clockwise over 0, middle below start", 100, 50, 300, edit::Clockwise},
      {"counter-clockwise over 0, middle low", 300, 10, 100, edit::CounterClockwise},
      {"counter-clockwise over 0, middle high", 200, 350, 20, edit::CounterClockwise},
      {"counter-clockwise over 0, start low", 100, 200, 10, edit::CounterClockwise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(edit::arcDirection({0, 0}, pointOf(onCircle(0, 0, 1, c.a)),
                                 pointOf(onCircle(0, 0, 1, c.m)), pointOf(onCircle(0, 0, 1, c.b))),
              c.expected);
  }
}

// A whole circle starts and ends at the same angle, so the rule calls it
// clockwise whichever way its points went round (the arc records of a whole
// circle take their way round from the points instead, see ArcPieces).
TEST(ArcDirection, AWholeCircleIsAlwaysClockwise) {
  for (const double middle : {90.0, 180.0, 270.0}) {
    SCOPED_TRACE(middle);
    const Point a = pointOf(onCircle(0, 0, 1, 0));
    EXPECT_EQ(edit::arcDirection({0, 0}, a, pointOf(onCircle(0, 0, 1, middle)), a),
              edit::Clockwise);
  }
}

// --- arcCheckPoint ---

TEST(ArcCheckPoint, AQuarterOfTheSweepAlongTheArc) {
  struct Case {
    std::string name;
    double a, m, b;
    double expected;  // degrees of the check point
  };
  const Case cases[] = {
      {"quarter circle counter-clockwise", 0, 45, 90, 22.5},
      {"half circle clockwise", 90, 0, 270, 45},
      {"clockwise over 0", 30, 0, 330, 15},
      {"whole circle (clockwise)", 0, 180, 0, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Point check =
        edit::arcCheckPoint({0, 0}, pointOf(onCircle(0, 0, 2, c.a)),
                            pointOf(onCircle(0, 0, 2, c.m)), pointOf(onCircle(0, 0, 2, c.b)));
    const PointRecord expected = onCircle(0, 0, 2, c.expected);
    EXPECT_NEAR(check.x, expected.x, 1e-5);
    EXPECT_NEAR(check.y, expected.y, 1e-5);
  }
}

// --- testArcFit ---

class ArcFitTest : public ::testing::Test {
 protected:
  bool fits(const std::vector<PointRecord>& run, float tolerance = 0.01f,
            BulgeCheck bulge = BulgeCheck::On) {
    return edit::testArcFit(run, 0, static_cast<int>(run.size()) - 1, {tolerance, bulge}, fit);
  }
  FitState fit;
};

TEST_F(ArcFitTest, ThreePointsAlwaysLieOnTheirCircle) {
  // A shallow bend: any three points that are not collinear have a circle.
  EXPECT_TRUE(fits({{0, 0, 1}, {1, 0.01f, 1}, {2, 0, 1}}));
  EXPECT_EQ(fit.middle, 1);
  EXPECT_NEAR(fit.radius, 50.005f, 1e-3f);
}

TEST_F(ArcFitTest, TheBulgeCheckStillRejectsACoarseThreePointArc) {
  // 60 degrees a chord on a unit circle: the first chord's midpoint lies
  // 0.134 inside it, more than 3.5 x 0.01.
  const std::vector<PointRecord> coarse = arcPoints(0, 0, 1, 0, 120, 2);
  EXPECT_FALSE(fits(coarse, 0.01f, BulgeCheck::On));
  EXPECT_TRUE(fits(coarse, 0.01f, BulgeCheck::Off));
  // With a tolerance of 0.04 the bulge allowance (0.14) takes it.
  EXPECT_TRUE(fits(coarse, 0.04f, BulgeCheck::On));
}

TEST_F(ArcFitTest, EveryPointMustLieWithinTheTolerance) {
  struct Case {
    std::string name;
    double offset;  // of one point not on the defining three, in tolerances
    bool accepted;
  };
  const Case cases[] = {
      {"on the circle", 0.0, true},
      {"half a tolerance out", 0.5, true},
      {"half a tolerance in", -0.5, true},
      {"a tolerance and a half out", 1.5, false},
      {"a tolerance and a half in", -1.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PointRecord> run = arcPoints(0, 0, 10, 0, 40, 8);
    run[2] = onCircle(0, 0, 10 + c.offset * 0.01, 10);
    EXPECT_EQ(fits(run), c.accepted);
  }
}

TEST_F(ArcFitTest, CollinearPointsNeverFit) {
  std::vector<PointRecord> line;
  for (int i = 0; i <= 10; ++i) line.push_back({i * 0.5f, i * 0.25f, 1});
  EXPECT_FALSE(fits(line));
  EXPECT_FALSE(fits({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}));
}

TEST_F(ArcFitTest, TheRadiusLimits) {
  // A very flat bend whose circle is too large, and a tiny one too small.
  EXPECT_FALSE(fits({{0, 0, 1}, {1, 1e-5f, 1}, {2, 0, 1}}, 0.01f, BulgeCheck::Off));
  EXPECT_GE(fit.radius, edit::MaxArcRadius);
  EXPECT_FALSE(fits(arcPoints(0, 0, 4e-6, 0, 180, 4), 1e-7f));
  EXPECT_TRUE(fits(arcPoints(0, 0, 4e-5, 0, 180, 4), 1e-7f));
}

TEST_F(ArcFitTest, PointsThatDoNotFollowTheArcAreRejected) {
  // All on the unit circle, but the arc from 0 through 170 to 340 degrees
  // has none of them near its first quarter (85 degrees).
  const std::vector<PointRecord> run{onCircle(0, 0, 1, 0), onCircle(0, 0, 1, 200),
                                     onCircle(0, 0, 1, 170), onCircle(0, 0, 1, 250),
                                     onCircle(0, 0, 1, 340)};
  EXPECT_FALSE(fits(run));
  // The same circle with the points in order round it fits.
  EXPECT_TRUE(fits({onCircle(0, 0, 1, 0), onCircle(0, 0, 1, 85), onCircle(0, 0, 1, 170),
                    onCircle(0, 0, 1, 250), onCircle(0, 0, 1, 340)},
                   0.01f, BulgeCheck::Off));
}

TEST_F(ArcFitTest, APathThatRunsOnPastAnEndMustStayNearIt) {
  struct Case {
    std::string name;
    double overshoot;  // degrees past the end at 60 before the path comes back
    bool accepted;
  };
  // On the unit circle a degree is 0.0175 long: half a degree stays within
  // 0.01 of the arc's end, ten degrees do not.
  const Case cases[] = {
      {"not at all", 0.0, true}, {"half a degree", 0.5, true}, {"ten degrees", 10.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PointRecord> run;
    for (const double degrees : {0.0, 10.0, 20.0, 30.0, 40.0, 50.0, 55.0}) {
      run.push_back(onCircle(0, 0, 1, degrees));
    }
    run.push_back(onCircle(0, 0, 1, 60 + c.overshoot));
    run.push_back(onCircle(0, 0, 1, 60 + c.overshoot / 2));
    run.push_back(onCircle(0, 0, 1, 60));
    EXPECT_EQ(fits(run), c.accepted);
  }
}

// --- fitRun ---

// What fitRun emitted, checked as it comes: an arc's fit is the one tested
// last, over exactly its points.
struct Emitted {
  bool isArc = false;
  int start = 0, end = 0;  // arcs: run indexes
  PointRecord a, b;        // lines
  FitState fit;
};

class Recorder final : public edit::RunEmitter {
 public:
  void emitLine(const PointRecord& a, const PointRecord& b) override {
    emitted.push_back({false, 0, 0, a, b, {}});
  }
  void emitArc(int start, int end, const FitState& fit) override {
    EXPECT_TRUE(fit.accepted);
    EXPECT_EQ(fit.start, start);
    EXPECT_EQ(fit.end, end);
    emitted.push_back({true, start, end, {}, {}, fit});
  }
  std::vector<Emitted> emitted;
};

std::vector<Emitted> fitted(const std::vector<PointRecord>& run, float tolerance = 0.01f) {
  Recorder recorder;
  edit::fitRun(run, 0, static_cast<int>(run.size()) - 1, {tolerance, BulgeCheck::On}, recorder);
  return recorder.emitted;
}

// The emitted pieces join end to end and cover the run from its first point
// to its last.
void expectContinuous(const std::vector<PointRecord>& run, const std::vector<Emitted>& emitted) {
  PointRecord at = run.front();
  for (const Emitted& e : emitted) {
    const PointRecord from = e.isArc ? run[static_cast<size_t>(e.start)] : e.a;
    const PointRecord to = e.isArc ? run[static_cast<size_t>(e.end)] : e.b;
    EXPECT_EQ(from, at);
    at = to;
  }
  EXPECT_EQ(at, run.back());
}

TEST(FitRun, AnArcSampledFinelyBecomesOneArc) {
  const std::vector<PointRecord> run = arcPoints(5, 5, 3, 10, 100, 40);
  const std::vector<Emitted> emitted = fitted(run);
  ASSERT_EQ(emitted.size(), 1u);
  EXPECT_TRUE(emitted[0].isArc);
  EXPECT_NEAR(emitted[0].fit.centre.x, 5.0f, 1e-3f);
  EXPECT_NEAR(emitted[0].fit.radius, 3.0f, 1e-3f);
}

TEST(FitRun, CollinearPointsBecomeOneLine) {
  struct Case {
    std::string name;
    double dx, dy;
  };
  const Case cases[] = {{"horizontal", 0.1, 0}, {"vertical", 0, 0.1}, {"diagonal", 0.1, 0.07}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PointRecord> run;
    for (int i = 0; i <= 20; ++i) {
      run.push_back({static_cast<float>(3.1 + c.dx * i), static_cast<float>(1.7 + c.dy * i), 2});
    }
    const std::vector<Emitted> emitted = fitted(run);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_FALSE(emitted[0].isArc);
    expectContinuous(run, emitted);
  }
}

TEST(FitRun, AStraightStretchEndsWhereTheTurnReachesCollinearAngle) {
  // Straight points, then a bend of 0.1 degrees at point 5: the line stops
  // there and the rest is fitted again.
  std::vector<PointRecord> run;
  for (int i = 0; i <= 5; ++i) run.push_back({static_cast<float>(i), 0, 1});
  for (int i = 1; i <= 5; ++i) {
    run.push_back({static_cast<float>(5 + i * std::cos(0.1 * kDegree)),
                   static_cast<float>(i * std::sin(0.1 * kDegree)), 1});
  }
  const std::vector<Emitted> emitted = fitted(run, 1e-6f);
  ASSERT_GE(emitted.size(), 2u);
  EXPECT_FALSE(emitted[0].isArc);
  EXPECT_EQ(emitted[0].b, run[5]);
  expectContinuous(run, emitted);
}

TEST(FitRun, ArcsOfTwoCirclesMeetAtTheirJoin) {
  // A quarter circle about (0, 0) and one the other way about (2, 0).
  std::vector<PointRecord> run = arcPoints(0, 0, 1, 180, 90, 20);
  const std::vector<PointRecord> second = arcPoints(0, 2, 1, 270, 360, 20);
  run.insert(run.end(), second.begin() + 1, second.end());
  const std::vector<Emitted> emitted = fitted(run);
  expectContinuous(run, emitted);
  for (const Emitted& e : emitted) {
    if (!e.isArc) continue;
    // Every point an arc covers lies within the tolerance of its circle.
    for (int i = e.start; i <= e.end; ++i) {
      const float d = edit::pointDistance(pointOf(run[static_cast<size_t>(i)]), e.fit.centre);
      EXPECT_LT(std::fabs(d - e.fit.radius), 0.01f) << "point " << i;
    }
  }
  ASSERT_GE(emitted.size(), 2u);
  EXPECT_TRUE(emitted.front().isArc);
  EXPECT_TRUE(emitted.back().isArc);
}

TEST(FitRun, ThePointsLeftAtTheEndBecomeSingleLines) {
  // Two points: no arc can be tried.
  const std::vector<PointRecord> run{{0, 0, 4}, {1, 1, 4}};
  const std::vector<Emitted> emitted = fitted(run);
  ASSERT_EQ(emitted.size(), 1u);
  EXPECT_FALSE(emitted[0].isArc);
  EXPECT_EQ(emitted[0].a, run[0]);
  EXPECT_EQ(emitted[0].b, run[1]);
}

double distanceToSegment(const PointRecord& a, const PointRecord& b, const PointRecord& p) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0
                 ? ((p.x - static_cast<double>(a.x)) * dx + (p.y - a.y * 1.0) * dy) / lengthSquared
                 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The largest distance of a point of the run from what was emitted for it,
// arcs taken as their records are stored.
double worstStoredDistance(const std::vector<PointRecord>& run,
                           const std::vector<Emitted>& emitted) {
  double worst = 0.0;
  for (const PointRecord& p : run) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const Emitted& e : emitted) {
      if (!e.isArc) {
        nearest = std::min(nearest, distanceToSegment(e.a, e.b, p));
        continue;
      }
      const edit::ArcPieces pieces = edit::arcPieces(run, e.start, e.end, e.fit);
      for (int i = 0; i < pieces.count; ++i) {
        nearest = std::min(nearest, testsupport::distanceToStoredArc(
                                        pieces.records[static_cast<size_t>(i)], p.x, p.y));
      }
    }
    worst = std::max(worst, nearest);
  }
  return worst;
}

// Arcs of large radius whose fit lies just inside the tolerance as the fit
// works it out, with every real but the circle's centre held exactly, and
// outside it once the centre and the ends are the singles the file stores:
// the run is shortened or kept as lines, so that every point lies within
// the tolerance of what is stored. Each run is 17 points over half a
// radian, every other one pushed in or out by `offset`; the first, the
// middle and the last are on the circle.
TEST(FitRun, AnArcThatHoldsOnlyBeforeItIsStoredIsShortenedOrKeptAsLines) {
  struct Case {
    double radius;
    double cx, cy;
    double offset;
    float tolerance;
  };
  const Case cases[] = {
      {100, 5000, 5000, 0.01, 0.0102098715f},
      {1000, 5001.462, 5000.754, 0.009998, 0.0102620088f},
      {3000, 5000.731, 5000.377, 0.009999, 0.0102787297f},
      {10000, 5054.094, 5027.898, 0.009852, 0.01f},
      {30000, 5014.62, 5007.54, 0.00996, 0.01f},
  };
  constexpr int kSteps = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    std::vector<PointRecord> run;
    for (int i = 0; i <= kSteps; ++i) {
      const double angle = 0.3 + 0.5 * i / kSteps;
      const bool onCircle = i == 0 || i == kSteps || i == kSteps / 2;
      const double r = c.radius + (onCircle ? 0.0 : (i % 2 == 1 ? c.offset : -c.offset));
      run.push_back({static_cast<float>(c.cx + r * std::cos(angle)),
                     static_cast<float>(c.cy + r * std::sin(angle)), 3});
    }
    // The fit over the whole run holds, but its records would not.
    FitState whole;
    ASSERT_TRUE(edit::testArcFit(run, 0, kSteps, {c.tolerance, BulgeCheck::On}, whole));
    ASSERT_GE(worstStoredDistance(run, {{true, 0, kSteps, {}, {}, whole}}), c.tolerance);

    const std::vector<Emitted> emitted = fitted(run, c.tolerance);
    ASSERT_FALSE(emitted.empty());
    EXPECT_FALSE(emitted[0].isArc && emitted[0].end == kSteps);
    expectContinuous(run, emitted);
    EXPECT_LT(worstStoredDistance(run, emitted), c.tolerance);
  }
}

// --- arcPieces ---

TEST(ArcPieces, AWholeCircleIsSplitAtTheOppositePointAndKeepsItsWayRound) {
  struct Case {
    std::string name;
    double to;  // the run goes from 0 degrees to this
    uint8_t direction;
  };
  const Case cases[] = {{"counter-clockwise", 360, edit::CounterClockwise},
                        {"clockwise", -360, edit::Clockwise}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PointRecord> run = arcPoints(1, 1, 2, 0, c.to, 36);
    run.back() = run.front();
    const std::vector<Emitted> emitted = fitted(run);
    ASSERT_EQ(emitted.size(), 1u);
    ASSERT_TRUE(emitted[0].isArc);
    const edit::ArcPieces pieces = edit::arcPieces(run, 0, 36, emitted[0].fit);
    ASSERT_EQ(pieces.count, 2);
    const drawing::ArcRecord& first = pieces.records[0];
    const drawing::ArcRecord& second = pieces.records[1];
    EXPECT_EQ(first.start, pointOf(run[0]));
    EXPECT_NEAR(first.end.x, -1.0f, 1e-4f);
    EXPECT_NEAR(first.end.y, 1.0f, 1e-4f);
    EXPECT_EQ(second.start, first.end);
    EXPECT_EQ(second.end, pointOf(run[0]));
    EXPECT_EQ(first.centre, second.centre);
    EXPECT_EQ(first.counterClockwise, c.direction);
    EXPECT_EQ(second.counterClockwise, c.direction);
    EXPECT_EQ(first.pen, 3);
    EXPECT_EQ(second.pen, 3);
  }
}

TEST(ArcPieces, AnArcTakesTheColourOfTheLinesItReplaces) {
  struct Case {
    std::string name;
    uint8_t firstPen;  // the pen of the run's first point
  };
  // The first point of a run that begins right after a colour change closes
  // a segment of the old colour; the arc is cut in the new one.
  const Case cases[] = {{"same colour as the run", 6}, {"after a colour change", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PointRecord> run = arcPoints(0, 0, 1, 0, 90, 10, 6);
    run[0].pen = c.firstPen;
    const std::vector<Emitted> emitted = fitted(run);
    ASSERT_EQ(emitted.size(), 1u);
    const edit::ArcPieces pieces = edit::arcPieces(run, 0, 10, emitted[0].fit);
    ASSERT_EQ(pieces.count, 1);
    EXPECT_EQ(pieces.records[0].pen, 6);
    EXPECT_EQ(pieces.records[0].counterClockwise, edit::CounterClockwise);
    EXPECT_EQ(pieces.records[0].start, pointOf(run[0]));
    EXPECT_EQ(pieces.records[0].end, pointOf(run[10]));
  }
}

}  // namespace
