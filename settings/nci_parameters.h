// The NCI parameter form: the machine parameters, depths and feedrates of
// one block, edited row by row on a working copy.
#pragma once

#include "settings/config.h"

namespace settings {

// position 1: the Default settings menu (offset 45, 40); 2: post configuration files (offset 0, 0).
void EditNciParameters(NciParameters& block, int position);

}  // namespace settings
