// The HPGL import: turns a plot file (PLT) into a new drawing file, taking
// over the pen movements only (pen up and down, absolute and relative
// plotting, pen selection), one point record per accepted point, while it
// previews what it writes in the drawing area and advances the progress bar
// by the bytes read.
#pragma once

#include <cstdint>
#include <string>

namespace drawing {

// How an import ended.
enum class ImportStatus : uint8_t {
  Finished,            // the whole plot file was read
  Stopped,             // Esc: what was written so far is kept as a complete drawing
  RecordLimit,         // the drawing holds as many records as it can count: what was
                       // written is kept as for Esc, the rest of the plot file is not read
  ReadFailed,          // the plot file could not be read to its end; what was read is kept
  PlotFileUnreadable,  // the plot file could not be opened: nothing was made or changed
  DrawingIsPlotFile,   // the drawing's name is the plot file's: nothing was made or changed
  DrawingNotCreated,   // the drawing file could not be created: nothing was made or changed
  WriteFailed,         // writing the drawing failed: its file is deleted, no drawing loaded
  NoMemory,            // no room for the two file buffers: nothing was made or changed
};

struct ImportResult {
  ImportStatus status = ImportStatus::Finished;
  // The drawing holds more than its closing point and is loaded. Otherwise
  // its file does not exist (it was deleted, or never made).
  bool drawingLoaded = false;
  int32_t written = 0;    // records written, the closing point included
  int64_t skipped = 0;    // points not written because they repeat the previous one
  int64_t bytesRead = 0;  // bytes of the plot file taken in
};

// Imports the plot file `plotFileName` into the drawing `drawingName` +
// ".CWV" (DOS paths), created or overwritten. The working header then
// describes the new drawing: the configuration's NCI block, scale 1, offset
// 0, the boxes of what was written and recordCount = the records written.
// A drawing that holds nothing but its closing point is deleted again.
//
// The screen: the main screen's ClearScreen (drawing area and frame), then the
// drawing area as the clipped viewport, where the records are previewed as
// they are written; the view's zoom becomes the preview scale (the
// configured initialScreenSize across the drawing area) and its aspect
// ratio stretches the preview. Esc stops the import at the end of an
// instruction. Plot instructions of any length are read whole.
//
// Pens: the drawing has colours 0..8. A pen selection reads one digit, so
// the only pen above 8 it can give is 9; it cuts in colour 8 (the highest
// cutting colour takes every pen beyond it).
ImportResult ImportPlotFile(const std::string& plotFileName, const std::string& drawingName);

// A drawing counts its records in 32 bits; an import stops (ImportStatus::
// RecordLimit) when the drawing holds this many, its closing point
// included. Tests lower it.
inline constexpr int32_t MaxImportRecords = 2147483647;
void setImportRecordLimit(int32_t records);

// --- Seams to modules built later ---

// The program's state flags belong to the main loop. When an import begins
// it clears drawingLoaded, drawingExported and quitRequested; when it has
// made a drawing it sets drawingLoaded. Unset, nothing is called (the
// result's drawingLoaded tells the caller as well).
struct ImportFlagHooks {
  void (*importBegins)() = nullptr;
  void (*drawingLoaded)() = nullptr;
};
void setImportFlagHooks(const ImportFlagHooks& hooks);

// Resets the module: no hooks, the full record limit, no import state.
void initHpglImport();

}  // namespace drawing
