// Entering the current drawing's cutting values in the side panel: the
// depth and feedrate of a colour by a click on its row, the tool diameter
// (its row or Alt-S), and the whole depth and feedrate tables in turn ('C').
// Every change is written into the drawing file's header.
#pragma once

namespace ui {

// The tool diameter of the working header edited in its side-panel field
// (4, 252)-(76, 260) and shown again. Tab and Shift-Tab end it as Enter
// does; the drawing file is not written.
void EditToolDiameter();
// The tool diameter as Alt-S and the side panel's row run it: refused
// without a drawing; otherwise edited, and the header written into the
// drawing file when the value changed.
void EditToolDiameterKey();

// The depth table, the feedrate table and the tool diameter edited in the
// side panel one after the other, Tab or Shift-Tab moving on (after the tool
// diameter back to the depths); any other ending leaves, and the frame and
// side panel are drawn again. The drawing file is not written.
void EditColorTables();

// The 'C' key (and the click on the "Contour" heading): refused when the
// drawing file does not exist; otherwise its header is read, the tables are
// edited with the heading pressed, positive depths are offered for negation,
// and the header is written back.
void EditContourTable();

// The main loop's side-panel step for the last mouse release (not yet
// consumed): a depth or feedrate row of a colour in use edits that value,
// Up and Down moving to the previous or next colour in use (wrapping); the
// tool-diameter row edits the tool diameter. Each value entered is written
// into the drawing file. A release elsewhere leaves currentKey() alone.
void SidePanelClick();

}  // namespace ui
