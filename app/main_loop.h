// The program's one top-level event loop: it waits for a key or a mouse
// release, turns a release on a screen area into the key the keyboard would
// give, and hands the key to the Other menu, the display and view keys and
// the menu bar in turn. Also the state flags every command consults.
#pragma once

namespace app {

// --- State flags ---

// Set by the File menu's eXit; the loop ends.
bool& quitRequested();
// A drawing is current and shown; most commands need one.
bool& drawingLoaded();
// The current drawing has been exported (nothing sets it in this build);
// eXit asks before quitting while a drawing is loaded and this is clear.
bool& drawingExported();
// A drawing file has been chosen; Merge and Block write need one.
bool& drawingFileChosen();

// The HPGL import's changes of the flags: when it begins, no drawing is
// loaded or exported and no quit is asked for; when it has made a drawing,
// that drawing is loaded.
void importBegins();
void importLoadedDrawing();

// --- The loop ---

// Runs until quitRequested() is set.
void MainLoop();
// The display and view keys of the current key, the loop's second stage.
void DispatchViewKey();

// The highlight rectangles of the menu bar's items (screen pixels,
// inclusive), pressed while their command runs.
struct MenuItemBox {
  int x1, y1, x2, y2;
};
inline constexpr int OtherItemRightFromRight = 129;  // Other ends at maxX - 129
MenuItemBox menuItemBox(char item);                  // 'F', 'T', 'M', 'U', 'S', 'D', 'O', 'C'

// Resets the flags.
void initMainLoop();

}  // namespace app
