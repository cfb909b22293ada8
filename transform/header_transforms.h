// Scale, Force and the four moves of the Transform menu. On the whole
// drawing they change only the header's scale and offset (the records stay
// as they are, and every reader applies the header); with Leave original a
// move also writes the untransformed records in front of the moved ones.
// On a picked group they run the matching group operation of the selection
// split.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/format.h"
#include "edit/selection_region.h"
#include "transform/value_prompt.h"

namespace transform {

// How a command ended: Done closes the menus, Cancelled (Esc in the
// prompt, or a click outside it) returns to the menu it came from.
enum class Outcome : uint8_t { Done, Cancelled };

// Scale by a percentage and Force to a size. `group` is the group picked
// in the Transform menu, or nullptr for the whole drawing.
Outcome Scale(const edit::SelectionRegion* group);
Outcome Force(const edit::SelectionRegion* group);

// The header's new scales for the typed values: Scale by percentages of
// the scales it has, Force to sizes of its drawn box (file units). A value
// of 0 or less, or none, leaves its axis; with proportional treatment an
// axis given sets the other one by the same factor, the Y value last.
struct Scales {
  float x = 1.0f;
  float y = 1.0f;
};
Scales scalesForScale(const drawing::DrawingHeader& header, const ValuePair& values);
Scales scalesForForce(const drawing::DrawingHeader& header, const ValuePair& values);

enum class Move : uint8_t { ToOrigin, CentreOnOrigin, Absolute, Relative };
// Leave original: keep the untransformed records as well.
enum class LeaveOriginal : bool { No, Yes };
Outcome MoveDrawing(Move move, const edit::SelectionRegion* group, LeaveOriginal leave);

// The last texts typed for Scale and for Force, offered again next time.
std::string& lastScaleText();
std::string& lastForceText();

void initHeaderTransforms();

}  // namespace transform
