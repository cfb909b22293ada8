// The contour clean-up passes.
#include "edit/contour_cleanup.h"

namespace edit {

ConversionAnswer closeOpenContours(float /*autoTolerance*/, float /*manualTolerance*/) {
  return ConversionAnswer::None;
}

ConversionAnswer closeBetweenContours() {
  return ConversionAnswer::None;
}

ConversionAnswer collapseSmallContours(float /*tolerance*/, uint8_t /*type*/) {
  return ConversionAnswer::None;
}

void cleanMoveLines() {}

uint8_t askClose(drawing::Point /*a*/, drawing::Point /*b*/) {
  return 'N';
}

bool copyUntilCut() {
  return false;
}

}  // namespace edit
