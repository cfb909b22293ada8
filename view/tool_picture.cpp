// The tool picture of tool animation. Each of its sixteen turns is worked
// out once per redraw as a list of pixels, every pixel once, so that a
// flash costs no trigonometry and the exclusive-or of two lines crossing
// cannot punch holes into the picture.
#include "view/tool_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "ui/input.h"
#include "view/plot.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace view {
namespace {

constexpr int kSections = 16;  // points of each section, and turns of the picture
constexpr int kFlutes = 4;
constexpr int kFluteTwist = 3;  // a flute climbs three section points round
// The picture is never smaller than this, so that it shows with a tool of
// no diameter, and never larger, so that a flash stays quick zoomed in.
constexpr int kSmallestRadiusPx = 4;
constexpr int kLargestRadiusPx = 96;
// Outside the view mode the cutter is seen as from the isometric view.
constexpr double kFlatViewTilt = std::numbers::pi / 3.0;
// How long a flash stands on the screen.
constexpr int kFlashMs = 20;

struct Pixel {
  int16_t dx = 0;
  int16_t dy = 0;
  uint8_t colour = 0;
};

struct State {
  std::array<std::vector<Pixel>, kSections> turns;  // the pixels of each turn
  int turn = 0;
};
State state;

struct Offset {
  int x = 0;
  int y = 0;
};

// The picture of one turn on a grid around the pen, each pixel taking the
// colour of the first line that reaches it.
class Canvas {
 public:
  Canvas(int left, int top, int right, int bottom)
      : left_(left),
        top_(top),
        width_(right - left + 1),
        height_(bottom - top + 1),
        cells_(static_cast<std::size_t>(width_ * height_), 0) {}

  void line(Offset from, Offset to, uint8_t colour) {
    // Bresenham's walk, both ends included.
    int x = from.x, y = from.y;
    const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
    const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
    int error = dx + dy;
    while (true) {
      set(x, y, colour);
      if (x == to.x && y == to.y) return;
      const int doubled = 2 * error;
      if (doubled >= dy) {
        error += dy;
        x += sx;
      }
      if (doubled <= dx) {
        error += dx;
        y += sy;
      }
    }
  }

  std::vector<Pixel> pixels() const {
    std::vector<Pixel> out;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      if (cells_[i] == 0) continue;
      const int index = static_cast<int>(i);
      out.push_back({static_cast<int16_t>(left_ + index % width_),
                     static_cast<int16_t>(top_ + index / width_), cells_[i]});
    }
    return out;
  }

 private:
  void set(int x, int y, uint8_t colour) {
    if (x < left_ || x >= left_ + width_ || y < top_ || y >= top_ + height_) return;
    uint8_t& cell = cells_[static_cast<std::size_t>((y - top_) * width_ + (x - left_))];
    if (cell == 0) cell = colour;
  }

  int left_, top_, width_, height_;
  std::vector<uint8_t> cells_;
};

int rounded(double value) {
  return static_cast<int>(std::lround(value));
}

// The cutter's shape for one radius and tilt: its two sections around the
// tip and the top of the cutting part, and the holder's edges above.
struct Shape {
  std::array<Offset, kSections> bottom;
  std::array<Offset, kSections> top;
  std::array<bool, kSections> front;  // the section point faces the viewer
  int halfWidth = 0;                  // of the sections
  int shankX = 0, shankTop = 0;       // the shank from the cutter's top up
  int colletX = 0, colletTop = 0;     // the wider collet above it
  int highest = 0, lowest = 0;        // the picture's rows
};

Shape shapeFor(int radiusPx) {
  const ViewState& v = viewState();
  const double tilt = viewMode() ? viewAngles().tilt : kFlatViewTilt;
  const double across = std::fabs(std::cos(tilt));   // how round the sections look
  const double upright = std::fabs(std::sin(tilt));  // how tall the cutter looks
  const double r = radiusPx;
  Shape shape;
  shape.halfWidth = rounded(r * v.aspectRatio);
  const int halfHeight = rounded(r * across);
  const int length = rounded(2.5 * r * upright);
  for (int k = 0; k < kSections; ++k) {
    const double a = 2.0 * std::numbers::pi * k / kSections;
    const Offset p{rounded(shape.halfWidth * std::cos(a)), rounded(halfHeight * std::sin(a))};
    shape.bottom[static_cast<std::size_t>(k)] = p;
    shape.top[static_cast<std::size_t>(k)] = {p.x, p.y - length};
    // Screen y grows downwards: the lower half of a section is its front.
    shape.front[static_cast<std::size_t>(k)] = std::sin(a) > 1e-9;
  }
  shape.shankX = std::max(1, rounded(0.5 * shape.halfWidth));
  shape.shankTop = -length - rounded(r * upright) - 1;
  shape.colletX = std::max(2, rounded(0.8 * shape.halfWidth));
  shape.colletTop = shape.shankTop - rounded(1.5 * r * upright) - 2;
  shape.highest = std::min(shape.colletTop, -length - halfHeight);
  shape.lowest = halfHeight;
  return shape;
}

