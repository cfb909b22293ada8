// The BGI-style graphics library: drivers and modes, viewports, line styles,
// XOR drawing, bars, ellipses, text and saved pixel blocks, all drawn into one
// framebuffer of palette indexes that the backends show.
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "platform/backend.h"
#include "platform/font.h"

namespace gfx {
namespace {

constexpr std::array<uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                     56, 57, 58, 59, 60, 61, 62, 63};
// Radii are 16-bit values in the program; larger ones are cut to this.
constexpr int kMaxRadius = 32767;
// Ellipses with both radii below this are computed in 64 bits.
constexpr int64_t kNarrowRadius = int64_t{1} << 14;
// The saved block's header: width and height as 16-bit values, the bits per
// pixel (4 or 8) and a spare byte.
constexpr size_t kImageHeaderBytes = 6;

// The pixels a primitive may touch, in screen coordinates, inclusive.
struct Clip {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

// Solid lines of at most this many pixels each way are drawn from a table
// of their pixels (plotTabledLine): a line of (dx, dy) sets kTabledPixels
// places relative to its first end point.
constexpr int kTabledReach = 4;
constexpr int kTabledSide = 2 * kTabledReach + 1;
constexpr size_t kTabledPixels = kTabledReach + 1;
using ShortLinePixels = std::array<int, kTabledPixels>;

// What a line is drawn with.
struct Pen {
  uint8_t colour = 15;
  uint16_t pattern = 0xFFFF;
  bool exclusiveOr = false;
};

struct State {
  Adapter adapter = Adapter::Vga;
  bool svgaInstalled = false;
  int svgaMode = 0;
  bool open = false;
  int driver = DETECT;
  int mode = 0;
  int result = grOk;
  int maxColour = 15;
  uint8_t colourMask = 15;  // pixel values kept: 4 bits, or 8 for 256 colours
  Framebuffer screen;
  ViewportSettings viewport;
  // The clip of the viewport on the screen, kept with both (keepClip):
  // every primitive needs it, a single pixel as much as a long line.
  Clip clip;
  int colour = 15;
  int bkColour = 0;
  LineStyle lineStyle = LineStyle::Solid;
  uint16_t userPattern = 0xFFFF;
  int thickness = 1;
  WriteMode writeMode = WriteMode::Copy;
  // The pixels of every tabled line for the screen's width
  // (keepShortLineTable).
  std::array<ShortLinePixels, kTabledSide * kTabledSide> shortLines{};
  // The pen of colour, line style and write mode, kept with them
  // (keepPen): a redraw draws a line or two for every record and sets the
  // colour for each, but changes the style and the mode far less often.
  Pen pen;
  FillStyle fillStyle = FillStyle::Solid;
  int fillColour = 15;
  int currentX = 0;
  int currentY = 0;
  std::array<uint8_t, 16> palette = kDefaultPalette;
};
State state;

enum class Ends : uint8_t { Draw, Skip };

void requireOpen() {
  if (state.open) return;
  std::fputs("BGI Error: Graphics not initialized (use InitGraph)\n", stderr);
  std::fflush(stderr);
  if (platform::hasBackend()) platform::backend().programExit(1);
  std::exit(1);
}

void notifyBackend() {
  if (platform::hasBackend()) platform::backend().graphicsChanged();
}

void touch() {
  ++state.screen.generation;
}

// An EGA colour value (bits rgbRGB: b0 blue 2/3, b1 green 2/3, b2 red 2/3,
// b3 blue 1/3, b4 green 1/3, b5 red 1/3) as 0xRRGGBB.
uint32_t egaToRgb(int ega) {
  auto level = [ega](int high, int low) -> uint32_t {
    return 0x55u * (((ega >> high) & 1) * 2 + ((ega >> low) & 1));
  };
  return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

// Indexes from 16 up in the 256-colour driver: a 6x6x6 colour cube, then a
// grey ramp.
uint32_t svgaDefaultRgb(int index) {
  if (index < 232) {
    const int cube = index - 16;
    auto level = [](int step) -> uint32_t { return step == 0 ? 0u : 55u + 40u * step; };
    return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
  }
  const uint32_t grey = 8u + 10u * static_cast<uint32_t>(index - 232);
  return grey << 16 | grey << 8 | grey;
}

// Recomputes the shown colours from the palette. Hercules shows black for an
// entry set to EGA black and white for any other.
void updateRgb() {
  std::vector<uint32_t>& rgb = state.screen.rgb;
  rgb.assign(state.driver == SVGA256 ? 256 : 16, 0);
  for (int i = 0; i < 16; ++i) {
    const uint32_t shown = egaToRgb(state.palette[i]);
    rgb[i] = state.driver == HERCMONO ? (shown != 0 ? 0xFFFFFFu : 0u) : shown;
  }
  for (size_t i = 16; i < rgb.size(); ++i) rgb[i] = svgaDefaultRgb(static_cast<int>(i));
  touch();
}

uint16_t currentPattern() {
  switch (state.lineStyle) {
    case LineStyle::Solid:
      return 0xFFFF;
    case LineStyle::Dotted:
      return 0xCCCC;
    case LineStyle::Center:
      return 0xFC78;
    case LineStyle::Dashed:
      return 0xF8F8;
    case LineStyle::User:
      return state.userPattern;
  }
  return 0xFFFF;
}

uint8_t pixelValue(int colour) {
  return static_cast<uint8_t>(colour) & state.colourMask;
}

// Recomputes the pen after a change of the colour, the line style, the
// write mode or the driver.
void keepPen() {
  state.pen = Pen{pixelValue(state.colour), currentPattern(), state.writeMode == WriteMode::Xor};
}

const Pen& currentPen() {
  return state.pen;
}

Clip screenClip() {
  return Clip{0, 0, state.screen.width - 1, state.screen.height - 1};
}

// Recomputes the clip after a change of the viewport or of the screen.
void keepClip() {
  const ViewportSettings& v = state.viewport;
  state.clip =
      v.clip ? Clip{std::max(v.x1, 0), std::max(v.y1, 0), std::min(v.x2, state.screen.width - 1),
                    std::min(v.y2, state.screen.height - 1)}
             : screenClip();
}

const Clip& drawingClip() {
  return state.clip;
}

// Relative moves saturate instead of overflowing.
int addClamped(int a, int b) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX));
}

