// The projected view's angles and the projection of a point.
#include "view/projection.h"

#include <cmath>

namespace view {
namespace {

// An angle with its sine and cosine, worked out when it is set.
struct Turn {
  float angle = 0.0f;
  float sine = 0.0f;
  float cosine = 1.0f;
};

Turn turnOf(float angle) {
  return {angle, std::sin(angle), std::cos(angle)};
}

struct State {
  bool viewMode = false;
  ViewAngles angles;
  Turn tilt;
  Turn turnY;
  Turn spin;
};
State state;

}  // namespace

bool& viewMode() {
  return state.viewMode;
}

const ViewAngles& viewAngles() {
  return state.angles;
}

void setViewAngles(const ViewAngles& angles) {
  state.angles = angles;
  state.tilt = turnOf(angles.tilt);
  state.turnY = turnOf(angles.turnY);
  state.spin = turnOf(angles.spin);
}

namespace {

// The point turned by the three angles in turn: the spin about z, the tilt
// about x, the turn about y.
struct Turned {
  double x, y, z;
};

Turned turned(double x, double y, double z) {
  double x1 = x, y1 = y;
  if (state.spin.angle != 0.0f) {
    x1 = x * state.spin.cosine + y * state.spin.sine;
    y1 = -x * state.spin.sine + y * state.spin.cosine;
  }
  double z2 = z, y2 = y1;
  if (state.tilt.angle != 0.0f) {
    z2 = z * state.tilt.cosine + y1 * state.tilt.sine;
    y2 = -z * state.tilt.sine + y1 * state.tilt.cosine;
  }
  double x3 = x1, z3 = z2;
  if (state.turnY.angle != 0.0f) {
    x3 = -z2 * state.turnY.sine + x1 * state.turnY.cosine;
    z3 = z2 * state.turnY.cosine + x1 * state.turnY.sine;
  }
  return {x3, y2, z3};
}

}  // namespace

drawing::Point projectPoint(double x, double y, double z) {
  const Turned t = turned(x, y, z);
  return {static_cast<float>(t.x), static_cast<float>(t.y)};
}

double projectedDepth(double x, double y, double z) {
  return turned(x, y, z).z;
}

void initProjection() {
  state = State{};
}

}  // namespace view
