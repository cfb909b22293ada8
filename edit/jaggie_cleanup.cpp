// The jaggie clean-up of converted drawings.
#include "edit/jaggie_cleanup.h"

namespace edit {

ConversionAnswer cleanJaggies(float /*tolerance*/) {
  return ConversionAnswer::None;
}

}  // namespace edit
