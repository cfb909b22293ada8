// Fitting circles to runs of points: the turn between two segments, the
// circle through three points, the direction of an arc, and the search for
// the longest arc from a run's start that keeps every point within the
// tolerance. Pure functions over points; what is fitted is handed to an
// emitter, which writes and draws it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "drawing/format.h"

namespace edit {

// The run buffer. A run is extended only while it holds fewer than
// RunGrowthLimit points; a run that stops there still stores the window's
// first point and, keeping its last segment, one point more, so the buffer
// has two slots beyond the limit.
inline constexpr int RunCapacity = 2049;
inline constexpr int RunGrowthLimit = 2048;
inline constexpr int RunBufferSlots = RunGrowthLimit + 2;

// Largest direction change between consecutive segments of a run, degrees.
inline constexpr float MaxTurnAngle = 30.0f;
// Largest ratio between the lengths of consecutive segments of a run.
inline constexpr float SegmentRatio = 4.0f;
// Fitted circles with a radius of at least MaxArcRadius, or below
// MinArcRadius, are rejected (drawing units).
inline constexpr float MaxArcRadius = 32768.0f;
inline constexpr float MinArcRadius = 1e-5f;
// For a three-point arc the midpoint of the first chord may lie at most
// BulgeFactor times the tolerance off the circle.
inline constexpr float BulgeFactor = 3.5f;
// Below this turn, in degrees, points continue a straight line.
inline constexpr float CollinearAngle = 0.001f;
// The centre given to collinear points, which the radius limit rejects.
inline constexpr float NoCentre = 1e38f;

// The distance of two points, worked out in double precision and rounded
// to a single (beyond the single range, an infinity). Here in the header
// because the pass takes one for nearly every record.
inline float pointDistance(drawing::Point a, drawing::Point b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  const double distance = std::sqrt(dx * dx + dy * dy);
  if (distance > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  return static_cast<float>(distance);
}
inline drawing::Point pointOf(const drawing::PointRecord& record) {
  return {record.x, record.y};
}

// The direction change at p1 from p0->p1 to p1->p2, in degrees (0 straight
// on, 180 straight back). The differences are scaled by 100000 and held as
// singles, as are their products and the cosine, so that turns below about
// 0.02 degrees come out as 0; the arc cosine is taken through the arc
// tangent. A zero-length segment turns by 90 degrees.
float turnAngle(const drawing::PointRecord& p0, const drawing::PointRecord& p1,
                const drawing::PointRecord& p2);
// The two halves of turnAngle: the cosine as a single, and the turn it
// gives in degrees.
float turnCosine(const drawing::PointRecord& p0, const drawing::PointRecord& p1,
                 const drawing::PointRecord& p2);
float turnOfCosine(float cosine);
// Whether turnOfCosine(cosine) is below MaxTurnAngle or CollinearAngle,
// answered from the cosine alone, without the arc cosine.
enum class TurnLimit : uint8_t { MaxTurn, Collinear };
bool turnOfCosineBelow(float cosine, TurnLimit limit);

struct Circle {
  drawing::Point centre;
  float radius = 0.0f;
};
// The circle through a, b and c: its centre where the perpendicular
// bisectors of ab and bc meet, its radius the distance from the centre to
// c. Collinear points get the centre (NoCentre, NoCentre), unless a and c
// coincide, when the centre is the midpoint of ab.
Circle circleThrough(drawing::Point a, drawing::Point b, drawing::Point c);

// The direction byte of the arc from a through m to b about `centre`.
inline constexpr uint8_t Clockwise = 0;
inline constexpr uint8_t CounterClockwise = 1;
uint8_t arcDirection(drawing::Point centre, drawing::Point a, drawing::Point m, drawing::Point b);
// The point a quarter of the way along the arc from a through m to b
// (a sweep of 0 is a whole circle): a sanity point that some point of the
// run must lie near.
drawing::Point arcCheckPoint(drawing::Point centre, drawing::Point a, drawing::Point m,
                             drawing::Point b);

// Whether a three-point arc must also pass the chord-midpoint test. It
// does in arc conversion, not in the clean-up of converted drawings.
enum class BulgeCheck : uint8_t { Off, On };

struct FitParameters {
  float tolerance = 0.01f;
  BulgeCheck bulge = BulgeCheck::On;
};

// What the last test of a fit found.
struct FitState {
  int start = 0;
  int end = 0;
  drawing::Point centre;
  float radius = 0.0f;
  int middle = 0;                 // the middle index the circle was taken through
  uint8_t direction = Clockwise;  // of the arc from start through middle to end
  double worstOffCircle = 0.0;    // of the points tested (all, when accepted)
  bool accepted = false;
};

// One circle through run[a], run[(a + b) / 2] and run[b]: accepted when
// every point a..b-1 lies less than the tolerance from it, the radius is
// below MaxArcRadius and at least MinArcRadius, a three-point arc passes
// the bulge check, some point lies within the radius of the arc's check
// point, and every point lies within the arc's sweep or less than the
// tolerance from one of its ends. The circle and the answer are left in
// `fit`.
bool testArcFit(std::span<const drawing::PointRecord> run, int a, int b,
                const FitParameters& parameters, FitState& fit);

// Receives what fitRun makes of a run, in order along it.
class RunEmitter {
 public:
  // A straight line from a to b.
  virtual void emitLine(const drawing::PointRecord& a, const drawing::PointRecord& b) = 0;
  // An arc over run[start..end] on the circle of `fit`.
  virtual void emitArc(int start, int end, const FitState& fit) = 0;

 protected:
  ~RunEmitter() = default;
};

// Fits run[first..last] with arcs and lines: from each start the longest
// arc found by a binary search over its end, or, where no arc fits, a
// straight line over the points that stay within CollinearAngle of its
// first segment; the points left at the end as single lines. An arc is
// taken only when its points also lie within the tolerance of its records
// as they are stored (the centre a single, the radius as the readers take
// it); where they do not, the search is made again short of that end.
void fitRun(std::span<const drawing::PointRecord> run, int first, int last,
            const FitParameters& parameters, RunEmitter& emitter);

// The arc records for run[start..end] fitted as `fit` (as testArcFit left
// it): the direction the fit found from the start, the middle point of the
// fit and the end; the colour of the
// lines the arc replaces. An arc whose start and end coincide (a whole
// circle) is split at the opposite point into two records that go round the
// way the run's points do.
struct ArcPieces {
  int count = 0;
  std::array<drawing::ArcRecord, 2> records;
};
ArcPieces arcPieces(std::span<const drawing::PointRecord> run, int start, int end,
                    const FitState& fit);

}  // namespace edit