int64_t screenX(int x) {
  return int64_t{state.viewport.x1} + x;
}
int64_t screenY(int y) {
  return int64_t{state.viewport.y1} + y;
}

int64_t floorDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int64_t>(std::clamp<__int128>(q, INT64_MIN / 4, INT64_MAX / 4));
}
int64_t ceilDiv(__int128 a, __int128 b) {
  return -floorDiv(-a, b);
}
// The same in 64 bits, for the usual case where the operands are small
// enough (b > 0).
int64_t floorDiv64(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t ceilDiv64(int64_t a, int64_t b) {
  return -floorDiv64(-a, b);
}
// Below this, 2n * k and the sums around it fit in 64 bits.
constexpr int64_t kNarrowLimit = int64_t{1} << 30;

// Lines of more steps than this are drawn by computing each pixel's place
// directly (drawSteps): the long moves of a preview, dashed, are most of
// its pixels. Shorter ones are walked (Bresenham), which needs no division
// to start.
constexpr int64_t kWalkedSteps = 16;
// The direct computation counts the minor offset in fixed point with this
// many fraction bits, exact for up to kDirectSteps steps (see drawSteps);
// no clip is that long, but a longer line would be walked.
constexpr int kFractionBits = 48;
constexpr int64_t kDirectSteps = 4096;

// ceil(a * 2^48 / b), for 0 <= a <= b < 2^40.
uint64_t fixedRatio(int64_t a, int64_t b) {
  const auto divisor = static_cast<uint64_t>(b);
  if (a < (int64_t{1} << 15)) {  // a * 2^48 stays below 2^63
    return ((static_cast<uint64_t>(a) << kFractionBits) + divisor - 1) / divisor;
  }
  const unsigned __int128 scaled = static_cast<unsigned __int128>(a) << kFractionBits;
  return static_cast<uint64_t>((scaled + divisor - 1) / divisor);
}

// A line's pixels from the first step drawn (step 0 here), whose error
// term is r: step i lies i steps along the major axis and floor((2im + r)
// / 2n) along the minor axis, the offset the Bresenham walk reaches.
struct DirectLine {
  int64_t at = 0;         // the framebuffer index of step 0
  int64_t majorStep = 0;  // the index change of a step along the major axis
  int64_t minorStep = 0;  // and of one along the minor axis
  uint64_t slope = 0;     // ceil(2^48 m / n)
  uint64_t start = 0;     // ceil(2^48 r / 2n)
};

// Draws steps i, i + stride, i + 2 stride ... of the line up to `count`.
// The minor offset of step i is taken as (i * slope + start) >> 48. With
// slope and start rounded up, that sum exceeds 2^48 (2im + r) / 2n by less
// than i + 1; an exact quotient lies at least 1/2n below the next whole
// number, so the offsets agree while 2n (i + 1) <= 2^48, which holds for
// every line: n < 2^34 in screen coordinates and i < kDirectSteps = 2^12.
// No step depends on the one before: there is no carry to mispredict, and a
// dashed line walks past none of its gaps.
void drawSteps(uint8_t* pixels, const DirectLine& line, int64_t i, int64_t stride, int64_t count,
               const Pen& pen) {
  const uint8_t colour = pen.colour;
  const bool exclusiveOr = pen.exclusiveOr;
  uint64_t sum = static_cast<uint64_t>(i) * line.slope + line.start;
  const uint64_t sumStep = static_cast<uint64_t>(stride) * line.slope;
  int64_t major = line.at + i * line.majorStep;
  const int64_t majorStride = stride * line.majorStep;
  for (; i < count; i += stride, sum += sumStep, major += majorStride) {
    uint8_t& pixel = pixels[major + static_cast<int64_t>(sum >> kFractionBits) * line.minorStep];
    pixel = exclusiveOr ? pixel ^ colour : colour;
  }
}

// A Bresenham line in screen coordinates. The pixels are computed from the
// end point with the smaller major coordinate, so a line and its reverse
// cover the same pixels; the pattern still starts at (xa, ya) with bit 15
// and advances one bit per step along the major axis. The clip is applied
// by computing the first and last step inside it, so far-away end points
// cost nothing. With Ends::Skip the two end pixels are left out.
void plotLine(int64_t xa, int64_t ya, int64_t xb, int64_t yb, const Pen& pen, Ends ends) {
  const Clip clip = drawingClip();
  // A line whose box misses the clip has no pixel inside it: most of a
  // zoomed drawing's lines are of that kind, and they cost four compares.
  if (std::max(xa, xb) < clip.x1 || std::min(xa, xb) > clip.x2 || std::max(ya, yb) < clip.y1 ||
      std::min(ya, yb) > clip.y2) {
    return;
  }
  const bool majorX = std::llabs(xb - xa) >= std::llabs(yb - ya);
  // (u, v) are the major and minor coordinates.
  int64_t u0 = majorX ? xa : ya, v0 = majorX ? ya : xa;
  int64_t u1 = majorX ? xb : yb, v1 = majorX ? yb : xb;
  const bool reversed = u1 < u0;
  if (reversed) {
    std::swap(u0, u1);
    std::swap(v0, v1);
  }
  const int64_t n = u1 - u0;
  const int64_t m = std::llabs(v1 - v0);
  const int64_t vStep = v1 >= v0 ? 1 : -1;

  int64_t first = ends == Ends::Skip ? 1 : 0;
  int64_t last = ends == Ends::Skip ? n - 1 : n;
  // Most lines lie wholly inside the clip: then every step is drawn and the
  // sums below stay small.
  const bool inside = xa >= clip.x1 && xa <= clip.x2 && xb >= clip.x1 && xb <= clip.x2 &&
                      ya >= clip.y1 && ya <= clip.y2 && yb >= clip.y1 && yb <= clip.y2;
  // The minor offset at step j is round(j * m / n), halves up:
  // floor((2jm + n) / 2n). It must lie in [k1, k2] to be inside the clip.
  if (!inside) {
    const int64_t uMin = majorX ? clip.x1 : clip.y1, uMax = majorX ? clip.x2 : clip.y2;
    const int64_t vMin = majorX ? clip.y1 : clip.x1, vMax = majorX ? clip.y2 : clip.x2;
    first = std::max<int64_t>(first, uMin - u0);
    last = std::min<int64_t>(last, uMax - u0);
    const int64_t k1 = vStep > 0 ? vMin - v0 : v0 - vMax;
    const int64_t k2 = vStep > 0 ? vMax - v0 : v0 - vMin;
    if (m == 0) {
      if (k1 > 0 || k2 < 0) return;
    } else if (n < kNarrowLimit && std::llabs(k1) < kNarrowLimit && std::llabs(k2) < kNarrowLimit) {
      // m <= n, so every product below stays under 2^62.
      first = std::max(first, ceilDiv64(2 * n * k1 - n, 2 * m));
      last = std::min(last, floorDiv64(2 * n * (k2 + 1) - n - 1, 2 * m));
    } else {
      const __int128 twoN = __int128{2} * n, twoM = __int128{2} * m;
      first = std::max(first, ceilDiv(twoN * k1 - n, twoM));
      last = std::min(last, floorDiv(twoN * (k2 + 1) - n - 1, twoM));
    }
  }
  if (first > last) return;

  // The Bresenham walk from step `first`: the minor offset there and the
  // error term, 2jm + n modulo 2n. A line drawn from its first step (every
  // line wholly inside the clip) starts at offset 0 with no division.
  const int64_t twoN = 2 * n, twoM = 2 * m;
  int64_t offset = 0, remainder = n;
  if (first != 0) {
    if (inside) {
      const int64_t start = 2 * first * m + n;
      offset = start / twoN;
      remainder = start % twoN;
    } else if (first < kNarrowLimit && n < kNarrowLimit) {
      const int64_t start = 2 * first * m + n;
      offset = start / twoN;
      remainder = start % twoN;
    } else {
      const __int128 start = __int128{2} * first * m + n;
      offset = static_cast<int64_t>(start / twoN);
      remainder = static_cast<int64_t>(start % twoN);
    }
  }
  // Pixels are found by their index in the framebuffer.
  const int64_t width = state.screen.width;
  const int64_t majorStep = majorX ? 1 : width;
  const int64_t minorStep = majorX ? vStep * width : vStep;
  const int64_t u = u0 + first, v = v0 + vStep * offset;
  int64_t at = majorX ? v * width + u : u * width + v;
  const int64_t count = last - first + 1;
  // The pattern bit of a step, counted from (xa, ya).
  int64_t index = reversed ? n - first : first;
  const int64_t indexStep = reversed ? -1 : 1;
  const uint16_t pattern = pen.pattern;
  const auto patternBit = [pattern](int64_t i) { return (pattern >> (15 - (i & 15))) & 1; };
  uint8_t* const pixels = state.screen.pixels.data();

  if (count > kWalkedSteps && count <= kDirectSteps) {
    const DirectLine line{at, majorStep, minorStep, fixedRatio(m, n), fixedRatio(remainder, twoN)};
    if (pattern == 0xFFFF) {
      drawSteps(pixels, line, 0, 1, count, pen);
      return;
    }
    // Every 16th step has the same pattern bit: the steps of each set bit
    // are drawn together, and those of the clear bits not looked at.
    for (int64_t i = 0; i < 16; ++i, index += indexStep) {
      if (patternBit(index)) drawSteps(pixels, line, i, 16, count, pen);
    }
    return;
  }
  const uint8_t colour = pen.colour;
  const bool exclusiveOr = pen.exclusiveOr;
  for (int64_t i = 0; i < count; ++i, index += indexStep) {
    if (patternBit(index)) {
      uint8_t& pixel = pixels[at];
      pixel = exclusiveOr ? pixel ^ colour : colour;
    }
    at += majorStep;
    remainder += twoM;
    if (remainder >= twoN) {
      remainder -= twoN;
      at += minorStep;
    }
  }
}

// Whether the line from (xa, ya) to (xb, yb), in screen coordinates, is one
// for plotShortLine: wholly inside the clip and of at most kWalkedSteps
// steps.
bool isShortInside(int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
  const Clip& clip = drawingClip();
  return xa >= clip.x1 && xa <= clip.x2 && xb >= clip.x1 && xb <= clip.x2 && ya >= clip.y1 &&
         ya <= clip.y2 && yb >= clip.y1 && yb <= clip.y2 && std::llabs(xb - xa) <= kWalkedSteps &&
         std::llabs(yb - ya) <= kWalkedSteps;
}

// The walk of plotLine over a line of (dx, dy) that isShortInside, drawn
// with both ends, from the end with the smaller major coordinate: `visit`
// gets each pixel's place in the framebuffer relative to the line's first
// end point and the pattern bit's index, counted from that end point.
template <class Visit>
void walkShortLine(int dx, int dy, int width, Visit&& visit) {
  const bool majorX = std::abs(dx) >= std::abs(dy);
  const int du = majorX ? dx : dy, dv = majorX ? dy : dx;
  const bool reversed = du < 0;
  const int n = std::abs(du), m = std::abs(dv);
  const int vStep = (reversed ? -dv : dv) >= 0 ? 1 : -1;
  const int majorStep = majorX ? 1 : width;
  const int minorStep = majorX ? vStep * width : vStep;
  int at = reversed ? dy * width + dx : 0;
  int index = reversed ? n : 0;
  const int indexStep = reversed ? -1 : 1;
  const int twoN = 2 * n, twoM = 2 * m;
  int remainder = n;
  for (int i = 0; i <= n; ++i, index += indexStep) {
    visit(at, index);
    at += majorStep;
    remainder += twoM;
    if (remainder >= twoN) {
      remainder -= twoN;
      at += minorStep;
    }
  }
}

// The walk of plotLine for a line that isShortInside: the same pixels from
// the same end with the same pattern bits, but none of the clip's
// arithmetic, which for lines of a few pixels cost more than their pixels.
void plotShortLine(int xa, int ya, int xb, int yb, const Pen& pen) {
  const int width = state.screen.width;
  uint8_t* const first = state.screen.pixels.data() + ya * width + xa;
  const uint16_t pattern = pen.pattern;
  const uint8_t colour = pen.colour;
  const bool exclusiveOr = pen.exclusiveOr;
  walkShortLine(xb - xa, yb - ya, width, [&](int at, int index) {
    if (((pattern >> (15 - (index & 15))) & 1) == 0) return;
    uint8_t& pixel = first[at];
    pixel = exclusiveOr ? pixel ^ colour : colour;
  });
}

// Whether a line of (dx, dy) drawn with `pen` has its pixels in the
// short-line table: solid, in copy mode, and no more than
// kTabledReach pixels apart on either axis.
bool isTabled(int64_t dx, int64_t dy, const Pen& pen) {
  return pen.pattern == 0xFFFF && !pen.exclusiveOr && dx >= -kTabledReach && dx <= kTabledReach &&
         dy >= -kTabledReach && dy <= kTabledReach;
}

int tabledIndex(int dx, int dy) {
  return (dy + kTabledReach) * kTabledSide + dx + kTabledReach;
}

// Fills the short-line table for the screen's width from walkShortLine
// itself, so that it holds exactly the walk's pixels; places left over
// repeat the line's last pixel.
void keepShortLineTable() {
  const int width = state.screen.width;
  for (int dy = -kTabledReach; dy <= kTabledReach; ++dy) {
    for (int dx = -kTabledReach; dx <= kTabledReach; ++dx) {
      ShortLinePixels& pixels = state.shortLines[tabledIndex(dx, dy)];
      pixels.fill(dy * width + dx);
      size_t next = 0;
      walkShortLine(dx, dy, width, [&](int at, int) { pixels[next++] = at; });
    }
  }
}

// A line that isShortInside and isTabled: its pixels from the table, all
// set without a branch. A solid line in copy mode may set a pixel twice,
// so every line takes the same number of stores. The cuts of a pixel or two
// that make up most drawings, and the chords of arcs, are these; the walk's
// branches follow their random directions and were mispredicted more often
// than not.
void plotTabledLine(int xa, int ya, int xb, int yb, uint8_t colour) {
  uint8_t* const first = state.screen.pixels.data() + ya * state.screen.width + xa;
  for (const int at : state.shortLines[tabledIndex(xb - xa, yb - ya)]) first[at] = colour;
}

// The points of one quadrant of an axis-parallel ellipse, (0, b) round to
// (a, 0), each once, by the midpoint algorithm. `visit` gets (x, y) with y up.
// The decision values are `Wide` numbers: 128 bits hold them for every
// radius, 64 bits for radii below kNarrowRadius (see plotEllipse).
template <typename Wide, typename Visit>
void ellipseQuadrant(int64_t a, int64_t b, Visit&& visit) {
  if (b == 0) {
    for (int64_t x = 0; x <= a; ++x) visit(x, int64_t{0});
    return;
  }
  const Wide a2 = Wide{a} * a, b2 = Wide{b} * b;
  int64_t x = 0, y = b;
  // Decision values are kept four times over, so they stay whole numbers.
  Wide d = 4 * b2 - 4 * a2 * b + a2;
  while (b2 * x < a2 * y) {
    visit(x, y);
    ++x;
    if (d < 0) {
      d += 4 * (2 * b2 * x + b2);
    } else {
      --y;
      d += 4 * (2 * b2 * x - 2 * a2 * y + b2);
    }
  }
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  int64_t lastX = x;
  while (y >= 0) {
    visit(x, y);
    lastX = x;
    --y;
    if (d > 0) {
      d += 4 * (a2 - 2 * a2 * y);
    } else {
      ++x;
      d += 4 * (2 * b2 * x - 2 * a2 * y + a2);
    }
  }
  // A flat ellipse leaves the last row before reaching x = a.
  for (int64_t fill = lastX + 1; fill <= a; ++fill) visit(fill, int64_t{0});
}

// The arc of an ellipse between two angles; each point is drawn once, so
// drawing it twice in XOR restores the screen.
void plotEllipse(int64_t cx, int64_t cy, int startAngle, int endAngle, int xRadius, int yRadius,
                 const Pen& pen) {
  const int64_t a = std::min<int64_t>(std::llabs(xRadius), kMaxRadius);
  const int64_t b = std::min<int64_t>(std::llabs(yRadius), kMaxRadius);
  const Clip clip = drawingClip();
  if (cx + a < clip.x1 || cx - a > clip.x2 || cy + b < clip.y1 || cy - b > clip.y2) return;

  const int64_t span = int64_t{endAngle} - startAngle;
  const bool full = span >= 360 || span <= -360;
  // The arc's start and length, for the angle test of each point; a full
  // ellipse (every tool outline) needs neither.
  double start = 0.0, length = 360.0;
  if (!full) {
    start = std::fmod(std::fmod(startAngle, 360.0) + 360.0, 360.0);
    length = std::fmod(std::fmod(static_cast<double>(span), 360.0) + 360.0, 360.0);
  }
  uint8_t* pixels = state.screen.pixels.data();
  const int64_t width = state.screen.width;

  auto plot = [&](int64_t ox, int64_t oy) {
    const int64_t x = cx + ox, y = cy + oy;
    if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return;
    if (!full) {
      // The parametric angle, as the arc's end points are defined by it.
      const double up = -static_cast<double>(oy), right = static_cast<double>(ox);
      const double angle = (a == 0 || b == 0) ? std::atan2(up, right)
                                              : std::atan2(up * static_cast<double>(a),
                                                           right * static_cast<double>(b));
      double degrees = angle * 180.0 / std::numbers::pi;
      if (degrees < 0) degrees += 360.0;
      const double along = std::fmod(degrees - start + 360.0, 360.0);
      if (along > length + 1e-9) return;
    }
    uint8_t& pixel = pixels[y * width + x];
    pixel = pen.exclusiveOr ? pixel ^ pen.colour : pen.colour;
  };
  auto mirrored = [&](int64_t qx, int64_t qy) {
    plot(qx, -qy);
    if (qx != 0) plot(-qx, -qy);
    if (qy != 0) plot(qx, qy);
    if (qx != 0 && qy != 0) plot(-qx, qy);
  };
  // With both radii below 2^14 the largest decision values, such as
  // b^2 (2x + 1)^2 + 4 a^2 (y - 1)^2, stay below 2^60: 64-bit arithmetic is
  // exact there and gives the same points as 128-bit arithmetic, at a
  // fraction of the cost. Tool outlines, a few pixels across, are drawn
  // along every cut of a redraw.
  if (a < kNarrowRadius && b < kNarrowRadius) {
    ellipseQuadrant<int64_t>(a, b, mirrored);
  } else {
    ellipseQuadrant<__int128>(a, b, mirrored);
  }
}

// Copies `colour` into a rectangle of the screen, clipped.
void fillRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  const Clip clip = drawingClip();
  const int64_t left = std::max<int64_t>(std::min(x1, x2), clip.x1);
  const int64_t right = std::min<int64_t>(std::max(x1, x2), clip.x2);
  const int64_t top = std::max<int64_t>(std::min(y1, y2), clip.y1);
  const int64_t bottom = std::min<int64_t>(std::max(y1, y2), clip.y2);
  if (left > right || top > bottom) return;
  uint8_t* pixels = state.screen.pixels.data();
  for (int64_t y = top; y <= bottom; ++y) {
    uint8_t* row = pixels + y * state.screen.width;
    std::fill(row + left, row + right + 1, colour);
  }
}

