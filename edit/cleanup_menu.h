// The Clean-up menu of the Modify menu and the settings dialogs of its
// contour passes: the close tolerances and the collapse settings, edited
// for the next pass or, from the Default settings menu, as the configured
// defaults. The settings the passes run with are kept here for the whole
// run, filled from the configuration record at start-up.
#pragma once

#include <cstdint>

namespace edit {

// The settings of the contour clean-up passes.
struct CleanupSettings {
  float autoCloseTolerance = 0.0f;      // gaps up to this are closed without asking
  float manualCloseTolerance = 0.001f;  // longer gaps up to this are closed after a question
  float boundingTolerance = 0.001f;     // a contour narrower and lower than this is small
  uint8_t collapseMode = 0;             // 0 a small contour becomes a point, other: deleted
};
CleanupSettings& cleanupSettings();
// The settings from the configuration record (start-up, once it is read).
void loadCleanupSettings();

// The Clean-up menu. L and C show their settings dialog and run their pass
// from it: Esc in the dialog brings the menu back, a pass that ran closes
// the menu with Esc in ui::currentKey().code (the Modify menu then shows
// itself again). B and M run their pass at once and close the menu with
// Enter, which closes the Modify menu too. Esc or Enter in the menu closes
// it with that key.
void runCleanupMenu();

// Where a settings dialog stands and what Enter does: run the pass with the
// values (Pass), or copy them into the configuration record (Defaults).
// Either way the dialog edits cleanupSettings(), and what was edited stays
// in effect for the run even when the dialog is left with Esc.
enum class CleanupDialogMode : uint8_t { Pass, Defaults };

// The auto and manual close tolerances; A and M edit them, with a warning
// when the auto value is not below the manual one. In pass mode Enter runs
// closeOpenContours, and the dialog comes back when that ends with Redo.
// Answers true once a pass has run (also when the dialog shown again after
// Redo is left with Esc) or the values were stored; false when it was left
// with Esc before that.
bool editCloseTolerances(CleanupDialogMode mode);

// The bounding tolerance and the modification type; B edits the tolerance,
// M switches the type. In pass mode Enter closes every popup and runs
// collapseSmallContours, and the dialog comes back when that ends with Redo.
// Answers as editCloseTolerances.
bool editCollapseSettings(CleanupDialogMode mode);

// Resets the module: the built-in settings.
void initCleanupMenu();

}  // namespace edit
