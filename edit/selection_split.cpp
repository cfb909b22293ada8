// The selection split and the group transforms.
#include "edit/selection_split.h"

namespace edit {
namespace {

struct State {
  drawing::ExtentsBox selectedBox = drawing::EmptyBox1e35;
};
State state;

}  // namespace

// FIXME: the split is not built yet; every group transform ends as if
// aborted and the drawing stays as it is.
bool splitBySelection(const SelectionRegion& /*region*/, bool /*leaveOriginal*/) {
  return false;
}

void setSelectionReadTransform(float /*sx*/, float /*sy*/, float /*ox*/, float /*oy*/) {}

const drawing::ExtentsBox& selectionExtents() {
  return state.selectedBox;
}

void appendTransformedSelection() {}
void replaceDrawingBySplit() {}
void discardSplit() {}

bool moveSelectionToOrigin(const SelectionRegion& region, bool leaveOriginal) {
  return splitBySelection(region, leaveOriginal);
}
bool centreSelectionOnOrigin(const SelectionRegion& region, bool leaveOriginal) {
  return splitBySelection(region, leaveOriginal);
}
bool moveSelectionTo(const SelectionRegion& region, float, float, bool leaveOriginal) {
  return splitBySelection(region, leaveOriginal);
}
bool moveSelectionBy(const SelectionRegion& region, float, float, bool leaveOriginal) {
  return splitBySelection(region, leaveOriginal);
}
bool scaleSelection(const SelectionRegion& region, float, float) {
  return splitBySelection(region, false);
}
bool forceSelectionSize(const SelectionRegion& region, float, float, bool) {
  return splitBySelection(region, false);
}
bool mirrorRotateSelection(const SelectionRegion& region,
                           const transform::MirrorRotateParams& params) {
  return splitBySelection(region, params.keepOriginal);
}

void initSelectionSplit() {
  state = State{};
}

}  // namespace edit
