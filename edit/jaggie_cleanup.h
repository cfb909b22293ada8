// The jaggie clean-up of drawings that already hold arcs: the Arcs command
// on such a drawing runs it instead of the arc conversion. Chains of very
// short segments of one colour are replaced by one line when they are
// nearly straight, or refitted with arcs and lines; arcs shorter than the
// jaggie length count as segments of such chains. The records of a chain
// are copied to the working file as they come; when the chain ends the
// working file goes back to where it began and the replacement is written
// there.
#pragma once

#include <span>

#include "drawing/format.h"
#include "drawing/stream.h"
#include "edit/arc_conversion.h"

namespace edit {

// The length of an arc of `radius`: its sweep, from the angles of its start
// and end about its centre in its own direction (a sweep of 0 is a whole
// circle), as a share of the circle's 2 pi `radius`. The pass gives it the
// radius the reader left for the arc (drawing::currentArcRadius(), the
// stored radius before the scale is applied).
float arcLength(const drawing::ArcRecord& arc, float radius);

// The distance of q from the infinite line through a and b; |q.x - a.x|
// when a and b have the same x (a vertical line, or a and b the same point).
float pointToLineDistance(drawing::Point q, drawing::Point a, drawing::Point b);

// The record loop of the pass: `input` positioned at its first record,
// `output` after its header; every record read, drawn and written, each
// chain replaced in the output when it ends, then the output finished and
// cut at its end. `run` must have RunBufferSlots points; `tolerance` is the
// fit tolerance. drawing::recordIndex() counts the records read, from 1.
// Stops early when the input reports Esc (its status is then Aborted).
void cleanJaggieRecords(drawing::DrawingStream& input, drawing::DrawingStream& output,
                        std::span<drawing::PointRecord> run, const ConversionSettings& settings,
                        float tolerance);

// One pass over the current drawing with `tolerance` (the jaggie
// tolerance): chains of very short segments replaced, the statistics shown
// and the working file accepted (the header keeps its arc tolerance) or
// thrown away; it answers as the conversion pass does, None when the pass
// could not begin. The caller has taken the undo copy and has the run
// buffer (convertArcs).
ConversionAnswer cleanJaggies(float tolerance);

}  // namespace edit
