// Fitting circles to runs of points: the geometry of arc conversion.
//
// Every real the fit keeps is a single, as in the drawing file; sums and
// products are worked out in double precision and rounded when they are
// kept. A value beyond the single range becomes an infinity, which every
// test below rejects, as it rejects a NaN.
#include "edit/arc_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace edit {
namespace {

using drawing::Point;
using drawing::PointRecord;

constexpr double kDegreesPerRadian = 57.29577951;
constexpr double kHalfPi = 1.570796;  // the arc cosine's own constant, not pi / 2
constexpr double kTurnScale = 100000.0;
constexpr double kTurnGuard = 1e-7;

float single(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (value > kLargest) return std::numeric_limits<float>::infinity();
  if (value < -kLargest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// The arc cosine through the arc tangent, with its two end values exact.
double arcCosine(float q) {
  if (q >= 1.0f) return 0.0;
  if (q <= -1.0f) return std::numbers::pi;
  const double qd = q;
  return kHalfPi - std::atan(qd / std::sqrt(1.0 - qd * qd));
}

Point midpoint(Point a, Point b) {
  return {single((static_cast<double>(a.x) + b.x) / 2.0),
          single((static_cast<double>(a.y) + b.y) / 2.0)};
}

float angleAbout(Point centre, Point p) {
  return static_cast<float>(
      drawing::angleOf(static_cast<double>(p.x) - centre.x, static_cast<double>(p.y) - centre.y));
}

// The angles of an arc's start, middle and end about its centre.
struct ArcAngles {
  float start = 0.0f;
  float middle = 0.0f;
  float end = 0.0f;
};

ArcAngles anglesOf(Point centre, Point a, Point m, Point b) {
  return {angleAbout(centre, a), angleAbout(centre, m), angleAbout(centre, b)};
}

// The direction rule: clockwise when the angles fall from the start through
// the middle to the end, over 0 degrees or not.
uint8_t directionOf(const ArcAngles& angles) {
  const float alpha = angles.start, beta = angles.middle, gamma = angles.end;
  const bool clockwise = (alpha >= beta && beta >= gamma) || (alpha <= gamma && gamma <= beta) ||
                         (beta <= alpha && alpha <= gamma);
  return clockwise ? Clockwise : CounterClockwise;
}

// The sweep from the start to the end in `direction`, as the arc
// containment test takes it: 0 counts as a whole circle.
float sweepOf(const ArcAngles& angles, uint8_t direction) {
  float from = angles.start;
  float to = angles.end;
  if (direction == Clockwise) std::swap(from, to);
  float sweep = from <= to ? to - from : 360.0f - from + to;
  if (sweep == 0.0f) sweep = 360.0f;
  return sweep;
}

// Whether p lies within the sweep of the arc from a to b about `centre` in
// `direction`, by the sides it lies on of the two radii (an arc whose ends
// coincide is a whole circle).
bool withinSweep(Point centre, Point a, Point b, uint8_t direction, Point p) {
  if (a == b) return true;
  const double sign = direction == CounterClockwise ? 1.0 : -1.0;
  const double ux = static_cast<double>(a.x) - centre.x, uy = static_cast<double>(a.y) - centre.y;
  const double vx = static_cast<double>(b.x) - centre.x, vy = static_cast<double>(b.y) - centre.y;
  const double wx = static_cast<double>(p.x) - centre.x, wy = static_cast<double>(p.y) - centre.y;
  const double fromStart = sign * (ux * wy - uy * wx);
  const double toEnd = sign * (wx * vy - wy * vx);
  if (sign * (ux * vy - uy * vx) >= 0.0) return fromStart >= 0.0 && toEnd >= 0.0;
  return fromStart >= 0.0 || toEnd >= 0.0;  // more than half a circle
}

// The point a quarter of the sweep along the arc from a.
Point checkPointFor(Point centre, Point a, const ArcAngles& angles, uint8_t direction) {
  const double quarter = sweepOf(angles, direction) / 4.0;
  const double turn = (direction == Clockwise ? -quarter : quarter) * std::numbers::pi / 180.0;
  const double cosine = std::cos(turn), sine = std::sin(turn);
  const double vx = static_cast<double>(a.x) - centre.x;
  const double vy = static_cast<double>(a.y) - centre.y;
  return {single(centre.x + vx * cosine - vy * sine), single(centre.y + vx * sine + vy * cosine)};
}

// The search for the longest acceptable arc from `start`, over the end
// index, as fitRun's binary search goes: answers the end of the arc to
// emit, with `fit` holding the last test.
int searchArcEnd(std::span<const PointRecord> run, int start, int last,
                 const FitParameters& parameters, FitState& fit) {
  int end = last;
  int step = (end - start) / 2;
  int best = -1;
  do {
    if (!testArcFit(run, start, end, parameters, fit)) {
      end -= step;
      step /= 2;
      if (step == 0 && best < 0) step = 1;
    } else {
      if (step == 1) best = end;
      end += step;
      step /= 2;
    }
    if (end > last) end = last;
  } while (step != 0 && start + 2 <= end && end != last);
  return best >= 0 ? best : end;
}

// The distance of p from an arc record as the readers take it: the radius
// the distance from the stored centre to the stored end, worked out as they
// work it out; where p lies outside the sweep, the distance from the nearer
// end.
double storedArcDistance(const drawing::ArcRecord& arc, Point p) {
  if (!withinSweep(arc.centre, arc.start, arc.end, arc.counterClockwise, p)) {
    const double sx = static_cast<double>(p.x) - arc.start.x;
    const double sy = static_cast<double>(p.y) - arc.start.y;
    const double ex = static_cast<double>(p.x) - arc.end.x;
    const double ey = static_cast<double>(p.y) - arc.end.y;
    return std::sqrt(std::min(sx * sx + sy * sy, ex * ex + ey * ey));
  }
  const double radius = drawing::distanceOf(arc.end.x - arc.centre.x, arc.end.y - arc.centre.y);
  const double dx = static_cast<double>(p.x) - arc.centre.x;
  const double dy = static_cast<double>(p.y) - arc.centre.y;
  return std::fabs(std::sqrt(dx * dx + dy * dy) - radius);
}

// Whether every point the arc over run[start..end] replaces, inside its
// ends, lies within the tolerance of the records that will be written for
// it. The ends are the ends of those records and of the ones beside them.
bool storedArcHolds(std::span<const PointRecord> run, int start, int end, const FitState& fit,
                    float tolerance) {
  // An arc that is stored as one record has the fit's centre, ends and
  // direction, so it takes the same points for within its sweep. The
  // distances from it differ from the fit's only by the rounding of a
  // single near the radius: a point's distance from the centre once, the
  // radius, worked out from the singles' differences, at most twice more.
  // Four units in the last place of the radius cover them, so an arc whose
  // points all lie farther than that inside the tolerance holds as stored.
  const bool wholeCircle = run[start].x == run[end].x && run[start].y == run[end].y;
  const double rounding = 4.0 * (static_cast<double>(fit.radius) + tolerance) * 0x1p-23;
  if (!wholeCircle && fit.worstOffCircle + rounding < tolerance) return true;
  const ArcPieces pieces = arcPieces(run, start, end, fit);
  for (int i = start + 1; i < end; ++i) {
    const Point p = pointOf(run[i]);
    double nearest = storedArcDistance(pieces.records[0], p);
    if (pieces.count == 2) nearest = std::min(nearest, storedArcDistance(pieces.records[1], p));
    if (!(nearest < tolerance)) return false;
  }
  return true;
}

}  // namespace

float turnCosine(const PointRecord& p0, const PointRecord& p1, const PointRecord& p2) {
  const float a = single((static_cast<double>(p1.x) - p0.x) * kTurnScale);
  const float b = single((static_cast<double>(p1.y) - p0.y) * kTurnScale);
  const float c = single((static_cast<double>(p2.x) - p1.x) * kTurnScale);
  const float d = single((static_cast<double>(p2.y) - p1.y) * kTurnScale);
  const float ac = single(static_cast<double>(a) * c);
  const float bd = single(static_cast<double>(b) * d);
  const double ad = static_cast<double>(a) * d;
  const double bc = static_cast<double>(b) * c;
  const double length =
      std::sqrt(static_cast<double>(ac) * ac + static_cast<double>(bd) * bd + ad * ad + bc * bc);
  return single((static_cast<double>(ac) + bd) / (length + kTurnGuard));
}

float turnOfCosine(float cosine) {
  return single(arcCosine(cosine) * kDegreesPerRadian);
}

float turnAngle(const PointRecord& p0, const PointRecord& p1, const PointRecord& p2) {
  return turnOfCosine(turnCosine(p0, p1, p2));
}

bool turnOfCosineBelow(float cosine, TurnLimit limit) {
  // The turn falls as the cosine rises, so each limit has a smallest cosine
  // whose turn comes out below it: the single 0x1.bb67aap-1 for
  // MaxTurnAngle, and 1 for CollinearAngle, since the cosine of a turn of
  // 0.001 degrees rounds to 1 and the single below 1 already turns by 0.02.
  // A NaN is below neither.
  constexpr float kMaxTurnCosine = 0x1.bb67aap-1f;
  constexpr float kCollinearCosine = 1.0f;
  return cosine >= (limit == TurnLimit::MaxTurn ? kMaxTurnCosine : kCollinearCosine);
}

Circle circleThrough(Point a, Point b, Point c) {
  const bool verticalAB = a.x == b.x;
  const bool verticalBC = b.x == c.x;
  const bool horizontalAB = a.y == b.y;
  const bool horizontalBC = b.y == c.y;
  const bool slopedAB = !verticalAB && !horizontalAB;
  const bool slopedBC = !verticalBC && !horizontalBC;
  // The slopes of the two perpendicular bisectors, where they exist.
  float k1 = 0.0f, k2 = 0.0f;
  if (slopedAB) {
    k1 = single(-1.0 / ((static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x)));
  }
  if (slopedBC) {
    k2 = single(-1.0 / ((static_cast<double>(c.y) - b.y) / (static_cast<double>(c.x) - b.x)));
  }
  const Point m1 = midpoint(a, b);
  const Point m2 = midpoint(b, c);

  Point centre;
  if (horizontalAB && verticalBC) {
    centre = {m1.x, m2.y};
  } else if (verticalAB && horizontalBC) {
    centre = {m2.x, m1.y};
  } else if ((slopedAB && slopedBC && k1 == k2) || (horizontalAB && horizontalBC) ||
             (verticalAB && verticalBC)) {
    // Collinear: only a path that comes straight back (a = c) has a circle.
    centre = m1 == m2 ? m1 : Point{NoCentre, NoCentre};
  } else if (slopedAB && slopedBC) {
    const float x = single(((static_cast<double>(m2.y) - m1.y) + static_cast<double>(k1) * m1.x -
                            static_cast<double>(k2) * m2.x) /
                           (static_cast<double>(k1) - k2));
    const float y = single(static_cast<double>(k2) * x + m2.y - static_cast<double>(k2) * m2.x);
    centre = {x, y};
  } else if (verticalAB) {
    const float y = m1.y;
    centre = {single((static_cast<double>(y) - m2.y) / k2 + m2.x), y};
  } else if (verticalBC) {
    const float y = m2.y;
    centre = {single((static_cast<double>(y) - m1.y) / k1 + m1.x), y};
  } else if (horizontalAB) {
    const float x = m1.x;
    centre = {x, single((static_cast<double>(x) - m2.x) * k2 + m2.y)};
  } else {  // bc horizontal
    const float x = m2.x;
    centre = {x, single((static_cast<double>(x) - m1.x) * k1 + m1.y)};
  }
  return {centre, pointDistance(c, centre)};
}

uint8_t arcDirection(Point centre, Point a, Point m, Point b) {
  return directionOf(anglesOf(centre, a, m, b));
}

Point arcCheckPoint(Point centre, Point a, Point m, Point b) {
  const ArcAngles angles = anglesOf(centre, a, m, b);
  return checkPointFor(centre, a, angles, directionOf(angles));
}

bool testArcFit(std::span<const PointRecord> run, int a, int b, const FitParameters& parameters,
                FitState& fit) {
  const int m = (a + b) / 2;
  const Circle circle = circleThrough(pointOf(run[a]), pointOf(run[m]), pointOf(run[b]));
  fit.start = a;
  fit.end = b;
  fit.centre = circle.centre;
  fit.radius = circle.radius;
  fit.middle = m;
  const double r = circle.radius;
  const double tolerance = parameters.tolerance;
  // Each test is written so that a NaN fails it.
  bool failed = !(r < MaxArcRadius);
  // The points are taken every kStride-th first, then the ones between:
  // a run that leaves the circle does so over a stretch of points, which
  // this finds sooner than going along it point by point.
  constexpr int kStride = 8;
  double worst = 0.0;
  for (int first = a; first < a + kStride && !failed; ++first) {
    for (int i = first; i < b && !failed; i += kStride) {
      const double offCircle = std::fabs(pointDistance(pointOf(run[i]), circle.centre) - r);
      if (!(offCircle < tolerance)) failed = true;
      worst = std::max(worst, offCircle);
    }
  }
  fit.worstOffCircle = worst;
  if (!failed && b == a + 2 && parameters.bulge == BulgeCheck::On) {
    const Point chordMiddle = midpoint(pointOf(run[a]), pointOf(run[a + 1]));
    const double bulge = std::fabs(pointDistance(chordMiddle, circle.centre) - r);
    if (!(bulge <= BulgeFactor * tolerance)) failed = true;
  }
  const Point from = pointOf(run[a]), to = pointOf(run[b]);
  uint8_t direction = Clockwise;
  if (!failed) {
    const ArcAngles angles = anglesOf(circle.centre, from, pointOf(run[m]), to);
    direction = directionOf(angles);
    fit.direction = direction;
    const Point check = checkPointFor(circle.centre, from, angles, direction);
    // Some point within the radius of the check point: the search stops at
    // the first one, as the nearest would be within it too.
    bool near = false;
    for (int i = a; i < b && !near; ++i) near = pointDistance(check, pointOf(run[i])) <= r;
    if (!near || !(r >= MinArcRadius)) failed = true;
  }
  if (!failed) {
    // Every point lies near the circle; it must lie near the arc as well: a
    // path that runs on past an end and comes back would otherwise be cut
    // short there by more than the tolerance.
    for (int i = a + 1; i < b && !failed; ++i) {
      const Point p = pointOf(run[i]);
      if (!withinSweep(circle.centre, from, to, direction, p) &&
          !(pointDistance(p, from) < tolerance) && !(pointDistance(p, to) < tolerance)) {
        failed = true;
      }
    }
  }
  fit.accepted = !failed;
  return fit.accepted;
}

void fitRun(std::span<const PointRecord> run, int first, int last, const FitParameters& parameters,
            RunEmitter& emitter) {
  int start = first;
  FitState fit;
  while (start + 2 <= last) {
    int end = searchArcEnd(run, start, last, parameters, fit);
    // The arc as it will be stored must hold the points as well: where it
    // does not, the longest arc the search finds short of its end, or none.
    while (fit.accepted && !storedArcHolds(run, start, end, fit, parameters.tolerance)) {
      if (end - 1 < start + 2) {
        fit.accepted = false;
        break;
      }
      end = searchArcEnd(run, start, end - 1, parameters, fit);
    }
    if (fit.accepted) {
      emitter.emitArc(start, end, fit);
      start = end;
      continue;
    }
    // No arc from here: a straight line as far as the points stay on the
    // direction of its first segment.
    int k = start + 2;
    while (k <= last && turnOfCosineBelow(turnCosine(run[start], run[start + 1], run[k]),
                                          TurnLimit::Collinear)) {
      ++k;
    }
    emitter.emitLine(run[start], run[k - 1]);
    start = k - 1;
  }
  for (int i = start; i < last; ++i) emitter.emitLine(run[i], run[i + 1]);
}

ArcPieces arcPieces(std::span<const PointRecord> run, int start, int end, const FitState& fit) {
  const Point from = pointOf(run[start]);
  const Point to = pointOf(run[end]);
  drawing::ArcRecord arc;
  // The direction the fit found from the same centre and points.
  arc.counterClockwise = fit.direction;
  arc.start = from;
  arc.end = to;
  arc.centre = fit.centre;
  // The run's first point may close a segment of another colour; the arc
  // replaces the segments after it.
  arc.pen = run[start + 1].pen;
  ArcPieces pieces;
  if (from == to) {
    const Point opposite{single(2.0 * fit.centre.x - from.x), single(2.0 * fit.centre.y - from.y)};
    // The ends of a whole circle share one angle, so the rule would call
    // every one clockwise: its way round is that of its first half, from
    // the start past the next point to the opposite point.
    arc.counterClockwise = arcDirection(fit.centre, from, pointOf(run[start + 1]), opposite);
    pieces.records[0] = arc;
    pieces.records[0].end = opposite;
    arc.start = opposite;
    pieces.records[1] = arc;
    pieces.count = 2;
  } else {
    pieces.records[0] = arc;
    pieces.count = 1;
  }
  return pieces;
}

}  // namespace edit
