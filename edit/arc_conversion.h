// Arc conversion: the command that replaces chains of short lines by arcs
// wherever their points lie on a circle within the tolerance. One edit pass
// streams the drawing through a sliding window of three points that decides
// where runs of candidate points start and end; each run is fitted with arcs
// and lines, written to the working file and drawn while the pass goes on.
// Jaggies, runs of very short segments, are refitted with their own
// tolerance first. The statistics window then takes the answer.
#pragma once

#include <cstdint>
#include <span>

#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/arc_fit.h"

namespace edit {

// The settings of arc conversion, kept for the whole run. The switches are
// flags as the configuration stores them: 0 off, anything else on.
struct ConversionSettings {
  float arcTolerance = 0.01f;      // largest distance of a point from a fitted circle
  uint8_t showEndpoints = 1;       // mark the ends of every line and arc emitted
  float jaggieTolerance = 0.001f;  // the tolerance jaggie chains are refitted with
  uint8_t jaggieCleanup = 1;       // find jaggie chains and refit them
  float jaggieLength = 0.0035f;    // a segment shorter than this is a jaggie segment
};
ConversionSettings& conversionSettings();
// The arc tolerance each run of the command starts with; it takes the
// current arc tolerance whenever a conversion ends with Yes or No.
float& lastToleranceUsed();
// The settings and the last tolerance from the configuration record
// (start-up, once the configuration is read).
void loadConversionSettings();

// How a pass ended.
enum class ConversionAnswer : uint8_t {
  None,     // no pass ran (the settings were cancelled, or the files would not open)
  Yes,      // accepted: the working file is the drawing
  No,       // rejected: the drawing is untouched
  Redo,     // rejected, and the settings are to be shown again
  Aborted,  // Esc during the pass: the drawing is untouched
};

// The command (F4, Alt-A, the Modify menu's Arcs). The settings dialog,
// the undo copy, one pass and the statistics, again after Redo; the drawing
// redrawn at the end. ui::currentKey() holds the key that ended it ('Y',
// 'N', Esc, ...), which the Modify menu goes by. A drawing that already has
// arcs gets the jaggie clean-up (edit/jaggie_cleanup.h) instead.
void convertArcs();

// One pass over the current drawing inside an open edit pass (beginEditPass
// has run): the records converted into the working file, the statistics
// shown, and the working file accepted (with the arcs flag and the arc
// tolerance) or thrown away. The run buffer must be there (convertArcs).
ConversionAnswer conversionPass();

// The record loop of the pass: `input` positioned at its first record,
// `output` after its header; every record read, converted, written and
// drawn, then the output finished. `run` must have RunBufferSlots points.
// drawing::recordIndex() counts the records read, from 1. Stops early when
// the input reports Esc (its status is then Aborted).
void convertRecords(drawing::DrawingStream& input, drawing::DrawingStream& output,
                    std::span<drawing::PointRecord> run, const ConversionSettings& settings);

// The run buffer while the command runs; empty otherwise. The clean-up of
// converted drawings gathers its chains here.
std::span<drawing::PointRecord> runBuffer();

// Lines and arcs fitted to a run, written to `output` and drawn in the
// drawing area (the current viewport): lines in colour 5 (moves dashed,
// when move lines are shown), the lines an arc replaces in light grey and
// the arc in colour 1, their ends marked when `showEndpoints` is set. The
// clean-up of converted drawings emits through it as well.
class ConversionEmitter final : public RunEmitter {
 public:
  ConversionEmitter(drawing::DrawingStream& output, std::span<const drawing::PointRecord> run,
                    bool showEndpoints);
  // A cut to b is drawn and b written; a move to b is written (after a,
  // when no record has left the window yet: drawing::recordIndex() is 4).
  void emitLine(const drawing::PointRecord& a, const drawing::PointRecord& b) override;
  // run[start..end] as arc records (two for a whole circle).
  void emitArc(int start, int end, const FitState& fit) override;
  // An arc record passed on as it stands, and drawn.
  void passArc(const drawing::ArcRecord& arc);

 private:
  drawing::DrawingStream& output_;
  std::span<const drawing::PointRecord> run_;
  bool showEndpoints_;
};

// Resets the module: built-in settings, no run buffer.
void initArcConversion();

}  // namespace edit
