// The text form of a drawing file: the header one field a line under its
// field name, then every record one a line. A drawing turned into text and
// the text turned back gives the same file byte for byte, so the text can be
// read, compared and edited by hand and by tests. The format is described
// in the README ("Drawing files as text").
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/format.h"

namespace drawing {

// How a conversion went. `error` is empty when it succeeded; `warnings`
// tell what a reader of a dump should know although the dump is complete
// (bytes that are neither tag, a last record cut short, a header that does
// not look like a drawing's).
struct TextConversion {
  std::string error;
  std::vector<std::string> warnings;
  int64_t records = 0;  // record lines written or read
  bool ok() const { return error.empty(); }
};

// Reads a drawing file from `drawing` (its bytes) and writes its text form
// to `text`. A file shorter than the header is an error and writes nothing.
TextConversion drawingToText(std::istream& drawing, std::ostream& text);
// Reads the text form from `text` and writes the drawing's bytes to
// `drawing`, records exactly as listed (no contour rules, no recounting).
// A box the text does not give comes from the records by the drawing
// file's rules: drawnBox the box of the drawn records in file units (the
// 1e35 empty box when there is none), fullBox the box of every record
// mapped to drawing units, with the origin. Any other item the text does
// not give keeps the value of DefaultHeader. Errors name the line; what
// was written before one is incomplete.
TextConversion textToDrawing(std::istream& text, std::ostream& drawing);

// The pieces, for the conversions and their tests.
//
// A single as text: %.9g, which reads back to the same bits, or for a NaN
// "nan:" and its eight hex digits of bits.
std::string singleText(float value);
// A single from text: a decimal number (also "inf", "-inf", "nan") or
// "nan:XXXXXXXX" (any 32 bits). Nothing for anything else or a number
// beyond the singles.
std::optional<float> parseSingle(std::string_view token);
// The header's lines, each ending in a newline.
std::string headerText(const DrawingHeader& header);
// One record's line without its newline: "P x y pen",
// "A ccw sx sy ex ey cx cy pen".
std::string recordText(const StoredRecord& record);

}  // namespace drawing
