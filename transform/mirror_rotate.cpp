// The mirror/rotate pass.
#include "transform/mirror_rotate.h"

namespace transform {

void MirrorRotate(const MirrorRotateParams& /*params*/) {
  // The drawing stays as it is until the pass is written (see the header).
}

}  // namespace transform