void openMode(int driver, int mode, int width, int height) {
  const uint64_t generation = state.screen.generation;
  state.open = true;
  state.driver = driver;
  state.mode = mode;
  state.maxColour = driver == SVGA256 ? 255 : driver == HERCMONO ? 1 : 15;
  state.colourMask = driver == SVGA256 ? 0xFF : 0x0F;
  state.screen = Framebuffer{};
  state.screen.width = width;
  state.screen.height = height;
  state.screen.pixels.assign(static_cast<size_t>(width) * height, 0);
  state.screen.generation = generation;
  state.viewport = ViewportSettings{0, 0, width - 1, height - 1, true};
  keepClip();
  state.colour = state.maxColour;
  state.bkColour = 0;
  state.lineStyle = LineStyle::Solid;
  state.userPattern = 0xFFFF;
  state.thickness = 1;
  state.writeMode = WriteMode::Copy;
  state.fillStyle = FillStyle::Solid;
  state.fillColour = state.maxColour;
  state.currentX = 0;
  state.currentY = 0;
  state.palette = kDefaultPalette;
  keepPen();
  keepShortLineTable();
  updateRgb();
}

void closeScreen() {
  const uint64_t generation = state.screen.generation;
  state.open = false;
  state.driver = DETECT;
  state.mode = 0;
  state.screen = Framebuffer{};
  state.screen.generation = generation + 1;
  keepClip();
}

