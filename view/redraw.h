// The redraw: the whole current drawing streamed from its file and plotted
// record by record into the drawing area, fitted to it. Two variants ride on
// it: the incremental redraw, which waits after every record, and the jaggie
// display, which marks and counts very short segments. Also the display keys
// of the main loop that change what the redraw shows.
#pragma once

#include <cstdint>

#include "drawing/format.h"
#include "drawing/stream.h"

namespace view {

// --- The redraw ---

// Draws the whole drawing. ui::currentKey() holds the last key read during
// it, if any. A drawing file that cannot be opened, or one that is damaged,
// is reported in a message that waits for a key; what was drawn stays.
void Redraw();

// The preparation of a redraw, up to the origin mark: opens `stream` on the
// drawing file positioned at its records, reads the header back (outside
// the view mode), clears the area, fits the view and draws the overlays,
// caches the mapping factors, shows the incremental title when asked for,
// marks the origin and leaves the current position there. Answers false,
// having said so in a message and changed nothing on the screen, when the
// file cannot be opened or is too short for a drawing.
bool beginRedraw(drawing::DrawingStream& stream);

// What readRawRecord found.
enum class RawRead : uint8_t {
  Record,     // a point or an arc, in drawing::currentPoint() or currentArc()
  EndOfData,  // the file ended (or a read failed): drawing::currentTag() is 0
  BadTag,     // a byte that is neither tag, in drawing::currentTag()
};
// One tag byte into drawing::currentTag(), then for a point or an arc its
// body, unmapped. Any other byte reads nothing more.
RawRead readRawRecord(drawing::DrawingStream& stream);
// The record just read into drawing units with the header's scale and the
// redraw's copy of its offset, as the stream's readers map it; an arc's
// stored radius goes to drawing::currentArcRadius(). In the view mode a
// point is then projected at its colour's depth.
void mapRecord();
// The last record of the drawing is taken to end at the origin: the point's
// x and y become 0 when drawing::recordIndex() is the header's recordCount,
// whatever the record's tag.
void lastRecordAtOrigin();
// drawing::currentTag() and its body, as they stand, with no normalisation.
void writeRawRecord(drawing::DrawingStream& stream);
// The drawing colour of the current record's pen.
void setPenColour();
// The progress step of a counted record loop: every 1000 records the bar
// advances and a waiting key is read into ui::currentKey().code; Esc sets
// drawing::recordIndex() to the header's recordCount, which ends the loop.
void redrawProgress();

// --- State of one redraw ---

// Wait after every record; set around one redraw.
bool& incrementalRedraw();
// Mark and count jaggies; set around one redraw.
bool& showJaggies();
// Jaggies counted by the last redraw.
int32_t& jaggieCount();
// End point and pen of the previous record plotted, for the jaggie test.
drawing::PointRecord& prevRecordEnd();
// The header's offsets as the redraw started.
float mapOffsetX();
float mapOffsetY();

// The rectangle of the incremental title's Q, in screen pixels.
inline constexpr int TitleQLeft = 273, TitleQTop = 29, TitleQRight = 281, TitleQBottom = 37;

// --- Display commands ---

// The Screen menu's "Incremental redraw" and the 'I' and Alt-I keys: one
// redraw that waits after every record.
void IncrementalRedraw();
// The Screen menu's "Show jaggies": one redraw that marks and counts them.
void ShowJaggiesRedraw();
// 'R' and Alt-F1: the zoom is dropped and the drawing fitted to the area.
void ResizeRedraw();
// 'E': endpoint marks on or off, its side-panel row to match, redraw.
void ToggleEndpointDisplay();
// 'V': move lines on or off, its side-panel row to match, redraw.
void ToggleMoveLineDisplay();
// 'A': header read back, view fitted, the axis cross toggled, its row.
void AxisDisplayKey();
// 'B': view fitted, the boundaries overlay advanced, its row.
void BoundariesDisplayKey();

// The main loop's display keys on ui::currentKey(): 'A', 'E', 'V', 'I',
// 'R' (Alt-F1 arrives as 'R'), Alt-I and F3. Without a drawing 'A', 'V'
// and 'R' are refused with the beep and the others do nothing. Answers
// whether the key was one of them; the key record is left as the command
// leaves it.
bool DispatchDisplayKey(bool drawingLoaded);
// The same for 'B', which the main loop serves in its last stage.
bool DispatchBoundariesKey(bool drawingLoaded);

// Resets the module.
void initRedraw();

}  // namespace view
