// The window's picture: the framebuffer's palette indexes turned into
// colours in a streaming texture, the mouse pointer drawn into that copy,
// and the texture scaled into the window.
#include "platform/sdl/sdl_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/mouse.h"

namespace sdl {
namespace {

// Until the window manager says how tall its title bar is, we reckon with
// this much.
constexpr int kAssumedTitleBarPx = 32;
// Bounds only the search in fittingScale; a forced scale is used as given, even above this.
constexpr int kLargestScale = 16;
// Smaller than the default 640 by 480 picture, so the user can shrink the window below scale 1;
// pictureRect then switches from whole scales to a fitted size.
constexpr int kSmallestWindowPx = 64;

// The mouse pointer: a white arrow with a black outline, its hot spot at
// the tip (the top left corner). '#' is black, 'o' white, '.' transparent.
constexpr std::array<const char*, 19> kArrow = {
    "#..........",  //
    "##.........",  //
    "#o#........",  //
    "#oo#.......",  //
    "#ooo#......",  //
    "#oooo#.....",  //
    "#ooooo#....",  //
    "#oooooo#...",  //
    "#ooooooo#..",  //
    "#oooooooo#.",  //
    "#ooooooooo#",  //
    "#oooooo####",  //
    "#ooo#oo#...",  //
    "#oo##oo#...",  //
    "#o#..#oo#..",  //
    "##...#oo#..",  //
    "#.....#oo#.",  //
    "......#oo#.",  //
    ".......##..",  //
};

// Alpha sits in the top byte, matching the ARGB8888 format ensureTexture asks for. The three
// constants can therefore be stored straight into the locked pixels.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kBlack = kOpaque;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Draws the arrow with its tip at (tipX, tipY) into 32-bit pixels, clipped
// to the picture.
void drawArrow(uint8_t* pixels, int pitch, int widthPx, int heightPx, int tipX, int tipY) {
  for (int row = 0; row < static_cast<int>(kArrow.size()); ++row) {
    const int y = tipY + row;
    if (y < 0 || y >= heightPx) continue;
    // The pitch counts bytes, not pixels, and may be larger than four times the width, so the row
    // is found on the byte pointer before the cast to 32-bit pixels.
    auto* line = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    // Each row is a C string, and its closing zero ends the loop.
    for (int column = 0; kArrow[static_cast<size_t>(row)][column] != 0; ++column) {
      const char dot = kArrow[static_cast<size_t>(row)][column];
      const int x = tipX + column;
      // Clipping is done per dot because the tip may lie near or past an edge: with the tip at x
      // 638 in a picture 640 wide, only columns 0 and 1 are drawn.
      if (dot == '.' || x < 0 || x >= widthPx) continue;
      line[x] = dot == '#' ? kBlack : kWhite;
    }
  }
}

}  // namespace

bool Screen::open(int forcedScale, std::string& error) {
  forced = forcedScale;
  const gfx::Framebuffer& fb = gfx::framebuffer();
  // With no graphics mode set yet, the default picture size from the class stays and gives the
  // window its first size.
  if (fb.width > 0 && fb.height > 0) {
    pictureWidth = fb.width;
    pictureHeight = fb.height;
  }
  // Created hidden at scale 1, because the scale is worked out from the window's own display and
  // borders; present() shows it later.
  sdlWindow = SDL_CreateWindow("Cutweaver", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               pictureWidth, pictureHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (sdlWindow == nullptr) {
    error = std::string("Cannot open a window: ") + SDL_GetError();
    return false;
  }
  renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
  // The first call lets SDL choose a driver; the software renderer is the second try when that
  // fails.
  if (renderer == nullptr) renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    error = std::string("Cannot open a window: ") + SDL_GetError();
    close();
    return false;
  }
  const int scale = fittingScale(pictureWidth, pictureHeight);
  SDL_SetWindowSize(sdlWindow, pictureWidth * scale, pictureHeight * scale);
  // Centred again because the resize above changed the size the first centring was based on.
  SDL_SetWindowPosition(sdlWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_SetWindowMinimumSize(sdlWindow, kSmallestWindowPx, kSmallestWindowPx);
  // The program's own pointer is drawn into the picture instead.
  SDL_ShowCursor(SDL_DISABLE);
  dirty = true;
  return true;
}

// Releases in reverse order of creation: destroying a renderer also frees its textures, so the
// texture has to go first. The pointers are cleared so that the destructor can call this again
// after a failed open or an earlier close.
void Screen::close() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (sdlWindow != nullptr) SDL_DestroyWindow(sdlWindow);
  texture = nullptr;
  renderer = nullptr;
  sdlWindow = nullptr;
  textureWidth = textureHeight = 0;
  windowShown = false;
}

void Screen::graphicsChanged() {
  // Set before the early returns, so that closing the graphics still leads to a repaint, which
  // then shows plain black.
  dirty = true;
  const gfx::Framebuffer& fb = gfx::framebuffer();
  // Closed graphics leave the window as it is, black.
  if (fb.width <= 0 || fb.height <= 0) return;
  // The same size again leaves the window alone, including a size the user dragged it to.
  if (fb.width == pictureWidth && fb.height == pictureHeight) return;
  pictureWidth = fb.width;
  pictureHeight = fb.height;
  fitWindow();
}

bool Screen::needsPresent() {
  const gfx::Framebuffer& fb = gfx::framebuffer();
  return dirty || fb.generation != shownGeneration || fb.width != shownWidth ||
         fb.height != shownHeight || !(currentPointer() == shownPointer);
}

void Screen::present() {
  if (renderer == nullptr) return;
  const gfx::Framebuffer& fb = gfx::framebuffer();
  // The pixel count is checked as well as the size, since upload() reads width times height bytes
  // from the buffer.
  const bool hasPicture = fb.width > 0 && fb.height > 0 &&
                          fb.pixels.size() >= static_cast<size_t>(fb.width) * fb.height;
  // The size may have changed without graphicsChanged() having been called. pictureRect() works
  // from the picture size and the texture from the framebuffer's, so the two must agree before
  // drawing.
  if (hasPicture && (fb.width != pictureWidth || fb.height != pictureHeight)) graphicsChanged();
  // Read once, so that the pointer drawn is the very one recorded as shown; a move after this line
  // makes needsPresent() true again.
  const Pointer pointer = currentPointer();

  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  // The whole output is cleared each time, because the picture may not cover the borders and SDL
  // does not keep the old contents after a present.
  SDL_RenderClear(renderer);
  if (hasPicture && ensureTexture(fb.width, fb.height)) {
    upload(pointer);
    const SDL_Rect rect = pictureRect();
    SDL_RenderCopy(renderer, texture, nullptr, &rect);
  }
  SDL_RenderPresent(renderer);
  // The window shows from its first picture on, so it does not open at
  // the size of a mode the program is about to leave.
  if (!windowShown) {
    SDL_ShowWindow(sdlWindow);
    windowShown = true;
  }

  dirty = false;
  // Recorded even when there was no picture, so closed graphics are painted black once and not on
  // every check.
  shownGeneration = fb.generation;
  shownWidth = fb.width;
  shownHeight = fb.height;
  shownPointer = pointer;
}

bool Screen::toFramebuffer(int windowX, int windowY, int& x, int& y) {
  if (sdlWindow == nullptr || renderer == nullptr) return false;
  int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
  SDL_GetWindowSize(sdlWindow, &windowWidth, &windowHeight);
  if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) return false;
  if (windowWidth <= 0 || windowHeight <= 0) return false;
  // From the window's points to the renderer's pixels (more of them on a
  // high-density display), then into the picture.
  const double outputX = (windowX + 0.5) * outputWidth / windowWidth;
  const double outputY = (windowY + 0.5) * outputHeight / windowHeight;
  const SDL_Rect rect = pictureRect();
  // At scale 2 with no border, window x 101 gives 101.5 * 640 / 1280 = 50.75, so pixel 50. A point
  // on a black border falls outside the picture and is clamped to the nearest edge pixel below.
  const auto pictureX = static_cast<int>(std::floor((outputX - rect.x) * pictureWidth / rect.w));
  const auto pictureY = static_cast<int>(std::floor((outputY - rect.y) * pictureHeight / rect.h));
  x = std::clamp(pictureX, 0, pictureWidth - 1);
  y = std::clamp(pictureY, 0, pictureHeight - 1);
  return true;
}

