// The NCI parameter form.
#include "settings/nci_parameters.h"

namespace settings {

void EditNciParameters(NciParameters& block, int position) {
  (void)block;
  (void)position;
}

}  // namespace settings
