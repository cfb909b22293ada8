// Draws the program's icon in its own 16-colour palette and writes it as PNG
// pictures for the desktop: "cutweaver_icon DIR" writes DIR/32x32.png,
// DIR/64x64.png and DIR/256x256.png.
//
// The icon is a small picture of the program's screen: the grey frame, the
// blue menu bar and, in the black drawing area, a yellow part with rounded
// corners, a red hole in it, the white tool on the part's edge and its
// dotted cyan move line. Every size is drawn anew from the shapes, pixel by
// pixel, so the small ones stay sharp instead of being shrunk from the big
// one.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/graphics.h"
#include "platform/png.h"

namespace {

// The shapes in a square of 32 units, y downwards.
constexpr double kUnits = 32;
constexpr double kFrame = 1.5;    // the grey frame's width
constexpr double kMenuBar = 6.5;  // the menu bar's lower edge
constexpr double kPartLeft = 6, kPartTop = 11, kPartRight = 26, kPartBottom = 27;
constexpr double kCorner = 5;  // the part's corner radius
constexpr double kLine = 1.7;  // the width of the part's and the hole's outlines
constexpr double kHoleX = 12.5, kHoleY = 19, kHoleRadius = 3;
constexpr double kToolX = kPartRight, kToolY = 17.5, kToolRadius = 2.4;
constexpr double kMoveEndX = 29, kMoveEndY = 8.5;  // the move line runs up to here

// Distance from (x, y) to the outline of the part: a rectangle with rounded
// corners, negative inside.
double partDistance(double x, double y) {
  const double halfWidth = (kPartRight - kPartLeft) / 2 - kCorner;
  const double halfHeight = (kPartBottom - kPartTop) / 2 - kCorner;
  const double dx = std::fabs(x - (kPartLeft + kPartRight) / 2) - halfWidth;
  const double dy = std::fabs(y - (kPartTop + kPartBottom) / 2) - halfHeight;
  const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
  return outside + std::min(std::max(dx, dy), 0.0) - kCorner;
}

// Whether (x, y) lies on the dotted move line from the tool up to its end.
bool onMoveLine(double x, double y, double pixel) {
  const double ax = kToolX, ay = kToolY, bx = kMoveEndX, by = kMoveEndY;
  const double length = std::hypot(bx - ax, by - ay);
  const double along = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length;
  if (along < kToolRadius + 0.5 || along > length) return false;
  const double across = std::fabs((x - ax) * (by - ay) - (y - ay) * (bx - ax)) / length;
  // At least a pixel wide, dots of two units with gaps of one and a half.
  return across <= std::max(0.6, pixel * 0.6) && std::fmod(along, 3.5) < 2;
}

int colourAt(double x, double y, double pixel) {
  // Outlines never get thinner than a pixel.
  const double halfLine = std::max(kLine, pixel * 1.01) / 2;
  if (x < kFrame || y < kFrame || x > kUnits - kFrame || y > kUnits - kFrame) {
    return gfx::LIGHTGRAY;
  }
  if (y < kMenuBar) {
    // Three menu titles as white dashes in the blue bar.
    const bool title =
        y > 3.2 && y < 4.8 && ((x > 4 && x < 9) || (x > 11 && x < 16) || (x > 18 && x < 23));
    return title ? gfx::WHITE : gfx::BLUE;
  }
  if (y < kMenuBar + std::max(0.6, pixel)) return gfx::LIGHTGRAY;
  if (std::hypot(x - kToolX, y - kToolY) <= kToolRadius) return gfx::WHITE;
  if (std::fabs(partDistance(x, y)) <= halfLine) return gfx::YELLOW;
  if (std::fabs(std::hypot(x - kHoleX, y - kHoleY) - kHoleRadius) <= halfLine) {
    return gfx::LIGHTRED;
  }
  if (onMoveLine(x, y, pixel)) return gfx::LIGHTCYAN;
  return gfx::BLACK;
}

// Draws the icon of `size` pixels with its top left corner at (left, top),
// each pixel in the colour at its centre.
void drawIcon(int left, int top, int size) {
  const double pixel = kUnits / size;
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      const double x = (column + 0.5) * pixel;
      const double y = (row + 0.5) * pixel;
      gfx::putPixel(left + column, top + row, colourAt(x, y, pixel));
    }
  }
}

png::Picture cut(const png::Picture& screen, int left, int top, int size) {
  png::Picture picture;
  picture.width = size;
  picture.height = size;
  picture.rgb.reserve(static_cast<size_t>(size) * size);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      picture.rgb.push_back(
          screen.rgb[static_cast<size_t>(top + row) * screen.width + left + column]);
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cutweaver_icon DIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  // The icons are drawn on the VGA screen in its default palette, side by side.
  gfx::init();
  gfx::initGraph();
  if (gfx::graphResult() != gfx::grOk) {
    std::fprintf(stderr, "cutweaver_icon: graphics did not open\n");
    return 1;
  }
  struct Placement {
    int size, left;
  };
  constexpr std::array<Placement, 3> kIcons = {{{256, 0}, {64, 300}, {32, 400}}};
  for (const Placement& icon : kIcons) drawIcon(icon.left, 0, icon.size);
  const png::Picture screen = png::fromFramebuffer();
  for (const Placement& icon : kIcons) {
    const std::string side = std::to_string(icon.size);
    const std::string path = folder + "/" + side + "x" + side + ".png";
    std::string error;
    if (!png::write(path, cut(screen, icon.left, 0, icon.size), error)) {
      std::fprintf(stderr, "cutweaver_icon: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