bool Screen::toWindow(int x, int y, int& windowX, int& windowY) {
  if (sdlWindow == nullptr || renderer == nullptr) return false;
  int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
  SDL_GetWindowSize(sdlWindow, &windowWidth, &windowHeight);
  if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) return false;
  if (outputWidth <= 0 || outputHeight <= 0) return false;
  const SDL_Rect rect = pictureRect();
  // Aiming at the pixel's centre makes the way back land on the same pixel: at scale 2, x 50 gives
  // 50.5 * 1280 / 640 = 101, which toFramebuffer() turns into 50 again. The input is not clamped
  // here.
  const double outputX = rect.x + (x + 0.5) * rect.w / pictureWidth;
  const double outputY = rect.y + (y + 0.5) * rect.h / pictureHeight;
  windowX = static_cast<int>(std::floor(outputX * windowWidth / outputWidth));
  windowY = static_cast<int>(std::floor(outputY * windowHeight / outputHeight));
  return true;
}

Screen::Pointer Screen::currentPointer() const {
  // A hidden pointer is always reported as 0, 0, so mouse moves while it is hidden do not cause
  // repaints.
  if (!mousedrv::present() || !mousedrv::pointerVisible()) return Pointer{};
  const mousedrv::Status status = mousedrv::position();
  return {true, status.x, status.y};
}