// The bytes of the pixel data of a w x h block: two pixels a byte in the
// 16-colour modes, one in the 256-colour mode.
int bitsPerPixel() {
  return state.driver == SVGA256 ? 8 : 4;
}
uint64_t imageRowBytes(uint64_t width, int bits) {
  return bits == 8 ? width : (width + 1) / 2;
}

}  // namespace

void setDetectedAdapter(Adapter adapter) {
  state.adapter = adapter;
}

void installSvgaDriver(int mode) {
  state.svgaInstalled = true;
  state.svgaMode = mode;
}

void initGraph() {
  struct Mode {
    int width, height;
  };
  static constexpr std::array<Mode, 5> kSvgaModes = {
      {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}}};
  const bool wasOpen = state.open;
  if (state.svgaInstalled) {
    if (state.svgaMode < 0 || state.svgaMode >= static_cast<int>(kSvgaModes.size())) {
      state.result = grInvalidMode;
      if (wasOpen) {
        closeScreen();
        notifyBackend();
      }
      return;
    }
    const Mode& m = kSvgaModes[state.svgaMode];
    openMode(SVGA256, state.svgaMode, m.width, m.height);
  } else {
    switch (state.adapter) {
      case Adapter::Vga:
        openMode(VGA, 2, 640, 480);
        break;
      case Adapter::Ega:
        openMode(EGA, 1, 640, 350);
        break;
      case Adapter::Hercules:
        openMode(HERCMONO, 0, 720, 348);
        break;
    }
  }
  state.result = grOk;
  notifyBackend();
}