std::vector<Pixel> turnPixels(const Shape& s, int turn) {
  Canvas canvas(-s.halfWidth - 1, s.highest - 1, s.halfWidth + 1, s.lowest + 1);
  // The flutes first, so that where they cross the outlines they keep
  // their colour.
  for (int f = 0; f < kFlutes; ++f) {
    const auto k = static_cast<std::size_t>((turn + f * (kSections / kFlutes)) % kSections);
    const auto up =
        static_cast<std::size_t>((turn + f * (kSections / kFlutes) + kFluteTwist) % kSections);
    canvas.line(s.bottom[k], s.top[up], s.front[k] ? gfx::WHITE : gfx::DARKGRAY);
  }
  for (std::size_t k = 0; k < kSections; ++k) {
    const std::size_t next = (k + 1) % kSections;
    canvas.line(s.bottom[k], s.bottom[next], gfx::LIGHTGRAY);
    canvas.line(s.top[k], s.top[next], gfx::LIGHTGRAY);
  }
  const int cutterTop = s.top[0].y;
  canvas.line({-s.shankX, cutterTop}, {-s.shankX, s.shankTop}, gfx::LIGHTGRAY);
  canvas.line({s.shankX, cutterTop}, {s.shankX, s.shankTop}, gfx::LIGHTGRAY);
  canvas.line({-s.colletX, s.shankTop}, {s.colletX, s.shankTop}, gfx::WHITE);
  canvas.line({-s.colletX, s.shankTop}, {-s.colletX, s.colletTop}, gfx::WHITE);
  canvas.line({s.colletX, s.shankTop}, {s.colletX, s.colletTop}, gfx::WHITE);
  canvas.line({-s.colletX, s.colletTop}, {s.colletX, s.colletTop}, gfx::WHITE);
  return canvas.pixels();
}

void flashOnce(int x, int y) {
  ui::MouseHide();
  drawToolPicture(x, y);
  timer::delayMs(kFlashMs);
  drawToolPicture(x, y);
  ui::MouseShow();
  state.turn = (state.turn + 1) % kSections;
}

}  // namespace

void flashTool(int x, int y, bool wait) {
  const int keepX = gfx::getX(), keepY = gfx::getY();
  flashOnce(x, y);
  if (wait) {
    while (!ui::KeyWaiting()) {
      input::waitForInput();
      flashOnce(x, y);
    }
  }
  gfx::moveTo(keepX, keepY);
  if (wait) ui::ReadCommandKey();
}

void TurnToolInArea() {
  const gfx::ViewportSettings keep = gfx::viewSettings();
  setAreaViewport();
  flashTool(static_cast<int>(areaWidth()) / 2, static_cast<int>(areaHeight()) / 2, true);
  gfx::setViewport(keep.x1, keep.y1, keep.x2, keep.y2, keep.clip);
}

void prepareToolImage(int radiusPx) {
  const Shape shape = shapeFor(std::clamp(radiusPx, kSmallestRadiusPx, kLargestRadiusPx));
  for (int turn = 0; turn < kSections; ++turn) {
    state.turns[static_cast<std::size_t>(turn)] = turnPixels(shape, turn);
  }
}

void drawToolPicture(int x, int y) {
  for (const Pixel& p : state.turns[static_cast<std::size_t>(state.turn)]) {
    const int px = x + p.dx, py = y + p.dy;
    gfx::putPixel(px, py, gfx::getPixel(px, py) ^ p.colour);
  }
}

int toolPictureTurn() {
  return state.turn;
}

void initToolPicture() {
  state = State{};
  prepareToolImage(kSmallestRadiusPx);
}

}  // namespace view
