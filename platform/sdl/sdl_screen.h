// The window of the window backend: shows the framebuffer scaled by whole
// pixels where it can, with the mouse pointer drawn on top.
//
//  [X] largest whole scale that fits the desktop, or the scale asked for
//  [X] resizable: whole scales while they fit, else scaled to fit with
//      borders, pixels kept square
//  [X] the pointer drawn on the picture only, never into the framebuffer
//  [X] black at the last size while graphics are closed
//  [X] window points to framebuffer pixels and back, on high-density
//      displays too
#pragma once

#include <cstdint>
#include <string>

#include <SDL.h>

namespace sdl {

class Screen {
 public:
  Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen() { close(); }

  // Opens the window; `forcedScale` > 0 is the scale to use, 0 fits the
  // desktop.
  bool open(int forcedScale, std::string& error);
  void close();

  // The framebuffer has a new size: the window follows it.
  void graphicsChanged();
  // The window was uncovered or resized: paint it again.
  void invalidate() { dirty = true; }
  // Whether the picture is out of date: the framebuffer or the pointer
  // changed since the last present.
  bool needsPresent();
  void present();

  // The framebuffer pixel under a point of the window, clamped into the
  // picture; false while nothing has ever been shown.
  bool toFramebuffer(int windowX, int windowY, int& x, int& y);
  // The window point at the centre of a framebuffer pixel.
  bool toWindow(int x, int y, int& windowX, int& windowY);

  SDL_Window* window() const { return sdlWindow; }

 private:
  struct Pointer {
    bool shown = false;
    int x = 0;
    int y = 0;
    bool operator==(const Pointer&) const = default;
  };

  Pointer currentPointer() const;
  int fittingScale(int widthPx, int heightPx);
  void fitWindow();
  SDL_Rect pictureRect();
  bool ensureTexture(int widthPx, int heightPx);
  void upload(const Pointer& pointer);

  SDL_Window* sdlWindow = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  int forced = 0;
  bool windowShown = false;
  // The size of the picture last shown (the framebuffer's, or the one
  // before graphics were closed); mouse points are mapped onto it.
  int pictureWidth = 640;
  int pictureHeight = 480;
  // What the window shows now.
  bool dirty = true;
  uint64_t shownGeneration = 0;
  int shownWidth = -1;
  int shownHeight = -1;
  Pointer shownPointer;
};

}  // namespace sdl