void closeGraph() {
  if (!state.open) return;
  closeScreen();
  notifyBackend();
}

bool graphicsOpen() {
  return state.open;
}

int graphResult() {
  const int result = state.result;
  state.result = grOk;
  return result;
}

int driver() {
  return state.driver;
}
int graphMode() {
  return state.mode;
}
int maxX() {
  return state.screen.width - 1;
}
int maxY() {
  return state.screen.height - 1;
}
int maxColour() {
  return state.maxColour;
}

void setViewport(int x1, int y1, int x2, int y2, bool clip) {
  requireOpen();
  if (x1 < 0 || y1 < 0 || x2 > maxX() || y2 > maxY() || x1 > x2 || y1 > y2) {
    state.result = grError;
    return;
  }
  state.viewport = ViewportSettings{x1, y1, x2, y2, clip};
  keepClip();
  state.currentX = 0;
  state.currentY = 0;
}

ViewportSettings viewSettings() {
  return state.viewport;
}

void clearViewport() {
  requireOpen();
  const ViewportSettings& v = state.viewport;
  const Clip clip = screenClip();
  for (int y = std::max(v.y1, clip.y1); y <= std::min(v.y2, clip.y2); ++y) {
    uint8_t* row = state.screen.pixels.data() + static_cast<size_t>(y) * state.screen.width;
    std::fill(row + std::max(v.x1, clip.x1), row + std::min(v.x2, clip.x2) + 1, uint8_t{0});
  }
  state.currentX = 0;
  state.currentY = 0;
  touch();
}

