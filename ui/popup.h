// Popup windows over the current screen: a stack of six slots that save the
// pixels under each popup and put them back on closing, the raised panel
// they are drawn as, and the pressed-button, hot-letter and text primitives
// that menus and dialogs are made of.
#pragma once

#include <optional>
#include <string_view>

#include "platform/graphics.h"
// backgroundColor(), which every panel sets to dark grey, belongs to the
// main screen; included here for the code that reaches it through popups.
#include "ui/main_screen.h"

namespace ui {

inline constexpr int kPopupSlots = 6;

// One nesting level of the popup stack. The rectangle is the popup's outer
// one in screen pixels, after OpenPopup grew and moved it.
struct PopupSlot {
  // The pixels under the whole rectangle, or under its upper half when the
  // rectangle is too big for one image; the lower half only then.
  std::optional<gfx::Image> upper;
  std::optional<gfx::Image> lower;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool split = false;      // saved in two halves, the middle row in both
  unsigned size = 0;       // the image size of the whole, or of the upper half
  unsigned lowerSize = 0;  // the image size of the lower half when split
  int claimedBytes = 0;    // what the saved images took from the free memory
  gfx::ViewportSettings savedViewport;
  // Slots of detached popups that OpenPopup stepped over to reach this one.
  int skipped = 0;
};

// Opens a popup whose inside is (x1, y1)-(x2, y2) in screen pixels: saves
// the pixels under it and draws the panel; the viewport becomes its inside.
void OpenPopup(int x1, int y1, int x2, int y2);
// Puts back the pixels under the top popup and the viewport it found.
void ClosePopup();
void CloseAllPopups();
// The raised dark-grey panel on (x1, y1)-(x2, y2), leaving the viewport at
// its inside and the colour white.
void DrawPanel(int x1, int y1, int x2, int y2);
// Hides the top popup by putting its saved pixels back, keeping its slot;
// ResavePopupUnder takes the pixels under it again before it is redrawn.
void RestorePopupUnder();
void ResavePopupUnder();
// Lowers and raises the depth without closing the top popup, so that the
// popups opened meanwhile go above it.
void DetachPopup();
void ReattachPopup();

// An item text in white with its character number `hot` (from 1) in yellow.
void DrawButton(int x, int y, std::string_view text, int hot);
// The sunken outline of a chosen item, and its removal (screen pixels).
void PressButton(int x1, int y1, int x2, int y2);
void ReleaseButton(int x1, int y1, int x2, int y2);
// A light grey line across the current popup at y + 4.
void DrawSeparator(int y);
// The text centred in `width` at y, in the current colour and viewport.
void CenterText(int width, int y, std::string_view text);
// The bouncing product name of the about box, inside the popup rectangle
// (x1, y1)-(x2, y2), until a key or a click; a waiting key is then read.
void AnimateTitle(int x1, int y1, int x2, int y2);

// A message about a file in a popup at the top left of the drawing area:
// what went wrong, the file's name (or the record) in yellow, and a line
// asking for a key. It waits for a key or a click and leaves no key behind
// (CurrentKey is KEY_NONE afterwards).
void ShowFileMessage(std::string_view what, std::string_view name);
// A message of three lines centred in a popup in the place of the
// disk-space message, a separator and "Press a key or click to continue.";
// the key or click that closes it is used up (CurrentKey is KEY_NONE
// afterwards).
void ShowCentredMessage(std::string_view first, std::string_view second, std::string_view third);

int popupDepth();
int popupSkipped();
// The slot of nesting level 1 to 6.
const PopupSlot& popupSlot(int level);

// Resets the stack: no popups, nothing saved.
void initPopups();

}  // namespace ui
