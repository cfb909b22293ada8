// Zooming in on a part of the drawing with a box the user sets up in the
// drawing area, and unzooming step by step back through the saved windows
// (or, when nothing is zoomed, out to a larger view). Also the rubber-band
// box that the zoom dialog and region picking draw with the pointer, and
// the one redraw that every change of the view goes through.
#pragma once

#include <cstdint>

namespace view {

// Zoom steps that can be in force at once.
inline constexpr int MaxZoomDepth = 10;

// The zoom box: its small and large steps for '+', '-' and the arrow keys,
// the half size of its five square handles, and its smallest width and
// height, all in pixels.
inline constexpr float ZoomSmallStepPx = 1.0f;
inline constexpr float ZoomLargeStepPx = 4.0f;
inline constexpr int ZoomHandleHalfPx = 6;
inline constexpr float ZoomSmallestBoxPx = 8.0f;

// The interactive zoom (F1, 'Z', the Screen menu): one more zoom step with
// the window chosen in the zoom dialog, then the drawing redrawn. An
// eleventh step is refused with the beep and changes nothing. Cancelled,
// the window and depth stay as they were (the window mode stays on) and
// ui::currentKey().code is KEY_ESC.
void Zoom();
// One zoom step back (F2, Alt-Z, the Screen menu); when nothing is zoomed,
// a view larger by an eighth of the area on every side. Then the redraw.
void Unzoom();
// No zoom in force: window mode off, depth 0 (start-up).
void ResetZoom();

// --- The rubber-band box ---

// A box in drawing-area pixels, y growing downward; left <= right and
// top <= bottom.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

enum class DragEnd : uint8_t { Released, Cancelled };

// Draws a box in exclusive-or white from the pressed screen point to the
// pointer while the button is held, the pointer confined to the drawing
// area (the limits stay so afterwards; the caller sets them again). The
// current viewport must be the drawing area. On the release the box is
// removed again and `box` holds it from the press to the release point,
// whose screen position also goes to ui::releaseX() and ui::releaseY().
// Esc removes the box and answers Cancelled. Write mode and colour are left
// as they were.
DragEnd DragRubberBand(int pressX, int pressY, PixelBox& box);

// --- The redraw after a change of the view ---

// While a dialog that previews its own picture is open (the statistics
// window of arc conversion and clean-up), zoom, unzoom and pan show their
// view through that dialog's redisplay instead of Redraw. The guard sets
// the redisplay for its scope and puts the previous one back however the
// scope is left; nullptr stands for Redraw.
class ScopedViewRedraw {
 public:
  explicit ScopedViewRedraw(void (*redraw)());
  ~ScopedViewRedraw();
  ScopedViewRedraw(const ScopedViewRedraw&) = delete;
  ScopedViewRedraw& operator=(const ScopedViewRedraw&) = delete;

 private:
  void (*previous_)();
};
// Redraw, or the redisplay a guard has set.
void redrawView();

// Resets the module: no saved windows, no preview redraw.
void initZoom();

}  // namespace view