void clearDevice() {
  requireOpen();
  std::fill(state.screen.pixels.begin(), state.screen.pixels.end(), uint8_t{0});
  state.viewport = ViewportSettings{0, 0, maxX(), maxY(), true};
  keepClip();
  state.currentX = 0;
  state.currentY = 0;
  touch();
}

void setColour(int colour) {
  // A redraw sets the colour for every record, nearly always the one it
  // has: the pen stays as it is.
  if (colour == state.colour) return;
  state.colour = colour;
  keepPen();
}
int colour() {
  return state.colour;
}
void setBkColour(int colour) {
  state.bkColour = colour;
}
int bkColour() {
  return state.bkColour;
}

void setLineStyle(LineStyle style, uint16_t pattern, int thickness) {
  // The redraw sets the move lines' style and back for every move.
  if (style == state.lineStyle && thickness == state.thickness &&
      (style != LineStyle::User || pattern == state.userPattern)) {
    return;
  }
  state.lineStyle = style;
  if (style == LineStyle::User) state.userPattern = pattern;
  state.thickness = thickness;
  keepPen();
}

LineStyle lineStyle() {
  return state.lineStyle;
}
void setWriteMode(WriteMode mode) {
  state.writeMode = mode;
  keepPen();
}
WriteMode writeMode() {
  return state.writeMode;
}