int Screen::fittingScale(int widthPx, int heightPx) {
  if (forced > 0) return forced;
  int display = sdlWindow != nullptr ? SDL_GetWindowDisplayIndex(sdlWindow) : 0;
  if (display < 0) display = 0;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (sdlWindow == nullptr ||
      SDL_GetWindowBordersSize(sdlWindow, &top, &left, &bottom, &right) != 0) {
    top = kAssumedTitleBarPx;
    left = bottom = right = 0;
  }
  int scale = 1;
  // Tests the next scale before taking it, borders included. With 1920 by 1080 usable and a 32
  // pixel title bar, 640 by 480 gets scale 2: 960 + 32 fits, 1440 + 32 does not. A picture too big
  // for the desktop still gets 1.
  while (scale < kLargestScale && (scale + 1) * widthPx + left + right <= usable.w &&
         (scale + 1) * heightPx + top + bottom <= usable.h) {
    ++scale;
  }
  return scale;
}

void Screen::fitWindow() {
  if (sdlWindow == nullptr) return;
  // A maximised or full-screen window keeps its size; the picture is
  // scaled into it.
  const Uint32 flags = SDL_GetWindowFlags(sdlWindow);
  if ((flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0) return;
  const int scale = fittingScale(pictureWidth, pictureHeight);
  const int widthPx = pictureWidth * scale;
  const int heightPx = pictureHeight * scale;
  int oldWidth = 0, oldHeight = 0;
  SDL_GetWindowSize(sdlWindow, &oldWidth, &oldHeight);
  // An unchanged size returns before the centring, so the window stays where the user put it.
  if (oldWidth == widthPx && oldHeight == heightPx) return;
  // The new mode's window goes to the middle of its display again.
  const int display = std::max(0, SDL_GetWindowDisplayIndex(sdlWindow));
  // The display was read before this resize, which can move the window's middle onto another one.
  // The size is set first because centring depends on it.
  SDL_SetWindowSize(sdlWindow, widthPx, heightPx);
  SDL_SetWindowPosition(sdlWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

SDL_Rect Screen::pictureRect() {
  int outputWidth = 0, outputHeight = 0;
  if (renderer == nullptr ||
      SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0 || outputWidth <= 0 ||
      outputHeight <= 0) {
    return {0, 0, pictureWidth, pictureHeight};
  }
  // Whole division, with the tighter direction deciding: an output of 1000 by 1000 gives min(1, 2)
  // = 1 for 640 by 480, placed at 180, 260.
  const int scale = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
  int widthPx = 0, heightPx = 0;
  if (scale >= 1) {
    widthPx = pictureWidth * scale;
    heightPx = pictureHeight * scale;
  } else if (static_cast<int64_t>(outputWidth) * pictureHeight <=
             static_cast<int64_t>(outputHeight) * pictureWidth) {
    // Smaller than the picture: as large as fits, square pixels, borders
    // above and below or at the sides.
    widthPx = outputWidth;
    // An output of 320 by 300 gives 320 by 240 for a 640 by 480 picture, with 30 rows of border
    // above and below. At least 1 is kept because toFramebuffer() divides by this size.
    heightPx = std::max(1, pictureHeight * outputWidth / pictureWidth);
  } else {
    heightPx = outputHeight;
    widthPx = std::max(1, pictureWidth * outputHeight / pictureHeight);
  }
  return {(outputWidth - widthPx) / 2, (outputHeight - heightPx) / 2, widthPx, heightPx};
}

bool Screen::ensureTexture(int widthPx, int heightPx) {
  if (texture != nullptr && textureWidth == widthPx && textureHeight == heightPx) return true;
  if (texture != nullptr) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              widthPx, heightPx);
  // A failed creation leaves the size at 0 and the texture null, so the next present tries again.
  textureWidth = texture != nullptr ? widthPx : 0;
  textureHeight = texture != nullptr ? heightPx : 0;
  return texture != nullptr;
}

void Screen::upload(const Pointer& pointer) {
  const gfx::Framebuffer& fb = gfx::framebuffer();
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &locked, &pitch) != 0) return;
  std::array<uint32_t, 256> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    // The table has an entry for every value a byte can hold, so no pixel index can run past it;
    // indexes beyond the palette come out black.
    colours[i] = kOpaque | (i < fb.rgb.size() ? fb.rgb[i] & 0xFFFFFFu : 0u);
  }
  auto* pixels = static_cast<uint8_t*>(locked);
  const auto width = static_cast<size_t>(fb.width);
  for (int y = 0; y < fb.height; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    // Framebuffer rows follow each other without padding, unlike the texture's, so source and
    // target rows are stepped separately.
    const uint8_t* source = fb.pixels.data() + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x) line[x] = colours[source[x]];
  }
  if (pointer.shown) drawArrow(pixels, pitch, fb.width, fb.height, pointer.x, pointer.y);
  // Unlocking hands the written pixels to the renderer and has to happen before present() copies
  // the texture.
  SDL_UnlockTexture(texture);
}

}  // namespace sdl
