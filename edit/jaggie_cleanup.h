// The jaggie clean-up of drawings that already hold arcs: the Arcs command
// on such a drawing runs it instead of the arc conversion.
#pragma once

#include "edit/arc_conversion.h"

namespace edit {

// One pass over the current drawing with `tolerance` (the jaggie
// tolerance): the undo copy taken, chains of very short segments replaced,
// the statistics shown and the working file accepted or thrown away; it
// answers as the conversion pass does. The run buffer must be there
// (convertArcs). The pass is not built yet: it takes no undo copy, changes
// nothing and answers None, so the command ends after its settings dialog.
ConversionAnswer cleanJaggies(float tolerance);

}  // namespace edit