void setFillStyle(FillStyle style, int colour) {
  state.fillStyle = style;
  state.fillColour = colour;
}

void moveTo(int x, int y) {
  state.currentX = x;
  state.currentY = y;
}

void moveRel(int dx, int dy) {
  moveTo(addClamped(state.currentX, dx), addClamped(state.currentY, dy));
}
int getX() {
  return state.currentX;
}
int getY() {
  return state.currentY;
}

void lineTo(int x, int y) {
  line(state.currentX, state.currentY, x, y);
  moveTo(x, y);
}

void lineRel(int dx, int dy) {
  lineTo(addClamped(state.currentX, dx), addClamped(state.currentY, dy));
}

void line(int x1, int y1, int x2, int y2) {
  requireOpen();
  const int64_t xa = screenX(x1), ya = screenY(y1), xb = screenX(x2), yb = screenY(y2);
  const Pen& pen = currentPen();
  if (isShortInside(xa, ya, xb, yb)) {
    // Both ends lie on the screen, so they are ints.
    const int x = static_cast<int>(xa), y = static_cast<int>(ya);
    const int toX = static_cast<int>(xb), toY = static_cast<int>(yb);
    if (isTabled(xb - xa, yb - ya, pen)) {
      plotTabledLine(x, y, toX, toY, pen.colour);
    } else {
      plotShortLine(x, y, toX, toY, pen);
    }
  } else {
    plotLine(xa, ya, xb, yb, pen, Ends::Draw);
  }
  touch();
}

// Top and bottom edges whole, the sides without their corners: every
// outline pixel is drawn once, which XOR needs.
void rectangle(int x1, int y1, int x2, int y2) {
  requireOpen();
  const Pen& pen = currentPen();
  const int64_t left = screenX(std::min(x1, x2)), right = screenX(std::max(x1, x2));
  const int64_t top = screenY(std::min(y1, y2)), bottom = screenY(std::max(y1, y2));
  plotLine(left, top, right, top, pen, Ends::Draw);
  if (bottom != top) plotLine(left, bottom, right, bottom, pen, Ends::Draw);
  if (bottom - top >= 2) {
    plotLine(left, top, left, bottom, pen, Ends::Skip);
    if (right != left) plotLine(right, top, right, bottom, pen, Ends::Skip);
  }
  touch();
}

void bar(int x1, int y1, int x2, int y2) {
  requireOpen();
  const uint8_t fill = state.fillStyle == FillStyle::Solid ? pixelValue(state.fillColour) : 0;
  fillRectangle(screenX(x1), screenY(y1), screenX(x2), screenY(y2), fill);
  touch();
}

void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
  requireOpen();
  plotEllipse(screenX(x), screenY(y), startAngle, endAngle, xRadius, yRadius, currentPen());
  touch();
}

void circle(int x, int y, int radius) {
  ellipse(x, y, 0, 360, radius, radius);
}

void putPixel(int x, int y, int colour) {
  requireOpen();
  const int64_t sx = screenX(x), sy = screenY(y);
  const Clip clip = drawingClip();
  if (sx < clip.x1 || sx > clip.x2 || sy < clip.y1 || sy > clip.y2) return;
  state.screen.pixels[sy * state.screen.width + sx] = pixelValue(colour);
  touch();
}

int getPixel(int x, int y) {
  requireOpen();
  const int64_t sx = screenX(x), sy = screenY(y);
  if (sx < 0 || sy < 0 || sx >= state.screen.width || sy >= state.screen.height) return 0;
  return state.screen.pixels[sy * state.screen.width + sx];
}

void outTextXY(int x, int y, std::string_view text) {
  requireOpen();
  const Clip clip = drawingClip();
  const uint8_t value = pixelValue(state.colour);
  uint8_t* pixels = state.screen.pixels.data();
  const int64_t width = state.screen.width;
  const int64_t top = screenY(y);
  int64_t left = screenX(x);
  for (const char c : text) {
    if (left > clip.x2) break;
    if (left + 7 >= clip.x1) {
      const font::Glyph& glyph = font::glyph(static_cast<uint8_t>(c));
      for (int64_t row = std::max<int64_t>(0, clip.y1 - top); row < 8 && top + row <= clip.y2;
           ++row) {
        const uint8_t bits = glyph[row];
        if (bits == 0) continue;
        uint8_t* line = pixels + (top + row) * width;
        for (int64_t column = std::max<int64_t>(0, clip.x1 - left);
             column < 8 && left + column <= clip.x2; ++column) {
          if (bits & (0x80 >> column)) line[left + column] = value;
        }
      }
    }
    left += 8;
  }
  touch();
}

void outText(std::string_view text) {
  outTextXY(state.currentX, state.currentY, text);
  state.currentX = addClamped(state.currentX, textWidth(text));
}

