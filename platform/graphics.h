// A BGI-style graphics library on our own indexed-colour framebuffer.
//
// The program draws with these calls exactly as it would on a PC graphics
// adapter: viewports with clipping, a current position, line styles, XOR
// mode, bars, ellipses, 8x8 text and saved pixel blocks. Both backends show
// the same framebuffer, so a headless screenshot is the window's picture.
//
//  [X] EGA 640x350 (driver 3), VGA 640x480 (driver 9), Hercules 720x348 (7)
//  [X] 256-colour driver, modes 0..4 (320x200 .. 1024x768)
//  [X] viewports with and without clipping, current position
//  [X] solid, dotted, centre, dashed and user line styles; copy and XOR
//  [X] rectangle, bar (solid and empty fill), ellipse arcs, circle, pixels
//  [X] palette entries 0..15 set to any of the 64 EGA colours
//  [X] 8x8 text from the VGA console font, code page 437
//  [X] image size (0 from 64 KB up), get image, put image with five ops
//  [ ] thick lines (the program uses thickness 1 only)
//  [ ] stroked fonts, text directions and sizes other than the default
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// The standard colours of the 16-colour palette.
enum Colour : uint8_t {
  BLACK = 0,
  BLUE = 1,
  GREEN = 2,
  CYAN = 3,
  RED = 4,
  MAGENTA = 5,
  BROWN = 6,
  LIGHTGRAY = 7,
  DARKGRAY = 8,
  LIGHTBLUE = 9,
  LIGHTGREEN = 10,
  LIGHTCYAN = 11,
  LIGHTRED = 12,
  LIGHTMAGENTA = 13,
  YELLOW = 14,
  WHITE = 15,
};

// Driver numbers as the detection reports them.
enum Driver : int {
  DETECT = 0,
  EGA = 3,
  EGA64 = 4,
  EGAMONO = 5,
  HERCMONO = 7,
  VGA = 9,
  SVGA256 = 11,  // the user-installed 256-colour driver
};

// graphResult() codes.
enum GraphResult : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grInvalidMode = -10,
  grError = -11,  // a bad argument, such as a viewport outside the screen
};

enum class LineStyle : uint8_t { Solid = 0, Dotted = 1, Center = 2, Dashed = 3, User = 4 };
enum class WriteMode : uint8_t { Copy = 0, Xor = 1 };
enum class FillStyle : uint8_t { Empty = 0, Solid = 1 };
enum class PutOp : uint8_t { Copy = 0, Xor = 1, Or = 2, And = 3, Not = 4 };

struct ViewportSettings {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

// Which adapter the automatic detection finds. Only tests and the command
// line change this; a PC with VGA is the default.
enum class Adapter : uint8_t { Vga, Ega, Hercules };
void setDetectedAdapter(Adapter adapter);

// Installs the 256-colour driver; its detection routine answers `mode`
// (0 320x200, 1 640x400, 2 640x480, 3 800x600, 4 1024x768), so it wins the
// detection. An unknown mode makes the opening fail with grInvalidMode.
void installSvgaDriver(int mode);

// Opens graphics with automatic detection. The result is left in
// graphResult(); the program does not test it.
void initGraph();
void closeGraph();
bool graphicsOpen();
int graphResult();  // the last result; reading it resets it to grOk
int driver();       // the driver that was opened (DETECT when none)
int graphMode();
int maxX();
int maxY();
int maxColour();

// Viewport and current position. Coordinates of drawing calls are relative
// to the viewport; with clipping on nothing is drawn outside it.
void setViewport(int x1, int y1, int x2, int y2, bool clip);
ViewportSettings viewSettings();
void clearViewport();  // fills it with colour 0 and moves to (0, 0)
void clearDevice();    // the whole screen, viewport reset to it

void setColour(int colour);
int colour();
void setBkColour(int colour);
int bkColour();
void setLineStyle(LineStyle style, uint16_t pattern, int thickness);
LineStyle lineStyle();
void setWriteMode(WriteMode mode);
WriteMode writeMode();
void setFillStyle(FillStyle style, int colour);

void moveTo(int x, int y);
void moveRel(int dx, int dy);
int getX();
int getY();
void lineTo(int x, int y);
void lineRel(int dx, int dy);
void line(int x1, int y1, int x2, int y2);
void rectangle(int x1, int y1, int x2, int y2);
void bar(int x1, int y1, int x2, int y2);  // filled, no outline, copy mode
// Arc of an ellipse, angles in degrees counter-clockwise from 3 o'clock.
void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
void circle(int x, int y, int radius);
void putPixel(int x, int y, int colour);
int getPixel(int x, int y);  // 0 outside the screen

// Text in the 8x8 font; only the glyph's set pixels are drawn, in the
// current colour, clipped by pixel.
void outTextXY(int x, int y, std::string_view text);
void outText(std::string_view text);  // at the current position, which moves on
int textWidth(std::string_view text);
int textHeight(std::string_view text);

// Saved pixel blocks. The size is what a 16-colour planar adapter needs
// (four bit planes a row) plus a small header, and 0 when that is 64 KB or
// more: such a block cannot be saved in one piece.
unsigned imageSize(int x1, int y1, int x2, int y2);
using Image = std::vector<uint8_t>;
// Fills `image` (resized to imageSize, or to the real size when that is 0).
void getImage(int x1, int y1, int x2, int y2, Image& image);
void putImage(int x, int y, const Image& image, PutOp op);

// Palette entry `entry` (0..15) shows EGA colour `egaColour` (0..63, bits
// rgbRGB). The default palette is 0 1 2 3 4 5 20 7 56 57 ... 63.
void setPalette(int entry, int egaColour);
int paletteEntry(int entry);
void setAllPaletteDefault();

// What the backends show: one palette index per pixel, and the RGB colour of
// each index.
struct Framebuffer {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height palette indexes
  std::vector<uint32_t> rgb;    // 0xRRGGBB for each index
  uint64_t generation = 0;      // raised by every change
};
const Framebuffer& framebuffer();

// Resets the module: graphics closed, default adapter, no 256-colour driver.
void init();

}  // namespace gfx
