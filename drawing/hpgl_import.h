// The HPGL import: turns a plot file (PLT) into a new drawing file, taking
// over the pen movements only (pen up and down, absolute and relative
// plotting, pen selection), one point record per accepted point, while it
// previews what it writes in the drawing area and advances the progress bar
// by the bytes read.
#pragma once

#include <cstdint>
#include <string>

#include "settings/config.h"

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
  WriteFailed,         // writing the drawing failed: no drawing was made
  NoMemory,            // no room for the two file buffers: nothing was made or changed
};

struct ImportResult {
  ImportStatus status = ImportStatus::Finished;
  // The drawing holds more than its closing point and is loaded. Otherwise
  // no drawing was made: a drawing file of the name that was there before
  // is as it was, or there is none.
  bool drawingLoaded = false;
  int32_t written = 0;    // records written, the closing point included
  int64_t skipped = 0;    // points not written because they repeat the previous one
  int64_t bytesRead = 0;  // bytes of the plot file taken in
};

// Imports the plot file `plotFileName` into the drawing `drawingName` +
// ".CWV" (DOS paths). The drawing is written beside under a new temporary
// name (made only where no file is, readable by its owner only) and takes
// the drawing's name, over a drawing of that name, only once it is written
// whole. The working header then describes the new drawing: the
// configuration's NCI block, scale 1, offset 0, the boxes of what was
// written and recordCount = the records written; the side panel shows its
// colours, depths and feedrates.
//
// No drawing is made when writing fails, and when the plot file gives
// nothing but the closing point (nothing to draw): the temporary file is
// removed, and an existing drawing of the name and the working header are
// left as they were. The program's flags are cleared when the import
// begins (app::importBegins) and a made drawing is loaded
// (app::importLoadedDrawing); the caller puts back what was current when
// none was made, and the screen, which the import has cleared.
//
// The screen: the main screen's ClearScreen (drawing area and frame), then the
// drawing area as the clipped viewport, where the records are previewed as
// they are written; the view's zoom becomes the preview scale (the
// configured initialScreenSize across the drawing area) and its aspect
// ratio stretches the preview. Esc stops the import at the end of an
// instruction. Plot instructions of any length are read whole.
//
// Pens: the drawing has colours 0..8. A pen selection of the classic reader
// reads one digit, so the only pen above 8 it can give is 9; the extended
// reader's SP takes the whole number. Either way a pen above 8 cuts in
// colour 8 (the highest cutting colour takes every pen beyond it).
//
// The instruction reader is the one the settings record chooses (settings::
// hpglReaderOf): the classic reader described above, or the extended one
// (drawing/hpgl_extended.h), which reads plot files as a plotter draws
// them and also writes arc records (leaving the header's hasArcs clear).
ImportResult ImportPlotFile(const std::string& plotFileName, const std::string& drawingName);
// The same with the reader given.
ImportResult ImportPlotFile(const std::string& plotFileName, const std::string& drawingName,
                            settings::HpglReader reader);

// A drawing counts its records in 32 bits; an import stops (ImportStatus::
// RecordLimit) when the drawing holds this many, its closing point
// included. Tests lower it.
inline constexpr int32_t MaxImportRecords = 2147483647;
void setImportRecordLimit(int32_t records);

// Resets the module: the full record limit, no import state.
void initHpglImport();

}  // namespace drawing