int textWidth(std::string_view text) {
  return 8 * static_cast<int>(text.size());
}
int textHeight(std::string_view) {
  return 8;
}

unsigned imageSize(int x1, int y1, int x2, int y2) {
  const uint64_t width = static_cast<uint64_t>(std::llabs(int64_t{x2} - x1)) + 1;
  const uint64_t height = static_cast<uint64_t>(std::llabs(int64_t{y2} - y1)) + 1;
  const uint64_t size =
      kImageHeaderBytes + (bitsPerPixel() == 8 ? width * height : height * ((width + 7) / 8) * 4);
  return size >= 65536 ? 0 : static_cast<unsigned>(size);
}

void getImage(int x1, int y1, int x2, int y2, Image& image) {
  requireOpen();
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const uint64_t width = static_cast<uint64_t>(std::llabs(int64_t{x2} - x1)) + 1;
  const uint64_t height = static_cast<uint64_t>(std::llabs(int64_t{y2} - y1)) + 1;
  if (width > 0xFFFF || height > 0xFFFF) {
    image.assign(kImageHeaderBytes, 0);  // too big to describe: an empty block
    return;
  }
  const int bits = bitsPerPixel();
  const uint64_t rowBytes = imageRowBytes(width, bits);
  const unsigned reported = imageSize(x1, y1, x2, y2);
  image.assign(reported != 0 ? reported : kImageHeaderBytes + rowBytes * height, 0);
  image[0] = static_cast<uint8_t>(width & 0xFF);
  image[1] = static_cast<uint8_t>(width >> 8);
  image[2] = static_cast<uint8_t>(height & 0xFF);
  image[3] = static_cast<uint8_t>(height >> 8);
  image[4] = static_cast<uint8_t>(bits);
  const int64_t sx0 = screenX(left), sy0 = screenY(top);
  for (uint64_t row = 0; row < height; ++row) {
    const int64_t sy = sy0 + static_cast<int64_t>(row);
    if (sy < 0 || sy >= state.screen.height) continue;
    const uint8_t* source = state.screen.pixels.data() + sy * state.screen.width;
    uint8_t* target = image.data() + kImageHeaderBytes + row * rowBytes;
    for (uint64_t column = 0; column < width; ++column) {
      const int64_t sx = sx0 + static_cast<int64_t>(column);
      if (sx < 0 || sx >= state.screen.width) continue;
      const uint8_t value = source[sx];
      if (bits == 8) {
        target[column] = value;
      } else {
        target[column / 2] |= column % 2 == 0 ? static_cast<uint8_t>(value << 4) : value;
      }
    }
  }
}

void putImage(int x, int y, const Image& image, PutOp op) {
  requireOpen();
  if (image.size() < kImageHeaderBytes) return;
  const int64_t width = image[0] | image[1] << 8;
  const int64_t height = image[2] | image[3] << 8;
  const int bits = image[4];
  if (bits != 4 && bits != 8) return;
  const uint64_t rowBytes = imageRowBytes(static_cast<uint64_t>(width), bits);
  if (image.size() < kImageHeaderBytes + rowBytes * static_cast<uint64_t>(height)) return;
  const Clip clip = drawingClip();
  const int64_t sx0 = screenX(x), sy0 = screenY(y);
  const int64_t firstRow = std::max<int64_t>(0, clip.y1 - sy0);
  const int64_t lastRow = std::min<int64_t>(height - 1, clip.y2 - sy0);
  const int64_t firstColumn = std::max<int64_t>(0, clip.x1 - sx0);
  const int64_t lastColumn = std::min<int64_t>(width - 1, clip.x2 - sx0);
  const uint8_t mask = state.colourMask;
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const uint8_t* source = image.data() + kImageHeaderBytes + row * rowBytes;
    uint8_t* target = state.screen.pixels.data() + (sy0 + row) * state.screen.width + sx0;
    for (int64_t column = firstColumn; column <= lastColumn; ++column) {
      const uint8_t value =
          bits == 8 ? source[column]
                    : (column % 2 == 0 ? source[column / 2] >> 4 : source[column / 2] & 0x0F);
      uint8_t& pixel = target[column];
      switch (op) {
        case PutOp::Copy:
          pixel = value & mask;
          break;
        case PutOp::Xor:
          pixel = (pixel ^ value) & mask;
          break;
        case PutOp::Or:
          pixel = (pixel | value) & mask;
          break;
        case PutOp::And:
          pixel = pixel & value & mask;
          break;
        case PutOp::Not:
          pixel = ~value & mask;
          break;
      }
    }
  }
  touch();
}

void setPalette(int entry, int egaColour) {
  if (entry < 0 || entry >= 16) {
    state.result = grError;
    return;
  }
  state.palette[entry] = static_cast<uint8_t>(egaColour & 63);
  if (state.open) updateRgb();
}

int paletteEntry(int entry) {
  return entry >= 0 && entry < 16 ? state.palette[entry] : 0;
}

void setAllPaletteDefault() {
  state.palette = kDefaultPalette;
  if (state.open) updateRgb();
}

const Framebuffer& framebuffer() {
  return state.screen;
}

void init() {
  const uint64_t generation = state.screen.generation;
  state = State{};
  state.screen.generation = generation + 1;
}

}  // namespace gfx
