// Keyboard and mouse input of the whole program: the one current key record,
// the key reader with its translations and accelerators, mouse releases
// turned into key codes by rectangle tests, the Esc watcher of long passes
// and the refusal beep.
#pragma once

#include <cstdint>

namespace ui {

// Special key codes left in the current key record.
inline constexpr uint8_t KEY_EXTENDED = 0;   // function, Alt or keypad key: see the scan
inline constexpr uint8_t KEY_ENTER = 13;     // Enter, or a click taken as confirmation
inline constexpr uint8_t KEY_ESC = 27;       // Esc, or a click outside every item
inline constexpr uint8_t KEY_GREY = 224;     // the separate cursor block: see the scan
inline constexpr uint8_t KEY_HANDLED = 239;  // an accelerator window was closed with the mouse
inline constexpr uint8_t KEY_NONE = 250;     // nothing read yet

// The scan codes of the accelerator keys served inside ReadCommandKey.
inline constexpr uint8_t SCAN_ALT_T = 20;  // time window
inline constexpr uint8_t SCAN_ALT_S = 31;  // tool diameter
inline constexpr uint8_t SCAN_ALT_D = 32;  // disk-space window
inline constexpr uint8_t SCAN_ALT_M = 50;  // measure
inline constexpr uint8_t SCAN_F6 = 64;     // tool animation switch
inline constexpr uint8_t SCAN_F10 = 68;    // accelerator help

// What every input step of the program leaves behind: the key's character
// code after translation (or a special code above) and its scan code.
struct KeyRecord {
  uint8_t code = 0;
  uint8_t scan = 0;
};

// The program's one current key record.
KeyRecord& currentKey();

// --- Keyboard ---

// True when a key is waiting in the BIOS buffer; reads nothing.
bool KeyWaiting();
// Reads one key into currentKey(): letters upper-cased, F1 as 'Z', F2 as
// Alt-Z, Alt-F1 as 'R'. The accelerators are served here, and the read then
// goes on with the next key: F6 inverts the tool animation; Alt-S edits the
// tool diameter (EditToolDiameterKey), except inside a field, which takes
// the key itself; Alt-T, Alt-D, Alt-M and F10 open their windows
// (tools/accelerators.h). A window that leaves KEY_HANDLED (closed with the
// mouse; the help and Measure always) ends the read with it, while the key
// that closed one of the others is discarded. A window that is not shown
// leaves its key to the caller. Inside a field the cursor blink
// is stopped while an accelerator is served.
void ReadCommandKey();
// Reads one key through the console reader and clears currentKey().
void DiscardKey();
// Waits until a key is waiting or a mouse release has been reported (its
// position then in releaseX(), releaseY()). A waiting key has priority:
// callers test KeyWaiting() afterwards.
void WaitForKeyOrClick();
// When the last release lies in the inclusive rectangle, sets the current
// key's code to `code` and consumes the release (unless `code` is KEY_NONE,
// which only probes); answers whether it lay there.
bool ClickIn(int x1, int y1, int x2, int y2, uint8_t code);
// The input step of a dialog: clears the current key and waits for a key
// or a click. A key is read with ReadCommandKey and answers true; a release
// answers false and is left for the caller's ClickIn tests.
bool ReadKeyOrRelease();
// The input step of a menu: waits for a key or a click; a key is read with
// ReadCommandKey, a release goes to `clickOnItem`, which answers whether it
// hit an item (and then has set that item's key with ClickIn); a release on
// no item counts as Esc.
void ReadMenuChoice(bool (*clickOnItem)());

// --- Mouse ---

bool mousePresent();
int mouseHideCount();
// The position of the last reported release; -1 once it has been consumed.
int& releaseX();
int& releaseY();

void MouseInit();
void MouseHide();
void MouseShow();
// Makes the pointer visible whatever the unmatched hides (up to 50 of them)
// and forgets them.
void MouseForceShow();
bool MouseButtonDown(int& x, int& y);
// The first button (left, right, middle) released since the last look: its
// last release position goes to x, y.
bool MouseReleased(int& x, int& y);
void MouseSetLimits(int x1, int y1, int x2, int y2);
void MouseMoveTo(int x, int y);
// Forgets the releases reported so far: they belong to what came before a
// dialog that reads the buttons itself.
void DiscardReleases();

// An inclusive rectangle of screen pixels, as the mouse tests take them.
struct ScreenRect {
  int x1, y1, x2, y2;
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// --- Long passes ---

// Hooks the keyboard interrupt (chaining to the hook in place): Esc sets the
// Esc flag, the release of F6 inverts the tool-animation switch.
void EscWatchStart();
// Puts the previous hook back and clears the Esc flag.
void EscWatchStop();
// The Esc flag; looks at new host events first, so a pass that reads no keys
// still sees Esc.
bool escPressed();
bool animateTool();
void setAnimateTool(bool on);

// The double beep of a refused command; nothing when a key is waiting.
void RefusalBeep();

// Resets the input state: no mouse, an empty record.
void initInput();

}  // namespace ui
